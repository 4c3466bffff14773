/*
 * Tests QtSoundPlayer against a generated three-second WAV tone, covering opening, seeking,
 * pausing, stopping, running to the end, mapping volume to gain, closing, and refusing unreadable
 * or non-regular files. initTestCase writes the tone once into a temporary folder that lasts the
 * whole run. init builds a fresh player with auto start off before every test, and cleanup
 * destroys it, so only the files carry over between tests. openTone and playUntilPast are shared
 * steps that fail the calling test if the tone does not open with its full length or playback does
 * not move on.
 */
#include "modules/sound/QtSoundPlayer.h"
#include "support/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace {

// Length of the generated tone. Every seek and wait in the tests stays below it, so playback is
// still running when checked.
constexpr double ToneSeconds = 3.0;
// Positions come from the backend in whole milliseconds.
constexpr double Tolerance = 0.01;

// The bound is inclusive, so a position exactly one tolerance away still counts as near.
bool near(double actual, double expected, double tolerance = Tolerance) {
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingReadsDurationAndObeysAutoStart_data();
    void openingReadsDurationAndObeysAutoStart();
    void seekWhileStoppedThenPlayStartsThere();
    void seekWhilePlayingMovesPlayback();
    void seekIsKeptWithinTheFile_data();
    void seekIsKeptWithinTheFile();
    void pauseKeepsPositionAndPlayResumes();
    void stopKeepsPositionAndPlayResumes();
    void endOfFileStopsAndSeekPlaysAgain();
    void volumeRoundTripsAndMapsToGain_data();
    void volumeRoundTripsAndMapsToGain();
    void emptyNameCloses();
    void mediaPlayerExistsOnlyWhileAFileIsOpen();
    void unreadableFileGivesNoDuration_data();
    void unreadableFileGivesNoDuration();
    void reopeningTheSamePathStartsAfresh();
    void notAFileIsRefused_data();
    void notAFileIsRefused();

private:
    // The temporary folder's path is joined with this name. Going through setFileName shows that a
    // local path holding these characters is opened as given.
    QString tonePath() const { return m_dir.filePath(QStringLiteral("tone #1.wav")); }
    void openTone();
    void playUntilPast(double seconds);

    QTemporaryDir m_dir;
    // Owned here and recreated per test by init, so a test never sees another test's position,
    // volume or open file.
    std::unique_ptr<QtSoundPlayer> m_player;
};

void TestSoundPlayer::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The name holds a space and a '#', which a URL would otherwise take as a fragment.
    QVERIFY(WriteWavFile(tonePath(), ToneSeconds));
}

void TestSoundPlayer::init() {
    m_player = std::make_unique<QtSoundPlayer>();
    // Tests start with auto start off so that opening leaves the player Stopped at 0, and each
    // test decides when to play.
    m_player->setAutoStart(false);
}

void TestSoundPlayer::cleanup() {
    // Destroying the player between tests also closes any file it still holds.
    m_player.reset();
}

void TestSoundPlayer::openTone() {
    m_player->setFileName(tonePath());
    // The backend's last error goes into the failure message, so a tone that will not open
    // explains itself.
    QVERIFY2(near(m_player->duration(), ToneSeconds), qPrintable(m_player->lastError()));
}

void TestSoundPlayer::playUntilPast(double seconds) {
    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Playing);
    // Polls the event loop until the position passes the mark or QTRY_VERIFY's timeout ends.
    // Callers keep the mark below ToneSeconds.
    QTRY_VERIFY(m_player->position() > seconds);
}

void TestSoundPlayer::openingReadsDurationAndObeysAutoStart_data() {
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<SoundPlayer::PlayState>("expected");
    QTest::newRow("auto start off") << false << SoundPlayer::Stopped;
    QTest::newRow("auto start on") << true << SoundPlayer::Playing;
}

void TestSoundPlayer::openingReadsDurationAndObeysAutoStart() {
    QFETCH(bool, autoStart);
    QFETCH(SoundPlayer::PlayState, expected);
    m_player->setAutoStart(autoStart);
    m_player->setFileName(tonePath());
    // Read at once, without waiting: the duration is known when opening returns.
    QVERIFY2(near(m_player->duration(), ToneSeconds),
             qPrintable(QString::number(m_player->duration())));
    QCOMPARE(m_player->fileName(), tonePath());
    QCOMPARE(m_player->playState(), expected);
    // Only checked when stopped. With auto start on, playback may already have moved the position.
    if (!autoStart)
        QCOMPARE(m_player->position(), 0.0);
}

void TestSoundPlayer::seekWhileStoppedThenPlayStartsThere() {
    openTone();
    m_player->setPosition(1.5);
    // While stopped, the player returns the requested time exactly, not a value rounded by the
    // backend.
    QCOMPARE(m_player->position(), 1.5);
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
    m_player->play();
    // Checked straight after play, before the backend has moved on. Playback must begin at the
    // seek point, not at 0.
    QVERIFY(m_player->position() >= 1.5 - Tolerance);
    playUntilPast(1.6);
}

void TestSoundPlayer::seekWhilePlayingMovesPlayback() {
    openTone();
    playUntilPast(0.2);
    m_player->setPosition(2.0);
    // Wider tolerance because playback keeps advancing between the seek and the read.
    QVERIFY2(near(m_player->position(), 2.0, 0.05),
             qPrintable(QString::number(m_player->position())));
    QCOMPARE(m_player->playState(), SoundPlayer::Playing);
    QTRY_VERIFY(m_player->position() > 2.1);
}

void TestSoundPlayer::seekIsKeptWithinTheFile_data() {
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("expected");
    QTest::newRow("before the start") << -5.0 << 0.0;
    QTest::newRow("past the end") << 99.0 << ToneSeconds;
    // Non-finite requests are not clamped; the earlier seek to 1.0 is kept. Infinity is therefore
    // expected at 1.0, not at ToneSeconds.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
}

void TestSoundPlayer::seekIsKeptWithinTheFile() {
    QFETCH(double, requested);
    QFETCH(double, expected);
    openTone();
    // Sets a known position first, so the NaN and infinity rows can show it is left untouched.
    m_player->setPosition(1.0);
    m_player->setPosition(requested);
    QCOMPARE(m_player->position(), expected);
}

void TestSoundPlayer::pauseKeepsPositionAndPlayResumes() {
    openTone();
    playUntilPast(0.5);
    m_player->pause();
    QCOMPARE(m_player->playState(), SoundPlayer::Paused);
    // Taken after pause. The later closeness check shows play resumes here instead of restarting.
    const double at = m_player->position();
    QVERIFY(at > 0.5);
    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Playing);
    QVERIFY2(near(m_player->position(), at, 0.1),
             qPrintable(QString::number(m_player->position())));
    QTRY_VERIFY(m_player->position() > at + 0.2);
}

void TestSoundPlayer::stopKeepsPositionAndPlayResumes() {
    openTone();
    m_player->setPosition(1.0);
    playUntilPast(1.3);
    m_player->stop();
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
    // Read right after stopping, as the editor's "Set" does.
    const double at = m_player->position();
    QVERIFY2(at > 1.3, qPrintable(QString::number(at)));

    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Playing);
    QVERIFY2(near(m_player->position(), at, 0.1),
             qPrintable(QString::number(m_player->position())));
    QTRY_VERIFY(m_player->position() > at + 0.2);

    // Moving a stopped player leaves it stopped at the new place.
    m_player->stop();
    m_player->setPosition(0.75);
    QCOMPARE(m_player->position(), 0.75);
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
}

void TestSoundPlayer::endOfFileStopsAndSeekPlaysAgain() {
    openTone();
    // Starts 0.2 s before the end, so reaching the end takes only a short wait.
    m_player->setPosition(ToneSeconds - 0.2);
    m_player->play();
    // The player stops by itself when the file ends, and QTRY_COMPARE waits for that.
    QTRY_COMPARE(m_player->playState(), SoundPlayer::Stopped);
    QVERIFY2(near(m_player->position(), ToneSeconds, 0.05),
             qPrintable(QString::number(m_player->position())));

    // A later slide moves the sound and plays it again.
    m_player->setPosition(1.0);
    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Playing);
    QVERIFY2(near(m_player->position(), 1.0, 0.1),
             qPrintable(QString::number(m_player->position())));
    QTRY_VERIFY(m_player->position() > 1.2);
}

void TestSoundPlayer::volumeRoundTripsAndMapsToGain_data() {
    QTest::addColumn<int>("volume");
    QTest::addColumn<double>("gain");
    QTest::newRow("full") << 0 << 1.0;
    // Volume is in hundredths of a decibel: gain = 10^(volume/2000). For example, -2000 gives
    // 10^-1 = 0.1, and -10000 gives 10^-5.
    QTest::newRow("-6 dB") << -600 << 0.5011872336;
    QTest::newRow("-20 dB") << -2000 << 0.1;
    QTest::newRow("after the fade") << -2875 << 0.0365174127;
    QTest::newRow("-100 dB") << -10000 << 0.00001;
    // Volumes above 0 are capped at full gain, so 600 gives 1.0 rather than about 2.
    QTest::newRow("above full") << 600 << 1.0;
}

void TestSoundPlayer::volumeRoundTripsAndMapsToGain() {
    QFETCH(int, volume);
    QFETCH(double, gain);
    // The tolerance scales with the expected gain, so the 0.00001 row is held to the same relative
    // accuracy as 1.0.
    QVERIFY(std::abs(GainForVolume(volume) - gain) <= gain * 1e-5);
    m_player->setVolume(volume);
    QCOMPARE(m_player->volume(), volume);
    QVERIFY2(std::abs(m_player->outputGain() - gain) <= gain * 1e-5,
             qPrintable(QString::number(m_player->outputGain())));
    // The volume carries over to the next file opened.
    openTone();
    QCOMPARE(m_player->volume(), volume);
    QVERIFY2(std::abs(m_player->outputGain() - gain) <= gain * 1e-5,
             qPrintable(QString::number(m_player->outputGain())));
}

void TestSoundPlayer::emptyNameCloses() {
    openTone();
    playUntilPast(0.2);
    m_player->setFileName(QString());
    QCOMPARE(m_player->fileName(), QString());
    QCOMPARE(m_player->duration(), 0.0);
    QCOMPARE(m_player->position(), 0.0);
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
    // With no file open, play is ignored and the state stays Stopped.
    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
}

// Start-up does not wait for the media framework: a new player creates nothing until a
// file is opened, and answers every call meanwhile as a player without a file.
void TestSoundPlayer::mediaPlayerExistsOnlyWhileAFileIsOpen() {
    QtSoundPlayer fresh;
    QVERIFY(!fresh.hasMediaPlayer());
    // Calls made before any file is opened must not create the backend. The volume is still kept
    // and shows up in outputGain.
    fresh.setVolume(-600);
    fresh.setPosition(2.0);
    fresh.play();
    fresh.pause();
    fresh.stop();
    QCOMPARE(fresh.playState(), SoundPlayer::Stopped);
    QCOMPARE(fresh.duration(), 0.0);
    QCOMPARE(fresh.position(), 0.0);
    QVERIFY(std::abs(fresh.outputGain() - GainForVolume(-600)) < 1e-6);
    QVERIFY(!fresh.hasMediaPlayer());

    fresh.setAutoStart(false);
    fresh.setFileName(tonePath());
    QVERIFY(fresh.hasMediaPlayer());
    QVERIFY(fresh.duration() > 0.0);
    // The volume set before the backend existed is applied when opening creates it.
    QVERIFY(std::abs(fresh.outputGain() - GainForVolume(-600)) < 1e-6);
    fresh.setFileName(QString());
    // Closing with an empty name removes the backend again.
    QVERIFY(!fresh.hasMediaPlayer());
}

void TestSoundPlayer::unreadableFileGivesNoDuration_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: nothing is written at the path
    // Fixed bytes from a formula, so every run feeds the player the same non-audio content.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    QTest::newRow("missing") << "missing.wav" << QByteArray();
    QTest::newRow("garbage") << "garbage.wav" << garbage;
    // A non-null but empty array, so the file exists with zero bytes, unlike the missing row where
    // nothing is written.
    QTest::newRow("empty") << "empty.wav" << QByteArray("");
    // Keeps only the first 20 bytes of a valid one-second WAV.
    QTest::newRow("header cut short") << "cut.wav" << MakeWav(1.0).left(20);
}

void TestSoundPlayer::unreadableFileGivesNoDuration() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    // A null content means the path is deliberately left absent.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
    }

    m_player->setFileName(path);
    // The name is kept even when opening fails.
    QCOMPARE(m_player->fileName(), path);
    QCOMPARE(m_player->duration(), 0.0);
    QVERIFY(!m_player->lastError().isEmpty());
    m_player->setPosition(1.0);
    // With no duration, a seek stays at 0 instead of being clamped into a range that does not
    // exist.
    QCOMPARE(m_player->position(), 0.0);
    m_player->play();
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
    m_player->pause();
    m_player->stop();
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);

    // The player stays usable for the next file.
    openTone();
    // A successful open clears the error left by the failed one.
    QVERIFY(m_player->lastError().isEmpty());
    playUntilPast(0.1);
}

void TestSoundPlayer::reopeningTheSamePathStartsAfresh() {
    openTone();
    m_player->setPosition(1.5);
    m_player->setFileName(tonePath());
    // Setting the same path again reloads it instead of being skipped as unchanged, so the
    // position returns to 0.
    QCOMPARE(m_player->position(), 0.0);

    // A file that failed to open is read again once it has been put right.
    const QString path = m_dir.filePath(QStringLiteral("later.wav"));
    QVERIFY(WriteWavFile(path, 1.0));
    // Truncating to 10 bytes leaves too little for a WAV header, so this open fails.
    QFile::resize(path, 10);
    m_player->setFileName(path);
    QCOMPARE(m_player->duration(), 0.0);
    QVERIFY(WriteWavFile(path, 2.0));
    // Reopening after the file was rewritten reads the new two-second content, so the earlier
    // failure was not remembered.
    m_player->setFileName(path);
    QVERIFY2(near(m_player->duration(), 2.0), qPrintable(QString::number(m_player->duration())));
}

// A named pipe or a device under the sound's name is refused before the backend opens it:
// reading a pipe would wait for a writer, and /dev/zero never ends.
void TestSoundPlayer::notAFileIsRefused_data() {
    QTest::addColumn<QString>("device"); // "" for a named pipe
    QTest::newRow("named pipe") << "";
    QTest::newRow("/dev/zero") << "/dev/zero";
}

void TestSoundPlayer::notAFileIsRefused() {
    QFETCH(QString, device);
    const QString path = m_dir.filePath(QStringLiteral("odd.wav"));
    // The previous row left odd.wav behind as a pipe or link. mkfifo and link both fail if the
    // path already exists.
    QFile::remove(path);
    if (device.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(device, path));
    // Auto start is on to show that a refused path never reaches Playing.
    m_player->setAutoStart(true);
    m_player->setFileName(path);
    // The message is compared exactly, so the wording is part of the tested behaviour.
    QCOMPARE(m_player->lastError(), path + " is not a file");
    QCOMPARE(m_player->duration(), 0.0);
    QCOMPARE(m_player->playState(), SoundPlayer::Stopped);
    openTone();
    QVERIFY(m_player->lastError().isEmpty());
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
