/*
 * Turns JPEG data held in memory a quarter turn either way. ReadHeader checks the data first, and
 * each Rotate function reads the header again itself, so each can also be called alone.
 * RotateQuarter uses tjTransform, which moves the DCT blocks, when TurnsLosslessly allows it.
 * Otherwise it decodes the picture, turns the pixels and encodes them again. On success the EXIF
 * thumbnail is then turned and the recorded pixel size is swapped. TurboJPEG handles and buffers
 * live in small owners that free them on every return path.
 */
#include "JpegTransform.h"

#include "ExifThumbnailEdit.h"
#include "JpegMarkers.h"
#include "JpegMemory.h"
#include "platform/ImageLimits.h"

#include <new>
#include <turbojpeg.h>
#include <utility>
#include <vector>

namespace JpegTransform {

namespace {

// Stop at the first warning (a damaged file must not be rewritten) and cap the number of
// progressive scans (a hostile file can otherwise take minutes and gigabytes).
constexpr int SafeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// Owns one tjhandle and destroys it when the scope ends. Copying is deleted so that a handle is
// never destroyed twice.
class TurboHandle {
public:
    explicit TurboHandle(tjhandle handle) : handle_(handle) {}
    ~TurboHandle() {
        if (handle_)
            tjDestroy(handle_);
    }
    TurboHandle(const TurboHandle&) = delete;
    TurboHandle& operator=(const TurboHandle&) = delete;
    tjhandle get() const { return handle_; }
    QString error() const { return QString::fromLocal8Bit(tjGetErrorStr2(handle_)); }

private:
    tjhandle handle_;
};

// A buffer that TurboJPEG allocated; it may be filled even when the call failed.
struct TurboBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~TurboBuffer() { tjFree(data); }
    // The QByteArray copies the bytes, so the result stays valid after the destructor has freed
    // the TurboJPEG buffer.
    QByteArray bytes() const {
        return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    }
};

const unsigned char* BytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Gives a result with ok and lossless both false and only the reason set.
JpegRotation Refused(const QString& why) {
    JpegRotation result;
    result.error = why;
    return result;
}

// Chroma keeps its resolution along each axis of the picture, so the factors swap.
int TurnedSubsampling(int subsampling) {
    // Example: 4:2:2 halves the chroma across the width; after the turn that halved axis runs down
    // the picture, which is 4:4:0. Symmetric schemes such as 4:2:0 and 4:4:4 stay as they are.
    if (subsampling == TJSAMP_422)
        return TJSAMP_440;
    if (subsampling == TJSAMP_440)
        return TJSAMP_422;
    return subsampling;
}

// Pixel (x, y) of a width x height picture goes to (height - 1 - y, x) turning clockwise,
// to (y, width - 1 - x) turning counter-clockwise.
std::vector<unsigned char> TurnPixels(const std::vector<unsigned char>& pixels, int width,
                                      int height, int bytesPerPixel, QuarterTurn turn) {
    // Only the layout changes, so the turned buffer has the same size as the source.
    std::vector<unsigned char> turned(pixels.size());
    const size_t step = size_t(bytesPerPixel);
    const size_t w = size_t(width), h = size_t(height);
    const bool clockwise = turn == QuarterTurn::Clockwise;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* from = pixels.data() + y * w * step;
        for (size_t x = 0; x < w; ++x) {
            // The turned picture is h pixels wide, so index = row * h + column. Example for w=3
            // and h=2 turning clockwise: pixel (0,0) lands at 0*2 + 1 = 1, the top-right corner.
            const size_t at = clockwise ? x * h + (h - 1 - y) : (w - 1 - x) * h + y;
            unsigned char* to = turned.data() + at * step;
            for (size_t c = 0; c < step; ++c)
                to[c] = from[c];
            from += step;
        }
    }
    return turned;
}

} // namespace

// Checks run from cheapest to dearest, and each failure returns at once with ok false and error
// set. The size may already be filled in when a later check refuses the data.
JpegHeader ReadHeader(const QByteArray& jpeg) {
    JpegHeader header;
    if (!JpegMarkers::StartsLikeJpeg(jpeg)) {
        header.error = QStringLiteral("Not a JPEG file");
        return header;
    }
    TurboHandle decoder(tjInitDecompress());
    if (!decoder.get()) {
        header.error = decoder.error();
        return header;
    }
    int width = 0, height = 0;
    if (tjDecompressHeader3(decoder.get(), BytesOf(jpeg), static_cast<unsigned long>(jpeg.size()),
                            &width, &height, &header.subsampling, &header.colorspace) != 0) {
        header.error = decoder.error();
        return header;
    }
    header.size = QSize(width, height);
    // A file whose data ends inside a segment (a damaged EXIF block, say) reads as one
    // without a frame header.
    if (width <= 0 || height <= 0) {
        header.error = QStringLiteral("The picture cannot be read (no picture data)");
        return header;
    }
    if (!PictureSizeAllowed(header.size)) {
        header.error = QStringLiteral("Picture too large (%1 x %2 pixels)").arg(width).arg(height);
        return header;
    }
    // Later code passes the subsampling to TurnedSubsampling and tjCompress2, so only values
    // inside TurboJPEG's known range get through.
    if (header.subsampling < 0 || header.subsampling >= TJ_NUMSAMP) {
        header.error = QStringLiteral("Unsupported chroma subsampling");
        return header;
    }
    // A second parse of the markers must end complete and agree on the size. Only then are the
    // sampling factors in frame used by TurnsLosslessly.
    header.frame = ScanJpegHeader(jpeg);
    if (header.frame.result != JpegHeaderScan::Result::Complete ||
        header.frame.size != header.size) {
        header.error = QStringLiteral("The picture cannot be read (damaged markers)");
        return header;
    }
    header.ok = true;
    return header;
}

bool TurnsLosslessly(const JpegHeader& header, QuarterTurn turn) {
    if (!header.ok)
        return false;
    // A single component is coded in 8 x 8 blocks whatever its sampling factors say.
    const bool grey = header.frame.components == 1;
    // Clockwise the bottom edge becomes the left one; counter-clockwise the right edge
    // becomes the top one. Only that edge must be whole blocks.
    if (turn == QuarterTurn::Clockwise) {
        // Example: 4:2:0 has a maximum vertical sampling of 2, so blocks are 16 rows high. A
        // height of 1080 leaves 1080 % 16 = 8 and is re-encoded; 1088 turns losslessly. qMax keeps
        // the block at 8 rows when the factor reads 0.
        const int blockHeight = grey ? 8 : 8 * qMax(header.frame.maxVerticalSampling, 1);
        return header.size.height() % blockHeight == 0;
    }
    const int blockWidth = grey ? 8 : 8 * qMax(header.frame.maxHorizontalSampling, 1);
    return header.size.width() % blockWidth == 0;
}

JpegRotation RotateClockwise(const QByteArray& jpeg) {
    return RotateQuarter(jpeg, QuarterTurn::Clockwise);
}

JpegRotation RotateQuarter(const QByteArray& jpeg, QuarterTurn turn) {
    const JpegHeader header = ReadHeader(jpeg);
    if (!header.ok)
        return Refused(header.error);
    // The chosen rotation reads the header again, so it can also be called on its own.
    JpegRotation result = TurnsLosslessly(header, turn)
                              ? RotateLossless(jpeg, turn)
                              : RotateReencoded(jpeg, ReencodeQuality, turn);
    if (result.ok) {
        result.data = WithTurnedThumbnail(result.data, turn);
        // Each edit takes the previous one's output. The size given is the original one
        // transposed, so 4000 x 3000 is expected to read 3000 x 4000.
        result.data = WithTurnedPixelSize(std::move(result.data), header.size.transposed());
    }
    return result;
}

QByteArray WithTurnedThumbnail(const QByteArray& jpeg, QuarterTurn turn) {
    ExifThumbnailPlace place;
    if (!FindExifThumbnail(jpeg, &place))
        return jpeg;
    // place.start counts from the TIFF header, which itself starts at place.tiff in the file.
    const QByteArray stored = jpeg.mid(place.tiff + place.start, place.length);
    const JpegHeader header = ReadHeader(stored);
    if (header.ok) {
        const QSize size = header.size.transposed();
        // Losslessly where the thumbnail's blocks allow, else encoded again; a smaller
        // quality only when it must fit into the room the old one had.
        if (TurnsLosslessly(header, turn)) {
            // When Replaced returns empty, the lossless result was not put in. The quality loop
            // below is then tried.
            const JpegRotation turned = RotateLossless(stored, turn);
            const QByteArray result =
                turned.ok ? ExifThumbnailEdit::Replaced(jpeg, place, turned.data, size)
                          : QByteArray();
            if (!result.isEmpty())
                return result;
        }
        // Qualities drop step by step so that a smaller encoding can fit where a larger one did
        // not. A failed encode ends the loop, because a lower quality would not decode the
        // thumbnail any better.
        for (const int quality : {ReencodeQuality, 85, 70, 50}) {
            const JpegRotation turned = RotateReencoded(stored, quality, turn);
            if (!turned.ok)
                break;
            const QByteArray result = ExifThumbnailEdit::Replaced(jpeg, place, turned.data, size);
            if (!result.isEmpty())
                return result;
        }
    }
    // A thumbnail that cannot be turned must not show the picture the old way round.
    return ExifThumbnailEdit::Removed(jpeg, place);
}

QByteArray WithTurnedPixelSize(QByteArray jpeg, const QSize& turnedSize) {
    ExifPixelSizePlace place;
    // Swaps only when the recorded size differs from the turned one. Example: a recorded 4000 x
    // 3000 becomes 3000 x 4000; one that already reads 3000 x 4000 is left alone and not swapped
    // back.
    if (FindExifPixelSize(jpeg, &place) && QSize(int(place.width), int(place.height)) != turnedSize)
        ExifThumbnailEdit::SwapPixelSize(jpeg, place);
    return jpeg;
}

JpegRotation RotateLossless(const QByteArray& jpeg, QuarterTurn direction) {
    const JpegHeader header = ReadHeader(jpeg);
    if (!header.ok)
        return Refused(header.error);
    const QString noMemory =
        JpegMemory::Refusal(JpegMemory::LosslessTurnBytes(header.frame) + jpeg.size(), header.size);
    if (!noMemory.isEmpty())
        return Refused(noMemory);
    TurboHandle transformer(tjInitTransform());
    if (!transformer.get())
        return Refused(transformer.error());

    tjtransform turn{};
    // TJXOP_ROT90 turns clockwise and TJXOP_ROT270 counter-clockwise.
    turn.op = direction == QuarterTurn::Clockwise ? TJXOP_ROT90 : TJXOP_ROT270;
    // With this option tjTransform fails rather than turn a picture whose leading edge is not
    // whole blocks. RotateQuarter avoids that case by asking TurnsLosslessly first.
    turn.options = TJXOPT_PERFECT; // never leave unturned edge strips behind
    TurboBuffer out;
    // One transform is applied. Because of SafeFlags, any decoder warning also fails the call.
    if (tjTransform(transformer.get(), BytesOf(jpeg), static_cast<unsigned long>(jpeg.size()), 1,
                    &out.data, &out.size, &turn, SafeFlags) != 0)
        return Refused(transformer.error());

    JpegRotation result;
    result.ok = true;
    result.lossless = true;
    result.data = out.bytes();
    return result;
}

JpegRotation RotateReencoded(const QByteArray& jpeg, int quality, QuarterTurn turn) {
    const JpegHeader header = ReadHeader(jpeg);
    if (!header.ok)
        return Refused(header.error);
    const int width = header.size.width();
    const int height = header.size.height();

    int pixelFormat = TJPF_RGB;
    int bytesPerPixel = 3;
    // Grey decodes to one byte per pixel, CMYK and YCCK to four CMYK bytes, and every other
    // colorspace to three RGB bytes.
    if (header.colorspace == TJCS_GRAY) {
        pixelFormat = TJPF_GRAY;
        bytesPerPixel = 1;
    } else if (header.colorspace == TJCS_CMYK || header.colorspace == TJCS_YCCK) {
        pixelFormat = TJPF_CMYK;
        bytesPerPixel = 4;
    }

    const QString noMemory = JpegMemory::Refusal(
        JpegMemory::ReencodedTurnBytes(header.frame) + jpeg.size(), header.size);
    if (!noMemory.isEmpty())
        return Refused(noMemory);
    TurboHandle decoder(tjInitDecompress());
    TurboHandle encoder(tjInitCompress());
    if (!decoder.get() || !encoder.get())
        return Refused(decoder.get() ? encoder.error() : decoder.error());

    try {
        // Example: a 4000 x 3000 RGB picture needs 36,000,000 bytes here, and the turned copy
        // needs as much again. A failed allocation is caught below.
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(bytesPerPixel));
        if (tjDecompress2(decoder.get(), BytesOf(jpeg), static_cast<unsigned long>(jpeg.size()),
                          pixels.data(), width, 0, height, pixelFormat, SafeFlags) != 0)
            return Refused(decoder.error());
        const std::vector<unsigned char> turned =
            TurnPixels(pixels, width, height, bytesPerPixel, turn);
        // Frees the decoded pixels before encoding, which lowers the peak memory.
        pixels = {};

        TurboBuffer out;
        // Width and height are swapped because the turned picture is height pixels wide. A pitch
        // of 0 means rows are packed.
        if (tjCompress2(encoder.get(), turned.data(), height, 0, width, pixelFormat, &out.data,
                        &out.size, TurnedSubsampling(header.subsampling), quality,
                        TJFLAG_ACCURATEDCT) != 0)
            return Refused(encoder.error());

        JpegRotation result;
        // An empty result means the original's markers could not be carried over, so the whole
        // turn is refused.
        result.data = JpegMarkers::WithMetadataOf(out.bytes(), jpeg);
        if (result.data.isEmpty())
            return Refused(QStringLiteral("The picture's markers could not be read"));
        result.ok = true;
        return result;
    } catch (const std::bad_alloc&) {
        return Refused(QStringLiteral("Out of memory"));
    }
}

} // namespace JpegTransform
