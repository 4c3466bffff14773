#include "ProgramFiles.h"

#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFiles {

QString ResourceFolder(const QString& executableFolder, const QString& installedRelative) {
    const QString installed = QDir::cleanPath(Text::JoinPath(executableFolder, installedRelative));
    for (const QString& folder : {executableFolder, installed}) {
        if (QFileInfo(Text::JoinPath(folder, HelpFileName)).isFile())
            return folder;
    }
    return executableFolder;
}

} // namespace ProgramFiles
