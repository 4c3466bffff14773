/*
 * Checks that SoundTrack turns a decoded sound and a list of timed cues into the samples heard at
 * any moment. Every frame of the ramp sound encodes its own position in the file. That lets each
 * data row name where playback should be and at what volume. followsTheCues then compares one
 * rendered frame with that position scaled by GainForVolume.
 */
#include "platform/SoundPlayer.h"
#include "video/SoundTrack.h"

#include <QtTest>
#include <cmath>

// Lets a cue list be a QTest data column.
Q_DECLARE_METATYPE(QVector<TrackCue>)

namespace {

constexpr int Rate = DecodedSound::Rate;

// A 5-second sound whose every frame tells where in the file it is: frame f holds f / 8.
DecodedSound Ramp() {
    DecodedSound sound;
    sound.samples.resize(5 * Rate * DecodedSound::Channels);
    // Each frame's channels hold the same value, which the left == right check relies on; integer
    // division makes the value rise by one every 8 frames.
    for (qsizetype i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = qint16(i / DecodedSound::Channels / 8);
    return sound;
}

TrackCue Seek(double time, double position) {
    return {time, TrackCue::Seek, position};
}
TrackCue Off(double time) {
    return {time, TrackCue::Off, 0.0};
}
TrackCue Default(double time) {
    return {time, TrackCue::Default, 0.0};
}

} // namespace

class SoundTrackTest : public QObject {
    Q_OBJECT

private slots:
    void followsTheCues_data();
    void followsTheCues();
    void noSoundIsSilence();
};

void SoundTrackTest::followsTheCues_data() {
    QTest::addColumn<QVector<TrackCue>>("cues");
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("sourceAt"); // where in the file the sound is; -1 silence
    QTest::addColumn<int>("volume");

    // Default at 0 leaves the track silent until the seek at 0.5 s starts the file at 1.0 s; at
    // 0.75 s playback has run 0.25 s, so it is at 1.25 s.
    const QVector<TrackCue> seek{Default(0.0), Seek(0.5, 1.0)};
    QTest::newRow("before the first seek") << seek << 0.25 << -1.0 << 0;
    QTest::newRow("after a seek") << seek << 0.75 << 1.25 << -600;
    // A Default cue neither stops nor moves what is already playing.
    QTest::newRow("default runs on")
        << QVector<TrackCue>{Seek(0.0, 0.0), Default(1.0)} << 1.5 << 1.5 << -600;
    // Seeking again to the same position restarts there: 1.25 s is 0.25 s past the second seek, so
    // playback is at 0.75 s.
    QTest::newRow("same position again jumps back")
        << QVector<TrackCue>{Seek(0.0, 0.5), Seek(1.0, 0.5)} << 1.25 << 0.75 << -600;
    const QVector<TrackCue> off{Seek(0.0, 0.0), Off(1.0)};
    // Off fades instead of cutting: the volume drops from -600 just after the cue to -2875 at 3.45
    // s, and by 3.55 s the track is silent.
    QTest::newRow("fade first step") << off << 1.05 << 1.05 << -607;
    QTest::newRow("fade last step") << off << 3.45 << 3.45 << -2875;
    QTest::newRow("after the fade") << off << 3.55 << -1.0 << 0;
    // An Off while nothing plays leaves the later seek at full volume.
    QTest::newRow("off while stopped, then seek")
        << QVector<TrackCue>{Off(0.0), Seek(1.0, 2.0)} << 1.5 << 2.5 << -600;
    // Playing from 4.5 s ends the 5 s file at 0.5 s, so the Off at 1.0 s has nothing to fade and
    // the seek at 2.0 s is not faded.
    QTest::newRow("off after the end of the file")
        << QVector<TrackCue>{Seek(0.0, 4.5), Off(1.0), Seek(2.0, 0.0)} << 2.5 << 0.5 << -600;
    QTest::newRow("file ended") << QVector<TrackCue>{Seek(0.0, 4.5)} << 0.75 << -1.0 << 0;
    // Cues take effect in time order, not list order.
    QTest::newRow("cues out of order")
        << QVector<TrackCue>{Seek(1.0, 0.0), Seek(0.0, 2.0)} << 1.5 << 0.5 << -600;
}

void SoundTrackTest::followsTheCues() {
    QFETCH(QVector<TrackCue>, cues);
    QFETCH(double, at);
    QFETCH(double, sourceAt);
    QFETCH(int, volume);
    const DecodedSound sound = Ramp();
    const SoundTrack track(sound, cues);
    // Render in two pieces around the probe to check that pieces join up.
    const qint64 probe = qint64(std::llround(at * Rate));
    QVector<qint16> out(2 * 2 * DecodedSound::Channels);
    track.render(probe - 2, 2, out.data());
    track.render(probe, 2, out.data() + 2 * DecodedSound::Channels);
    const int left = out.at(2 * DecodedSound::Channels);
    const int right = out.at(2 * DecodedSound::Channels + 1);
    QCOMPARE(left, right);
    // Worked case: sourceAt 1.25 gives frame llround(1.25 * Rate), whose ramp value is that frame
    // integer-divided by 8, scaled by the gain for -600; a difference of 1 is allowed for
    // rounding.
    const int expected =
        sourceAt < 0 ? 0
                     : int(std::lround(std::llround(sourceAt * Rate) / 8 * GainForVolume(volume)));
    QVERIFY2(std::abs(left - expected) <= 1,
             qPrintable(QStringLiteral("got %1, expected %2").arg(left).arg(expected)));
}

void SoundTrackTest::noSoundIsSilence() {
    const DecodedSound none;
    const SoundTrack track(none, {Seek(0.0, 0.0)});
    // Filled with 7 so the check proves render writes zeros instead of leaving the buffer
    // untouched.
    QVector<qint16> out(100 * DecodedSound::Channels, 7);
    track.render(0, 100, out.data());
    QCOMPARE(out, QVector<qint16>(100 * DecodedSound::Channels, 0));
}

QTEST_GUILESS_MAIN(SoundTrackTest)
#include "tst_soundtrack.moc"
