#pragma once

#include "video/DecodedSound.h"

#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cmath>

// A song as a sound generator plays it, to check the beat finder against beats that are
// known: drums (a kick with a falling pitch, a snare of noise and tone, a closed hi-hat on
// the eighths), a bass note on every beat and a chord held through each bar, over faint
// noise. A song is a list of parts in 4/4; each part has its tempo, its swing and whether
// the band plays or only a quiet chord holds on (a break).
struct SongPart {
    double beatsPerMinute = 120.0;
    int bars = 8;
    double swing = 0.5; // where the eighth between two beats falls, as a share of the beat
    bool band = true;   // false: a break, the chord alone, quietly, with no attack
    double tempoTo = 0; // above 0: the tempo moves evenly to this one through the part
};

struct GeneratedSong {
    DecodedSound sound;
    QVector<double> beats; // the true beats (every quarter note), seconds
    double seconds = 0;
};

namespace generated_song {

inline double Envelope(double t, double decay) {
    return t < 0 ? 0.0 : std::exp(-t / decay);
}

// Adds one hit from `at` seconds: f(t) for t from 0 while it lasts, let go over its last
// 20 ms (a note cut off at once would click: an attack where the music has none).
template <typename Voice> void Hit(QVector<float>& out, double at, double lasts, Voice voice) {
    const qint64 first = std::max<qint64>(0, std::llround(at * DecodedSound::Rate));
    const qint64 length = qint64(lasts * DecodedSound::Rate);
    const qint64 release = std::min<qint64>(length, DecodedSound::Rate / 50);
    for (qint64 i = 0; i < length && first + i < out.size(); ++i) {
        const double fade = std::min(1.0, double(length - i) / release);
        out[first + i] += float(fade * voice(double(i) / DecodedSound::Rate));
    }
}

} // namespace generated_song

inline GeneratedSong MakeSong(const QVector<SongPart>& parts, double lead = 0.4) {
    using namespace generated_song;
    GeneratedSong song;
    // The beats first, from the tempo of each part (a tempo that moves does so per beat).
    double t = lead;
    QVector<int> partOf;
    for (int p = 0; p < parts.size(); ++p) {
        const SongPart& part = parts.at(p);
        const int count = part.bars * 4;
        for (int b = 0; b < count; ++b) {
            song.beats.append(t);
            partOf.append(p);
            const double to = part.tempoTo > 0 ? part.tempoTo : part.beatsPerMinute;
            const double bpm = part.beatsPerMinute + (to - part.beatsPerMinute) * b / count;
            t += 60.0 / bpm;
        }
    }
    song.seconds = t + 1.5;
    const qint64 frames = qint64(song.seconds * DecodedSound::Rate);
    QVector<float> mono(frames, 0.0f);
    QRandomGenerator noise(11);
    QVector<float> white(DecodedSound::Rate); // a second of noise, reused by the drums
    for (float& v : white)
        v = float(noise.generateDouble() * 2 - 1);
    const auto noiseAt = [&](double s) {
        return white.at(int(s * DecodedSound::Rate) % white.size());
    };

    const double chords[4][3] = {
        {220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {196.0, 246.9, 329.6}};
    const double roots[4] = {55.0, 49.0, 43.65, 49.0};
    for (int i = 0; i < song.beats.size(); ++i) {
        const SongPart& part = parts.at(partOf.at(i));
        const double beat = song.beats.at(i);
        const double length =
            (i + 1 < song.beats.size() ? song.beats.at(i + 1) : beat + 0.5) - beat;
        const int inBar = i % 4;
        const int bar = i / 4;
        const double* chord = chords[bar % 4];
        if (inBar == 0) {
            // The chord through the bar: soft and slow to come in during a break.
            const double level = part.band ? 0.05 : 0.035;
            const double rise = part.band ? 0.01 : 0.4;
            Hit(mono, beat, 4 * length + 0.05, [&](double s) {
                const double shape = std::min(1.0, s / rise) * std::exp(-s / 6.0);
                return level * shape *
                       (std::sin(2 * M_PI * chord[0] * s) + std::sin(2 * M_PI * chord[1] * s) +
                        std::sin(2 * M_PI * chord[2] * s));
            });
        }
        if (!part.band)
            continue;
        if (inBar == 0 || inBar == 2) { // the kick: a thump falling from 150 to 50 Hz
            Hit(mono, beat, 0.3, [](double s) {
                const double phase = 2 * M_PI * (50 * s + 100 * 0.03 * (1 - std::exp(-s / 0.03)));
                return 0.55 * std::sin(phase) * Envelope(s, 0.09);
            });
        } else { // the snare
            Hit(mono, beat, 0.25, [&](double s) {
                return (0.3 * noiseAt(beat + s) + 0.15 * std::sin(2 * M_PI * 190 * s)) *
                       Envelope(s, 0.06);
            });
        }
        // The bass on every beat.
        const double root = roots[bar % 4];
        Hit(mono, beat, 0.9 * length,
            [&](double s) { return 0.12 * std::sin(2 * M_PI * 2 * root * s) * Envelope(s, 0.25); });
        // The hi-hat on both eighths: a short burst of noise with its lows taken out.
        for (double at : {beat, beat + part.swing * length}) {
            float previous = 0;
            Hit(mono, at, 0.05, [&](double s) {
                const float raw = noiseAt(at + s + 0.37);
                const float high = raw - previous;
                previous = raw;
                return 0.07 * high * Envelope(s, 0.012);
            });
        }
    }
    song.sound.samples.resize(frames * DecodedSound::Channels);
    for (qint64 i = 0; i < frames; ++i) {
        const float faint = float(noise.generateDouble() - 0.5) * 0.004f;
        const auto value = qint16(std::clamp(mono.at(i) + faint, -1.0f, 1.0f) * 30000);
        for (int c = 0; c < DecodedSound::Channels; ++c)
            song.sound.samples[i * DecodedSound::Channels + c] = value;
    }
    return song;
}
