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
// A module under src/modules/: its file, looked for in the folders below, the entry point
// the program calls, and what it is called in the log.
struct ProgramModule {
    const char* fileName;
    const char* entry;
    const char* what;
};

namespace ProgramModules {

inline constexpr ProgramModule Exif{"orrisdeck_exif.so", "OrrisdeckReadPropertyItems",
                                    "The EXIF reader"};
inline constexpr ProgramModule ExifCopy{"orrisdeck_exif.so", "OrrisdeckCopyMetadata",
                                        "The EXIF writer"};
inline constexpr ProgramModule Sound{"orrisdeck_soundplayer.so", "OrrisdeckCreateSoundPlayer",
                                     "The sound player"};
inline constexpr ProgramModule VideoCodec{"orrisdeck_videocodec.so", "OrrisdeckVideoCodecs",
                                          "The video export module"};
inline constexpr ProgramModule Beats{"orrisdeck_beats.so", "OrrisdeckMakeBeatListener",
                                     "The beat finder"};

// The folders searched, in order: the program's own (a build puts the modules beside the
// program), then the installed module folder, installedRelative to the program's folder.
QStringList Folders(const QString& programFolder, const QString& installedRelative);

// Sets the folders searched; every module is looked for afresh in them. A module loaded
// before stays in memory, so what it made keeps working.
void SetFolders(const QStringList& folders);

// The module's entry point, loading the module on first use. When the module cannot be
// loaded or lacks the entry point, nullptr, with the reason in reason (when given). Each
// failure is also written to the log, once, as "<what> cannot be loaded: <reason>".
QFunctionPointer Resolve(const ProgramModule& module, QString* reason = nullptr);

// The same, as the entry point's function type.
template <typename Entry> Entry Load(const ProgramModule& module, QString* reason = nullptr) {
    return reinterpret_cast<Entry>(Resolve(module, reason));
}

} // namespace ProgramModules
