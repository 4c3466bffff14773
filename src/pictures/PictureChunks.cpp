#include "PictureChunks.h"

#include "jpeg/TiffReader.h"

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

// The bytes of one value of a TIFF field type; 0 for types this walk does not know.
qint64 TiffTypeSize(quint32 type) {
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1; // BYTE, ASCII, SBYTE, UNDEFINED
    case 3:
    case 8:
        return 2; // SHORT, SSHORT
    case 4:
    case 9:
    case 11:
    case 13:
        return 4; // LONG, SLONG, FLOAT, IFD
    case 5:
    case 10:
    case 12:
        return 8; // RATIONAL, SRATIONAL, DOUBLE
    default:
        return 0;
    }
}

// The index-th value of an offsets or byte counts field (SHORT or LONG), or -1.
qint64 TiffArrayValue(const TiffReader& tiff, qsizetype entry, quint32 index) {
    const quint32 type = tiff.type(entry);
    const qint64 size = TiffTypeSize(type);
    if (type != 3 && type != 4)
        return -1;
    const qint64 bytes = size * tiff.count(entry);
    const qint64 at = bytes <= 4 ? entry + 8 : qint64(tiff.u32(entry + 8));
    if (!tiff.has(at + size * index, size))
        return -1;
    return type == 3 ? tiff.u16(at + size * index) : tiff.u32(at + size * index);
}

QString TiffSizeRefusal(const QByteArray& bytes) {
    const QString pastTheEnd = QStringLiteral("Damaged TIFF: offset past the end of the file");
    const TiffReader tiff(Bytes(bytes), bytes.size());
    const TiffReader::Ifd first = tiff.ifd0();
    if (!first.ok())
        return pastTheEnd;
    const qsizetype link = first.entry(first.count);
    if (tiff.has(link, 4) && tiff.u32(link) != 0 && !tiff.has(tiff.u32(link), 2))
        return pastTheEnd;
    // Every value stored outside its entry lies in the file, and so does every strip or tile
    // the picture's offsets and byte counts describe.
    for (const TiffReader::Ifd& ifd : {first, tiff.ifd1()}) {
        for (qsizetype i = 0; ifd.ok() && i < ifd.count; ++i) {
            const qsizetype entry = ifd.entry(i);
            const qint64 size = TiffTypeSize(tiff.type(entry)) * tiff.count(entry);
            if (size > 4 && !tiff.has(tiff.u32(entry + 8), size))
                return pastTheEnd;
        }
        for (const auto& [offsetsTag, countsTag] :
             {std::pair<quint16, quint16>{273, 279}, std::pair<quint16, quint16>{324, 325}}) {
            const qsizetype offsets = tiff.find(ifd, offsetsTag);
            const qsizetype counts = tiff.find(ifd, countsTag);
            if (offsets < 0 || counts < 0)
                continue;
            const quint32 n = qMin(tiff.count(offsets), tiff.count(counts));
            for (quint32 k = 0; k < n; ++k) {
                const qint64 at = TiffArrayValue(tiff, offsets, k);
                const qint64 length = TiffArrayValue(tiff, counts, k);
                if (at < 0 || length < 0 || !tiff.has(at, length))
                    return pastTheEnd;
            }
        }
    }
    return QString();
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

namespace {

// How a walk of a file's chunks ended.
enum class WalkEnd {
    Complete,     // at its end chunk (PNG) or at the end its header gives (WebP)
    CutShort,     // the bytes end first
    ChunkTooLong, // a chunk claims more than the rest of the file
    RiffTooLong,  // a WebP header claims more than the file
};

WalkEnd WalkPngChunks(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    qsizetype at = PngSignatureSize;
    // A tail too short for a chunk's length and type claims nothing.
    while (bytes.size() - at >= 8) {
        const quint32 length = qFromBigEndian<quint32>(Bytes(bytes) + at);
        if (qint64(length) + 12 > qint64(bytes.size() - at))
            return WalkEnd::ChunkTooLong;
        Chunk chunk;
        chunk.type = bytes.mid(at + 4, 4);
        chunk.start = at;
        chunk.body = at + 8;
        chunk.bodySize = qsizetype(length);
        chunk.size = 12 + qsizetype(length);
        chunks->append(chunk);
        at += chunk.size;
        if (TypeIs(chunk, "IEND"))
            return WalkEnd::Complete;
    }
    return WalkEnd::CutShort;
}

WalkEnd WalkWebpChunks(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    const qint64 end = qint64(qFromLittleEndian<quint32>(Bytes(bytes) + 4)) + 8;
    if (end > bytes.size())
        return WalkEnd::RiffTooLong;
    qsizetype at = WebpHeaderSize;
    while (end - at >= 8) {
        const quint32 length = qFromLittleEndian<quint32>(Bytes(bytes) + at + 4);
        if (length > quint64(end - at - 8))
            return WalkEnd::ChunkTooLong;
        Chunk chunk;
        chunk.type = bytes.mid(at, 4);
        chunk.start = at;
        chunk.body = at + 8;
        chunk.bodySize = qsizetype(length);
        chunk.size = qMin<qint64>(8 + qint64(length) + (length & 1), end - at);
        chunks->append(chunk);
        at += chunk.size;
    }
    return at == end ? WalkEnd::Complete : WalkEnd::CutShort;
}

} // namespace

bool WalkPng(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    return IsPng(bytes) && WalkPngChunks(bytes, chunks) == WalkEnd::Complete;
}

bool WalkWebp(const QByteArray& bytes, QList<Chunk>* chunks) {
    chunks->clear();
    return IsWebp(bytes) && WalkWebpChunks(bytes, chunks) == WalkEnd::Complete;
}

QString SizeRefusal(const QByteArray& bytes) {
    QList<Chunk> chunks;
    const bool png = IsPng(bytes);
    if (png || IsWebp(bytes)) {
        const QString type = png ? QStringLiteral("PNG") : QStringLiteral("WebP");
        switch (png ? WalkPngChunks(bytes, &chunks) : WalkWebpChunks(bytes, &chunks)) {
        case WalkEnd::ChunkTooLong:
            return QStringLiteral("Damaged %1: chunk longer than the file").arg(type);
        case WalkEnd::RiffTooLong:
            return QStringLiteral("Damaged WebP: RIFF size larger than the file");
        case WalkEnd::Complete:
        case WalkEnd::CutShort:
            break;
        }
        return QString();
    }
    return IsTiff(bytes) ? TiffSizeRefusal(bytes) : QString();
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
