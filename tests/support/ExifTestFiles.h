#pragma once

// Small picture files with EXIF data, written by exiv2 inside a test's temporary folder.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <string>
#include <utility>
#include <vector>

namespace ExifTestFiles {

// One EXIF entry to write: key ("Exif.Photo.FNumber"), value text ("28/10") and an
// optional TIFF type that overrides the tag's usual one (0 keeps it).
struct Entry {
    std::string key;
    std::string value;
    int type = 0;
};

// Property values as the reader delivers them: in the host's byte order.
inline QByteArray HostBytes32(std::initializer_list<qint32> values) {
    QByteArray bytes;
    for (qint32 value : values) {
        char raw[4];
        qToUnaligned(value, raw);
        bytes.append(raw, 4);
    }
    return bytes;
}

inline QByteArray HostBytes16(qint16 value) {
    char raw[2];
    qToUnaligned(value, raw);
    return QByteArray(raw, 2);
}

// A plain JPEG of the given size without metadata.
inline bool WriteJpeg(const QString& path, int width = 16, int height = 8) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(path, "JPG");
}

inline bool WriteExif(const QString& path, const std::vector<Entry>& entries) {
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData data = image->exifData();
        for (const Entry& entry : entries) {
            if (entry.type == 0) {
                data[entry.key] = entry.value;
            } else {
                auto value = Exiv2::Value::create(Exiv2::TypeId(entry.type));
                value->read(entry.value);
                data[entry.key] = *value;
            }
        }
        image->setExifData(data);
        image->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A JPEG carrying the given EXIF entries.
inline bool WriteJpegWithExif(const QString& path, const std::vector<Entry>& entries) {
    return WriteJpeg(path) && WriteExif(path, entries);
}

// Points the value offset of the IFD entry with this tag and TIFF type far past the end of
// the file, as a damaged file does. The file is little-endian, as exiv2 writes new EXIF data.
inline bool PointTagPastEnd(const QString& path, quint16 tag, quint16 type) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const char entryStart[4] = {char(tag & 0xFF), char(tag >> 8), char(type & 0xFF),
                                char(type >> 8)};
    const int at = bytes.indexOf(QByteArray(entryStart, 4));
    if (at < 0)
        return false;
    // An IFD entry: tag (2), type (2), count (4), value or offset (4).
    const char farAway[4] = {'\x00', '\x00', '\x00', '\x7F'};
    bytes.replace(at + 8, 4, QByteArray(farAway, 4));
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Cuts the file to its first bytes.
inline bool Truncate(const QString& path, qint64 size) {
    return QFile::resize(path, size);
}

} // namespace ExifTestFiles
