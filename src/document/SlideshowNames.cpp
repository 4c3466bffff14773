/*
 * Applies the naming rules of the slideshow list. It recognises unnamed and export entries, turns
 * list entries into storage names and back, and rejects names that would reach outside the
 * slideshows folder.
 */
#include "SlideshowNames.h"

#include "platform/Text.h"

#include <QDir>

namespace SlideshowNames {

bool IsUnnamed(const QString& name) {
    return name.isEmpty() || Text::SameText(name, SelectPrompt) ||
           Text::SameText(name, QStringLiteral("New slideshow"));
}

bool IsExportName(const QString& name) {
    return Text::EndsWithNoCase(name, QStringLiteral("(exp)"));
}

QString StorageName(const QString& listEntry) {
    // Six is the length of " (exp)". An entry ending in "(exp)" without the space also loses six
    // characters, and qMax turns a shorter entry into "".
    return IsExportName(listEntry) ? listEntry.left(qMax(0, listEntry.size() - 6)) : listEntry;
}

QString ListEntry(const QString& name, bool exported) {
    return exported ? name + ExportEnding : name;
}

bool IsUnsafe(const QString& name) {
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QStringLiteral("..")) || QDir::isAbsolutePath(name);
}

QString UnsafeNameMessage(const QString& name) {
    return QStringLiteral("The slideshow name \"%1\" cannot contain \"/\", \"\\\" or \"..\"")
        .arg(Text::ElidedName(name));
}

} // namespace SlideshowNames
