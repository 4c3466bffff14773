#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The chunk structure of PNG and WebP files, and the EXIF block that PNG, WebP and TIFF files
// carry. Every offset is checked against the data, which may be damaged or cut short.
namespace PictureChunks {

struct Chunk {
    QByteArray type;        // "IHDR", "eXIf", "VP8L", ...
    qsizetype start = 0;    // where the chunk starts (its length field or its type)
    qsizetype size = 0;     // the whole chunk: header, data, CRC or padding
    qsizetype body = 0;     // where its data starts
    qsizetype bodySize = 0; // how many data bytes
};

bool IsPng(const QByteArray& bytes);
bool IsWebp(const QByteArray& bytes);
bool IsTiff(const QByteArray& bytes);

// The chunks of a PNG file up to and including IEND. False when the file is not a PNG, a
// chunk runs past the end, or the file ends before IEND (a cut-off file); chunks then holds
// the whole chunks read so far.
bool WalkPng(const QByteArray& bytes, QList<Chunk>* chunks);

// The chunks of a WebP file (each padded to an even size). False when the file is not a
// WebP, a chunk runs past the end, or the file ends before the size its header gives.
bool WalkWebp(const QByteArray& bytes, QList<Chunk>* chunks);

// Why a PNG, WebP or TIFF file must not be handed to a reader: a chunk, a RIFF size or an
// offset that claims more than the file holds ("Damaged PNG: chunk longer than the file").
// Readers trust such sizes and allocate them before they read (a 117-byte PNG whose text
// chunk claims 2 GB makes the PNG library allocate 2 GB), so they are checked against the
// file first. "" when every size fits, and for every other type.
QString SizeRefusal(const QByteArray& bytes);

// How a WebP file holds its picture, from one walk of its chunks: damaged (it does not walk),
// an animation ("ANIM" or "ANMF" chunks), one picture coded with loss ("VP8 ") or without
// ("VP8L").
enum class WebpCoding { Damaged, Animated, Lossy, Lossless };
WebpCoding WebpCodingOf(const QByteArray& bytes);

// Whether a WebP file holds one picture coded without loss.
bool IsLosslessWebp(const QByteArray& bytes);

// The EXIF TIFF block (byte order mark first) of a PNG ("eXIf" chunk) or WebP ("EXIF" chunk,
// with or without the "Exif\0\0" some writers put in front), or the whole file for a TIFF;
// empty when there is none. The result shares bytes' data: it lives as long as bytes does.
QByteArray ExifBlock(const QByteArray& bytes);

// A PNG written again from turned pixels (rewritten) with the metadata of the original:
// its EXIF, colour description (iCCP, sRGB, gAMA, cHRM, cICP), texts and other chunks
// that may be copied whatever happens to the pixels. The ones the rewritten file has of
// those kinds are dropped; the pixel layout, palette, transparency and resolution stay as
// rewritten says. Empty when either file cannot be walked.
QByteArray CarryPngMetadata(const QByteArray& original, const QByteArray& rewritten);

} // namespace PictureChunks
