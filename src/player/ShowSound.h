#pragma once

#include "SlidePlan.h"
#include "SoundFade.h"

class SoundPlayer;

// What a show does to the one sound player: a slide's seek and play, the fade-out of a slide
// whose Position is "Off" (SoundFade, moved on by time rather than by blocking), the pause
// and resume commands, and the stop at the end.
class ShowSound {
public:
    explicit ShowSound(SoundPlayer& player) : player_(player) {}

    // Applies a slide's sound action at time now.
    void slideBegins(const SlidePlan& plan, double now);
    // Moves a running fade-out on to now; at its end the sound stops.
    void advance(double now);
    bool fading() const { return fadeStart_ >= 0; }
    // When the running fade-out ends.
    double fadeEnd() const { return fadeStart_ + SoundFade::Seconds; }

    void pause();  // pauses a playing sound
    void resume(); // plays on a paused sound
    void stopIfPlaying();
    // Ends the show's sound: stops it (keeping its position). Returns the position to hand
    // to the editor, or -1 when the slideshow has no sound file or none is open.
    double stopForEnd(bool hasSoundFile);

private:
    SoundPlayer& player_;
    double fadeStart_ = -1;
    int stepsDone_ = 0;
};
