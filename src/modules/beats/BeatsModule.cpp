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

// aubio's beat tracker and onset detector, fed hop by hop as the samples arrive: the
// samples short of a whole hop wait in the input until the next piece fills it.
class AubioListener final : public BeatListener {
public:
    AubioListener()
        : tempo_(new_aubio_tempo("default", Window, Hop, HeardBeats::Rate)),
          onset_(new_aubio_onset("hfc", Window, Hop, HeardBeats::Rate)), input_(new_fvec(Hop)),
          beat_(new_fvec(1)), attack_(new_fvec(1)) {
        // The tracker drops a beat that falls on a silent hop, and it places its beats a hop
        // or two early: between the clicks of a click track, or before a drum hit after a
        // rest, it would drop most of them. Beats with no attack near, and beats in
        // silence, are sorted out afterwards, so the tracker keeps them all.
        if (tempo_)
            aubio_tempo_set_silence(tempo_, -1000);
    }
    ~AubioListener() override {
        if (attack_)
            del_fvec(attack_);
        if (beat_)
            del_fvec(beat_);
        if (input_)
            del_fvec(input_);
        if (onset_)
            del_aubio_onset(onset_);
        if (tempo_)
            del_aubio_tempo(tempo_);
    }
    AubioListener(const AubioListener&) = delete;
    AubioListener& operator=(const AubioListener&) = delete;

    bool ok() const { return tempo_ && onset_ && input_ && beat_ && attack_; }

    void hear(const float* samples, qint64 count) override {
        for (qint64 i = 0; i < count; ++i) {
            input_->data[filled_] = samples[i] + ((filled_ & 1) ? Dither : -Dither);
            if (++filled_ == Hop) {
                filled_ = 0;
                step();
            }
        }
    }

    const HeardBeats& heard() const override { return heard_; }

private:
    void step() {
        aubio_tempo_do(tempo_, input_, beat_);
        if (beat_->data[0] != 0)
            heard_.beats.append(aubio_tempo_get_last_s(tempo_));
        aubio_onset_do(onset_, input_, attack_);
        // The detector reports the sound's very start as an onset when it does not begin
        // in silence (noise, a fade): not an attack.
        const double onsetAt = aubio_onset_get_last_s(onset_);
        if (attack_->data[0] != 0 && onsetAt > 0)
            heard_.onsets.append(onsetAt);
    }

    aubio_tempo_t* tempo_;
    aubio_onset_t* onset_;
    fvec_t* input_;
    fvec_t* beat_;
    fvec_t* attack_;
    uint_t filled_ = 0;
    HeardBeats heard_;
};

} // namespace

extern "C" Q_DECL_EXPORT BeatListener* OrrisdeckMakeBeatListener() {
    auto* listener = new AubioListener;
    if (listener->ok())
        return listener;
    delete listener;
    return nullptr;
}
