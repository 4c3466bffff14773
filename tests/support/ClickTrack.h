#pragma once

#include "video/DecodedSound.h"

#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cmath>

// A click track as a sound generator makes it: a 30 ms burst of a decaying 1 kHz tone on
// every beat, over faint noise (a real recording is never digital silence).
struct ClickTrack {
    DecodedSound sound;
    QVector<double> beats; // the true beats, seconds
};

inline ClickTrack MakeClickTrack(double beatsPerMinute, double seconds, double firstBeat = 0.5) {
    ClickTrack track;
    const qint64 frames = qint64(seconds * DecodedSound::Rate);
    track.sound.samples.resize(frames * DecodedSound::Channels);
    QRandomGenerator noise(7);
    for (qint16& sample : track.sound.samples)
        sample = qint16(noise.bounded(-160, 161));
    const qint64 burst = DecodedSound::Rate * 30 / 1000;
    for (double beat = firstBeat; beat < seconds - 0.1; beat += 60.0 / beatsPerMinute) {
        track.beats.append(beat);
        const qint64 start = std::llround(beat * DecodedSound::Rate);
        for (qint64 i = 0; i < burst && start + i < frames; ++i) {
            const double t = double(i) / DecodedSound::Rate;
            const auto value = qint16(26000 * std::sin(2 * M_PI * 1000 * t) * std::exp(-t / 0.008));
            for (int channel = 0; channel < DecodedSound::Channels; ++channel)
                track.sound.samples[(start + i) * DecodedSound::Channels + channel] = value;
        }
    }
    return track;
}

// How far t lies from the nearest of beats, in seconds.
inline double NearestGap(const QVector<double>& beats, double t) {
    double best = 1e9;
    for (double beat : beats)
        best = std::min(best, std::abs(beat - t));
    return best;
}
