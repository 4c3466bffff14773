#include "PropertyItems.h"

#include "platform/ProgramModules.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

// The EXIF reader lives in a module of its own, so that the program starts without
// loading exiv2; without the module, pictures have no items.
using ReadItems = void (*)(const QString* path, QList<PropertyItem>* items);

} // namespace

PropertyItems::PropertyItems(const QString& path) {
    // Only plain files: a folder or a named pipe would fail or block the read.
    if (!QFileInfo(path).isFile())
        return;
    const auto read = ProgramModules::Load<ReadItems>(ProgramModules::Exif);
    if (read)
        read(&path, &items_);
}

bool PropertyItems::has(quint16 tag) const {
    return item(tag).has_value();
}

std::optional<PropertyItem> PropertyItems::item(quint16 tag) const {
    for (const PropertyItem& candidate : items_) {
        if (candidate.tag == tag)
            return candidate;
    }
    return std::nullopt;
}

QSize PicturePixelSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return QSize(0, 0);
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QSize(0, 0);
    return size;
}
