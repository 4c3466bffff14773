/*
 * Shows one picture large on a black full-screen window. ShowPicture decodes the file no larger
 * than it will appear and keeps it with its own pixel size, then covers the parent's screen.
 * layOut places it with PreviewPlacement and keeps one scaled copy, which paintEvent draws. A
 * resize lays it out again, a key release hides the window and emits closed, and a double-click
 * inside the placement hands the path to opener_.
 */
#include "BigPicForm.h"

#include "pictures/UprightDecoder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <cmath>

QRect PreviewPlacement(const QSize& picture, const QRect& window, bool fillScreen,
                       int screenHeight) {
    if (picture.isEmpty())
        return QRect();
    double height = window.height();
    double top = window.top();
    // Example: window 1920x1080 at the origin, picture 800x600, fill clear, screenHeight 1080:
    // height 600, top 240, width 800, left 560. With fill set, height 1080, width 1440, left 240.
    if (!fillScreen && picture.height() < screenHeight) {
        height = picture.height();
        top = window.top() + (window.height() - height) / 2.0;
    }
    const double width = double(picture.width()) * height / picture.height();
    const double left = window.left() + (window.width() - width) / 2.0;
    return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(width)),
                 int(std::lround(height)));
}

BigPicForm::BigPicForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("BigPicForm"));
    setWindowTitle(QStringLiteral("Orrisdeck picture"));
    // paintEvent fills the whole rectangle black first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void BigPicForm::ShowPicture(const QString& path, bool fillScreen, int screenHeight, bool upright) {
    fillScreen_ = fillScreen;
    screenHeight_ = screenHeight;
    if (QFileInfo(path).isFile()) {
        // Decoded no larger than it is shown: a JPEG is reduced while it is decoded.
        const QSize area = screen() ? screen()->geometry().size() : size();
        UprightDecoder decoder;
        const PictureInfo info = decoder.open(path, upright);
        QImage image;
        if (info.ok()) {
            // Placed against the screen at the origin only to learn the shown size to decode to.
            const QRect shown =
                PreviewPlacement(info.pixelSize, QRect(QPoint(), area), fillScreen, screenHeight);
            // Fields change only on an empty result with a non-null image; otherwise the previous
            // picture, path and size stay.
            if (decoder.decode(image, shown.size()).isEmpty() && !image.isNull()) {
                path_ = path;
                picture_ = image;
                // The full size, not the decoded one, so layOut places the picture as it really
                // is; picture_ is then scaled.
                pictureSize_ = info.pixelSize;
            }
        }
    }
    // The screen's geometry is set first: without a window manager the full-screen state
    // alone leaves the window at its initial size.
    QScreen* onScreen =
        parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : screen();
    if (onScreen)
        setGeometry(onScreen->geometry());
    showFullScreen();
    // Run after the geometry is set, so rect() is the screen's; with no picture the placement is
    // empty and only black is drawn.
    layOut();
    activateWindow();
    setFocus();
}

void BigPicForm::layOut() {
    placement_ = PreviewPlacement(pictureSize_, rect(), fillScreen_, screenHeight_);
    scaled_ =
        placement_.isEmpty() || placement_.size() == picture_.size()
            ? picture_
            : picture_.scaled(placement_.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
}

void BigPicForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void BigPicForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!scaled_.isNull())
        painter.drawImage(placement_.topLeft(), scaled_);
}

void BigPicForm::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Auto-repeat releases come while the key is still held, so the window closes only on the real
    // release.
    if (event->isAutoRepeat())
        return;
    hide();
    emit closed();
}

void BigPicForm::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Only a double-click on the picture itself opens it.
    if (!path_.isEmpty() && placement_.contains(event->position().toPoint()))
        opener_(QUrl::fromLocalFile(path_));
}
