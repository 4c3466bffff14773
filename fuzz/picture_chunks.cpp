// The chunk walks of PNG and WebP files, the EXIF block found in them (and in TIFF files),
// the Orientation read from it, and the PNG metadata carried over by a lossless turn.
#include "FuzzCheck.h"
#include "pictures/PictureChunks.h"
#include "pictures/PictureOrientation.h"

#include <cstddef>
#include <cstdint>

namespace {

using PictureChunks::Chunk;

// The chunks lie one after the other from start, each inside the data, its body inside it.
void CheckChunks(const QByteArray& bytes, const QList<Chunk>& chunks, qsizetype start) {
    qsizetype at = start;
    for (const Chunk& chunk : chunks) {
        FUZZ_CHECK(chunk.start == at && chunk.type.size() == 4);
        FUZZ_CHECK(chunk.body > chunk.start && chunk.bodySize >= 0);
        FUZZ_CHECK(chunk.body + chunk.bodySize <= chunk.start + chunk.size);
        FUZZ_CHECK(chunk.start + chunk.size <= bytes.size());
        at += chunk.size;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<Chunk> chunks;
    const bool png = PictureChunks::WalkPng(bytes, &chunks);
    CheckChunks(bytes, chunks, 8);
    FUZZ_CHECK(!png || chunks.last().type == "IEND");
    if (png) {
        // The file's metadata carried onto itself gives a file that walks too.
        const QByteArray carried = PictureChunks::CarryPngMetadata(bytes, bytes);
        QList<Chunk> again;
        FUZZ_CHECK(carried.isEmpty() || PictureChunks::WalkPng(carried, &again));
    }
    const bool webp = PictureChunks::WalkWebp(bytes, &chunks);
    CheckChunks(bytes, chunks, 12);
    FUZZ_CHECK(!PictureChunks::IsLosslessWebp(bytes) || webp);
    // A file that walks whole has no size claiming more than it holds (TIFF offsets are
    // checked too).
    const QString refusal = PictureChunks::SizeRefusal(bytes);
    FUZZ_CHECK(!(png || webp) || refusal.isEmpty());

    // The EXIF block is a part of the data.
    const QByteArray block = PictureChunks::ExifBlock(bytes);
    FUZZ_CHECK(block.isEmpty() ||
               (block.constData() >= bytes.constData() &&
                block.constData() + block.size() <= bytes.constData() + bytes.size()));
    const int orientation = PictureOrientation::FromBytes(bytes);
    FUZZ_CHECK(orientation >= 1 && orientation <= 8);
    return 0;
}
