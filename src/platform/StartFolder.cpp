/*
 * Returns the stored folder while it is still a folder, else the user's standard folder of that
 * kind, else home.
 */
#include "StartFolder.h"

#include <QDir>
#include <QFileInfo>

QString StartFolder(const QString& stored, QStandardPaths::StandardLocation kind) {
    if (!stored.trimmed().isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString own = QStandardPaths::writableLocation(kind);
    if (!own.isEmpty() && QFileInfo(own).isDir())
        return own;
    return QDir::homePath();
}
