/*
 * Times single frames of a show at one screen size and hands each measurement to report with a
 * target in milliseconds. All compositions draw into one reused frame buffer over the same resting
 * and incoming noise pictures. Three kinds of frame are measured: one frame of each transition,
 * the first, middle and last frames of a zoom across a 24 MP photo, and pan frames across
 * panoramas four screens wide. BenchShowFrames runs this at two sizes with looser targets for the
 * larger one.
 */
#include "BenchShowFrames.h"

#include "player/PanMotion.h"
#include "player/SlideRendering.h"
#include "player/TransitionEffects.h"
#include "player/ZoomMotion.h"
#include "support/NoisePicture.h"

#include <QImage>

namespace {

void BenchAt(const QSize& screen, double fastTarget, double zoomTarget, const BenchReport& report) {
    const QString at = QStringLiteral(" %1x%2").arg(screen.width()).arg(screen.height());
    const QImage resting = NoisePicture(screen, 1);
    const QImage incoming = NoisePicture(screen, 2);
    QImage frame(screen, QImage::Format_RGB32);

    const struct {
        const char* name;
        TransitionKind kind;
        double progress;
    } transitions[] = {
        {"compose fade frame (alpha 128)", TransitionKind::Fade, 128},
        {"compose wipe frame (50%)", TransitionKind::WipeRight, 50},
        {"compose box frame (50%)", TransitionKind::BoxOut, 50},
    };
    for (const auto& transition : transitions)
        report(
            QLatin1String(transition.name) + at,
            [&] {
                // The lambda captures transition by reference. This is valid because report runs
                // the work before the loop moves on.
                ComposeTransition(frame, resting, incoming, transition.kind, transition.progress);
            },
            fastTarget);

    // A 24 MP photo zoomed from the whole picture to a 1:1 view.
    const QSize photo(6000, 4000);
    const QImage picture = NoisePicture(photo, 3);
    const QImage half = HalfPicture(picture);
    // The photo is fitted to the screen height and centred: at 1920 x 1080 it is 1620 wide
    // starting at x = 150, and at 3840 x 2160 it is 3240 wide at x = 300.
    const double shownWidth = double(screen.height()) * photo.width() / photo.height();
    const QRectF shown((screen.width() - shownWidth) / 2, 0, shownWidth, screen.height());
    const ZoomMotion zoom(shown, photo, QSizeF(photo), screen, true,
                          QPointF(screen.width() / 2.0, screen.height() / 2.0), 3);
    const struct {
        const char* name;
        int number;
    } zoomFrames[] = {
        {"first", 1}, {"half way", zoom.frameCount() / 2}, {"last", zoom.frameCount()}};
    for (const auto& zoomFrame : zoomFrames)
        report(
            QStringLiteral("compose zoom frame (24 MP photo), %1").arg(zoomFrame.name) + at,
            [&] { zoom.compose(frame, resting, picture, zoomFrame.number, half); }, zoomTarget);

    // A panorama four screens wide, as high as the screen.
    const QImage panorama = NoisePicture(QSize(screen.width() * 4, screen.height()), 4);
    PanMotion pan(panorama.size(), screen, 9);
    // Shared by both pan measurements and incremented on every call, so each timed call advances
    // its pan to a new frame number; the second pan continues counting from where the first
    // stopped.
    long long frames = 0;
    report(
        QStringLiteral("compose pan frame") + at,
        [&] {
            pan.advanceTo(++frames, 0);
            pan.compose(frame, resting, panorama);
        },
        fastTarget);
    // A lower panorama: the resting image shows above and below its band.
    const QImage lowPanorama = NoisePicture(QSize(screen.width() * 4, screen.height() / 3), 5);
    PanMotion lowPan(lowPanorama.size(), screen, 9);
    report(
        QStringLiteral("compose pan frame, band a third high") + at,
        [&] {
            lowPan.advanceTo(++frames, 0);
            lowPan.compose(frame, resting, lowPanorama);
        },
        fastTarget);
}

} // namespace

void BenchShowFrames(const BenchReport& report) {
    // At 1920 x 1080 transitions and pans target 1 ms and zoom frames 2 ms; at 3840 x 2160
    // everything targets 6 ms.
    BenchAt(QSize(1920, 1080), 1, 2, report);
    BenchAt(QSize(3840, 2160), 6, 6, report);
}
