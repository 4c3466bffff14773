/*
 * Writes files all-or-nothing through QSaveFile, which writes to a temporary file and renames it
 * over the target on commit. WriteAll opens and fills every file before it commits any, so a
 * failure while writing leaves every target untouched; a failure during the commits can leave the
 * earlier files already replaced. Copy streams a source into a save file whose permissions it
 * first limits to the source's, less the umask. On each failure, when error is given, it receives
 * a message naming the elided path.
 */
#include "AtomicFile.h"

#include "platform/CompleteWrite.h"
#include "platform/RegularFile.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace AtomicFile {

namespace {

bool WriteFully(QSaveFile& file, const char* data, qint64 size, QString* error) {
    if (CompleteWrite::Write(file, data, size))
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2")
                     .arg(Text::ElidedName(file.fileName()), CompleteWrite::Reason(file));
    // After cancelWriting, a later commit fails and the target keeps its old content.
    file.cancelWriting();
    return false;
}

bool Commit(QSaveFile& file, QString* error) {
    // commit() fails when writing was cancelled or the rename fails, and the target then keeps its
    // old content.
    if (file.commit())
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2")
                     .arg(Text::ElidedName(file.fileName()), file.errorString());
    return false;
}

// Unbuffered: QSaveFile::commit() flushes what a buffer still holds without checking, and
// would rename a file cut short by that flush over the target.
bool Open(QSaveFile& file, QString* error) {
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = QStringLiteral("cannot create %1: %2")
                     .arg(Text::ElidedName(file.fileName()), file.errorString());
    return false;
}

// The process's file mode creation mask, read without changing it (Linux gives it in
// /proc/self/status; elsewhere it is set and set back).
mode_t CurrentUmask() {
    // Reading /proc leaves the process-wide mask alone, so other threads never create files under
    // a temporary mask.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value after "Umask:" is octal: "0022" parses to 18.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    // Elsewhere, or when /proc gives no mask, the mask is set to 022 to read the old value, and
    // then set straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

bool Write(const QString& path, const QByteArray& data, QString* error) {
    // A single file is written as a one-entry WriteAll.
    return WriteAll({{path, data}}, error);
}

bool WriteAll(const QVector<QPair<QString, QByteArray>>& files, QString* error) {
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& [path, data] : files) {
        // unique_ptr keeps each QSaveFile at a fixed address while the vector grows; an early
        // return destroys the uncommitted files, and with them their temporary files.
        pending.push_back(std::make_unique<QSaveFile>(path));
        if (!Open(*pending.back(), error) ||
            !WriteFully(*pending.back(), data.constData(), data.size(), error))
            return false; // the files not committed are discarded
    }
    // Commits run only after every file was written, in the order given; a failed commit stops the
    // rest, while the files committed before it stay replaced.
    for (const auto& file : pending) {
        if (!Commit(*file, error))
            return false;
    }
    return true;
}

bool Copy(const QString& from, const QString& to, QString* error) {
    QFile source;
    QString reason;
    // A source that is not a regular file gets the reason appended to its name; any other failure
    // gets a "cannot read" message.
    if (!RegularFile::OpenForReading(source, from, &reason)) {
        if (error)
            *error = reason == RegularFile::NotAFileReason()
                         ? QStringLiteral("%1 %2").arg(Text::ElidedName(from), reason)
                         : QStringLiteral("cannot read %1: %2").arg(Text::ElidedName(from), reason);
        return false;
    }
    QSaveFile target(to);
    if (!Open(target, error))
        return false;
    // The copy is never readable by more people than the original.
    struct stat info {};
    // Example: a source with mode 0664 under umask 022 gives 0644; the 0777 mask drops setuid and
    // the other high bits.
    if (::fstat(source.handle(), &info) != 0 ||
        ::fchmod(target.handle(), info.st_mode & 0777 & ~CurrentUmask()) != 0) {
        if (error)
            *error = QStringLiteral("cannot set the permissions of %1: %2")
                         .arg(Text::ElidedName(to), QString::fromLocal8Bit(std::strerror(errno)));
        target.cancelWriting();
        return false;
    }
    QByteArray chunk;
    while (!source.atEnd()) {
        // The file is read 1 MiB at a time; an empty chunk with an error is a read failure, and an
        // empty chunk without one ends the loop.
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2")
                             .arg(Text::ElidedName(from), source.errorString());
            target.cancelWriting();
            return false;
        }
        if (chunk.isEmpty())
            break;
        // WriteFully cancels the save file itself when it fails.
        if (!WriteFully(target, chunk.constData(), chunk.size(), error))
            return false;
    }
    return Commit(target, error);
}

bool SameFile(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never count
    // as the same file; symbolic links resolve to their targets before the paths are compared.
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace AtomicFile
