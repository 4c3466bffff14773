#pragma once

#include <QVector>

// A sound decoded to 16-bit stereo at the track's rate, samples interleaved L, R.
struct DecodedSound {
    static constexpr int Rate = 48000;
    static constexpr int Channels = 2;
    QVector<qint16> samples;

    qint64 frameCount() const { return samples.size() / Channels; }
};

// Takes a sound piece by piece as it is decoded, in the form of DecodedSound (16-bit stereo
// at DecodedSound::Rate, interleaved), so that a long sound need not be held whole.
class SoundReceiver {
public:
    // frames stereo frames, in order; the next call continues where this one ended.
    virtual void receive(const qint16* samples, qint64 frames) = 0;

protected:
    ~SoundReceiver() = default;
};
