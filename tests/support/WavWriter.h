#pragma once

#include <QByteArray>
#include <QString>

// Uncompressed 16-bit PCM WAV files for tests that need a real sound file.
struct WavTone {
    int sampleRate = 22050;
    int channels = 1;
    double frequencyHz = 440.0;
    double amplitude = 0.25; // share of full scale
};

// The bytes of a WAV file holding `seconds` of a sine tone.
QByteArray MakeWav(double seconds, const WavTone& tone = {});
// Writes such a file; false when it cannot be written completely.
bool WriteWavFile(const QString& path, double seconds, const WavTone& tone = {});
