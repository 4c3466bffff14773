// The decoder of a baseline JPEG's DC coefficients (the picture at one eighth), with the
// frame and table headers it reads first.
#include "FuzzCheck.h"
#include "jpeg/JpegDcImage.h"
#include "jpeg/JpegFrame.h"
#include "platform/ImageLimits.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto frame = std::make_unique<JpegFrame>();
    const qsizetype start = ReadJpegFrame(data, qsizetype(size), *frame);
    if (start < 0)
        return 0;
    FUZZ_CHECK(start <= qsizetype(size));
    FUZZ_CHECK(frame->components.size() == 1 || frame->components.size() == 3);
    FUZZ_CHECK(frame->scanOrder.size() == frame->components.size());
    // The callers refuse larger pictures before they decode.
    if (!PictureSizeAllowed(frame->size))
        return 0;
    const QImage image = DecodeJpegDcImage(data, qsizetype(size));
    FUZZ_CHECK(image.isNull() || image.size() == QSize((frame->size.width() + 7) / 8,
                                                       (frame->size.height() + 7) / 8));
    return 0;
}
