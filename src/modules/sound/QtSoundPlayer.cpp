#include "modules/sound/QtSoundPlayer.h"

#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <memory>

// The media side (player, audio output, the backend's plugins) is created when the first
// file is opened, not here: it takes longer to start than the main window does.
QtSoundPlayer::QtSoundPlayer() = default;

QtSoundPlayer::~QtSoundPlayer() = default;

// Every file gets a fresh media player. After a file fails, GStreamer's pipeline can
// carry the failure over to the next file opened in it (it then reads as invalid too),
// and QMediaPlayer ignores a source equal to its current one, so a file put right
// since could not be read again.
void QtSoundPlayer::replaceBackend() {
    m_player = std::make_unique<QMediaPlayer>();
    m_output = new QAudioOutput(m_player.get());
    m_output->setVolume(static_cast<float>(GainForVolume(m_volume)));
    m_player->setAudioOutput(m_output);
    QMediaPlayer* player = m_player.get();
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [this, player](QMediaPlayer::Error, const QString& text) {
                         m_lastError = text;
                         // The backend may report Playing on media it could not open;
                         // keep it halted so nothing waits on a pipeline that never runs.
                         if (player->mediaStatus() == QMediaPlayer::InvalidMedia)
                             player->stop();
                     });
}

void QtSoundPlayer::setFileName(const QString& path) {
    m_fileName = path;
    m_lastError.clear();
    m_stopped = false;
    // A named pipe or a device would hold the backend's reader for ever.
    const QString refusal = path.isEmpty() ? QString() : RegularFile::Refusal(path);
    if (path.isEmpty() || refusal == RegularFile::NotAFileReason()) {
        if (!refusal.isEmpty())
            m_lastError = QStringLiteral("%1 %2").arg(Text::ElidedName(path), refusal);
        m_output = nullptr;
        m_player.reset();
        return;
    }
    replaceBackend();
    const QMediaPlayer* opened = m_player.get();
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    waitUntilLoaded();
    // A timer that ran during the wait may have opened another file meanwhile.
    if (m_player.get() != opened)
        return;
    if (m_autoStart)
        play();
}

// The one blocking wait of the sound player: callers read the duration right after
// opening, and the backend loads asynchronously. A local event loop runs until the media
// is loaded or refused, bounded by LoadTimeoutMs. User input is held back meanwhile so no
// command can run inside the wait; timers and the media backend's own events do run.
void QtSoundPlayer::waitUntilLoaded() {
    if (m_player->mediaStatus() != QMediaPlayer::LoadingMedia)
        return;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop,
                     [&loop](QMediaPlayer::MediaStatus status) {
                         if (status != QMediaPlayer::LoadingMedia)
                             loop.quit();
                     });
    QObject::connect(m_player.get(), &QObject::destroyed, &loop, &QEventLoop::quit);
    bound.start(LoadTimeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool QtSoundPlayer::hasPlayableMedia() const {
    if (!m_player)
        return false;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::InvalidMedia:
        return false;
    default:
        return !m_fileName.isEmpty();
    }
}

double QtSoundPlayer::duration() const {
    if (!hasPlayableMedia())
        return 0.0;
    return std::max<qint64>(m_player->duration(), 0) / 1000.0;
}

double QtSoundPlayer::position() const {
    if (!hasPlayableMedia())
        return 0.0;
    // Right after a seek past the end the backend briefly reports the requested time.
    const double length = duration();
    const double seconds = std::max<qint64>(m_player->position(), 0) / 1000.0;
    return length > 0.0 ? std::min(seconds, length) : seconds;
}

void QtSoundPlayer::setPosition(double seconds) {
    if (!hasPlayableMedia() || !std::isfinite(seconds))
        return;
    const double length = duration();
    const double clamped = length > 0.0 ? std::clamp(seconds, 0.0, length) : 0.0;
    m_player->setPosition(qRound64(clamped * 1000.0));
}

void QtSoundPlayer::setVolume(int hundredthsOfDb) {
    m_volume = hundredthsOfDb;
    if (m_output)
        m_output->setVolume(static_cast<float>(GainForVolume(hundredthsOfDb)));
}

double QtSoundPlayer::outputGain() const {
    return m_output ? m_output->volume() : GainForVolume(m_volume);
}

SoundPlayer::PlayState QtSoundPlayer::playState() const {
    if (!hasPlayableMedia() || m_stopped)
        return Stopped;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return Playing;
    case QMediaPlayer::PausedState:
        return Paused;
    default:
        return Stopped;
    }
}

void QtSoundPlayer::play() {
    if (!hasPlayableMedia())
        return;
    m_stopped = false;
    m_player->play();
}

void QtSoundPlayer::pause() {
    if (playState() == Playing)
        m_player->pause();
}

void QtSoundPlayer::stop() {
    if (!hasPlayableMedia())
        return;
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    m_stopped = true;
}

bool QtSoundPlayer::hasOutput() const {
    return !QMediaDevices::audioOutputs().isEmpty();
}
