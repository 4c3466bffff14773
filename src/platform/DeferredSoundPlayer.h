#pragma once

#include "platform/SoundPlayer.h"

#include <functional>
#include <memory>

// The program's sound player, made when the first sound file is opened: until then it keeps
// the volume and the auto-start setting and reads as "no file open". Making the real player
// loads the media framework, which would otherwise hold up the start of the program.
// When the player cannot be made, every file reads as unreadable: duration and position 0,
// playing does nothing, and fileName() still gives the path that was asked for.
class DeferredSoundPlayer final : public SoundPlayer {
public:
    using Factory = std::function<std::unique_ptr<SoundPlayer>()>;

    explicit DeferredSoundPlayer(Factory factory);
    ~DeferredSoundPlayer() override;

    void setFileName(const QString& path) override;
    QString fileName() const override;
    void setAutoStart(bool autoStart) override;
    double duration() const override;
    double position() const override;
    void setPosition(double seconds) override;
    int volume() const override { return volume_; }
    void setVolume(int hundredthsOfDb) override;
    PlayState playState() const override;
    void play() override;
    void pause() override;
    void stop() override;
    bool hasOutput() const override;

    // Whether the real player has been made.
    bool made() const { return player_ != nullptr; }

private:
    Factory factory_;
    std::unique_ptr<SoundPlayer> player_;
    bool factoryFailed_ = false;
    QString fileName_;
    int volume_ = 0;
    bool autoStart_ = true;
};
