/*
 * Reads picture metadata through the optional EXIF module: the constructor has the module fill a
 * list once, and lookups then search that list. The pixel size comes from the image header through
 * Qt's reader.
 */
#include "PropertyItems.h"

#include "platform/ProgramModules.h"
#include "platform/RegularFile.h"

#include <QImageReader>

namespace {

// The EXIF reader lives in a module of its own, so that the program starts without
// loading exiv2; without the module, pictures have no items.
using ReadItems = void (*)(const QString* path, QList<PropertyItem>* items);
using CopyMetadata = bool (*)(const QByteArray* from, QByteArray* to, QString* error);

} // namespace

PropertyItems::PropertyItems(const QString& path) {
    // A pipe, device or kernel file is never handed to the reader module.
    if (!RegularFile::Refusal(path).isEmpty())
        return;
    const auto read = ProgramModules::Load<ReadItems>(ProgramModules::Exif);
    if (read)
        read(&path, &items_);
}

bool PropertyItems::has(quint16 tag) const {
    return item(tag).has_value();
}

std::optional<PropertyItem> PropertyItems::item(quint16 tag) const {
    // Returns the first match, so the order in which the module fills the list decides which item
    // wins.
    for (const PropertyItem& candidate : items_) {
        if (candidate.tag == tag)
            return candidate;
    }
    return std::nullopt;
}

QSize PicturePixelSize(const QString& path) {
    if (!RegularFile::Refusal(path).isEmpty())
        return QSize(0, 0);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize(0, 0);
    return size;
}

bool CopyPictureMetadata(const QByteArray& from, QByteArray& to, QString* error) {
    QString reason;
    const auto copy = ProgramModules::Load<CopyMetadata>(ProgramModules::ExifCopy, &reason);
    if (!copy) {
        *error = reason;
        return false;
    }
    // The module writes into a copy, so to changes only when the copy succeeds.
    QByteArray result = to;
    if (!copy(&from, &result, error))
        return false;
    to = result;
    return true;
}
