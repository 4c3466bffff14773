#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Uncompressed 16-bit PCM WAV files for tests that need a real sound file.
struct WavTone {
    int sampleRate = 22050;
    int channels = 1;
    double frequencyHz = 440.0;
    double amplitude = 0.25; // share of full scale
    // Moments (seconds) where a 1 ms full-scale click replaces the tone: a track whose
    // timing can be measured to the sample. Use amplitude 0 for clicks in silence.
    QVector<double> clickSeconds;
};

// The bytes of a WAV file holding `seconds` of a sine tone.
QByteArray MakeWav(double seconds, const WavTone& tone = {});
// The bytes of a WAV file holding the given samples (interleaved when channels > 1).
QByteArray MakeWavFromSamples(int sampleRate, int channels, const QVector<qint16>& samples);
// Writes such a file; false when it cannot be written completely.
bool WriteWavFile(const QString& path, double seconds, const WavTone& tone = {});
