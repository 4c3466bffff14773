#pragma once

#include <QStringList>
#include <memory>

class SoundPlayer;

// The sound player over Qt Multimedia lives in a module of its own, loaded when the first
// sound file is opened, so that the program starts without loading the media libraries.
namespace SoundModule {

// The module's file name; in a build it sits beside the program.
inline constexpr char FileName[] = "orrisdeck_soundplayer.so";

// The folders searched, in order: the program's own, then the installed module folder
// (installedRelative is relative to the program's folder).
QStringList Folders(const QString& programFolder, const QString& installedRelative);

// A new sound player from the first of folders that holds a loadable module; none when
// there is none, the reason then written to the log.
std::unique_ptr<SoundPlayer> Create(const QStringList& folders);

} // namespace SoundModule
