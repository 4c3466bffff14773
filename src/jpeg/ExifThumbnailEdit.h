#pragma once

#include "jpeg/JpegHeaderScan.h"

#include <QByteArray>
#include <QSize>

// Rewrites what a quarter turn changes in a file's EXIF block: the JPEG thumbnail (see
// FindExifThumbnail) and the picture's size, keeping every other byte of the block where it
// was, since other entries point into it.
namespace ExifThumbnailEdit {

// jpeg with thumbnail, of size pixels, in place of the one at place. A thumbnail that ends
// the block (padding aside) is simply replaced there; otherwise the new one takes the old
// one's room when it fits and goes to the end of the block when it does not. The entries
// giving its offset and length, and its width and height where the block has them, are
// updated. Empty when the block would outgrow the 64 KB a segment holds, or when those
// entries lie among the thumbnail's own bytes (a damaged block).
QByteArray Replaced(const QByteArray& jpeg, const ExifThumbnailPlace& place,
                    const QByteArray& thumbnail, const QSize& size);

// jpeg without a thumbnail: IFD0 no longer links to the thumbnail's IFD.
QByteArray Removed(const QByteArray& jpeg, const ExifThumbnailPlace& place);

// Exchanges the values of the PixelXDimension and PixelYDimension entries at place, in
// jpeg itself (the entries keep their size); leaves them when a value does not fit the
// other entry's type.
void SwapPixelSize(QByteArray& jpeg, const ExifPixelSizePlace& place);

} // namespace ExifThumbnailEdit
