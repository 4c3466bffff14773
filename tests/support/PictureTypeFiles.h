#pragma once

// Small picture files of the types other than JPEG, made in memory for the tests.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <zlib.h>

namespace PictureTypeFiles {

// image written by Qt in format ("png", "bmp", "tiff", "webp"); quality as QImageWriter
// takes it (WebP codes without loss at 100).
inline QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// A PNG with a chunk of the given type and data put right after its IHDR chunk.
inline QByteArray WithPngChunk(const QByteArray& png, const char* type, const QByteArray& data) {
    constexpr qsizetype AfterHeader = 8 + 12 + 13; // signature, IHDR
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                                        uInt(chunk.size() - 4))),
                          crc.data());
    return png.left(AfterHeader) + chunk + crc + png.mid(AfterHeader);
}

// A little-endian TIFF block (an EXIF block without its "Exif\0\0" prefix) holding the
// entries (key, value), made by exiv2.
inline QByteArray TiffBlock(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Exiv2::ExifData exif;
    for (const auto& [key, value] : entries)
        exif[key] = value;
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// The bytes with EXIF entries (key, value) and an XMP title written by exiv2 (WebP, TIFF).
inline QByteArray WithExif(const QByteArray& bytes,
                           std::initializer_list<std::pair<const char*, const char*>> entries,
                           const char* xmpTitle = nullptr) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                           long(bytes.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    for (const auto& [key, value] : entries)
        exif[key] = value;
    image->setExifData(exif);
    if (xmpTitle) {
        Exiv2::XmpData xmp;
        xmp["Xmp.dc.title"] = xmpTitle;
        image->setXmpData(xmp);
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
    return QByteArray(reinterpret_cast<const char*>(data.pData_), data.size_);
}

// The value of an EXIF or XMP key in bytes as exiv2 reads it; "" when absent.
inline QString MetadataValue(const QByteArray& bytes, const char* key) {
    try {
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
        image->readMetadata();
        const std::string name(key);
        if (name.rfind("Xmp.", 0) == 0) {
            const auto found = image->xmpData().findKey(Exiv2::XmpKey(name));
            return found == image->xmpData().end() ? QString()
                                                   : QString::fromStdString(found->toString());
        }
        const auto found = image->exifData().findKey(Exiv2::ExifKey(name));
        return found == image->exifData().end() ? QString()
                                                : QString::fromStdString(found->toString());
    } catch (const std::exception&) {
        return QStringLiteral("unreadable");
    }
}

} // namespace PictureTypeFiles
