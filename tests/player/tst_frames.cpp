// The frame composition shared by the live show and the video export: transition tick
// arithmetic, zoom and pan motion, and the auto show as a function of time.
#include "player/AutoShowComposer.h"
#include "player/FrameBuffers.h"
#include "player/NearestStretch.h"
#include "player/PanMotion.h"
#include "player/SlideRendering.h"
#include "player/TransitionEffects.h"
#include "player/ZoomMotion.h"
#include "support/NoisePicture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QImage Filled(const QSize& size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QString WritePicture(const QTemporaryDir& dir, const QString& name, const QSize& size,
                     QColor color) {
    const QString path = dir.filePath(name);
    Filled(size, color).save(path, "BMP");
    return path;
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void transitionTicks_data();
    void transitionTicks();
    void hurriedTransition();
    void tickIntervals();
    void composedTransitions();
    void zoomFrames_data();
    void zoomFrames();
    void zoomCornerIsClamped();
    void zoomFrameContent_data();
    void zoomFrameContent();
    void stretchKeepsOtherFormatsToQt();
    void halfPictureAverages();
    void frameBuffersKeepWhatOthersHold();
    void panMotion();
    void autoShowTimeline();
    void autoShowEndsAtMissingPicture();
    void autoShowSoundCues();
};

void TestFrames::transitionTicks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fadeRate");
    QTest::addColumn<int>("wipeRate");
    QTest::addColumn<long long>("ticks");
    QTest::newRow("fade rate 1") << "Fade" << 1 << 3 << 765LL;
    QTest::newRow("fade rate 9") << "Fade" << 9 << 3 << 85LL;
    QTest::newRow("fade rate 20") << "FADE" << 20 << 3 << 39LL;
    QTest::newRow("no name fades") << "" << 9 << 3 << 85LL;
    QTest::newRow("unknown name fades") << "Dissolve" << 9 << 3 << 85LL;
    QTest::newRow("wipe rate 3") << "Wipe Left" << 9 << 3 << 34LL;
    QTest::newRow("wipe rate 20") << "wipe right" << 9 << 20 << 5LL;
    QTest::newRow("box rate 3") << "Box Out" << 9 << 3 << 34LL;
}

void TestFrames::transitionTicks() {
    QFETCH(QString, name);
    QFETCH(int, fadeRate);
    QFETCH(int, wipeRate);
    QFETCH(long long, ticks);
    const TransitionProgress progress(ReadTransition(name), fadeRate, wipeRate);
    QCOMPARE(progress.ticksToComplete(), ticks);
    QVERIFY(progress.at(ticks - 1) < progress.limit());
    QCOMPARE(progress.at(ticks), progress.limit());
    QCOMPARE(progress.at(0), 0.0);
}

void TestFrames::hurriedTransition() {
    // A command during a fade at rate 9 (3 a tick): every tick after it adds 20, so at
    // most 13 more ticks follow.
    TransitionProgress fade(TransitionKind::Fade, 9, 3);
    fade.hurryAfter(10);
    QCOMPARE(fade.at(10), 30.0);
    QCOMPARE(fade.at(11), 50.0);
    QCOMPARE(fade.ticksToComplete(), 22LL); // 30 + 12 * 20 >= 255
    QVERIFY(fade.at(21) < 255.0);
    TransitionProgress early(TransitionKind::Fade, 9, 3);
    early.hurryAfter(0);
    QCOMPARE(early.ticksToComplete(), 13LL);
    TransitionProgress wipe(TransitionKind::WipeRight, 9, 3);
    wipe.hurryAfter(2);
    QVERIFY(wipe.ticksToComplete() - 2 <= 5);
}

void TestFrames::tickIntervals() {
    QCOMPARE(TickIntervalMs(QStringLiteral("fade")), 30);
    QCOMPARE(TickIntervalMs(QStringLiteral("Box Out")), 10);
    QCOMPARE(TickIntervalMs(QStringLiteral("WIPE LEFT")), 10);
    QCOMPARE(TickIntervalMs(QStringLiteral("Panorama")), 40);
    QCOMPARE(TickIntervalMs(QStringLiteral("sideways")), 30);
}

void TestFrames::composedTransitions() {
    const QSize size(100, 80);
    const QImage black = Filled(size, Qt::black), white = Filled(size, Qt::white);
    QImage frame;
    frame = QImage(size, QImage::Format_RGB32);
    ComposeTransition(frame, black, white, TransitionKind::Fade, 102);
    QVERIFY(qAbs(qRed(frame.pixel(50, 40)) - 102) <= 1);
    ComposeTransition(frame, black, white, TransitionKind::WipeRight, 30);
    QCOMPARE(frame.pixel(29, 10), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(30, 10), qRgb(0, 0, 0));
    ComposeTransition(frame, black, white, TransitionKind::WipeLeft, 30);
    QCOMPARE(frame.pixel(70, 10), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(69, 10), qRgb(0, 0, 0));
    ComposeTransition(frame, black, white, TransitionKind::BoxOut, 50);
    QCOMPARE(TransitionArea(TransitionKind::BoxOut, 50, size), QRect(25, 20, 50, 40));
    QCOMPARE(frame.pixel(50, 40), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(10, 10), qRgb(0, 0, 0));
}

void TestFrames::zoomFrames_data() {
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("frames");
    QTest::newRow("speed 3") << 3 << 110;
    QTest::newRow("speed 19") << 19 << 19;
    QTest::newRow("speed 20 jumps") << 20 << 1;
}

void TestFrames::zoomFrames() {
    // A 3072 x 2304 picture fitted to a 1024 x 768 screen: start factor 3.
    QFETCH(int, speed);
    QFETCH(int, frames);
    const QSize screen(1024, 768), pixels(3072, 2304);
    const ZoomMotion zoom(QRectF(0, 0, 1024, 768), pixels, QSizeF(pixels), screen, false,
                          QPointF(512, 384), speed);
    QVERIFY(zoom.zooms());
    QCOMPARE(zoom.frameCount(), frames);
    QCOMPARE(zoom.frameAt(0), 1);
    QCOMPARE(zoom.frameAt(1000), frames);
    QVERIFY(zoom.factorAt(frames) <= 1.0 + 1e-9);
    QVERIFY(frames == 1 || zoom.factorAt(frames - 1) > 1.0);
    // The last frame is a 1:1 view (up to one step beyond) centred on the point.
    const QRect last = zoom.sourceAt(frames);
    QVERIFY(last.width() <= 1024 && last.width() >= 0.94 * 1024);
    QVERIFY(qAbs(last.center().x() - 1536) <= 40 && qAbs(last.center().y() - 1152) <= 40);

    const ZoomMotion ownSize(QRectF(112, 84, 800, 600), QSize(800, 600), QSizeF(800, 600), screen,
                             false, QPointF(512, 384), speed);
    QVERIFY(!ownSize.zooms());
}

void TestFrames::zoomCornerIsClamped() {
    const ZoomMotion zoom(QRectF(0, 0, 1024, 768), QSize(3072, 2304), QSizeF(3072, 2304),
                          QSize(1024, 768), false, QPointF(1020, 5), 20);
    QCOMPARE(zoom.sourceAt(1), QRect(2048, 0, 1024, 768));
}

void TestFrames::zoomFrameContent_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<bool>("fillScreen");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("withHalf");
    QTest::addColumn<int>("speed");
    // Frames that reduce by less than 2, by 2 to 3 from the half-size copy, by 2 to 5 from
    // the full picture, 1:1 and one step beyond it; odd sizes, so that rows start at every
    // alignment and spans do not divide evenly; zoom points whose final window touches the
    // picture's right and bottom edges; landscape bands (no fill) and portraits; the fastest
    // speed, whose one frame is 1:1 exactly.
    QTest::newRow("landscape, fill")
        << QSize(320, 180) << QSize(600, 400) << true << QPointF(160, 90) << true << 3;
    QTest::newRow("odd sizes, right edge")
        << QSize(333, 187) << QSize(617, 409) << true << QPointF(330, 100) << true << 3;
    QTest::newRow("half copy reduces by 2 or more")
        << QSize(320, 180) << QSize(1800, 1000) << true << QPointF(20, 170) << true << 3;
    QTest::newRow("full picture reduces by 2 or more")
        << QSize(320, 180) << QSize(1800, 1000) << true << QPointF(300, 170) << false << 3;
    QTest::newRow("landscape band, no fill")
        << QSize(301, 241) << QSize(905, 407) << false << QPointF(290, 170) << true << 3;
    QTest::newRow("portrait") << QSize(320, 180) << QSize(401, 603) << true << QPointF(200, 179)
                              << true << 3;
    QTest::newRow("fastest speed, 1:1")
        << QSize(320, 180) << QSize(900, 600) << true << QPointF(100, 60) << true << 20;
}

void TestFrames::zoomFrameContent() {
    // Every pixel of a zoom frame against a plain nearest-pixel reference: the destination
    // pixel's centre mapped into the source rectangle of that frame, and the resting image
    // everywhere else. Noise pictures, so that a pixel taken from a neighbour shows.
    QFETCH(QSize, screen);
    QFETCH(QSize, pixels);
    QFETCH(bool, fillScreen);
    QFETCH(QPointF, point);
    QFETCH(bool, withHalf);
    QFETCH(int, speed);
    const QImage picture = NoisePicture(pixels, 7);
    const QImage half = withHalf ? HalfPicture(picture) : QImage();
    const QImage resting = NoisePicture(screen, 8);
    const double scale = std::min(double(screen.width()) / pixels.width(),
                                  double(screen.height()) / pixels.height());
    const QSizeF shownSize(pixels.width() * scale, pixels.height() * scale);
    const QRectF shown(QPointF((screen.width() - shownSize.width()) / 2,
                               (screen.height() - shownSize.height()) / 2),
                       shownSize);
    const ZoomMotion zoom(shown, pixels, QSizeF(pixels), screen, fillScreen, point, speed);
    QVERIFY(zoom.zooms());
    const QRect destination = zoom.destination();
    for (const int number : {1, zoom.frameCount() / 2, zoom.frameCount() - 1, zoom.frameCount()}) {
        QImage frame(screen, QImage::Format_RGB32);
        frame.fill(Qt::magenta); // not in the noise's palette by chance on a whole row
        zoom.compose(frame, resting, picture, number, half);
        const QImage& level = zoom.levelAt(number, picture, half);
        QCOMPARE(&level == &half, withHalf && zoom.factorAt(number) >= 2.0);
        const QRect source = zoom.sourceOn(level, number);
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                QRgb expected = resting.pixel(x, y);
                if (destination.contains(x, y)) {
                    const double sx = source.left() + (x - destination.left() + 0.5) *
                                                          source.width() / destination.width();
                    const double sy = source.top() + (y - destination.top() + 0.5) *
                                                         source.height() / destination.height();
                    expected = level.pixel(std::clamp(int(std::floor(sx)), 0, level.width() - 1),
                                           std::clamp(int(std::floor(sy)), 0, level.height() - 1));
                }
                if (frame.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("frame %1 of %2, pixel %3, %4")
                                         .arg(number)
                                         .arg(zoom.frameCount())
                                         .arg(x)
                                         .arg(y)));
            }
        }
    }
}

void TestFrames::stretchKeepsOtherFormatsToQt() {
    // The stretch reads 32-bit pixels as they are; a picture in another layout is left to
    // Qt's painter, and the zoom still fills its destination from it.
    const QSize screen(160, 90);
    QImage picture = NoisePicture(QSize(400, 300), 9).convertToFormat(QImage::Format_RGB888);
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(Qt::magenta);
    QVERIFY(!StretchNearest(frame, frame.rect(), picture, picture.rect()));
    QCOMPARE(frame.pixel(80, 45), QColor(Qt::magenta).rgb());
    picture.fill(Qt::green);
    const ZoomMotion zoom(QRectF(20, 0, 120, 90), picture.size(), QSizeF(picture.size()), screen,
                          true, QPointF(80, 45), 3);
    zoom.compose(frame, NoisePicture(screen, 10), picture, 1);
    QCOMPARE(frame.pixel(80, 45), qRgb(0, 255, 0));
    QCOMPARE(zoom.destination(), QRect(20, 0, 120, 90));
}

void TestFrames::frameBuffersKeepWhatOthersHold() {
    // The image composed into next must never be one that the resting image or an outgoing
    // slide still shows, with or without pooled images, and an image nobody else holds stays
    // as it is.
    const QSize size(64, 48);
    for (const bool prepared : {false, true}) {
        FrameBuffers buffers;
        if (prepared)
            buffers.prepare(size, QImage::Format_RGB32);
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(Qt::red);
        const QImage resting = frame;
        buffers.makeWritable(frame);
        QVERIFY(frame.isDetached());
        QCOMPARE(frame.size(), size);
        QCOMPARE(frame.format(), QImage::Format_RGB32);
        QVERIFY(frame.constBits() != resting.constBits());
        frame.fill(Qt::blue);
        QCOMPARE(resting.pixel(10, 10), qRgb(255, 0, 0));

        // Each later frame kept in turn, as slides follow one another.
        QImage outgoing = resting;
        for (int i = 0; i < 4; ++i) {
            const QImage kept = frame;
            const QRgb keptColour = kept.pixel(0, 0), outgoingColour = outgoing.pixel(0, 0);
            buffers.makeWritable(frame);
            QVERIFY(frame.constBits() != kept.constBits());
            QVERIFY(frame.constBits() != outgoing.constBits());
            frame.fill(QColor::fromHsv(i * 60 + 30, 255, 255));
            QCOMPARE(kept.pixel(0, 0), keptColour);
            QCOMPARE(outgoing.pixel(0, 0), outgoingColour);
            outgoing = kept;
        }

        const uchar* bits = frame.constBits();
        frame.setPixel(3, 3, qRgb(1, 2, 3));
        buffers.makeWritable(frame);
        QCOMPARE(frame.constBits(), bits);
        QCOMPARE(frame.pixel(3, 3), qRgb(1, 2, 3));
    }
}

void TestFrames::halfPictureAverages() {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 0));
    picture.setPixel(0, 0, qRgb(255, 10, 1));
    picture.setPixel(1, 0, qRgb(255, 20, 2));
    picture.setPixel(0, 1, qRgb(255, 30, 0));
    picture.setPixel(1, 1, qRgb(254, 40, 0));
    picture.setPixel(3, 1, qRgb(0, 200, 255));
    const QImage half = HalfPicture(picture);
    QCOMPARE(half.size(), QSize(2, 1));
    QCOMPARE(half.pixel(0, 0), qRgb(255, 25, 1)); // 254.75, 25, 0.75 rounded
    QCOMPARE(half.pixel(1, 0), qRgb(0, 50, 64));
    QVERIFY(HalfPicture(QImage(1, 5, QImage::Format_RGB32)).isNull());
}

void TestFrames::panMotion() {
    const QSize screen(1024, 768);
    PanMotion pan(QSize(4000, 600), screen, 9);
    QVERIFY(qAbs(pan.step() - 0.5196) < 1e-4);
    QCOMPARE(pan.top(), 84);
    QCOMPARE(pan.band(), QRect(0, 84, 1024, 600));
    pan.advanceTo(PanMotion::FramesAt(1.0), 0);
    QVERIFY(qAbs(pan.x() - 60 * pan.step()) < 1e-9);
    pan.advanceTo(PanMotion::FramesAt(1.0), 0); // no frame twice
    QVERIFY(qAbs(pan.x() - 60 * pan.step()) < 1e-9);
    pan.advanceTo(PanMotion::FramesAt(2.0), PanMotion::BoostPixels, true);
    QVERIFY(qAbs(pan.x() - 60 * pan.step()) < 1e-9); // held still
    // Wraps when the position passes 4000 - 1024 = 2976.
    PanMotion fast(QSize(4000, 600), screen, 30);
    fast.advanceTo(1272, 0); // 1272 * 2.3403 = 2976.9
    QVERIFY(fast.x() < 5.0);

    // Asked to reach the far end in time: a scroll speed fast enough for it stays and
    // wraps as before; a slower one is raised, and the pan stops at the far end.
    PanMotion quick(QSize(4000, 600), screen, 30);
    quick.reachEndWithin(30.0);
    QVERIFY(!quick.stopsAtEnd());
    QVERIFY(qAbs(quick.step() - fast.step()) < 1e-12);
    PanMotion slow(QSize(4000, 600), screen, 9);
    slow.reachEndWithin(3.0);
    QVERIFY(slow.stopsAtEnd());
    slow.advanceTo(PanMotion::FramesAt(1.5), 0);
    QVERIFY(slow.x() > 1400 && slow.x() < 1600);
    slow.advanceTo(PanMotion::FramesAt(3.0), PanMotion::BoostPixels);
    QCOMPARE(slow.x(), 2976.0);

    // A panorama no wider than the screen is centred and still.
    PanMotion narrow(QSize(800, 300), screen, 30);
    QVERIFY(!narrow.moves());
    narrow.advanceTo(600, 3);
    QCOMPARE(narrow.band(), QRect(112, 234, 800, 300));
    QCOMPARE(narrow.x(), 0.0);
}

void TestFrames::autoShowTimeline() {
    QTemporaryDir dir;
    const QSize screen(160, 120);
    Slideshow show;
    show.slides[0].Name = WritePicture(dir, "a.bmp", screen, Qt::red);
    show.slides[0].Time = "2";
    show.slides[1].Name = WritePicture(dir, "b.bmp", screen, Qt::blue);
    show.slides[1].Time = "3";
    show.slides[1].Transition = "Fade";
    show.fadeRate = 9; // 85 ticks of 30 ms: 2.55 s
    ShowSettings settings;
    settings.screen = screen;
    AutoShowComposer composer(show, settings);
    QCOMPARE(composer.duration(), 5.0);
    QCOMPARE(composer.endReason(), QString());

    QImage frame;
    composer.composeFrame(0.0, frame);
    QCOMPARE(frame.size(), screen);
    QCOMPARE(frame.pixel(80, 60), qRgb(255, 0, 0)); // the first slide without a transition
    composer.composeFrame(2.0 + 1.275, frame);      // half way through the fade
    const QRgb mid = frame.pixel(80, 60);
    QVERIFY(qRed(mid) > 100 && qRed(mid) < 155 && qBlue(mid) > 100 && qBlue(mid) < 155);
    composer.composeFrame(4.9, frame);
    QCOMPARE(frame.pixel(80, 60), qRgb(0, 0, 255));
    composer.composeFrame(9.0, frame); // after the end the last frame stays
    QCOMPARE(frame.pixel(80, 60), qRgb(0, 0, 255));
}

void TestFrames::autoShowEndsAtMissingPicture() {
    QTemporaryDir dir;
    Slideshow show;
    show.slides[0].Name = WritePicture(dir, "a.bmp", QSize(32, 24), Qt::red);
    show.slides[0].Time = "1";
    show.slides[1].Name = dir.filePath("gone.bmp");
    QFile damaged(dir.filePath("damaged.jpg"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    ShowSettings settings;
    settings.screen = QSize(64, 48);
    AutoShowComposer missing(show, settings);
    QCOMPARE(missing.duration(), 1.0);
    QVERIFY(missing.endReason().contains(QStringLiteral("gone.bmp")));

    show.slides[1].Name = damaged.fileName();
    AutoShowComposer broken(show, settings);
    QCOMPARE(broken.duration(), 1.0);
    QVERIFY(broken.endReason().startsWith(QStringLiteral("ERROR in subroutine:- LoadandScalePic")));

    show.slides[0].Name.clear();
    AutoShowComposer empty(show, settings);
    QCOMPARE(empty.duration(), 0.0);
    QCOMPARE(empty.endReason(), QString());
}

void TestFrames::autoShowSoundCues() {
    QTemporaryDir dir;
    Slideshow show;
    const QString picture = WritePicture(dir, "a.bmp", QSize(32, 24), Qt::red);
    for (int i = 0; i < 3; ++i) {
        show.slides[i].Name = picture;
        show.slides[i].Time = "4";
        show.slides[i].Transition = "Cut";
    }
    show.slides[0].Position = "12.5";
    show.slides[2].Position = "Off";
    ShowSettings settings;
    settings.screen = QSize(64, 48);
    AutoShowComposer silent(show, settings);
    QVERIFY(silent.soundCues().isEmpty()); // no sound file: the sound is never touched

    show.SoundFile = dir.filePath("tune.wav");
    AutoShowComposer composer(show, settings);
    const QVector<SoundCue> cues = composer.soundCues();
    QCOMPARE(cues.size(), 3);
    QCOMPARE(cues[0].kind, SoundCue::Seek);
    QCOMPARE(cues[0].position, 12.5);
    QCOMPARE(cues[1].kind, SoundCue::Default);
    QCOMPARE(cues[2].kind, SoundCue::Off);
    QCOMPARE(cues[2].time, 8.0);
    // The fade-out holds the picture change, but the display time counts from the start.
    QCOMPARE(composer.duration(), 12.0);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
