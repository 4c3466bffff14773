#pragma once

#include <QString>
#include <QVector>

struct DecodedSound;

// What the Sound File tab shows of a sound and what the pacing commands work from: its
// length, its loudness along the way and its beats. Plain data, made on a worker thread.
struct SoundAnalysis {
    // The loudness is kept for this many equal stretches of the sound: more than any
    // screen is wide, so the waveform is drawn from them at any width.
    static constexpr int PeakCount = 4096;

    double seconds = 0.0;
    QVector<float> peaks;  // the loudest sample of each stretch, 0 to 1
    QVector<double> beats; // seconds from the start, ascending
    QString error;         // why the sound could not be analysed; "" when it was

    bool ok() const { return error.isEmpty(); }
};

// Decodes the sound file and analyses it as it is decoded: only the peaks, the beat finder's
// state and the silences found are kept, never the samples, so memory does not grow with the
// sound's length. Beats that fall in silence (a second or more below -60 dBFS) are dropped.
// Blocks; thread-safe.
SoundAnalysis AnalyseSoundFile(const QString& path);

// Analyses a decoded sound. Blocks; thread-safe.
SoundAnalysis AnalyseSound(const DecodedSound& sound);
