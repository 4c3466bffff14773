/*
 * Plans a show's sound as pieces, each a stretch of the track that either plays the decoded sound
 * from a source frame or stays silent, then renders any window of the track from them. The
 * constructor builds the pieces once, in cue time order. render only reads the pieces and the
 * samples, which are held by reference, so the DecodedSound must outlive the track.
 */
#include "SoundTrack.h"

#include "platform/SoundPlayer.h"
#include "player/SoundFade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Converts seconds to track frames, taking negative times as 0: 1.5 s gives 72000.
qint64 TrackFrame(double seconds) {
    return qint64(std::llround(std::max(0.0, seconds) * DecodedSound::Rate));
}

} // namespace

SoundTrack::SoundTrack(const DecodedSound& sound, const QVector<TrackCue>& cues) : sound_(sound) {
    // A silent first piece from frame 0 keeps pieces_ non-empty; an empty sound keeps only this
    // piece.
    pieces_.append(Piece{});
    if (sound_.frameCount() == 0)
        return;
    QVector<TrackCue> ordered = cues;
    // Stable, so cues at the same time keep their given order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TrackCue& a, const TrackCue& b) { return a.time < b.time; });
    for (const TrackCue& cue : ordered) {
        const qint64 at = TrackFrame(cue.time);
        // A cue inside a fade (which the show waits for) drops what followed the fade.
        while (pieces_.size() > 1 && pieces_.last().start > at)
            pieces_.removeLast();
        if (cue.kind == TrackCue::Seek) {
            pieces_.append(Piece{at, TrackFrame(cue.position), true, -1});
        } else if (cue.kind == TrackCue::Off) {
            const Piece current = pieces_.last();
            // Only a sound still playing fades; a stopped or finished one just stays off.
            const qint64 sourceAt = current.sourceStart + (at - current.start);
            const bool sounding =
                current.playing && current.fadeStart < 0 && sourceAt < sound_.frameCount();
            if (sounding) {
                pieces_.append(Piece{at, sourceAt, true, at});
                // Example: an Off at 10 s appends a fading piece from frame 480000 and silence
                // from 480000 plus the fade's frames.
                pieces_.append(Piece{at + TrackFrame(SoundFade::Seconds), 0, false, -1});
            } else if (current.playing && current.fadeStart < 0) {
                // A sound that has run past its end is marked stopped, so a later Off adds
                // nothing.
                pieces_.append(Piece{at, 0, false, -1});
            }
        }
    }
}

void SoundTrack::render(qint64 first, qint64 count, qint16* out) const {
    std::fill(out, out + count * DecodedSound::Channels, qint16(0));
    const double playGain = GainForVolume(SoundFade::PlayVolume);
    for (int p = 0; p < pieces_.size(); ++p) {
        const Piece& piece = pieces_.at(p);
        const qint64 pieceEnd =
            p + 1 < pieces_.size() ? pieces_.at(p + 1).start : std::numeric_limits<qint64>::max();
        const qint64 from = std::max(first, piece.start);
        const qint64 to = std::min(first + count, pieceEnd);
        if (!piece.playing || from >= to)
            continue;
        for (qint64 frame = from; frame < to; ++frame) {
            // A later start in a piece whose start was clipped stays aligned to the piece.
            const qint64 source = piece.sourceStart + (frame - piece.start);
            // Past the sound's end, the rest of the piece stays silent.
            if (source >= sound_.frameCount())
                break;
            double gain = playGain;
            if (piece.fadeStart >= 0)
                gain = GainForVolume(
                    SoundFade::VolumeAt(double(frame - piece.fadeStart) / DecodedSound::Rate));
            for (int channel = 0; channel < DecodedSound::Channels; ++channel) {
                const double value =
                    sound_.samples.at(source * DecodedSound::Channels + channel) * gain;
                out[(frame - first) * DecodedSound::Channels + channel] =
                    qint16(std::clamp(std::lround(value), -32768L, 32767L));
            }
        }
    }
}
