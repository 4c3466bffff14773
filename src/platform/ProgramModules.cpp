/*
 * Finds optional modules by file name in a list of folders, loads each at most once, and caches
 * the library and every symbol looked up, failures included. All state sits in one process-wide
 * Modules record guarded by its mutex. SetFolders replaces the folders and empties the cache, and
 * Resolve loads lazily under the same lock.
 */
#include "ProgramModules.h"

#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QtDebug>
#include <map>
#include <memory>

namespace {

// A symbol looked up in a module, or why it is not there.
struct Symbol {
    QFunctionPointer function = nullptr;
    QString failure;
};

// A module found and loaded, with the symbols looked up so far, or why it could not be
// loaded.
struct LoadedModule {
    std::unique_ptr<QLibrary> library;
    QString failure;
    std::map<QByteArray, Symbol> symbols;
};

// Holds the folders searched and, keyed by file name, every module tried since the folders were
// last set, whether it loaded or not.
struct Modules {
    QMutex mutex;
    QStringList folders;
    std::map<QString, LoadedModule> loaded;
};

Modules& State() {
    static Modules modules;
    return modules;
}

// The first folder holding a file of that name decides: if that file fails to load, later folders
// are not tried, and its loader error becomes the failure.
LoadedModule Open(const QStringList& folders, const QString& fileName) {
    LoadedModule module;
    for (const QString& folder : folders) {
        const QString path = Text::JoinPath(folder, fileName);
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(path);
        if (library->load())
            module.library = std::move(library);
        else
            module.failure = library->errorString();
        return module;
    }
    // Reached only when no folder has the file, giving for example "orrisdeck_exif.so not found in
    // /a, /b".
    module.failure = QStringLiteral("%1 not found in %2")
                         .arg(fileName, folders.isEmpty() ? QStringLiteral("no folder")
                                                          : folders.join(QStringLiteral(", ")));
    return module;
}

} // namespace

namespace ProgramModules {

QStringList Folders(const QString& programFolder, const QString& installedRelative) {
    // Cleaning the joined path collapses parts such as ".." in installedRelative.
    return {programFolder, QDir::cleanPath(Text::JoinPath(programFolder, installedRelative))};
}

void SetFolders(const QStringList& folders) {
    Modules& state = State();
    const QMutexLocker lock(&state.mutex);
    state.folders = folders;
    // Forgetting a module does not unload it (QLibrary's destructor leaves it in place):
    // what it made keeps working.
    state.loaded.clear();
}

QFunctionPointer Resolve(const ProgramModule& module, QString* reason) {
    const QString fileName = QLatin1String(module.fileName);
    const char* symbol = module.entry;
    const QString what = QLatin1String(module.what);
    Modules& state = State();
    const QMutexLocker lock(&state.mutex);
    auto loaded = state.loaded.find(fileName);
    if (loaded == state.loaded.end()) {
        // The result is cached even on failure, so the warning below is written once per file, and
        // later calls return the stored failure without touching the disk.
        loaded = state.loaded.emplace(fileName, Open(state.folders, fileName)).first;
        if (!loaded->second.library)
            qWarning().noquote() << what << "cannot be loaded:" << loaded->second.failure;
    }
    LoadedModule& library = loaded->second;
    if (!library.library) {
        if (reason)
            *reason = library.failure;
        return nullptr;
    }
    const QByteArray name(symbol);
    auto known = library.symbols.find(name);
    if (known == library.symbols.end()) {
        Symbol looked{library.library->resolve(symbol), QString()};
        if (!looked.function) {
            // QLibrary gives no reason for a missing symbol.
            looked.failure = QStringLiteral("%1 has no entry point %2")
                                 .arg(library.library->fileName(), QLatin1String(symbol));
            qWarning().noquote() << what << "cannot be loaded:" << looked.failure;
        }
        // Missing symbols are cached too, so each missing entry point is logged once.
        known = library.symbols.emplace(name, looked).first;
    }
    // On success the stored failure is empty, so reason is cleared rather than left as it was.
    if (reason)
        *reason = known->second.failure;
    return known->second.function;
}

} // namespace ProgramModules
