// The show's state machine driven by a fake clock and a fake sound player: which slide
// shows when, what the sound player is told, what the commands do and what is recorded.
#include "platform/AppContext.h"
#include "player/AutoShowComposer.h"
#include "player/ShowController.h"
#include "support/Fakes.h"
#include "support/ImmediateSlideRenderer.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QSize Screen(160, 120);
constexpr int PageUp = 33, PageDown = 34, Esc = 27, LeftArrow = 37;

QString WritePicture(const QTemporaryDir& dir, const QString& name, const QSize& size,
                     QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "BMP");
    return path;
}

// A panorama whose columns can be told apart: red and green spell the column.
QString WritePanorama(const QTemporaryDir& dir, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, qRgb(x % 256, x / 256, 77));
    const QString path = dir.filePath("panorama_wide.bmp");
    image.save(path, "BMP");
    return path;
}

struct Show {
    QTemporaryDir dir;
    Slideshow slideshow;
    FakeClock clock;
    FakeSoundPlayer sound;
    FakeDialogs dialogs;
    ImmediateSlideRenderer renderer;
    KeyAssignments keys;
    ShowSettings settings;
    ShowController controller{slideshow, clock, sound, dialogs, renderer, keys};
    QSignalSpy ended{&controller, &ShowController::showEnded};
    QStringList colours{"red", "green", "blue", "yellow", "cyan", "magenta", "white", "gray"};

    Show() {
        settings.screen = Screen;
        settings.fadeRate = 9; // 85 ticks of 30 ms: 2.55 s
    }
    // Fills slots 0..n-1 with full-screen pictures of different colours.
    void fill(int n, const QString& time = QStringLiteral("4")) {
        for (int i = 0; i < n; ++i) {
            slideshow.slides[i].Name =
                WritePicture(dir, QStringLiteral("p%1.bmp").arg(i), Screen, QColor(colours[i]));
            slideshow.slides[i].Time = time;
        }
    }
    void start(PlayMode mode, int slot = 0) { controller.Start(mode, slot, settings, false); }
    // Frames at 60 a second up to time t.
    void runTo(double t) {
        while (clock.now + 1.0 / 60 < t) {
            clock.now += 1.0 / 60;
            controller.Advance();
        }
        clock.now = t;
        controller.Advance();
    }
    void key(int code) { controller.DoCommand(0, code, QPoint()); }
    QRgb centre() const { return controller.frame().pixel(80, 60); }
    QRgb colour(int i) const { return QColor(colours[i]).rgb(); }
};

// Renders a slide only when the test releases it: a picture that is slow to prepare.
class HeldSlideRenderer final : public SlideRenderer {
public:
    QList<QPair<int, RenderRequest>> waiting;
    double seconds = -1; // how long each rendering is said to have taken, when set
    void request(int ticket, const RenderRequest& request) override {
        waiting.append({ticket, request});
    }
    void release() {
        const auto released = std::exchange(waiting, {});
        for (const auto& [ticket, request] : released) {
            RenderedSlide slide = RenderSlide(request);
            if (seconds >= 0)
                slide.renderSeconds = seconds;
            emit rendered(ticket, slide);
        }
    }
};

// An auto show of four red 3 s slides whose pictures render only when released, each said
// to have taken renderSeconds; with soundPosition, the first slide plays the show's sound
// from there.
struct HeldShow {
    QTemporaryDir dir;
    Slideshow slideshow;
    FakeClock clock;
    FakeSoundPlayer sound;
    FakeDialogs dialogs;
    HeldSlideRenderer renderer;
    KeyAssignments keys;
    ShowController controller{slideshow, clock, sound, dialogs, renderer, keys};

    HeldShow(double renderSeconds, const QString& transition = QString(),
             const QString& soundPosition = QString()) {
        const QSize screen(160, 120);
        for (int i = 0; i < 4; ++i) {
            slideshow.slides[i].Name =
                WritePicture(dir, QStringLiteral("p%1.bmp").arg(i), screen, Qt::red);
            slideshow.slides[i].Time = "3";
            slideshow.slides[i].Transition = transition;
        }
        if (!soundPosition.isEmpty()) {
            slideshow.SoundFile = sound.file = "tune.wav";
            slideshow.slides[0].Position = soundPosition;
        }
        renderer.seconds = renderSeconds;
        ShowSettings settings;
        settings.screen = screen;
        controller.Start(PlayMode::Auto, 0, settings, false);
    }
};

} // namespace

class TestShowController : public QObject {
    Q_OBJECT
private slots:
    void emptyFirstSlotEndsAtOnce();
    void manualOnEmptySlotSelectsSlotBefore();
    void missingPictureEndsWithoutMessage();
    void damagedPictureIsReportedAndEnds();
    void autoShowRunsToItsEnd();
    void slidesWithoutTransition();
    void timeZeroFollowsTransition();
    void slowPictureFadesInFromItsStart();
    void badTimesNeverWaitBackwards_data();
    void badTimesNeverWaitBackwards();
    void slowPicturesAreRenderedFurtherAhead_data();
    void slowPicturesAreRenderedFurtherAhead();
    void slowPictureAfterTheNextIsAskedForOnceDueSoonEnough();
    void firstSlideBeginsWhenItsPictureIsShown();
    void preZoomDelayRounding_data();
    void preZoomDelayRounding();
    void zoomAfterOtherSlides();
    void pauseAndResume();
    void leftDuringTransitionAdvancesAfterIt();
    void leftDuringZoomStopsItAndAdvances();
    void goBackShowsSlotBeforeWithoutTransition();
    void panBoostAfterHold();
    void panoramaReachesItsFarEnd_data();
    void panoramaReachesItsFarEnd();
    void narrowPanoramaStandsStill();
    void zoomPointHoldsOnEveryScreen_data();
    void zoomPointHoldsOnEveryScreen();
    void recordWritesFields();
    void setZoomWritesPosition();
    void setZoomKeepsTimeAndTransition();
    void soundSeekAndFadeOut();
    void noSoundFileLeavesSoundAlone();
    void exitTwiceAbandons();
    void hammeredKeysEndCleanly();
};

void TestShowController::emptyFirstSlotEndsAtOnce() {
    Show show;
    show.start(PlayMode::Auto);
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), -1);
    QVERIFY(!show.controller.running());
    QVERIFY(show.controller.PointerShown());
}

void TestShowController::manualOnEmptySlotSelectsSlotBefore() {
    Show show;
    show.fill(2);
    show.start(PlayMode::Manual, 4);
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), 3);
}

void TestShowController::missingPictureEndsWithoutMessage() {
    Show show;
    show.fill(1);
    show.slideshow.slides[1].Name = show.dir.filePath("gone.jpg");
    show.start(PlayMode::Auto);
    QCOMPARE(show.centre(), show.colour(0));
    show.runTo(4.0);
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), 0);
    QVERIFY(show.dialogs.shown.isEmpty());
}

void TestShowController::damagedPictureIsReportedAndEnds() {
    Show show;
    show.fill(1);
    const QString damaged = show.dir.filePath("damaged.jpg");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, 'x'));
    file.close();
    show.slideshow.slides[1].Name = damaged;
    show.start(PlayMode::Manual);
    show.key(PageUp);
    QCOMPARE(show.dialogs.messages().size(), 1);
    QVERIFY(show.dialogs.messages().at(0).startsWith("ERROR in subroutine:- LoadandScalePic"));
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), 0);
}

void TestShowController::autoShowRunsToItsEnd() {
    Show show;
    show.fill(3);
    show.start(PlayMode::Auto);
    QCOMPARE(show.controller.SelectedSlide(), 0);
    QVERIFY(!show.controller.animating());
    QCOMPARE(show.controller.nextDeadline(), 4.0); // a still slide costs no frames
    show.runTo(4.0);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    QVERIFY(show.controller.Fading());
    show.runTo(5.275); // half way through the 2.55 s fade
    const QRgb mid = show.centre();
    QVERIFY(qRed(mid) > 100 && qGreen(mid) > 40 && qGreen(mid) < 100);
    show.runTo(6.6);
    QVERIFY(!show.controller.Fading());
    QCOMPARE(show.centre(), show.colour(1));
    show.runTo(12.0);
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), 2);
}

void TestShowController::slidesWithoutTransition() {
    Show show;
    show.fill(4);
    show.slideshow.slides[0].Transition = "Wipe Left";
    show.slideshow.slides[1].Transition = "Cut";
    show.slideshow.slides[2].Name = WritePanorama(show.dir, QSize(400, 60));
    show.slideshow.slides[3].Transition = "Box Out";
    show.start(PlayMode::Auto);
    QVERIFY(!show.controller.Fading()); // the first slide
    QCOMPARE(show.centre(), show.colour(0));
    show.runTo(4.0);
    QVERIFY(!show.controller.Fading()); // "Cut"
    QCOMPARE(show.centre(), show.colour(1));
    show.runTo(8.0);
    QVERIFY(show.controller.Fading()); // the panorama fades in with the default transition
    show.runTo(8.0 + 2.55 + 4.0 + 0.02);
    QCOMPARE(show.controller.SelectedSlide(), 3);
    QVERIFY(!show.controller.Fading()); // after a panorama
    QCOMPARE(show.centre(), show.colour(3));
}

void TestShowController::timeZeroFollowsTransition() {
    Show show;
    show.fill(3);
    show.slideshow.slides[1].Time = "0";
    show.start(PlayMode::Auto);
    show.runTo(4.0);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    show.runTo(4.0 + 2.55 + 0.02);
    QCOMPARE(show.controller.SelectedSlide(), 2);
}

void TestShowController::badTimesNeverWaitBackwards_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<double>("due");
    QTest::newRow("NaN") << "NaN" << 0.0;
    QTest::newRow("negative") << "-5" << 0.0;
    QTest::newRow("overflowing") << "1e309" << 0.0;
    QTest::newRow("huge") << "1e300" << MaxDisplaySeconds;
}

void TestShowController::badTimesNeverWaitBackwards() {
    QFETCH(QString, time);
    QFETCH(double, due);
    Show show;
    show.fill(2);
    show.slideshow.slides[0].Time = time;
    show.start(PlayMode::Auto);
    QCOMPARE(show.controller.nextDeadline(), due);
    show.key(Esc);
    show.key(Esc);
    QCOMPARE(show.ended.size(), 1);
}

void TestShowController::slowPictureFadesInFromItsStart() {
    // A picture held up for a second after its turn fades in from the start of its fade,
    // rather than jump to where the fade would be had it been on time.
    QTemporaryDir dir;
    const QSize screen(160, 120);
    Slideshow slideshow;
    const QColor colours[] = {Qt::red, Qt::green};
    for (int i = 0; i < 2; ++i) {
        slideshow.slides[i].Name =
            WritePicture(dir, QStringLiteral("p%1.bmp").arg(i), screen, colours[i]);
        slideshow.slides[i].Time = "2";
    }
    slideshow.slides[1].Transition = "Fade";
    FakeClock clock;
    FakeSoundPlayer sound;
    FakeDialogs dialogs;
    HeldSlideRenderer renderer;
    KeyAssignments keys;
    ShowSettings settings;
    settings.screen = screen;
    settings.fadeRate = 9; // 2.55 s
    ShowController controller(slideshow, clock, sound, dialogs, renderer, keys);
    controller.Start(PlayMode::Auto, 0, settings, false);
    renderer.release(); // the first slide
    const auto runTo = [&](double t) {
        while (clock.now + 1.0 / 60 < t) {
            clock.now += 1.0 / 60;
            controller.Advance();
        }
        clock.now = t;
        controller.Advance();
    };
    runTo(3.0); // the second slide was due at 2 s
    QCOMPARE(controller.frame().pixel(80, 60), qRgb(255, 0, 0));
    renderer.release();
    runTo(3.1);
    QVERIFY(controller.Fading());
    QVERIFY2(qRed(controller.frame().pixel(80, 60)) > 200,
             qPrintable(QString::number(qRed(controller.frame().pixel(80, 60)))));
}

void TestShowController::slowPicturesAreRenderedFurtherAhead_data() {
    QTest::addColumn<double>("renderSeconds");
    QTest::addColumn<bool>("furtherAhead");
    QTest::newRow("quick pictures: the next one only") << 0.1 << false;
    QTest::newRow("slow pictures: the one after it too") << 4.0 << true;
}

// The next slide is rendered while one shows; when pictures take longer to render than the
// slides ahead leave, the slide after it is started as soon as the next one is ready.
void TestShowController::slowPicturesAreRenderedFurtherAhead() {
    QFETCH(double, renderSeconds);
    QFETCH(bool, furtherAhead);
    HeldShow show(renderSeconds);
    auto& renderer = show.renderer;
    auto& clock = show.clock;
    auto& controller = show.controller;
    const Slideshow& slideshow = show.slideshow;
    renderer.release(); // the first slide shows; the second is asked for
    QCOMPARE(renderer.waiting.size(), 1);
    QCOMPARE(renderer.waiting.at(0).second.path, slideshow.slides.at(1).Name);
    clock.now = 0.5;
    renderer.release(); // the second is ready, due at 3 s; the third at 6 s
    QCOMPARE(renderer.waiting.size(), furtherAhead ? 1 : 0);
    if (furtherAhead)
        QCOMPARE(renderer.waiting.at(0).second.path, slideshow.slides.at(2).Name);
    else
        QCOMPARE(controller.SelectedSlide(), 0);
}

// When the next picture is ready early, the one after it is not asked for at once but at the
// moment it is due within what a slow picture takes to render, without waiting for the next
// slide to begin (which would leave it only one slide's time).
void TestShowController::slowPictureAfterTheNextIsAskedForOnceDueSoonEnough() {
    HeldShow show(2.5, "Cut"); // 1.5 x 2.5 + 0.5: asked for 4.25 s before it is due
    auto& renderer = show.renderer;
    auto& clock = show.clock;
    auto& controller = show.controller;
    const Slideshow& slideshow = show.slideshow;
    renderer.release();
    clock.now = 0.5;
    renderer.release(); // the second is ready; the third is due at 6 s
    QCOMPARE(renderer.waiting.size(), 0);
    QCOMPARE(controller.nextDeadline(), 1.75);
    clock.now = 1.7;
    controller.Advance();
    QCOMPARE(renderer.waiting.size(), 0);
    clock.now = 1.75;
    controller.Advance();
    QCOMPARE(controller.SelectedSlide(), 0);
    QCOMPARE(renderer.waiting.size(), 1);
    QCOMPARE(renderer.waiting.at(0).second.path, slideshow.slides.at(2).Name);
    QCOMPARE(controller.nextDeadline(), 3.0); // the first slide's time
}

// Nothing can be prepared before the show is started: its first slide's time and sound begin
// when its picture is on screen, not while the screen is still black.
void TestShowController::firstSlideBeginsWhenItsPictureIsShown() {
    HeldShow show(4.0, "Cut", "12.5");
    auto& clock = show.clock;
    auto& controller = show.controller;
    clock.now = 4.0;
    controller.Advance();
    QVERIFY(show.sound.calls.isEmpty());
    QCOMPARE(controller.SelectedSlide(), 0);
    show.renderer.release(); // the first picture took 4 s
    QCOMPARE(show.sound.calls, QStringList({"seek 12.5", "volume -600", "play"}));
    show.renderer.release(); // the second is ready long before it is due
    clock.now = 6.9;
    controller.Advance();
    QCOMPARE(controller.SelectedSlide(), 0);
    clock.now = 7.0;
    controller.Advance();
    QCOMPARE(controller.SelectedSlide(), 1);
}

void TestShowController::preZoomDelayRounding_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<double>("zoomAt");
    QTest::newRow("3 s at 50% starts at 2 s") << "3" << 2.0;
    QTest::newRow("7 s at 50% starts at 4 s") << "7" << 4.0;
}

void TestShowController::preZoomDelayRounding() {
    QFETCH(QString, time);
    QFETCH(double, zoomAt);
    Show show;
    show.fill(1, time);
    show.slideshow.slides[0].Name = WritePicture(show.dir, "big.bmp", QSize(480, 360), Qt::red);
    show.slideshow.slides[0].Zoom = "50,80,60";
    show.start(PlayMode::Auto);
    QCOMPARE(show.controller.nextDeadline(), zoomAt);
    show.runTo(zoomAt);
    QVERIFY(show.controller.Zooming());
    QVERIFY(show.controller.animating());
}

void TestShowController::zoomAfterOtherSlides() {
    // The zoom ends on a 1:1 view of the middle of a picture twice the screen's size, which
    // stays for the rest of the slide and is what the next slide comes in over.
    Show show;
    show.fill(3, "2");
    QImage big(320, 240, QImage::Format_RGB32);
    big.fill(Qt::black);
    for (int y = 0; y < 240; y += 2)
        for (int x = 0; x < 320; ++x)
            big.setPixel(x, y, qRgb(255, 255, 255)); // one-pixel stripes, grey when halved
    const QString path = show.dir.filePath("stripes.jpg");
    QVERIFY(big.save(path, "JPEG", 100));
    show.slideshow.slides[1].Name = path;
    show.slideshow.slides[1].Zoom = "10, 80, 60";
    show.slideshow.slides[1].Transition = "Cut";
    show.settings.zoomSpeed = 10;
    show.start(PlayMode::Auto);
    show.runTo(2.05);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    QVERIFY(show.controller.Zooming());
    show.runTo(3.5);
    QVERIFY(!show.controller.Zooming());
    const QImage zoomed = show.controller.frame();
    QVERIFY(qAbs(qRed(zoomed.pixel(80, 60)) - qRed(zoomed.pixel(80, 61))) > 150);
    show.runTo(4.1);
    QVERIFY(show.controller.Fading());
}

void TestShowController::pauseAndResume() {
    Show show;
    show.fill(3);
    show.slideshow.SoundFile = show.sound.file = "tune.wav";
    show.slideshow.slides[0].Position = "3";
    show.start(PlayMode::Auto);
    QCOMPARE(show.sound.state, SoundPlayer::Playing);
    show.runTo(1.0);
    show.key(PageDown);
    QVERIFY(show.controller.Paused());
    QCOMPARE(show.sound.state, SoundPlayer::Paused);
    show.runTo(30.0);
    QCOMPARE(show.controller.SelectedSlide(), 0); // stays as long as it is paused
    QCOMPARE(show.ended.size(), 0);
    show.key(PageDown);
    QVERIFY(!show.controller.Paused());
    QCOMPARE(show.sound.state, SoundPlayer::Playing);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    QVERIFY(show.controller.Fading());
    show.runTo(34.0);
    QCOMPARE(show.controller.SelectedSlide(), 2); // and auto carries on
}

void TestShowController::leftDuringTransitionAdvancesAfterIt() {
    Show show;
    show.fill(4);
    show.start(PlayMode::Auto);
    show.runTo(4.0);
    QVERIFY(show.controller.Fading());
    show.runTo(4.3);
    show.key(PageUp); // the fade hurries: at most 13 more ticks of 30 ms
    QVERIFY(show.controller.Fading());
    show.runTo(4.3 + 0.4);
    QCOMPARE(show.controller.SelectedSlide(), 2); // it did not end the show: it moved on
    QCOMPARE(show.ended.size(), 0);
    QVERIFY(show.controller.Fading());

    // A pause during a transition pauses, whenever it comes.
    show.runTo(4.7 + 2.4);
    show.key(PageDown);
    show.runTo(60.0);
    QCOMPARE(show.controller.SelectedSlide(), 2);
    QCOMPARE(show.centre(), show.colour(2));
    QCOMPARE(show.ended.size(), 0);
}

void TestShowController::leftDuringZoomStopsItAndAdvances() {
    Show show;
    show.fill(2);
    show.slideshow.slides[0].Name = WritePicture(show.dir, "big.bmp", QSize(480, 360), Qt::red);
    show.slideshow.slides[0].Zoom = "50,80,60";
    show.slideshow.slides[0].Time = "3";
    show.start(PlayMode::Auto);
    show.runTo(2.2);
    QVERIFY(show.controller.Zooming());
    show.key(PageUp);
    QVERIFY(!show.controller.Zooming());
    QCOMPARE(show.controller.SelectedSlide(), 1);
    QVERIFY(show.controller.Fading());
    QCOMPARE(show.ended.size(), 0);
}

void TestShowController::goBackShowsSlotBeforeWithoutTransition() {
    Show show;
    show.fill(3);
    show.slideshow.SoundFile = show.sound.file = "tune.wav";
    show.slideshow.slides[0].Position = "0";
    show.start(PlayMode::Auto);
    show.key(LeftArrow); // on slot 0: nothing
    QCOMPARE(show.controller.SelectedSlide(), 0);
    show.runTo(8.0);
    QCOMPARE(show.controller.SelectedSlide(), 2);
    QVERIFY(show.controller.Fading());
    show.key(LeftArrow); // during a transition: refused, the slide stays paused
    show.runTo(20.0);
    QCOMPARE(show.controller.SelectedSlide(), 2);
    QCOMPARE(show.sound.state, SoundPlayer::Stopped);
    show.key(LeftArrow);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    QVERIFY(!show.controller.Fading());
    QCOMPARE(show.centre(), show.colour(1));
    show.runTo(24.5);
    QCOMPARE(show.controller.SelectedSlide(), 2); // auto goes on from there
}

void TestShowController::panBoostAfterHold() {
    Show show;
    show.slideshow.slides[0].Name = WritePanorama(show.dir, QSize(2000, 60));
    show.slideshow.slides[0].Time = "10";
    show.settings.panRate = 30; // 2.34 pixels a frame
    show.start(PlayMode::Manual);
    QVERIFY(show.controller.Panning());
    auto column = [&] {
        const QRgb p = show.controller.frame().pixel(0, 30);
        return qRed(p) + 256 * qGreen(p);
    };
    show.runTo(1.0);
    const int plain = column();
    QVERIFY(qAbs(plain - 140) <= 3); // 60 frames of 2.34
    show.controller.KeyPressed(PageDown);
    show.runTo(1.1); // held for less than 0.15 s: no boost yet
    QVERIFY(qAbs(column() - plain - 14) <= 3);
    show.runTo(2.1);
    QVERIFY(column() - plain > 14 + 60 * 2.34 + 100); // boosted by 3 pixels a frame
    show.key(PageDown); // the key's release ends the boost and does not pause
    QVERIFY(show.controller.Panning());
    show.runTo(30.0);
    QVERIFY(show.controller.Panning()); // in manual mode the pan goes on
    show.key(PageUp);
    QCOMPARE(show.ended.size(), 1);
}

void TestShowController::panoramaReachesItsFarEnd_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("video");
    for (const char* time : {"3", "30"}) {
        QTest::addRow("%s s, live", time) << QString(time) << false;
        QTest::addRow("%s s, video", time) << QString(time) << true;
    }
}

// An auto show's panorama, too long for the scroll speed (0.52 pixels a frame), travels its
// whole width in its display time: its last frame shows the far end at the screen's right.
void TestShowController::panoramaReachesItsFarEnd() {
    QFETCH(QString, time);
    QFETCH(bool, video);
    Show show;
    show.slideshow.slides[0].Name = WritePanorama(show.dir, QSize(4000, 60));
    show.slideshow.slides[0].Time = time;
    show.settings.panRate = 9;
    QImage last;
    if (video) {
        AutoShowComposer composer(show.slideshow, show.settings);
        composer.composeFrame(composer.duration(), last);
    } else {
        show.start(PlayMode::Auto);
        show.runTo(time.toDouble() + 0.5);
        QCOMPARE(show.ended.size(), 1);
        last = show.controller.frame();
    }
    const QRgb right = last.pixel(last.width() - 1, 60);
    QCOMPARE(qRed(right) + 256 * qGreen(right), 3999);
}

void TestShowController::zoomPointHoldsOnEveryScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("video");
    for (const QSize size :
         {QSize(800, 600), QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)}) {
        const QByteArray name =
            QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
        QTest::newRow(name + ", live") << size << false;
        QTest::newRow(name + ", video") << size << true;
    }
}

// A zoom point set on a 1920 x 1080 screen is a point of the picture: on every screen and
// in the video the zoom ends on a 1:1 view centred on the dot marked there.
void TestShowController::zoomPointHoldsOnEveryScreen() {
    QFETCH(QSize, screen);
    QFETCH(bool, video);
    // A 4:3 picture larger than every screen, with a red dot at (2400, 1200): far enough
    // from its edges that the 1:1 view centred on it fits in the picture on every screen.
    static QTemporaryDir dir;
    const QString path = dir.filePath("dot.jpg");
    if (!QFile::exists(path)) {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(QPointF(2400, 1200), 30, 30);
        painter.end();
        QVERIFY(picture.save(path, "JPEG", 90));
    }
    Show show;
    show.slideshow.slides[0].Name = path;
    show.slideshow.slides[0].Time = "20";
    // Filling 1920 x 1080 the picture lies at x 240, 1440 wide, a scale of 0.36.
    show.slideshow.slides[0].Zoom = "0, 1104, 432";
    show.slideshow.zoomScreen = ZoomScreen{QSize(1920, 1080), true};
    show.settings.screen = screen;
    show.settings.zoomSpeed = 10;

    QImage last;
    if (video) {
        AutoShowComposer composer(show.slideshow, show.settings);
        composer.composeFrame(19.0, last);
    } else {
        show.start(PlayMode::Auto);
        show.runTo(19.0);
        QCOMPARE(show.controller.SelectedSlide(), 0);
        QVERIFY(!show.controller.Zooming());
        last = show.controller.frame();
    }
    QCOMPARE(last.size(), screen);
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < last.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(last.constScanLine(y));
        for (int x = 0; x < last.width(); ++x) {
            if (qRed(line[x]) > 180 && qGreen(line[x]) < 80 && qBlue(line[x]) < 80) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    QVERIFY2(count > 1000, qPrintable(QString("%1 dot pixels").arg(count)));
    const QPointF dot(sumX / count, sumY / count);
    const QPointF centre(screen.width() / 2.0, screen.height() / 2.0);
    QVERIFY2(qAbs(dot.x() - centre.x()) <= 0.01 * screen.width() &&
                 qAbs(dot.y() - centre.y()) <= 0.01 * screen.height(),
             qPrintable(QString("dot at %1, %2").arg(dot.x()).arg(dot.y())));
}

void TestShowController::narrowPanoramaStandsStill() {
    Show show;
    show.slideshow.slides[0].Name = WritePanorama(show.dir, QSize(100, 60));
    show.slideshow.slides[0].Time = "2";
    show.start(PlayMode::Auto);
    show.runTo(1.0);
    const QImage first = show.controller.frame();
    show.runTo(1.9);
    QCOMPARE(show.controller.frame(), first);
    QCOMPARE(qRed(first.pixel(30, 60)), 0); // centred: its column 0 at x 30
    QCOMPARE(qBlue(first.pixel(30, 60)), 77);
    show.runTo(2.1);
    QCOMPARE(show.ended.size(), 1);
}

void TestShowController::recordWritesFields() {
    Show show;
    show.fill(3);
    show.slideshow.slides[0].Zoom = "50, 12, 34";
    show.slideshow.slides[0].Transition = "Cut";
    show.slideshow.slides[1].Transition = "Wipe Left";
    show.settings.defaultTransition = "Box Out";
    show.settings.preZoomText = "30%";
    show.settings.soundPositionText = "Default";
    QSignalSpy changed(&show.controller, &ShowController::slideshowChanged);
    show.start(PlayMode::Record);
    show.clock.now = 4.734375;
    show.key(PageUp);
    const Slide& first = show.slideshow.slides[0];
    QCOMPARE(first.Time, QString("4.734375"));
    QCOMPARE(first.Zoom, QString("30, 12, 34"));
    QCOMPARE(first.Transition, QString("Box Out"));
    QCOMPARE(first.Position, QString());
    QVERIFY(show.slideshow.SlideshowChanged);
    QVERIFY(!changed.isEmpty());
    QVERIFY(show.controller.Fading()); // the slot's own transition, not the last one used
    show.settings.soundPositionText = "12.5";
    show.runTo(10.0);
    show.key(PageUp);
    QCOMPARE(show.slideshow.slides[1].Zoom, QString("30,,"));
    QCOMPARE(show.slideshow.slides[1].Time, QString("5.265625"));
}

void TestShowController::setZoomWritesPosition() {
    Show show;
    show.fill(4);
    show.slideshow.slides[3].Name = WritePicture(show.dir, "big.bmp", QSize(480, 360), Qt::red);
    show.controller.Start(PlayMode::Record, 3, show.settings, true, true);
    QCOMPARE(show.controller.SelectedSlide(), 3);
    QVERIFY(show.controller.PointerShown());
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(50, 40));
    QCOMPARE(show.slideshow.slides[3].Zoom, QString("50, 50, 40"));
    QVERIFY(show.slideshow.SlideshowChanged);
    QVERIFY(!show.controller.PointerShown());
    QVERIFY(show.controller.Zooming()); // a preview from that point
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(-3, 7)); // pointer back
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(-3, 7));
    QCOMPARE(show.slideshow.slides[3].Zoom, QString("50,-3, 7"));
    // The first point set records the screen it was set on.
    QCOMPARE(show.slideshow.zoomScreen, (ZoomScreen{show.settings.screen, true}));

    // A point set on another screen is kept in pixels of the recorded one: the same point
    // of the picture (4:3, filling both).
    show.controller.Abandon();
    show.slideshow.zoomScreen = ZoomScreen{QSize(320, 240), true};
    show.controller.Start(PlayMode::Record, 3, show.settings, true, true);
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(50, 40));
    QCOMPARE(show.slideshow.slides[3].Zoom, QString("50, 100, 80"));
    QCOMPARE(show.slideshow.zoomScreen, (ZoomScreen{QSize(320, 240), true}));
}

// "Set Zoom" records only zoom points: leaving a slide with Left, a pan's Left included,
// keeps its display time, transition and sound position; a slide that had a zoom keeps its
// percentage. Record from the Play menu still writes them all.
void TestShowController::setZoomKeepsTimeAndTransition() {
    Show show;
    show.fill(3);
    show.slideshow.slides[0].Transition = "Wipe Left";
    show.slideshow.slides[0].Position = "3";
    show.slideshow.slides[1].Zoom = "30, 12, 34";
    show.slideshow.slides[1].Time = "";
    show.slideshow.slides[2].Name = WritePanorama(show.dir, QSize(400, 120));
    show.settings.defaultTransition = "Box Out";
    show.settings.preZoomText = "70%";
    show.settings.soundPositionText = "12.5";
    show.controller.Start(PlayMode::Record, 0, show.settings, true, true);
    QVERIFY(show.controller.SettingZoom());
    show.clock.now = 36.98409;
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(50, 40));
    show.controller.DoCommand(ShowController::LeftButton, 0, QPoint(50, 40));
    const Slide& first = show.slideshow.slides.at(0);
    QCOMPARE(first.Zoom, QString("50, 50, 40"));
    QCOMPARE(first.Time, QString("4"));
    QCOMPARE(first.Transition, QString("Wipe Left"));
    QCOMPARE(first.Position, QString("3"));

    show.runTo(50.0);
    QCOMPARE(show.controller.SelectedSlide(), 1);
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(10, 20)); // pointer on
    show.controller.DoCommand(ShowController::RightButton, 0, QPoint(10, 20));
    show.controller.DoCommand(ShowController::LeftButton, 0, QPoint());
    QCOMPARE(show.slideshow.slides.at(1).Zoom, QString("30, 10, 20"));
    QCOMPARE(show.slideshow.slides.at(1).Time, QString());
    QCOMPARE(show.slideshow.slides.at(1).Transition, QString());

    show.runTo(60.0);
    QVERIFY(show.controller.Panning());
    show.controller.DoCommand(ShowController::LeftButton, 0, QPoint());
    QCOMPARE(show.slideshow.slides.at(2).Time, QString("4"));
    QCOMPARE(show.slideshow.slides.at(2).Transition, QString());
}

void TestShowController::soundSeekAndFadeOut() {
    Show show;
    show.fill(3);
    show.slideshow.SoundFile = show.sound.file = "tune.wav";
    show.slideshow.slides[0].Position = "12.5";
    show.slideshow.slides[1].Position = "";
    show.slideshow.slides[2].Position = "Off";
    show.start(PlayMode::Auto);
    QCOMPARE(show.sound.calls, QStringList({"seek 12.5", "volume -600", "play"}));
    show.runTo(8.0); // slot 1 ("Default") left the sound alone
    QCOMPARE(show.sound.calls.size(), 4);
    QCOMPARE(show.sound.calls.last(), QString("volume -607"));
    QCOMPARE(show.controller.SelectedSlide(), 2);
    show.runTo(9.0);
    QCOMPARE(show.centre(), show.colour(1)); // the picture waits for the fade-out
    show.runTo(10.5 + 0.02);
    QCOMPARE(show.sound.vol, -600 - 2275);
    QCOMPARE(show.sound.state, SoundPlayer::Stopped);
    QVERIFY(show.controller.Fading());
    show.runTo(16.0);
    QCOMPARE(show.ended.size(), 1);
}

void TestShowController::noSoundFileLeavesSoundAlone() {
    Show show;
    show.fill(2);
    show.slideshow.slides[0].Position = "5";
    show.slideshow.slides[1].Position = "Off";
    show.start(PlayMode::Auto);
    show.runTo(20.0);
    QCOMPARE(show.ended.size(), 1);
    QVERIFY(show.sound.calls.isEmpty());
    QCOMPARE(show.ended.at(0).at(1).toDouble(), -1.0);
}

void TestShowController::exitTwiceAbandons() {
    Show show;
    show.fill(3);
    QSignalSpy prompt(&show.controller, &ShowController::promptChanged);
    show.start(PlayMode::Manual, 1);
    show.key(Esc);
    QVERIFY(show.controller.PromptShown());
    show.key(PageDown); // any other key dismisses the prompt
    QVERIFY(!show.controller.PromptShown());
    show.key(Esc);
    show.key(Esc);
    QCOMPARE(show.ended.size(), 1);
    QCOMPARE(show.ended.at(0).at(0).toInt(), 1); // the slot on screen
    QVERIFY(!show.controller.running());
    QVERIFY(show.controller.PointerShown());
    QCOMPARE(prompt.size(), 4);
}

void TestShowController::hammeredKeysEndCleanly() {
    Show show;
    show.slideshow.slides.resize(300);
    show.fill(8);
    for (int i = 8; i < 300; ++i)
        show.slideshow.slides[i] = show.slideshow.slides[i % 8];
    show.start(PlayMode::Auto);
    for (int i = 0; i < 400; ++i) {
        show.key(i % 3 == 0 ? PageDown : PageUp);
        show.controller.DoCommand(ShowController::LeftButton, 0, QPoint(1, 1));
        show.clock.now += 0.003;
        show.controller.Advance();
    }
    show.runTo(show.clock.now + 3000);
    QCOMPARE(show.ended.size(), 1);
    QVERIFY(show.renderer.requests < 2000);
}

QTEST_MAIN(TestShowController)
#include "tst_showcontroller.moc"
