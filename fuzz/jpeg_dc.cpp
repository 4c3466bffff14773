// The decoder of a baseline JPEG's DC coefficients (the picture at one eighth), with the
// frame and table headers it reads first.
#include "FuzzCheck.h"
#include "jpeg/JpegDcImage.h"
#include "jpeg/JpegHeaderScan.h"
#include "platform/ImageLimits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As its callers do, the size the header gives is checked before decoding.
    const JpegHeaderScan header = ScanJpegHeader(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (header.result != JpegHeaderScan::Result::Complete || !PictureSizeAllowed(header.size))
        return 0;
    // The decoder reads the same frame header as the scan: the picture is an eighth of it.
    const QImage image = DecodeJpegDcImage(data, qsizetype(size));
    FUZZ_CHECK(image.isNull() || image.size() == QSize((header.size.width() + 7) / 8,
                                                       (header.size.height() + 7) / 8));
    return 0;
}
