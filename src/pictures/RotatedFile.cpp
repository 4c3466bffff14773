/*
 * Writes picture bytes to disk for a rotation. WriteTemporary puts data at a path, deleting what
 * was there and removing a partial file. ReplacePicture resolves the picture's real path and
 * refuses a missing or read-only one. It then writes a hidden temporary file beside it with the
 * picture's mode and, where allowed, its owner, syncs it and renames it over the picture. Failures
 * return false with a reason in *error, so error must not be null.
 */
#include "RotatedFile.h"

#include "platform/CompleteWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace RotatedFile {

namespace {

QString SystemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool WriteTemporary(const QString& path, const QByteArray& data, QString* error) {
    QFile::remove(path); // also a link of that name, never the file it points to
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    if (!CompleteWrite::Write(file, data)) {
        *error = CompleteWrite::Reason(file);
        file.close();
        QFile::remove(path);
        return false;
    }
    file.close();
    // Closing flushes buffered data, so a full disk may show up only here.
    if (file.error() != QFileDevice::NoError) {
        *error = CompleteWrite::Reason(file);
        QFile::remove(path);
        return false;
    }
    return true;
}

bool IsReadOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::access(name.constData(), W_OK) != 0;
}

bool ReplacePicture(const QString& path, const QByteArray& data, QString* error) {
    // Empty when the file does not exist; a symbolic link resolves to its final target, so the
    // rename replaces that file.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        *error = SystemError(ENOENT);
        return false;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(target).constData(), &info) != 0) {
        *error = SystemError(errno);
        return false;
    }
    if (IsReadOnly(target)) {
        *error = SystemError(EACCES);
        return false;
    }

    // The same folder as the target keeps the rename on one file system, where it replaces the
    // picture in one step.
    QTemporaryFile neighbour(QFileInfo(target).absolutePath() +
                             QStringLiteral("/.rotating-XXXXXX"));
    if (!neighbour.open()) {
        *error = neighbour.errorString();
        return false;
    }
    // The temporary file deletes itself on each early return below, leaving the picture untouched.
    if (!CompleteWrite::Write(neighbour, data)) {
        *error = CompleteWrite::Reason(neighbour);
        return false;
    }
    // The new file takes over the picture's owner where we may set it (a user rotating
    // someone else's picture keeps the new file as his own) and always its permissions.
    const bool sameOwner = ::fchown(neighbour.handle(), info.st_uid, info.st_gid) == 0;
    Q_UNUSED(sameOwner);
    // The mask keeps the permission, setuid, setgid and sticky bits; fsync puts the data on disk
    // before the rename makes it the picture.
    if (::fchmod(neighbour.handle(), info.st_mode & 07777) != 0 ||
        ::fsync(neighbour.handle()) != 0) {
        *error = SystemError(errno);
        return false;
    }
    neighbour.close();
    if (neighbour.error() != QFileDevice::NoError) {
        *error = CompleteWrite::Reason(neighbour);
        return false;
    }
    if (std::rename(QFile::encodeName(neighbour.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        *error = SystemError(errno);
        return false;
    }
    neighbour.setAutoRemove(false); // it is the picture now
    return true;
}

} // namespace RotatedFile
