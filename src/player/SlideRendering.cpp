#include "SlideRendering.h"

#include "pictures/PictureNames.h"
#include "pictures/PictureScaler.h"
#include "platform/Dialogs.h"
#include "platform/PictureDecoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {

// The scaler reports failures as a message; here the message becomes the result's error,
// shown later on the user-interface thread.
class CapturedMessage final : public Dialogs {
public:
    QString text;
    Answer message(const QString& shown, const QString&, Buttons, Icon) override {
        text = shown;
        return Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
};

} // namespace

RenderedSlide RenderSlide(const RenderRequest& request) {
    RenderedSlide slide;
    slide.path = request.path;
    slide.panorama = IsPanorama(request.path);
    CapturedMessage messages;
    PictureScaler scaler(request.screen, messages);
    if (!scaler.LoadandScalePic(request.path, request.fillScreen)) {
        slide.error = messages.text;
        return slide;
    }
    slide.placedRect = scaler.PlacedRect();
    slide.pixelSize = scaler.PixelSize();
    slide.physicalSize = scaler.PhysicalSize();
    if (slide.panorama) {
        slide.panoramaImage = scaler.LoadedImage();
        return slide;
    }
    slide.surface = scaler.Picture1();
    if (request.wantFullPicture) {
        const QImage& loaded = scaler.LoadedImage();
        slide.fullPicture =
            loaded.size() == slide.pixelSize ? loaded : DecodeFullPicture(request.path, nullptr);
    }
    return slide;
}

QImage DecodeFullPicture(const QString& path, QString* error) {
    PictureDecoder decoder;
    DecodedPicture decoded = decoder.load(path);
    if (!decoded.ok()) {
        if (error)
            *error = decoded.error.isEmpty() ? QStringLiteral("cannot decode") : decoded.error;
        return QImage();
    }
    return decoded.image;
}

void SlideRenderer::request(int ticket, const RenderRequest& request) {
    QPointer<SlideRenderer> self(this);
    QThreadPool::globalInstance()->start([self, ticket, request] {
        RenderedSlide slide = RenderSlide(request);
        // Delivered on the renderer's thread; dropped when the renderer is gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, slide = std::move(slide)] {
                if (self)
                    emit self->rendered(ticket, slide);
            },
            Qt::QueuedConnection);
    });
}

void ImmediateSlideRenderer::request(int ticket, const RenderRequest& request) {
    emit rendered(ticket, RenderSlide(request));
}
