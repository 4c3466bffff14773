/*
 * Tracks pictures by their folder. add stores a stamp of the file and watches its folder. A folder
 * change queues the folder and restarts a single-shot timer. When the timer fires,
 * checkChangedFolders compares each picture in the queued folders with its stored stamp, and
 * stores and reports any that differ. checkNow runs the same check at once over every folder.
 */
#include "PictureFileWatch.h"

#include <QDateTime>
#include <QFileInfo>
#include <utility>

namespace {

// A copy or a sync writes a picture in several steps: the check waits for them to settle.
constexpr int SettleMs = 300;

} // namespace

PictureFileWatch::PictureFileWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        changedFolders_.insert(folder);
        // Restarting on every change means a burst of changes gives one check, 300 ms after the
        // last of them.
        settle_.start();
    });
    connect(&settle_, &QTimer::timeout, this, &PictureFileWatch::checkChangedFolders);
}

void PictureFileWatch::checkChangedFolders() {
    // Taking the set empties it, so a folder that changes while signals are being emitted waits
    // for the next round.
    const QSet<QString> folders = std::exchange(changedFolders_, {});
    for (const QString& folder : folders) {
        for (const QString& path : inFolder_.value(folder)) {
            const QByteArray now = Stamp(path);
            if (now != stamps_.value(path)) {
                stamps_.insert(path, now);
                emit pictureChanged(path);
            }
        }
    }
}

QByteArray PictureFileWatch::Stamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray("missing");
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
           QByteArray::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

void PictureFileWatch::add(const QString& path) {
    if (path.isEmpty())
        return;
    stamps_.insert(path, Stamp(path));
    const QString folder = QFileInfo(path).absolutePath();
    QSet<QString>& pictures = inFolder_[folder];
    // Only the first picture added in a folder adds the watch for that folder.
    if (pictures.isEmpty() && QFileInfo(folder).isDir())
        watcher_.addPath(folder);
    pictures.insert(path);
}

void PictureFileWatch::checkNow() {
    for (auto it = inFolder_.cbegin(); it != inFolder_.cend(); ++it)
        changedFolders_.insert(it.key());
    settle_.stop();
    checkChangedFolders();
}
