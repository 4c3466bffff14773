/*
 * Forwards each `SoundPlayer` call to a real player, which the factory makes on the first
 * `setFileName` with a non-empty path. Until then, or for good if the factory returns null, the
 * setters only store the volume and auto-start. In that state the getters give the stored file
 * name, zero times, `Stopped` and output present.
 */
#include "platform/DeferredSoundPlayer.h"

#include <QString>

DeferredSoundPlayer::DeferredSoundPlayer(Factory factory) : factory_(std::move(factory)) {}

DeferredSoundPlayer::~DeferredSoundPlayer() = default;

void DeferredSoundPlayer::setFileName(const QString& path) {
    fileName_ = path;
    // The factory is tried only once: after a null result, `factoryFailed_` stops every later path
    // from calling it again.
    if (!player_ && !path.isEmpty() && !factoryFailed_ && factory_) {
        player_ = factory_();
        factoryFailed_ = player_ == nullptr;
        // The kept settings apply before the file opens: auto-start decides whether
        // opening plays.
        if (player_) {
            player_->setVolume(volume_);
            player_->setAutoStart(autoStart_);
        }
    }
    // An empty path is still passed on to a player that already exists.
    if (player_)
        player_->setFileName(path);
}

QString DeferredSoundPlayer::fileName() const {
    // Once a player exists, the file name it reports is used rather than the last path asked for.
    return player_ ? player_->fileName() : fileName_;
}

void DeferredSoundPlayer::setAutoStart(bool autoStart) {
    autoStart_ = autoStart;
    if (player_)
        player_->setAutoStart(autoStart);
}

double DeferredSoundPlayer::duration() const {
    return player_ ? player_->duration() : 0.0;
}

double DeferredSoundPlayer::position() const {
    return player_ ? player_->position() : 0.0;
}

void DeferredSoundPlayer::setPosition(double seconds) {
    if (player_)
        player_->setPosition(seconds);
}

void DeferredSoundPlayer::setVolume(int hundredthsOfDb) {
    volume_ = hundredthsOfDb;
    if (player_)
        player_->setVolume(hundredthsOfDb);
}

SoundPlayer::PlayState DeferredSoundPlayer::playState() const {
    return player_ ? player_->playState() : Stopped;
}

void DeferredSoundPlayer::play() {
    if (player_)
        player_->play();
}

void DeferredSoundPlayer::pause() {
    if (player_)
        player_->pause();
}

void DeferredSoundPlayer::stop() {
    if (player_)
        player_->stop();
}

bool DeferredSoundPlayer::hasOutput() const {
    return player_ ? player_->hasOutput() : true;
}
