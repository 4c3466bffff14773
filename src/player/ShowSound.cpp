#include "ShowSound.h"

#include "platform/SoundPlayer.h"

#include <algorithm>
#include <cmath>

void ShowSound::slideBegins(const SlidePlan& plan, double now) {
    switch (plan.sound) {
    case SoundAction::SeekAndPlay:
        fadeStart_ = -1; // a new start supersedes a fade-out still running
        player_.setPosition(plan.soundPosition);
        player_.setVolume(PlayVolume);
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
    // Step i lowers the volume by 7 * i hundredths of a dB, one step every 0.1 s.
    const int due = int(
        std::min<double>(FadeSteps, std::floor((now - fadeStart_) / FadeStepSeconds + 1e-9) + 1));
    for (int i = stepsDone_ + 1; i <= due; ++i)
        player_.setVolume(player_.volume() - 7 * i);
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
