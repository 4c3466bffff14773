/*
 * Checks the fade-out two ways against one table of elapsed times. curve() asks
 * SoundFade::VolumeAt for each time, turns the volume into a gain with GainForVolume, and compares
 * the time with SoundFade::Seconds. liveShowFollowsTheCurve() plays a sound in a ShowSound over a
 * FakeSoundPlayer, starts a slide whose sound is Off, and then moves the show on to the same
 * times.
 */
#include "platform/SoundPlayer.h"
#include "player/ShowSound.h"
#include "player/SoundFade.h"
#include "support/Fakes.h"

#include <QTest>
#include <cmath>

// The fade-out at "Off" as a curve of time to volume and gain, and the live show's sound
// following that same curve when it is moved on to those times.
class TestSoundFade : public QObject {
    Q_OBJECT

private slots:
    void curve_data();
    void curve();
    // Reuses curve's rows, so the live show is checked at the same times; its gain column is
    // fetched only by curve().
    void liveShowFollowsTheCurve_data() { curve_data(); }
    void liveShowFollowsTheCurve();
};

void TestSoundFade::curve_data() {
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<int>("volume"); // hundredths of a decibel
    QTest::addColumn<double>("gain");
    QTest::addColumn<bool>("over");
    QTest::newRow("first step at once") << 0.0 << -607 << 0.4971643737 << false;
    // The volume goes down in steps that each hold for a tenth of a second, so 0.05 gives the same
    // volume as 0.0, and 0.15 the same as 0.1.
    QTest::newRow("within the first tenth") << 0.05 << -607 << 0.4971643737 << false;
    QTest::newRow("second step on the tenth") << 0.1 << -621 << 0.4892152651 << false;
    QTest::newRow("between steps") << 0.15 << -621 << 0.4892152651 << false;
    // 0.3 / 0.1 falls just short of 3 in floating point; the fourth step is due all the same.
    QTest::newRow("fourth step on its tenth") << 0.3 << -670 << 0.4623810214 << false;
    QTest::newRow("eleventh step at one second") << 1.0 << -1062 << 0.2944421634 << false;
    QTest::newRow("last step") << 2.4 << -2875 << 0.0365174127 << false;
    QTest::newRow("last tenth") << 2.49 << -2875 << 0.0365174127 << false;
    // Since 2.49 is not over but 2.5 is, SoundFade::Seconds lies above 2.49 and at most 2.5.
    QTest::newRow("over") << 2.5 << -2875 << 0.0365174127 << true;
    QTest::newRow("long after") << 5.0 << -2875 << 0.0365174127 << true;
}

void TestSoundFade::curve() {
    QFETCH(double, elapsed);
    QFETCH(int, volume);
    QFETCH(double, gain);
    QFETCH(bool, over);
    QCOMPARE(SoundFade::VolumeAt(elapsed), volume);
    QVERIFY(std::abs(GainForVolume(SoundFade::VolumeAt(elapsed)) - gain) < 1e-9);
    QCOMPARE(elapsed >= SoundFade::Seconds, over);
}

void TestSoundFade::liveShowFollowsTheCurve() {
    QFETCH(double, elapsed);
    QFETCH(int, volume);
    QFETCH(bool, over);
    FakeSoundPlayer player;
    player.file = QStringLiteral("tune.wav");
    player.length = 60.0;
    ShowSound sound(player);
    SlidePlan play;
    play.sound = SoundAction::SeekAndPlay;
    play.soundPosition = 1.0;
    sound.slideBegins(play, 0.0);
    QCOMPARE(player.volume(), SoundFade::PlayVolume);

    SlidePlan off;
    off.sound = SoundAction::SoundOff;
    const double start = 4.0;
    sound.slideBegins(off, start);
    QCOMPARE(sound.fadeEnd(), start + SoundFade::Seconds);
    // advance() takes show time, not time since the fade began, so the fade's start of 4.0 is
    // added.
    sound.advance(start + elapsed);
    QCOMPARE(player.volume(), volume);
    // The player stops, and fading() turns false, only once the fade is over.
    QCOMPARE(player.playState() == SoundPlayer::Stopped, over);
    QCOMPARE(sound.fading(), !over);
}

QTEST_GUILESS_MAIN(TestSoundFade)
#include "tst_soundfade.moc"
