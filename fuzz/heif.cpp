// The reading of HEIF and AVIF containers through libheif, as the program does it: the
// type check, the container, the sizes checked before decoding, the picture decoded within
// the size limit, and the choice and decoding of an embedded thumbnail for a strip cell.
#include "FuzzCheck.h"
#include "pictures/HeifPicture.h"
#include "platform/ImageLimits.h"

#include <cstddef>
#include <cstdint>

namespace {

// Larger pictures are refused here only to keep the run fast; the program decodes up to
// PictureSizeAllowed.
constexpr qint64 FuzzedPixels = 1024 * 1024;

bool Decodable(const QSize& size) {
    return PictureSizeAllowed(size) && qint64(size.width()) * size.height() <= FuzzedPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!HeifPicture::LooksLikeHeif(bytes))
        return 0;
    const HeifPicture picture(bytes);
    if (!picture.error().isEmpty())
        return 0;
    FUZZ_CHECK(!picture.size().isEmpty());
    if (Decodable(picture.size()) && Decodable(picture.codedSize())) {
        QImage shown;
        if (picture.decode(shown).isEmpty())
            FUZZ_CHECK(!shown.isNull() && shown.format() == QImage::Format_RGB32 &&
                       shown.size() == picture.size());
        QImage stored;
        if (picture.decode(stored, false).isEmpty())
            FUZZ_CHECK(!stored.isNull() && stored.format() == QImage::Format_RGB32);
    }
    // The strip's cell asks for a thumbnail of its size whatever the picture's size.
    const QImage thumbnail = picture.thumbnail(QSize(160, 120));
    // It is never larger than the picture it stands for.
    FUZZ_CHECK(thumbnail.isNull() ||
               (thumbnail.format() == QImage::Format_RGB32 &&
                qint64(thumbnail.width()) * thumbnail.height() <=
                    qint64(picture.codedSize().width()) * picture.codedSize().height()));
    return 0;
}
