#pragma once

#include <QString>

// Where the program's own files (help file, the missing-picture placeholder, pointer image) are.
namespace ProgramFiles {

// The name of the help file.
inline const QString HelpFileName = QStringLiteral("Orrisdeck.HLP");

// The folder that holds the program's files: the executable's own folder in a build
// (the files are copied beside it), else the installed data folder reached by
// installedRelative from the executable's folder ("../share/orrisdeck"). When neither
// holds the help file, the executable's folder.
QString ResourceFolder(const QString& executableFolder, const QString& installedRelative);

// Makes the program look for its modules beside the executable (a build), then in the
// installed module folder. Call once the application object exists.
void FindModules();

} // namespace ProgramFiles
