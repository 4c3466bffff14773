#include "jpeg/JpegThumbnailer.h"

#include "jpeg/JpegDcImage.h"
#include "jpeg/JpegHeaderScan.h"
#include "jpeg/JpegMemory.h"
#include "jpeg/JpegScale.h"
#include "platform/ImageLimits.h"
#include "platform/RegularFile.h"

#include <cmath>
#include <memory>
#include <turbojpeg.h>

namespace {

// How far the stored thumbnail's width-to-height ratio may differ from the picture's,
// relative to it. Stored thumbnails are rounded to whole pixels; a letterboxed one, or
// one left unturned when the picture was rotated, is far outside this.
constexpr double AspectTolerance = 0.02;

// Thumbnails are small and may come from damaged files: fast DCT and upsampling are good
// enough, and the scan limit stops a hostile progressive file from running for seconds.
// Warnings are not fatal: a damaged photo is still shown.
constexpr int DecodeFlags = TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE | TJFLAG_LIMITSCANS;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr TJPF Rgb32Layout = TJPF_BGRX;
#else
constexpr TJPF Rgb32Layout = TJPF_XRGB;
#endif

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleCloser>;

// Width and height from a JPEG's header, or an invalid size.
QSize HeaderSize(tjhandle handle, const uchar* data, qsizetype length) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (length <= 0)
        return QSize();
    // A warning (stray bytes before a marker, say) still leaves a readable header.
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(length), &width, &height,
                            &subsampling, &colourspace) != 0 &&
        tjGetErrorCode(handle) != TJERR_WARNING)
        return QSize();
    return QSize(width, height);
}

} // namespace

QImage DecodeJpegThumbnail(const uchar* data, qsizetype length, const QSize& size) {
    if (size.isEmpty())
        return QImage();
    const Decompressor handle(tjInitDecompress());
    if (!handle)
        return QImage();
    const QSize picture = HeaderSize(handle.get(), data, length);
    if (!PictureSizeAllowed(picture))
        return QImage();

    // The same choice of scale as for slides: the smallest halving scale that still covers
    // the size asked for.
    const QSize decoded = ReducedJpegSize(picture, size);
    const JpegHeaderScan frame =
        ScanJpegHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(data), length));
    if (!JpegMemory::Refusal(JpegMemory::DecodeBytes(frame, decoded, 4), picture).isEmpty())
        return QImage();
    // At one eighth, each pixel is a block's DC coefficient: the common baseline files are
    // read by a decoder that steps over the rest; any other falls through to libjpeg.
    const QSize eighth((picture.width() + 7) / 8, (picture.height() + 7) / 8);
    QImage image = decoded == eighth ? DecodeJpegDcImage(data, length) : QImage();
    if (!image.isNull())
        return image.size() == size
                   ? image
                   : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = QImage(decoded, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(length), image.bits(),
                      decoded.width(), int(image.bytesPerLine()), decoded.height(), Rgb32Layout,
                      DecodeFlags) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING)
        return QImage();

    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool JpegThumbnailer::open(const QString& path) {
    file_.close(); // also drops an earlier mapping
    file_.setFileName(path);
    copy_.clear();
    data_ = nullptr;
    length_ = 0;
    pictureSize_ = QSize();
    embeddedOffset_ = -1;
    embeddedLength_ = 0;
    usedEmbedded_ = false;
    if (!RegularFile::OpenForReading(file_, path) || file_.size() <= 0)
        return false;

    length_ = qsizetype(file_.size());
    data_ = file_.map(0, length_);
    if (!data_) {
        copy_ = file_.readAll();
        if (copy_.size() != length_)
            return false;
        data_ = reinterpret_cast<const uchar*>(copy_.constData());
    }
    const JpegHeaderScan scan =
        ScanJpegHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(data_), length_));
    if (scan.result != JpegHeaderScan::Result::Complete || !PictureSizeAllowed(scan.size))
        return false;
    pictureSize_ = scan.size;
    embeddedOffset_ = scan.exifThumbnailOffset;
    embeddedLength_ = scan.exifThumbnailLength;
    return true;
}

bool JpegThumbnailer::embeddedFits(const QSize& size) const {
    if (embeddedOffset_ < 0)
        return false;
    const Decompressor handle(tjInitDecompress());
    if (!handle)
        return false;
    const QSize stored = HeaderSize(handle.get(), data_ + embeddedOffset_, embeddedLength_);
    if (stored.width() < size.width() || stored.height() < size.height())
        return false;
    const double picture = double(pictureSize_.width()) * stored.height();
    const double thumb = double(stored.width()) * pictureSize_.height();
    return std::abs(thumb - picture) <= AspectTolerance * picture;
}

QImage JpegThumbnailer::thumbnail(const QSize& size) {
    usedEmbedded_ = false;
    if (pictureSize_.isEmpty() || size.isEmpty())
        return QImage();
    if (embeddedFits(size)) {
        QImage image = DecodeJpegThumbnail(data_ + embeddedOffset_, embeddedLength_, size);
        if (!image.isNull()) {
            usedEmbedded_ = true;
            return image;
        }
    }
    // The whole picture is decoded: reading the file in one go costs less than faulting in
    // the pages of the mapping one by one.
    if (copy_.isEmpty() && file_.seek(0)) {
        QByteArray whole = file_.read(length_);
        if (whole.size() == length_) {
            copy_ = std::move(whole);
            data_ = reinterpret_cast<const uchar*>(copy_.constData());
        }
    }
    return DecodeJpegThumbnail(data_, length_, size);
}
