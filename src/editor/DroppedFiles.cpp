/*
 * Sorts dropped URLs into pictures to add and refusal lines, then builds the message listing those
 * refusals.
 */
#include "DroppedFiles.h"

#include "pictures/PictureNames.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFileInfo>

namespace {

// The message lists this many refused items and counts the rest.
constexpr int ListedRefusals = 10;

} // namespace

QString DroppedFiles::refusalMessage() const {
    if (refused.isEmpty())
        return QString();
    // With 13 refused items, the message lists 10 of them and ends with "... and 3 more".
    QString text = refused.size() == 1
                       ? QStringLiteral("1 dropped item was not added to the slideshow:")
                       : QStringLiteral("%1 dropped items were not added to the slideshow:")
                             .arg(refused.size());
    for (int i = 0; i < refused.size() && i < ListedRefusals; ++i)
        text += QStringLiteral("\n") + refused.at(i);
    if (refused.size() > ListedRefusals)
        text += QStringLiteral("\n... and %1 more").arg(refused.size() - ListedRefusals);
    // The list of accepted formats is fixed text here and is not taken from IsSlideFile.
    text += QStringLiteral(
        "\n\nOnly picture files (JPEG, HEIC, AVIF, PNG, GIF, BMP, WebP, TIFF) and video clips "
        "(MP4, M4V, MOV, WebM, MKV, 3GP) can be added.");
    return text;
}

DroppedFiles SortDroppedFiles(const QList<QUrl>& urls) {
    DroppedFiles files;
    // Sized for the case where every URL is accepted.
    files.pictures.reserve(urls.size());
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            files.refused << QStringLiteral("%1 (not a local file)")
                                 .arg(Text::ElidedName(url.toDisplayString()));
            continue;
        }
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // Falls back to the whole path when it has no file name part, for example a path ending in
        // a separator.
        const QString name = Text::ElidedName(info.fileName().isEmpty() ? path : info.fileName());
        // Only the first reason that applies is recorded, checked in this order: folder, missing,
        // not a regular file, not a slide file. A folder is therefore never reported as "not a
        // picture".
        if (info.isDir())
            files.refused << QStringLiteral("%1 (a folder)").arg(name);
        else if (!info.exists())
            files.refused << QStringLiteral("%1 (not found)").arg(name);
        else if (!RegularFile::Refusal(path).isEmpty())
            files.refused << QStringLiteral("%1 (%2)").arg(name, RegularFile::NotAFileReason());
        else if (!IsSlideFile(path))
            files.refused << QStringLiteral("%1 (not a picture)").arg(name);
        else
            files.pictures << info.absoluteFilePath();
    }
    // Pictures keep the order they were dropped in, stored as absolute paths.
    return files;
}
