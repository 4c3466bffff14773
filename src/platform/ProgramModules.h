#pragma once

#include <QString>
#include <QStringList>

// Parts of the program that need large libraries (the media framework, the EXIF reader,
// the video encoder) live in modules of their own, loaded the first time they are used,
// so that the program starts without loading those libraries.
//
// The folders searched are set once at start. Each module is loaded once and stays
// loaded for the rest of the run, since the objects it made keep using its code. Every
// call is safe from any thread.
namespace ProgramModules {

// The folders searched, in order: the program's own (a build puts the modules beside the
// program), then the installed module folder, installedRelative to the program's folder.
QStringList Folders(const QString& programFolder, const QString& installedRelative);

// Sets the folders searched; every module is looked for afresh in them. A module loaded
// before stays in memory, so what it made keeps working.
void SetFolders(const QStringList& folders);

// The address of symbol in the module fileName, loading the module on first use. When the
// module cannot be loaded or lacks the symbol, nullptr, with the reason in reason (when
// given). Each failure is also written to the log, once, as "<what> cannot be loaded:
// <reason>".
QFunctionPointer Resolve(const QString& fileName, const char* symbol, const QString& what,
                         QString* reason = nullptr);

} // namespace ProgramModules
