#pragma once

#include <QVector>

// A sound decoded to 16-bit stereo at the track's rate, samples interleaved L, R.
struct DecodedSound {
    static constexpr int Rate = 48000;
    static constexpr int Channels = 2;
    QVector<qint16> samples;

    qint64 frameCount() const { return samples.size() / Channels; }
};
