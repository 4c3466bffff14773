/*
 * Decodes and scales slide pictures away from the user-interface thread and hands them back.
 * RenderSlide times RenderSlideUntimed, which builds a RenderedSlide from a PictureScaler and, for
 * a zoom, adds the full-size picture and its half-size reduction from HalfPicture. SlideRenderer
 * keeps a short queue of ticketed requests in a Queue shared with at most one pool task at a time.
 * The task renders them in order and posts each result back through the application object, where
 * the rendered signal is emitted only if the renderer still exists.
 */
#include "SlideRendering.h"

#include "pictures/PictureNames.h"
#include "pictures/PictureScaler.h"
#include "pictures/UprightDecoder.h"
#include "platform/BackgroundWorker.h"
#include "platform/KeptMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

namespace {

// The player's own worker, so that thumbnails being made never hold up the next slide.
QThreadPool& RenderPool() {
    // Made on first use and never deleted; function-local static initialisation runs once even
    // when several threads call this.
    static QThreadPool* pool = MakeBackgroundWorker();
    return *pool;
}

RenderedSlide RenderSlideUntimed(const RenderRequest& request) {
    RenderedSlide slide;
    slide.path = request.path;
    slide.panorama = IsPanorama(request.path);
    KeptMessage messages;
    PictureScaler scaler(request.screen, messages);
    // On failure only path, panorama and the scaler's message are set, so ok() reports false.
    if (!scaler.LoadandScalePic(request.path, request.fillScreen, request.upright)) {
        slide.error = messages.text;
        return slide;
    }
    slide.placedRect = scaler.PlacedRect();
    slide.pixelSize = scaler.PixelSize();
    slide.physicalSize = scaler.PhysicalSize();
    // Panoramas keep the loaded image at its own size and get no surface, full picture or half
    // picture.
    if (slide.panorama) {
        slide.panoramaImage = scaler.LoadedImage();
        return slide;
    }
    slide.surface = scaler.Picture1();
    if (request.wantFullPicture) {
        const QImage& loaded = scaler.LoadedImage();
        // When the scaler's loaded image is not at the picture's pixel size, the picture is
        // decoded again from its file; that decode's reason is dropped, and a failure leaves
        // fullPicture null.
        if (loaded.size() != slide.pixelSize)
            slide.fullPicture = DecodeFullPicture(request.path, request.upright, nullptr);
        else if (loaded.format() != QImage::Format_RGB32) // zoom frames copy 32-bit pixels
            slide.fullPicture = loaded.convertToFormat(QImage::Format_RGB32);
        else
            slide.fullPicture = loaded;
        // A null full picture gives a null half picture, since HalfPicture needs at least 2 x 2
        // pixels.
        slide.halfPicture = HalfPicture(slide.fullPicture);
    }
    return slide;
}

} // namespace

RenderedSlide RenderSlide(const RenderRequest& request) {
    QElapsedTimer timer;
    timer.start();
    RenderedSlide slide = RenderSlideUntimed(request);
    slide.renderSeconds = timer.nsecsElapsed() / 1e9;
    return slide;
}

QImage HalfPicture(const QImage& picture) {
    if (picture.width() < 2 || picture.height() < 2)
        return QImage();
    const QImage source = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    // Odd sizes lose their last column or row: 5 x 3 becomes 2 x 1.
    QImage half(source.width() / 2, source.height() / 2, QImage::Format_RGB32);
    // Each pixel the rounded mean of a 2 x 2 block, two channels at a time.
    for (int y = 0; y < half.height(); ++y) {
        const auto* top = reinterpret_cast<const quint32*>(source.constScanLine(2 * y));
        const auto* bottom = reinterpret_cast<const quint32*>(source.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<quint32*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const quint32 a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x],
                          d = bottom[2 * x + 1];
            // Red and blue lie 16 bits apart, so their four-way sums (at most 1020, ten bits) add
            // in one word without carrying into each other. Adding 2 to each before the shift by 2
            // rounds the mean: blues of 1, 2, 2 and 2 sum to 7, plus 2 is 9, which shifts to 2.
            const quint32 redBlue =
                (((a & 0xff00ff) + (b & 0xff00ff) + (c & 0xff00ff) + (d & 0xff00ff) + 0x020002) >>
                 2) &
                0xff00ff;
            const quint32 green = ((((a >> 8) & 0xff) + ((b >> 8) & 0xff) + ((c >> 8) & 0xff) +
                                    ((d >> 8) & 0xff) + 2) >>
                                   2)
                                  << 8;
            // Alpha is set opaque; the source pixels' top bytes are not averaged.
            out[x] = 0xff000000u | redBlue | green;
        }
    }
    return half;
}

QImage DecodeFullPicture(const QString& path, bool upright, QString* error) {
    UprightDecoder decoder;
    DecodedPicture decoded = decoder.load(path, upright);
    if (!decoded.ok()) {
        // The reason is written only when the caller passes somewhere to put it; an empty decoder
        // reason becomes "cannot decode".
        if (error)
            *error = decoded.error.isEmpty() ? QStringLiteral("cannot decode") : decoded.error;
        return QImage();
    }
    // Zoom frames copy 32-bit pixels straight from it.
    if (decoded.image.format() != QImage::Format_RGB32)
        return decoded.image.convertToFormat(QImage::Format_RGB32);
    return decoded.image;
}

// Shared between the renderer and its worker, so that a worker still running when the
// renderer goes away finds the queue closed instead of a dangling pointer.
struct SlideRenderer::Queue {
    // Guards both waiting and workerRunning, for request and for the task alike.
    QMutex mutex;
    QList<QPair<int, RenderRequest>> waiting;
    // True from when request starts a task until that task finds waiting empty, so at most one
    // task per renderer runs at a time.
    bool workerRunning = false;
    // Becomes null when the renderer is destroyed, which each posted result checks before
    // emitting.
    QPointer<SlideRenderer> owner;
};

SlideRenderer::SlideRenderer(QObject* parent) : QObject(parent), queue_(std::make_shared<Queue>()) {
    queue_->owner = this;
}

SlideRenderer::~SlideRenderer() {
    const QMutexLocker lock(&queue_->mutex);
    // A task still running then finds the list empty after its current slide and stops; the Queue
    // itself lives on through the task's shared pointer.
    queue_->waiting.clear();
}

void SlideRenderer::request(int ticket, const RenderRequest& request) {
    const QMutexLocker lock(&queue_->mutex);
    queue_->waiting.append({ticket, request});
    // With MaxWaiting at 2, tickets 1 and 2 waiting plus a new 3 drop ticket 1; a request already
    // taken by the task is not in the list and still gets its answer.
    while (queue_->waiting.size() > MaxWaiting)
        queue_->waiting.removeFirst();
    if (queue_->workerRunning)
        return;
    // Set under the same lock the task holds when it clears the flag on an empty list, so a
    // request appended after the task's last check always starts a new task.
    queue_->workerRunning = true;
    // The task holds its own reference, so the Queue outlives the renderer while the task runs.
    std::shared_ptr<Queue> queue = queue_;
    RenderPool().start([queue] {
        for (;;) {
            QPair<int, RenderRequest> next;
            {
                const QMutexLocker lock(&queue->mutex);
                if (queue->waiting.isEmpty()) {
                    queue->workerRunning = false;
                    return;
                }
                // Taken under the lock, then rendered without it, so request never waits on
                // decoding.
                next = queue->waiting.takeFirst();
            }
            RenderedSlide slide = RenderSlide(next.second);
            const int ticket = next.first;
            // Queued to the application object, so the lambda runs in that object's thread and not
            // on the worker; the rendered slide is moved into it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [queue, ticket, slide = std::move(slide)] {
                    if (SlideRenderer* owner = queue->owner.data())
                        emit owner->rendered(ticket, slide);
                },
                Qt::QueuedConnection);
        }
    });
}
