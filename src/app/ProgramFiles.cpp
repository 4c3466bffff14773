/*
 * Finds where the program's files lie: beside the executable, or in the installed folder given
 * relative to it.
 */
#include "ProgramFiles.h"

#include "platform/ProgramModules.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFiles {

QString ResourceFolder(const QString& executableFolder, const QString& installedRelative) {
    const QString installed = QDir::cleanPath(Text::JoinPath(executableFolder, installedRelative));
    // The executable's folder is tried first, so a help file beside it wins. When neither folder
    // holds the help file, the executable's folder is returned anyway.
    for (const QString& folder : {executableFolder, installed}) {
        if (QFileInfo(Text::JoinPath(folder, HelpFileName)).isFile())
            return folder;
    }
    return executableFolder;
}

void FindModules() {
    // Module folders come from the application's own directory and the relative path fixed at
    // build time.
    ProgramModules::SetFolders(ProgramModules::Folders(
        QCoreApplication::applicationDirPath(), QStringLiteral(ORRISDECK_INSTALLED_MODULES)));
}

} // namespace ProgramFiles
