#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// Notices pictures shown in the strips that are deleted, replaced or changed on disk while
// the program runs (by a file manager, another program, a phone's sync), so that their
// cells are made again: a missing picture then shows the missing placeholder. Watches the
// folders of the pictures added, and compares each picture's size and time with those it
// had when added, a moment after its folder changed.
class PictureFileWatch : public QObject {
    Q_OBJECT
public:
    explicit PictureFileWatch(QObject* parent = nullptr);

    // Starts watching path as the file is now; a path already watched takes its new state.
    void add(const QString& path);
    // Compares every watched picture with its file now and reports those that changed.
    void checkNow();

signals:
    void pictureChanged(const QString& path);

private:
    void checkChangedFolders();
    static QByteArray Stamp(const QString& path);

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QHash<QString, QByteArray> stamps_;      // path -> the file's state when added
    QHash<QString, QSet<QString>> inFolder_; // folder -> the pictures watched in it
    QSet<QString> changedFolders_;
};
