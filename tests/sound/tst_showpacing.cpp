// The show's timeline as the Sound File tab marks it, and the two pacing commands: "Fit to
// sound" and "Snap to beats", checked against the player and the composer the video
// export uses.
#include "player/AutoShowComposer.h"
#include "player/ShowController.h"
#include "sound/ShowPacing.h"
#include "sound/SoundAnalysis.h"
#include "support/ClickTrack.h"
#include "support/Fakes.h"
#include "support/ImmediateSlideRenderer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QSize Screen(160, 120);
constexpr double Frame = 1.0 / 60;

QString WritePicture(const QTemporaryDir& dir, const QString& name, const QSize& size,
                     QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "BMP");
    return path;
}

// A slide per entry: "time transition position", with "zoom" or "panorama" for those.
struct Fixture {
    QTemporaryDir dir;
    Slideshow show;
    ShowSettings settings;

    Fixture() {
        settings.screen = Screen;
        settings.fadeRate = 9; // 85 ticks of 30 ms: 2.55 s
        show.SoundFile = dir.filePath(QStringLiteral("tune.wav"));
    }
    void add(const QString& time, const QString& transition, const QString& position,
             const QString& kind = QString()) {
        const int slot = show.playedSlideCount();
        if (slot >= show.slides.size())
            show.slides.append(Slide());
        Slide& slide = show.slides[slot];
        if (kind == QLatin1String("panorama")) {
            slide.Name = WritePicture(dir, QStringLiteral("panorama_%1.bmp").arg(slot),
                                      QSize(640, 120), Qt::darkCyan);
        } else if (kind == QLatin1String("zoom")) {
            slide.Name = WritePicture(dir, QStringLiteral("big%1.bmp").arg(slot), QSize(480, 360),
                                      Qt::darkYellow);
            slide.Zoom = QStringLiteral("25, 80, 60");
        } else {
            slide.Name = WritePicture(dir, QStringLiteral("p%1.bmp").arg(slot), Screen,
                                      QColor::fromHsv(slot * 40 % 360, 200, 200));
        }
        slide.Time = time;
        slide.Transition = transition;
        slide.Position = position;
    }
    QVector<SlideMotion> motions() const { return AutoShowComposer(show, settings).motions(); }
    // The result's times written into the slideshow, as the tab does.
    void apply(const PaceResult& result) {
        for (int slot = 0; slot < result.times.size(); ++slot)
            show.slides[slot].Time = result.times.at(slot);
    }
    double composedLength() const { return AutoShowComposer(show, settings).duration(); }
};

// Beats every `period` seconds from `first` to `seconds`.
QVector<double> SteadyBeats(double first, double period, double seconds) {
    QVector<double> beats;
    for (int i = 0; first + i * period <= seconds; ++i)
        beats.append(first + i * period);
    return beats;
}

void AddSlides(Fixture& f, const QStringList& slides) {
    for (const QString& entry : slides) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        f.add(parts.at(0), parts.at(1), parts.at(2), parts.value(3).trimmed());
    }
}

// Every change no sooner than a second after the one before, and the second run of a snap
// changing nothing.
void CheckSnapped(Fixture& f, const QVector<SlideMotion>& motions, const PacingSound& sound) {
    const QVector<SlideSpan> spans = LayOutShow(f.show, f.settings, motions);
    for (int i = 1; i < spans.size(); ++i)
        QVERIFY2(spans.at(i).pictureStart - spans.at(i - 1).pictureStart >=
                     MinimumSlideSeconds - 1e-9,
                 qPrintable(QStringLiteral("slide %1 is shorter than a second").arg(i)));
    QCOMPARE(f.composedLength(), spans.last().end);
    const Slideshow snapped = f.show;
    const PaceResult again = SnapToBeats(f.show, f.settings, motions, sound);
    QVERIFY2(again.done, qPrintable(again.message));
    f.apply(again);
    for (int slot = 0; slot < spans.size(); ++slot)
        QCOMPARE(f.show.slides.at(slot).Time, snapped.slides.at(slot).Time);
}

// Where the show (laid out) plays the sound from the last slide that starts it.
double SoundEndInShow(const QVector<SlideSpan>& spans, double soundSeconds) {
    for (int i = spans.size() - 1; i >= 0; --i) {
        if (spans.at(i).plan.sound == SoundAction::SeekAndPlay)
            return spans.at(i).start + soundSeconds - spans.at(i).plan.soundPosition;
    }
    return soundSeconds;
}

} // namespace

class TestShowPacing : public QObject {
    Q_OBJECT
private slots:
    void marksEqualPlayerStarts();
    void fitToSound_data();
    void fitToSound();
    void fitRefusals_data();
    void fitRefusals();
    void snapToBeats();
    void snapToNearest_data();
    void snapToNearest();
    void fitThenSnap_data();
    void fitThenSnap();
    void snapRefusals();
};

void TestShowPacing::marksEqualPlayerStarts() {
    Fixture f;
    f.add("3", "", "0");                     // the sound starts
    f.add("3.5", "Fade", "");                // a fade of 2.55 s
    f.add("2", "Cut", "");                   // no transition
    f.add("1", "Cut", "", "zoom");           // a zoom that outlasts its display time
    f.add("2", "Wipe Left", "", "panorama"); // shown, then panned for its display time
    f.add("1.25", "Fade", "");               // after a panorama: no transition
    f.add("3", "Fade", "Off");               // the picture waits for the fade-out
    f.add("2.25", "Box Out", "12.5");        // the sound starts again
    f.add("1", "", "");

    const QVector<SlideSpan> composed = AutoShowComposer(f.show, f.settings).timeline();
    const QVector<SlideSpan> marks = LayOutShow(f.show, f.settings, f.motions());
    QCOMPARE(marks.size(), 9);
    QCOMPARE(composed.size(), marks.size());
    for (int i = 0; i < marks.size(); ++i) {
        QCOMPARE(marks.at(i).start, composed.at(i).start);
        QCOMPARE(marks.at(i).pictureStart, composed.at(i).pictureStart);
        QCOMPARE(marks.at(i).end, composed.at(i).end);
    }
    QVERIFY(marks.at(3).end > marks.at(3).start + 1.5); // the zoom holds its slide longer

    // The live show on a fake clock, 60 frames a second.
    FakeClock clock;
    FakeSoundPlayer sound;
    sound.file = f.show.SoundFile;
    sound.length = 100;
    FakeDialogs dialogs;
    ImmediateSlideRenderer renderer;
    KeyAssignments keys;
    ShowController controller(f.show, clock, sound, dialogs, renderer, keys);
    QVector<double> due, shown;
    connect(&controller, &ShowController::slideBegun, this, [&](int, double when, double at) {
        due.append(when);
        shown.append(at);
    });
    QSignalSpy ended(&controller, &ShowController::showEnded);
    controller.Start(PlayMode::Auto, 0, f.settings, false);
    while (ended.isEmpty() && clock.now < 120) {
        clock.now += Frame;
        controller.Advance();
    }
    QCOMPARE(due.size(), marks.size());
    for (int i = 0; i < marks.size(); ++i) {
        // Each slide's turn begins when the marks say, whichever frame noticed it.
        QVERIFY2(std::abs(due.at(i) - marks.at(i).start) < 1e-6,
                 qPrintable(QStringLiteral("slide %1 due %2, marked %3")
                                .arg(i + 1)
                                .arg(due.at(i))
                                .arg(marks.at(i).start)));
        // Its picture comes in on the first frames after its mark (after a sound's fade).
        const double late = shown.at(i) - marks.at(i).pictureStart;
        QVERIFY2(late > -1e-9 && late < 2 * Frame + 1e-9,
                 qPrintable(QStringLiteral("slide %1 shown %2, marked %3")
                                .arg(i + 1)
                                .arg(shown.at(i))
                                .arg(marks.at(i).pictureStart)));
    }
    QVERIFY(std::abs(clock.now - marks.last().end) < Frame + 1e-9);
}

void TestShowPacing::fitToSound_data() {
    QTest::addColumn<QStringList>("slides"); // "time|transition|position|kind" each
    QTest::addColumn<double>("soundSeconds");
    QTest::newRow("longer: default slides grow")
        << QStringList{"3||0|", "4|Fade||", "2|Cut||", "5|Box Out||"} << 61.7;
    QTest::newRow("shorter: default slides shrink")
        << QStringList{"10||0|", "10|Fade||", "20|Cut||", "10|Cut||"} << 31.05;
    QTest::newRow("set position and Off keep their times")
        << QStringList{"3||0|", "4|Fade||", "6|Cut|Off|", "5|Fade|20|", "3|Cut||", "4|Fade||"}
        << 47.0;
    QTest::newRow("a zoom and a panorama")
        << QStringList{"3||5|", "4|Cut||zoom", "3|Fade||panorama", "3.5|Fade||", "2||| "} << 40.0;
    QTest::newRow("many slides, milliseconds add up")
        << QStringList{"2||0|"} + QStringList(40, QStringLiteral("1.7|Cut||")) << 100.0;
}

void TestShowPacing::fitToSound() {
    QFETCH(QStringList, slides);
    QFETCH(double, soundSeconds);
    Fixture f;
    for (const QString& entry : slides) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        f.add(parts.at(0), parts.at(1), parts.at(2), parts.at(3).trimmed());
    }
    const Slideshow before = f.show;
    const QVector<SlideMotion> motions = f.motions();
    const PaceResult result = FitToSound(f.show, f.settings, motions, {soundSeconds, {}});
    QVERIFY2(result.done, qPrintable(result.message));
    f.apply(result);

    // The player's and the export's timeline ends with the sound, to within a frame.
    const QVector<SlideSpan> spans = LayOutShow(f.show, f.settings, motions);
    const double soundEnd = SoundEndInShow(spans, soundSeconds);
    QVERIFY2(std::abs(spans.last().end - soundEnd) <= Frame,
             qPrintable(QStringLiteral("show %1, sound %2").arg(spans.last().end).arg(soundEnd)));
    QCOMPARE(f.composedLength(), spans.last().end);
    QCOMPARE(result.lengthAfter, spans.last().end);

    // Slides with a position or Off keep their times; the others keep their proportions.
    double ratio = -1;
    for (int slot = 0; slot < spans.size(); ++slot) {
        const Slide& was = before.slides.at(slot);
        if (ReadSoundPosition(was.Position).kind != SoundPosition::Kind::Default) {
            QCOMPARE(f.show.slides.at(slot).Time, was.Time);
            continue;
        }
        const double scaled = spans.at(slot).plan.displayTime / was.Time.toDouble();
        if (ratio < 0)
            ratio = scaled;
        QVERIFY2(
            std::abs(scaled - ratio) * was.Time.toDouble() <= 0.0015,
            qPrintable(
                QStringLiteral("slot %1 scaled by %2, not %3").arg(slot).arg(scaled).arg(ratio)));
        // Whole milliseconds, as the file holds them.
        const QString time = f.show.slides.at(slot).Time;
        QVERIFY2(time.section(QLatin1Char('.'), 1).size() <= 3, qPrintable(time));
    }
}

void TestShowPacing::fitRefusals_data() {
    QTest::addColumn<QStringList>("slides");
    QTest::addColumn<bool>("soundFile");
    QTest::addColumn<double>("soundSeconds");
    QTest::addColumn<QString>("says");
    QTest::newRow("no sound file")
        << QStringList{"3||0", "3|Fade|"} << false << 30.0 << "no sound file";
    QTest::newRow("no slide starts the sound")
        << QStringList{"3||", "3|Fade|"} << true << 30.0 << "No slide starts the sound";
    QTest::newRow("no slide follows the music")
        << QStringList{"3||0", "3|Fade|Off", "4|Cut|10"} << true << 30.0 << "No slide follows";
    QTest::newRow("sound shorter than the transitions")
        << QStringList{"3||0", "3|Fade|", "3|Fade|", "3|Fade|"} << true << 6.0
        << "shorter than its transitions";
}

void TestShowPacing::fitRefusals() {
    QFETCH(QStringList, slides);
    QFETCH(bool, soundFile);
    QFETCH(double, soundSeconds);
    QFETCH(QString, says);
    Fixture f;
    for (const QString& entry : slides) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        f.add(parts.at(0), parts.at(1), parts.at(2));
    }
    if (!soundFile)
        f.show.SoundFile.clear();
    const PaceResult result = FitToSound(f.show, f.settings, f.motions(), {soundSeconds, {}});
    QVERIFY(!result.done);
    QVERIFY(result.times.isEmpty());
    QVERIFY2(result.message.contains(says), qPrintable(result.message));
}

void TestShowPacing::snapToBeats() {
    const ClickTrack track = MakeClickTrack(100.0, 40.0); // a beat every 0.6 s
    const SoundAnalysis analysis = AnalyseSound(track.sound);
    QVERIFY2(analysis.ok(), qPrintable(analysis.error));
    Fixture f;
    f.add("2.3", "", "0");
    f.add("1.7", "Cut", "");
    f.add("0.5", "Cut", "");  // must grow to a second at least
    f.add("3.1", "Fade", ""); // longer than its fade
    f.add("1.4", "Fade", ""); // its fade of 2.55 s: the change comes after it
    f.add("2.2", "Cut", "", "zoom");
    f.add("2.9", "Wipe Right", "");
    f.add("4.05", "Cut", "");
    const QVector<SlideMotion> motions = f.motions();
    const PacingSound sound{analysis.seconds, analysis.beats};
    const PaceResult first = SnapToBeats(f.show, f.settings, motions, sound);
    QVERIFY2(first.done, qPrintable(first.message));
    f.apply(first);

    const QVector<SlideSpan> spans = LayOutShow(f.show, f.settings, motions);
    for (int i = 1; i < spans.size(); ++i) {
        const double change = spans.at(i).pictureStart;
        QVERIFY2(change - spans.at(i - 1).pictureStart >= MinimumSlideSeconds - 1e-9,
                 qPrintable(QStringLiteral("slide %1 is shorter than a second").arg(i)));
        QVERIFY2(NearestGap(analysis.beats, change) <= 0.001,
                 qPrintable(QStringLiteral("change %1 at %2").arg(i).arg(change)));
        // The beats found are the click track's.
        QVERIFY(NearestGap(track.beats, change) <= 0.020);
    }
    QVERIFY(spans.at(5).pictureStart > spans.at(4).pictureStart + 2.55); // after the fade
    QCOMPARE(f.composedLength(), spans.last().end);
    QVERIFY2(first.message.startsWith(QStringLiteral("7 of 7 slide changes moved")),
             qPrintable(first.message));
    QVERIFY2(first.message.contains(QStringLiteral("%1 s").arg(
                 std::abs(first.lengthAfter - first.lengthBefore), 0, 'f', 2)),
             qPrintable(first.message));

    // A second run changes nothing.
    const Slideshow snapped = f.show;
    const PaceResult second = SnapToBeats(f.show, f.settings, motions, sound);
    QVERIFY(second.done);
    f.apply(second);
    for (int slot = 0; slot < spans.size(); ++slot)
        QCOMPARE(f.show.slides.at(slot).Time, snapped.slides.at(slot).Time);
    QCOMPARE(second.lengthAfter, second.lengthBefore);
}

void TestShowPacing::snapToNearest_data() {
    QTest::addColumn<QStringList>("slides"); // "time|transition|position|kind" each
    QTest::addColumn<double>("soundSeconds");
    QTest::addColumn<double>("firstBeat");
    QTest::addColumn<double>("period");
    QTest::addColumn<QList<double>>("changes"); // where each slide change lands
    QTest::addColumn<QString>("message");       // how the result begins

    // Changes 2.55 s apart against beats 0.5 s apart: each goes to the nearest beat (2.50,
    // not 3.00), measured from where it was, so the show's end stays within half a beat.
    QStringList even{QStringLiteral("2.55||0|")};
    QList<double> nearest;
    for (int i = 1; i < 15; ++i) {
        even << QStringLiteral("2.55|Cut||");
        const double was = 2.55 * i;
        const double below = std::floor(was * 2) / 2;
        nearest << (was - below <= 0.25 + 1e-9 ? below : below + 0.5);
    }
    QTest::newRow("2.55 s apart, beats every 0.5 s")
        << even << 60.0 << 0.0 << 0.5 << nearest
        << "13 of 14 slide changes moved to a beat, 1 already on one; the show is 0.20 s "
           "shorter (now 38.05 s).";
    QTest::newRow("ties go to the earlier beat")
        << QStringList{"2.25||0|", "2|Cut||", "1.75|Cut||", "3|Cut||"} << 30.0 << 0.0 << 0.5
        << QList<double>{2.0, 4.0, 6.0}
        << "2 of 3 slide changes moved to a beat, 1 already on one;";
    // A fade of 2.55 s holds its slide past the beat at 6.5 s: that change goes to 7.0, and
    // the next slide, which has time to spare, takes its change back to the beat nearest to
    // where it was.
    QTest::newRow("held by a fade, the later slides catch up")
        << QStringList{"4||0|", "2|Fade||", "5|Cut||", "5|Cut||", "3|Cut||"} << 60.0 << 0.0 << 0.5
        << QList<double>{4.0, 7.0, 11.5, 16.5}
        << "3 of 4 slide changes moved to a beat, 1 already on one;";
    // 2.3 s is nearest to the beat at 2.4, which would leave a slide of 0.4 s.
    QTest::newRow("no slide shorter than a second")
        << QStringList{"2||0|", "0.3|Cut||", "2|Cut||"} << 30.0 << 0.0 << 0.4
        << QList<double>{2.0, 3.2} << "1 of 2 slide changes moved to a beat, 1 already on one;";
    QTest::newRow("changes after the sound's end are left alone, and said so")
        << QStringList{"4||0|", "4|Cut||", "4|Cut||", "4|Cut||"} << 10.0 << 0.25 << 0.5
        << QList<double>{3.75, 7.75, 11.75}
        << "2 of 3 slide changes moved to a beat, 0 already on one, 1 after the end of the "
           "sound left alone; the show is 0.25 s shorter (now 15.75 s).";
    // The sound starts again at 20 s of the file on slide 3: its changes follow its beats.
    QTest::newRow("a second start of the sound")
        << QStringList{"3.1||0|", "3|Cut||", "2.6|Cut|20|", "3.3|Cut||", "2|Cut||"} << 40.0 << 0.0
        << 0.6 << QList<double>{3.0, 6.0, 8.8, 11.8} << "3 of 3 slide changes moved";
}

void TestShowPacing::snapToNearest() {
    QFETCH(QStringList, slides);
    QFETCH(double, soundSeconds);
    QFETCH(double, firstBeat);
    QFETCH(double, period);
    QFETCH(QList<double>, changes);
    QFETCH(QString, message);
    Fixture f;
    AddSlides(f, slides);
    const QVector<SlideMotion> motions = f.motions();
    const PacingSound sound{soundSeconds, SteadyBeats(firstBeat, period, soundSeconds)};
    const PaceResult result = SnapToBeats(f.show, f.settings, motions, sound);
    QVERIFY2(result.done, qPrintable(result.message));
    QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
    f.apply(result);
    const QVector<SlideSpan> spans = LayOutShow(f.show, f.settings, motions);
    QCOMPARE(spans.size(), changes.size() + 1);
    for (int i = 1; i < spans.size(); ++i)
        QVERIFY2(std::abs(spans.at(i).pictureStart - changes.at(i - 1)) <= 0.001,
                 qPrintable(QStringLiteral("change %1 at %2, not %3")
                                .arg(i)
                                .arg(spans.at(i).pictureStart)
                                .arg(changes.at(i - 1))));
    QCOMPARE(result.lengthAfter, spans.last().end);
    CheckSnapped(f, motions, sound);
}

void TestShowPacing::fitThenSnap_data() {
    QTest::addColumn<QStringList>("slides");
    QTest::addColumn<double>("soundSeconds");
    QTest::addColumn<double>("period");
    // A phone folder's show: once fitted, the default fade of 2.55 s holds every other
    // slide; the slides between have time to spare.
    QStringList phone{QStringLiteral("3||0|")};
    for (int i = 0; i < 12; ++i)
        phone << QStringLiteral("2|Fade||") << QStringLiteral("6|Cut||");
    QTest::newRow("fades and cuts, a 90 s song at 120 a minute") << phone << 90.044 << 0.5;
    QTest::newRow("cuts 2.57 s apart after the fit")
        << QStringList{"3||0|"} + QStringList(34, QStringLiteral("3|Cut||")) << 90.044 << 0.5;
    QTest::newRow("mixed, with a zoom and a panorama, 100 a minute")
        << QStringList{"3||0|",   "4|Fade||",      "2|Cut||zoom", "5|Box Out||", "3|Fade||panorama",
                       "2|Cut||", "6|Wipe Left||", "3|Fade||",    "4|Cut||",     "3|Fade||"}
        << 47.3 << 0.6;
}

// A show fitted to the sound still ends within one beat of the sound's end after a snap.
void TestShowPacing::fitThenSnap() {
    QFETCH(QStringList, slides);
    QFETCH(double, soundSeconds);
    QFETCH(double, period);
    Fixture f;
    AddSlides(f, slides);
    const QVector<SlideMotion> motions = f.motions();
    const PacingSound sound{soundSeconds, SteadyBeats(0.1, period, soundSeconds)};
    const PaceResult fit = FitToSound(f.show, f.settings, motions, sound);
    QVERIFY2(fit.done, qPrintable(fit.message));
    f.apply(fit);
    const PaceResult snap = SnapToBeats(f.show, f.settings, motions, sound);
    QVERIFY2(snap.done, qPrintable(snap.message));
    f.apply(snap);
    const QVector<SlideSpan> spans = LayOutShow(f.show, f.settings, motions);
    QVERIFY2(std::abs(spans.last().end - soundSeconds) <= period,
             qPrintable(QStringLiteral("the show ends at %1, the sound at %2 (%3)")
                            .arg(spans.last().end)
                            .arg(soundSeconds)
                            .arg(snap.message)));
    for (int i = 1; i < spans.size(); ++i)
        QVERIFY2(
            NearestGap(sound.beats, spans.at(i).pictureStart) <= 0.001,
            qPrintable(QStringLiteral("change %1 at %2").arg(i).arg(spans.at(i).pictureStart)));
    CheckSnapped(f, motions, sound);
}

void TestShowPacing::snapRefusals() {
    Fixture f;
    f.add("2", "", "0");
    f.add("2", "Cut", "");
    const QVector<SlideMotion> motions = f.motions();
    QVERIFY(SnapToBeats(f.show, f.settings, motions, {30.0, {}})
                .message.contains(QStringLiteral("No beats")));
    f.show.slides[0].Position.clear();
    QVERIFY(SnapToBeats(f.show, f.settings, motions, {30.0, {1.0, 2.0}})
                .message.contains(QStringLiteral("No slide starts the sound")));
    f.show.SoundFile.clear();
    const PaceResult none = SnapToBeats(f.show, f.settings, motions, {30.0, {1.0, 2.0}});
    QVERIFY(!none.done);
    QVERIFY(none.message.contains(QStringLiteral("no sound file")));
}

QTEST_MAIN(TestShowPacing)
#include "tst_showpacing.moc"
