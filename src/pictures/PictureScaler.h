#pragma once

#include "pictures/UprightDecoder.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class Dialogs;

// Renders one slide's picture onto the screen-sized surface Picture1: scaled to fit the
// screen (or to fill it), centred, or for a panorama unscaled at the top left. The
// transitions and the zoom copy from Picture1; PlacedRect tells where the picture lies.
class PictureScaler {
public:
    PictureScaler(const QSize& screenSize, Dialogs& dialogs);

    // Decodes the picture at path and draws it on Picture1, setting LoadedImage and
    // PlacedRect. On failure shows "ERROR in subroutine:- LoadandScalePic" followed by the
    // reason and returns false; Picture1 and PlacedRect keep what the call had reached.
    // With upright set, a photo's EXIF Orientation is applied first: the picture is placed
    // and drawn as seen upright, and LoadedImage, PixelSize and PhysicalSize are those of
    // the upright picture.
    bool LoadandScalePic(const QString& path, bool fillScreen, bool upright = false);

    // The screen-sized surface (Format_RGB32, black where no picture lies).
    const QImage& Picture1() const { return picture1_; }
    QImage& Picture1() { return picture1_; }
    // The decoded picture of the last call: full size for a panorama; for other JPEGs it
    // may be reduced (never below the size it is drawn at). Null after a failed decode.
    const QImage& LoadedImage() const { return loadedImage_; }
    // Where the picture lies on Picture1, in pixels; left and top can be negative.
    const QRectF& PlacedRect() const { return placedRect_; }
    // The last picture's size in pixels and in hundredths of a millimetre, as placed.
    QSize PixelSize() const { return pixelSize_; }
    QSizeF PhysicalSize() const { return physicalSize_; }
    // Why the last call failed, in the user's words.
    const PictureFault& Fault() const { return decoder_.fault(); }

    QSize ScreenSize() const { return screen_; }
    void SetScreenSize(const QSize& screenSize);

    // Where a picture of these sizes lies on a screen (not for panoramas).
    static QRectF PlaceOnScreen(const QSize& pixels, const QSizeF& physical, const QSize& screen,
                                bool fillScreen);
    // The size a panorama of the given pixels pans at: its own, or brought down to the
    // screen's height when it is taller than the screen.
    static QSize PanoramaSize(const QSize& pixels, const QSize& screen);
    // A panorama's rectangle: width of the screen, the height it pans at.
    static QRectF PlacePanorama(const QSize& pixels, const QSizeF& physical, const QSize& screen);
    // PlacedRect as drawn: each value rounded to the nearest integer, halves to even.
    static QRect Rounded(const QRectF& rect);

private:
    bool fail(const QString& reason);
    void clearSurface(const QRect& covered);

    QSize screen_;
    Dialogs& dialogs_;
    UprightDecoder decoder_;
    QImage picture1_;
    QImage loadedImage_;
    QRectF placedRect_;
    QSize pixelSize_;
    QSizeF physicalSize_;
};
