#include "AtomicFile.h"

#include "platform/CompleteWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace AtomicFile {

namespace {

bool WriteFully(QSaveFile& file, const char* data, qint64 size, QString* error) {
    if (CompleteWrite::Write(file, data, size))
        return true;
    if (error)
        *error =
            QStringLiteral("cannot write %1: %2").arg(file.fileName(), CompleteWrite::Reason(file));
    file.cancelWriting();
    return false;
}

bool Commit(QSaveFile& file, QString* error) {
    if (file.commit())
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

// Unbuffered: QSaveFile::commit() flushes what a buffer still holds without checking, and
// would rename a file cut short by that flush over the target.
bool Open(QSaveFile& file, QString* error) {
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = QStringLiteral("cannot create %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

} // namespace

bool Write(const QString& path, const QByteArray& data, QString* error) {
    return WriteAll({{path, data}}, error);
}

bool WriteAll(const QVector<QPair<QString, QByteArray>>& files, QString* error) {
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& [path, data] : files) {
        pending.push_back(std::make_unique<QSaveFile>(path));
        if (!Open(*pending.back(), error) ||
            !WriteFully(*pending.back(), data.constData(), data.size(), error))
            return false; // the files not committed are discarded
    }
    for (const auto& file : pending) {
        if (!Commit(*file, error))
            return false;
    }
    return true;
}

bool Copy(const QString& from, const QString& to, QString* error) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(from, source.errorString());
        return false;
    }
    QSaveFile target(to);
    if (!Open(target, error))
        return false;
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("cannot read %1: %2").arg(from, source.errorString());
            target.cancelWriting();
            return false;
        }
        if (chunk.isEmpty())
            break;
        if (!WriteFully(target, chunk.constData(), chunk.size(), error))
            return false;
    }
    return Commit(target, error);
}

bool SameFile(const QString& a, const QString& b) {
    const QString first = QFileInfo(a).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(b).canonicalFilePath();
}

} // namespace AtomicFile
