#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <optional>

// One EXIF or TIFF property item as a picture file carries it.
struct PropertyItem {
    quint16 tag = 0;
    quint16 type = 0;   // TIFF field type: 1 byte, 2 ASCII, 3 short, 4 long, 5 rational,
                        // 7 undefined, 9 signed long, 10 signed rational (others pass through)
    quint32 length = 0; // bytes in value
    QByteArray value;   // raw bytes in host byte order
};

// The property items of a picture's main image (IFD0) and its Exif IFD, read once from the
// file. A file that is missing, unreadable, not a picture or without metadata has no items,
// and so has every file when the EXIF reader module cannot be loaded (the reason is then
// logged once); reading never throws and never writes to the file.
class PropertyItems {
public:
    explicit PropertyItems(const QString& path);

    // Whether the picture has the item with this tag number (IFD0 wins over the Exif IFD).
    bool has(quint16 tag) const;
    std::optional<PropertyItem> item(quint16 tag) const;

    int count() const { return items_.size(); }

private:
    QList<PropertyItem> items_;
};

// The picture's width and height from its header alone; 0 x 0 when the file is missing or
// not a picture that can be decoded.
QSize PicturePixelSize(const QString& path);

// Copies the EXIF, XMP and ICC profile of the WebP or TIFF file held in from into to, the
// same picture written again. Returns false with the reason in error when the EXIF module
// cannot be loaded or the copy fails; to is then left as it was.
bool CopyPictureMetadata(const QByteArray& from, QByteArray& to, QString* error);
