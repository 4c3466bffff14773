#include "PictureScaler.h"

#include "PictureNames.h"
#include "pictures/SurfaceCopies.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// The picture's height for a width (or width for a height) in the proportions of its
// physical size. When the physical and pixel proportions agree, the pixel counts are used so
// that the result is exact (a half stays a half and rounds to even as it should).
struct Proportions {
    double across; // width
    double down;   // height

    Proportions(const QSize& pixels, const QSizeF& physical) {
        const double pw = pixels.width(), ph = pixels.height();
        const bool physicalUsable = physical.width() > 0 && physical.height() > 0;
        const bool samePixelShape =
            physicalUsable && std::fabs(physical.width() * ph - physical.height() * pw) <=
                                  1e-9 * physical.width() * ph;
        across = physicalUsable && !samePixelShape ? physical.width() : pw;
        down = physicalUsable && !samePixelShape ? physical.height() : ph;
    }
    double heightFor(double width) const { return down * width / across; }
    double widthFor(double height) const { return across * height / down; }
};

} // namespace

PictureScaler::PictureScaler(const QSize& screenSize, Dialogs& dialogs)
    : screen_(screenSize), dialogs_(dialogs) {
    clearSurface(QRect());
}

void PictureScaler::SetScreenSize(const QSize& screenSize) {
    screen_ = screenSize;
    clearSurface(QRect());
}

QRectF PictureScaler::PlaceOnScreen(const QSize& pixels, const QSizeF& physical,
                                    const QSize& screen, bool fillScreen) {
    const Proportions shape(pixels, physical);
    const double sw = screen.width(), sh = screen.height();
    const bool portrait = pixels.height() > pixels.width();
    if (fillScreen || (portrait && pixels.height() > screen.height())) {
        const double width = shape.widthFor(sh); // fit to the screen's height
        return QRectF((sw - width) / 2, 0, width, sh);
    }
    if (portrait || pixels.width() < screen.width()) // own size, centred
        return QRectF((sw - pixels.width()) / 2, (sh - pixels.height()) / 2, pixels.width(),
                      pixels.height());
    const double height = shape.heightFor(sw); // fit to the screen's width
    return QRectF(0, (sh - height) / 2, sw, height);
}

QSize PictureScaler::PanoramaSize(const QSize& pixels, const QSize& screen) {
    if (pixels.height() <= screen.height() || pixels.height() <= 0)
        return pixels;
    const double width = double(pixels.width()) * screen.height() / pixels.height();
    return QSize(std::max(1, int(Text::RoundHalfEven(width))), screen.height());
}

QRectF PictureScaler::PlacePanorama(const QSize& pixels, const QSizeF& physical,
                                    const QSize& screen) {
    const Proportions shape(pixels, physical);
    return QRectF(0, (screen.height() - shape.heightFor(screen.width())) / 2, screen.width(),
                  pixels.height());
}

QRect PictureScaler::Rounded(const QRectF& rect) {
    return QRect(int(Text::RoundHalfEven(rect.left())), int(Text::RoundHalfEven(rect.top())),
                 int(Text::RoundHalfEven(rect.width())), int(Text::RoundHalfEven(rect.height())));
}

void PictureScaler::clearSurface(const QRect& covered) {
    if (picture1_.size() != screen_ || picture1_.format() != QImage::Format_RGB32)
        picture1_ = QImage(screen_, QImage::Format_RGB32);
    else if (covered.contains(picture1_.rect()))
        return; // the picture will cover every pixel
    picture1_.fill(Qt::black);
}

bool PictureScaler::fail(const QString& reason) {
    dialogs_.message(QStringLiteral("ERROR in subroutine:- LoadandScalePic") + reason);
    return false;
}

bool PictureScaler::LoadandScalePic(const QString& path, bool fillScreen, bool upright) {
    const PictureInfo info = decoder_.open(path, upright);
    if (!info.ok()) {
        loadedImage_ = QImage();
        return fail(info.error);
    }
    pixelSize_ = info.pixelSize;
    physicalSize_ = info.physicalSize;

    if (IsPanorama(path)) {
        // Kept at its own size for the pan, unless it is taller than the screen: then it is
        // brought down to the screen's height, so that the pan shows all of it.
        const QSize size = PanoramaSize(pixelSize_, screen_);
        const QString error = decoder_.decode(loadedImage_, size);
        if (!error.isEmpty())
            return fail(error);
        if (loadedImage_.size() != size) {
            loadedImage_ =
                loadedImage_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
        }
        clearSurface(loadedImage_.rect());
        placedRect_ = PlacePanorama(size, physicalSize_, screen_);
        SurfaceCopies::Copy(picture1_, QPoint(0, 0), loadedImage_, loadedImage_.rect());
        return true;
    }

    const QRectF placed = PlaceOnScreen(pixelSize_, physicalSize_, screen_, fillScreen);
    const QRect drawn = Rounded(placed);
    // A JPEG that will be reduced is decoded at the smallest scale that still covers it.
    const QString error = decoder_.decode(loadedImage_, drawn.size());
    if (!error.isEmpty())
        return fail(error);
    clearSurface(drawn);
    placedRect_ = placed;
    SurfaceCopies::StretchSmooth(picture1_, drawn, loadedImage_, loadedImage_.rect());
    return true;
}
