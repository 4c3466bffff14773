#pragma once

#include <QString>
#include <QVector>

// A sound decoded to 16-bit stereo at the track's rate, samples interleaved L, R.
struct DecodedSound {
    static constexpr int Rate = 48000;
    static constexpr int Channels = 2;
    QVector<qint16> samples;

    qint64 frameCount() const { return samples.size() / Channels; }
};

// Decodes the whole file with GStreamer. Returns false with error set when the file
// cannot be read or decoded. Blocks until done: call it off the user-interface thread
// or from the command line.
bool DecodeSoundFile(const QString& path, DecodedSound& sound, QString* error);
