#include "ShowSound.h"

#include "platform/SoundPlayer.h"

#include <algorithm>

void ShowSound::slideBegins(const SlidePlan& plan, double now) {
    switch (plan.sound) {
    case SoundAction::SeekAndPlay:
        fadeStart_ = -1; // a new start supersedes a fade-out still running
        player_.setPosition(plan.soundPosition);
        player_.setVolume(SoundFade::PlayVolume);
        player_.play();
        break;
    case SoundAction::SoundOff:
        if (fading())
            break; // the fade already running ends in a stop
        if (player_.playState() == SoundPlayer::Playing) {
            fadeStart_ = now;
            stepsDone_ = 0;
            advance(now);
        } else {
            player_.stop();
        }
        break;
    case SoundAction::None:
    case SoundAction::NoSoundFile:
        break;
    }
}

void ShowSound::advance(double now) {
    if (!fading())
        return;
    // Each step lowers the volume from where it is, so a sound that did not play at the
    // show's volume fades from its own.
    const int due = SoundFade::StepsAt(now - fadeStart_);
    for (int i = stepsDone_ + 1; i <= due; ++i)
        player_.setVolume(player_.volume() - SoundFade::StepDrop(i));
    stepsDone_ = std::max(stepsDone_, due);
    if (now >= fadeEnd() - 1e-9) {
        fadeStart_ = -1;
        player_.stop();
    }
}

void ShowSound::pause() {
    if (player_.playState() == SoundPlayer::Playing)
        player_.pause();
}

void ShowSound::resume() {
    if (player_.playState() == SoundPlayer::Paused)
        player_.play();
}

void ShowSound::stopIfPlaying() {
    fadeStart_ = -1;
    if (player_.playState() == SoundPlayer::Playing)
        player_.stop();
}

double ShowSound::stopForEnd(bool hasSoundFile) {
    fadeStart_ = -1;
    if (!hasSoundFile || player_.fileName().isEmpty())
        return -1;
    player_.stop();
    return player_.position();
}
