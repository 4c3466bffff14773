#pragma once

#include "platform/SoundPlayer.h"

#include <QMediaPlayer>
#include <QString>
#include <memory>

class QAudioOutput;

// The program's sound player over Qt Multimedia (GStreamer backend).
//
// - The media player and its audio output are created when a file is opened, and dropped
//   when it is closed, so the program starts without waiting for the media framework.
// - Opening a file waits, at most LoadTimeoutMs, until the media is loaded, so the
//   duration can be read as soon as setFileName returns.
// - stop() keeps the position: underneath it pauses and reports Stopped, because
//   QMediaPlayer's own stop rewinds to 0.
// - A missing or unreadable file: fileName() still gives the path that was asked for
//   (a caller can tell which file failed), duration() and position() read 0, play()
//   does nothing and the state stays Stopped. lastError() tells what went wrong.
// - Positions are clamped to 0 .. duration; a position that is not a finite number is
//   ignored.
// - Without an audio device GStreamer plays into a clocked null sink, so the position
//   still advances in real time.
class QtSoundPlayer final : public SoundPlayer {
public:
    static constexpr int LoadTimeoutMs = 3000;

    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void setFileName(const QString& path) override;
    QString fileName() const override { return m_fileName; }
    void setAutoStart(bool autoStart) override { m_autoStart = autoStart; }
    double duration() const override;
    double position() const override;
    void setPosition(double seconds) override;
    int volume() const override { return m_volume; }
    void setVolume(int hundredthsOfDb) override;
    PlayState playState() const override;
    void play() override;
    void pause() override;
    void stop() override;
    bool hasOutput() const override;

    bool autoStart() const { return m_autoStart; }
    // The gain the audio output currently applies.
    double outputGain() const;
    // Whether the media player exists: only while a file is open.
    bool hasMediaPlayer() const { return m_player != nullptr; }
    // The backend's description of the last failure since the file was opened; "" if none.
    QString lastError() const { return m_lastError; }

private:
    void replaceBackend();
    bool hasPlayableMedia() const;
    void waitUntilLoaded();

    std::unique_ptr<QMediaPlayer> m_player; // none while no file is open
    QAudioOutput* m_output = nullptr;       // owned by m_player
    QString m_fileName;
    QString m_lastError;
    int m_volume = 0;
    bool m_autoStart = true;
    // Set by stop(): the backend is paused, but the state reads Stopped.
    bool m_stopped = false;
};
