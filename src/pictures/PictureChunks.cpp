#include "PictureChunks.h"

#include <QtEndian>
#include <cstring>

namespace PictureChunks {

namespace {

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype PngSignatureSize = 8;
constexpr qsizetype WebpHeaderSize = 12; // "RIFF", size, "WEBP"

const uchar* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const uchar*>(bytes.constData());
}

bool TypeIs(const Chunk& chunk, const char* type) {
    return chunk.type == QByteArray::fromRawData(type, 4);
}

// The colour description and EXIF chunks: unsafe to copy by the PNG rules when pixels
// change, but a turn keeps every pixel's value, so they still describe the picture.
bool KeptWithPixels(const Chunk& chunk) {
    for (const char* type : {"iCCP", "sRGB", "gAMA", "cHRM", "cICP", "eXIf"})
        if (TypeIs(chunk, type))
            return true;
    return false;
}

// Chunks of the original that the turned file takes over: the above, and every ancillary
// chunk marked safe to copy (lower-case first and last letter) except the resolution, which
// the rewritten file gives for the turned sides.
bool Carried(const Chunk& chunk) {
    if (KeptWithPixels(chunk))
        return true;
    const bool ancillary = chunk.type[0] >= 'a' && chunk.type[0] <= 'z';
    const bool safeToCopy = chunk.type[3] >= 'a' && chunk.type[3] <= 'z';
    return ancillary && safeToCopy && !TypeIs(chunk, "pHYs");
}

} // namespace

bool IsPng(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray::fromRawData(PngSignature, PngSignatureSize));
}

bool IsWebp(const QByteArray& bytes) {
    return bytes.size() >= WebpHeaderSize && bytes.startsWith("RIFF") &&
           std::memcmp(bytes.constData() + 8, "WEBP", 4) == 0;
}

bool IsTiff(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4));
}

bool WalkPng(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    if (!IsPng(bytes))
        return false;
    qsizetype at = PngSignatureSize;
    while (bytes.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(Bytes(bytes) + at);
        if (length > quint32(bytes.size() - at - 12))
            return false;
        Chunk chunk;
        chunk.type = bytes.mid(at + 4, 4);
        chunk.start = at;
        chunk.body = at + 8;
        chunk.bodySize = qsizetype(length);
        chunk.size = 12 + qsizetype(length);
        chunks->append(chunk);
        at += chunk.size;
        if (TypeIs(chunk, "IEND"))
            return true;
    }
    return false;
}

bool WalkWebp(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    if (!IsWebp(bytes))
        return false;
    const qint64 end = qint64(qFromLittleEndian<quint32>(Bytes(bytes) + 4)) + 8;
    if (end > bytes.size())
        return false;
    qsizetype at = WebpHeaderSize;
    while (end - at >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(Bytes(bytes) + at + 4);
        if (length > quint64(end - at - 8))
            return false;
        Chunk chunk;
        chunk.type = bytes.mid(at, 4);
        chunk.start = at;
        chunk.body = at + 8;
        chunk.bodySize = qsizetype(length);
        chunk.size = qMin<qint64>(8 + qint64(length) + (length & 1), end - at);
        chunks->append(chunk);
        at += chunk.size;
    }
    return at == end;
}

WebpCoding WebpCodingOf(const QByteArray& bytes) {
    QList<Chunk> chunks;
    if (!WalkWebp(bytes, &chunks))
        return WebpCoding::Damaged;
    bool lossy = false;
    bool lossless = false;
    for (const Chunk& chunk : chunks) {
        if (TypeIs(chunk, "ANIM") || TypeIs(chunk, "ANMF"))
            return WebpCoding::Animated;
        lossy = lossy || TypeIs(chunk, "VP8 ");
        lossless = lossless || TypeIs(chunk, "VP8L");
    }
    return lossless && !lossy ? WebpCoding::Lossless : WebpCoding::Lossy;
}

bool IsLosslessWebp(const QByteArray& bytes) {
    return WebpCodingOf(bytes) == WebpCoding::Lossless;
}

QByteArray ExifBlock(const QByteArray& bytes) {
    if (IsTiff(bytes))
        return bytes;
    QList<Chunk> chunks;
    const bool png = IsPng(bytes);
    // A cut-off file still gives the chunks in front of the cut.
    png ? WalkPng(bytes, &chunks) : WalkWebp(bytes, &chunks);
    for (const Chunk& chunk : chunks) {
        if (TypeIs(chunk, png ? "eXIf" : "EXIF")) {
            QByteArray block =
                QByteArray::fromRawData(bytes.constData() + chunk.body, chunk.bodySize);
            if (block.startsWith(QByteArray("Exif\0\0", 6)))
                block = QByteArray::fromRawData(block.constData() + 6, block.size() - 6);
            return block;
        }
    }
    return QByteArray();
}

QByteArray CarryPngMetadata(const QByteArray& original, const QByteArray& rewritten) {
    QList<Chunk> from;
    QList<Chunk> to;
    if (!WalkPng(original, &from) || !WalkPng(rewritten, &to) || to.isEmpty() ||
        !TypeIs(to.first(), "IHDR"))
        return QByteArray();
    QList<Chunk> carried;
    for (const Chunk& chunk : from)
        if (Carried(chunk))
            carried.append(chunk);
    QByteArray out = rewritten.left(to.first().start + to.first().size); // signature and IHDR
    // Right after IHDR suits every carried chunk: the colour chunks must come before PLTE
    // and IDAT, the others may stand anywhere.
    for (const Chunk& chunk : carried)
        out.append(original.constData() + chunk.start, chunk.size);
    for (qsizetype i = 1; i < to.size(); ++i) {
        const Chunk& chunk = to.at(i);
        bool replaced = false;
        for (const Chunk& kept : carried)
            replaced = replaced || kept.type == chunk.type;
        // Text and colour chunks the writer made from what it read give way to the originals.
        if (!replaced && !KeptWithPixels(chunk) && !TypeIs(chunk, "tEXt") &&
            !TypeIs(chunk, "zTXt") && !TypeIs(chunk, "iTXt"))
            out.append(rewritten.constData() + chunk.start, chunk.size);
    }
    return out;
}

} // namespace PictureChunks
