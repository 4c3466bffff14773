#include "SlideshowListing.h"

#include "SlideshowNames.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString Extension = QStringLiteral(".ssh");

// A name the program can open again under the text it shows. A file name whose bytes
// are not valid UTF-8 decodes with replacement characters and no longer leads back to
// the file, so the file is checked under the decoded name.
bool Usable(const QString& name, const QString& file) {
    return !name.trimmed().isEmpty() && !SlideshowNames::IsUnsafe(name) && QFileInfo(file).isFile();
}

} // namespace

bool SlideshowEntryLess(const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

SlideshowListing ListSlideshows(const QString& folder) {
    SlideshowListing listing;
    if (folder.isEmpty())
        return listing;
    const QDir dir(folder);
    if (!dir.exists())
        return listing;
    if (!QFileInfo(folder).isReadable()) {
        listing.unreadable = true;
        return listing;
    }

    for (const QString& file : dir.entryList(QDir::Files | QDir::Readable)) {
        if (!Text::EndsWithNoCase(file, Extension))
            continue;
        const QString name = file.chopped(Extension.size());
        if (!SlideshowNames::IsExportName(name) && Usable(name, dir.filePath(file)))
            listing.entries << name;
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (Usable(sub, dir.filePath(sub + QLatin1Char('/') + sub + Extension)))
            listing.entries << SlideshowNames::ListEntry(sub, true);
    }
    std::sort(listing.entries.begin(), listing.entries.end(), SlideshowEntryLess);
    return listing;
}
