#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

// One slide's picture ready for the screen. Plain data: made on a worker thread, read on
// the user-interface thread.
struct RenderedSlide {
    QString path;
    bool panorama = false;
    QImage surface;       // screen-sized, Format_RGB32: the picture placed on black (not panoramas)
    QImage panoramaImage; // the panorama at its own size
    QImage fullPicture;   // the picture at its full size, when asked for (for a zoom)
    QImage halfPicture;   // the same at half its size, smoothly reduced
    QRectF placedRect;    // where the picture lies on the screen
    QSize pixelSize;
    QSizeF physicalSize;
    QString error;            // "" or the reason the picture could not be shown
    double renderSeconds = 0; // how long the rendering took (elapsed, on its worker)

    bool ok() const { return error.isEmpty(); }
};

// What to render: plain inputs only.
struct RenderRequest {
    QString path;
    QSize screen;
    bool fillScreen = true;
    bool wantFullPicture = false;
    bool upright = true;
};

// Decodes and scales a slide's picture once, as the screen shows it. Thread-safe: touches
// nothing but its arguments.
RenderedSlide RenderSlide(const RenderRequest& request);

// Decodes the picture at path at its full size (turned upright when asked); null image with
// the reason on failure.
QImage DecodeFullPicture(const QString& path, bool upright, QString* error);

// A picture reduced to half its size by averaging, for zoom frames that reduce by 2 or more.
QImage HalfPicture(const QImage& picture);

// Renders slides on a worker thread, one at a time, and hands each back through a queued
// signal with the number it was asked with; the asker drops answers it no longer wants.
// Only the newest requests wait their turn, so keys pressed in quick succession do not pile
// up decoding work.
class SlideRenderer : public QObject {
    Q_OBJECT
public:
    // At most this many requests wait; older waiting ones are dropped.
    static constexpr int MaxWaiting = 2;

    explicit SlideRenderer(QObject* parent = nullptr);
    ~SlideRenderer() override;
    virtual void request(int ticket, const RenderRequest& request);

signals:
    void rendered(int ticket, const RenderedSlide& slide);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};
