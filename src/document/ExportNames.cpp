/*
 * Gives each source file one name in the export folder and keeps all names handed out distinct
 * without regard to case. Sources are keyed by file identity, so one file reached by two paths
 * maps to one entry in bySource_, while taken_ holds every name claimed in lower case.
 */
#include "ExportNames.h"

#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

ExportNames::ExportNames(const QString& exportFolder) : folder_(exportFolder) {}

QString ExportNames::keyOf(const QString& source) {
    const QFileInfo info(source);
    // canonicalFilePath is empty for a file that does not exist, so the key then falls back to the
    // cleaned absolute path.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool ExportNames::isTaken(const QString& name) const {
    return taken_.contains(name.toLower());
}

void ExportNames::take(const QString& key, const QString& name) {
    bySource_.insert(key, name);
    taken_.insert(name.toLower());
}

void ExportNames::reserve(const QString& name) {
    taken_.insert(name.toLower());
}

void ExportNames::keepResident(const QString& source) {
    const QString key = keyOf(source);
    if (bySource_.contains(key))
        return;
    const QString name = Text::FileNameOf(source);
    const QString inFolder = QFileInfo(Text::JoinPath(folder_, name)).canonicalFilePath();
    // A file keeps its own name only when that name in the folder resolves to the same file;
    // another file of that name is left to nameFor to number.
    if (!inFolder.isEmpty() && inFolder == key && !isTaken(name))
        take(key, name);
}

QString ExportNames::nameFor(const QString& source) {
    const QString key = keyOf(source);
    const auto known = bySource_.constFind(key);
    if (known != bySource_.constEnd())
        return known.value();
    const QString name = Text::FileNameOf(source);
    QString candidate = name;
    if (isTaken(candidate)) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // With dot > 0, a leading dot stays in the base: "beach.jpg" becomes "beach (2).jpg", then
        // "beach (3).jpg", and ".hidden" becomes ".hidden (2)".
        const QString base = dot > 0 ? name.left(dot) : name;
        const QString suffix = dot > 0 ? name.mid(dot) : QString();
        int n = 2;
        do {
            candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n++).arg(suffix);
        } while (isTaken(candidate));
    }
    take(key, candidate);
    return candidate;
}
