#include "SoundModule.h"

#include "platform/SoundPlayer.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

namespace SoundModule {

QStringList Folders(const QString& programFolder, const QString& installedRelative) {
    return {programFolder, QDir::cleanPath(Text::JoinPath(programFolder, installedRelative))};
}

std::unique_ptr<SoundPlayer> Create(const QStringList& folders) {
    QString reason = QStringLiteral("not found in ") + folders.join(QStringLiteral(", "));
    for (const QString& folder : folders) {
        const QString path = Text::JoinPath(folder, QLatin1String(FileName));
        if (!QFileInfo(path).isFile())
            continue;
        // The module stays loaded for the rest of the run: the player's code lives there.
        QLibrary library(path);
        using Maker = SoundPlayer* (*)();
        if (auto make = reinterpret_cast<Maker>(library.resolve("OrrisdeckCreateSoundPlayer")))
            return std::unique_ptr<SoundPlayer>(make());
        reason = library.errorString();
        break;
    }
    qWarning().noquote() << "The sound player cannot be loaded:" << reason;
    return nullptr;
}

} // namespace SoundModule
