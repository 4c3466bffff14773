// The entry point of the loadable beat finder module: the one place that calls aubio.
#include "sound/HeardBeats.h"

#include <QtGlobal>
#include <aubio/aubio.h>

namespace {

// 128 samples at 24 kHz: a decision every 5.3 ms, so an onset lands within a few
// milliseconds of the sound's attack; the window of 512 holds a bass note's period.
constexpr uint_t Hop = 128;
constexpr uint_t Window = 512;
// Added to every sample: far below hearing, but no hop is digital silence (see below).
constexpr smpl_t Dither = 1e-9f;

} // namespace

extern "C" Q_DECL_EXPORT void OrrisdeckTrackBeats(const float* samples, qint64 count,
                                                  HeardBeats* heard) {
    heard->beats.clear();
    heard->onsets.clear();
    aubio_tempo_t* tempo = new_aubio_tempo("default", Window, Hop, HeardBeats::Rate);
    aubio_onset_t* onset = new_aubio_onset("hfc", Window, Hop, HeardBeats::Rate);
    fvec_t* input = new_fvec(Hop);
    fvec_t* beat = new_fvec(1);
    fvec_t* attack = new_fvec(1);
    if (tempo && onset && input && beat && attack) {
        // The tracker drops a beat that falls on a silent hop, and it places its beats a hop
        // or two early: between the clicks of a click track, or before a drum hit after a
        // rest, it would drop most of them. Beats with no attack near are sorted out
        // afterwards (PlaceBeats), so the tracker keeps them all.
        aubio_tempo_set_silence(tempo, -1000);
        for (qint64 at = 0; at + qint64(Hop) <= count; at += Hop) {
            for (uint_t i = 0; i < Hop; ++i)
                input->data[i] = samples[at + i] + ((i & 1) ? Dither : -Dither);
            aubio_tempo_do(tempo, input, beat);
            if (beat->data[0] != 0)
                heard->beats.append(aubio_tempo_get_last_s(tempo));
            aubio_onset_do(onset, input, attack);
            // The detector reports the sound's very start as an onset when it does not
            // begin in silence (noise, a fade): not an attack.
            const double onsetAt = aubio_onset_get_last_s(onset);
            if (attack->data[0] != 0 && onsetAt > 0)
                heard->onsets.append(onsetAt);
        }
    }
    if (attack)
        del_fvec(attack);
    if (beat)
        del_fvec(beat);
    if (input)
        del_fvec(input);
    if (onset)
        del_aubio_onset(onset);
    if (tempo)
        del_aubio_tempo(tempo);
}
