/*
 * Swaps a newly built export folder in for the old one by two renames, using the hidden build_ and
 * previous_ folders beside the target. begin() first runs recover() to finish or undo an
 * interrupted swap, then creates build_. The caller then fills buildFolder() and calls commit().
 * If commit never succeeds, the destructor deletes build_.
 */
#include "ExportSwap.h"

#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// error may be null; the recovery steps pass nullptr and ignore the result.
bool Rename(const QString& from, const QString& to, QString* error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot rename %1 to %2: %3")
                     .arg(Text::ElidedName(from), Text::ElidedName(to),
                          QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Removes a file or a folder with all it holds; nothing happens when path is absent.
void RemoveAll(const QString& path) {
    const QFileInfo info(path);
    // A symbolic link to a folder is removed as a link and never followed. A dangling link, which
    // exists() misses, is still removed.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

} // namespace

ExportSwap::ExportSwap(const QString& slideshowFolder, const QString& name)
    : target_(Text::JoinPath(slideshowFolder, name)),
      build_(Text::JoinPath(slideshowFolder, QStringLiteral(".%1.export-new").arg(name))),
      previous_(Text::JoinPath(slideshowFolder, QStringLiteral(".%1.export-old").arg(name))) {}

ExportSwap::~ExportSwap() {
    if (!committed_)
        RemoveAll(build_);
}

void ExportSwap::recover() {
    if (QFileInfo::exists(previous_)) {
        if (!QFileInfo::exists(target_)) {
            // Killed between the two renames: the earlier export goes back in place.
            Rename(previous_, target_, nullptr);
        } else {
            // Killed after the swap: finish it.
            moveOverExtras();
            RemoveAll(previous_);
        }
    }
    RemoveAll(build_);
}

bool ExportSwap::begin(QString* error) {
    recover();
    if (QDir().mkdir(build_))
        return true;
    *error = QStringLiteral("cannot create the folder %1").arg(Text::ElidedName(build_));
    return false;
}

void ExportSwap::moveOverExtras() {
    const QDir old(previous_);
    const QDir current(target_);
    for (const QString& entry :
         old.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // An entry moves only when the new folder has nothing by that name, not even a dangling
        // link, so what the new export wrote always stays.
        if (!QFileInfo::exists(current.filePath(entry)) &&
            !QFileInfo(current.filePath(entry)).isSymLink())
            Rename(old.filePath(entry), current.filePath(entry), nullptr);
    }
}

bool ExportSwap::commit(QString* error) {
    const QFileInfo target(target_);
    // A dangling link at the target counts as an earlier export and is then refused as not a
    // folder, rather than renamed away.
    const bool hadExport = target.exists() || target.isSymLink();
    if (hadExport && !target.isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(Text::ElidedName(target_));
        return false;
    }
    if (hadExport && !Rename(target_, previous_, error))
        return false;
    if (!Rename(build_, target_, error)) {
        if (hadExport)
            Rename(previous_, target_, nullptr);
        return false;
    }
    // Set as soon as build_ has become target_, so the destructor leaves the new export alone.
    committed_ = true;
    if (hadExport) {
        moveOverExtras();
        RemoveAll(previous_);
    }
    return true;
}
