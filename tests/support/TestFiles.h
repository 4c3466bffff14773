#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers for tests that write their own fixtures.

// Writes bytes to path, replacing it; true only when every byte was written.
inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes of the file at path; empty when it cannot be read.
inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
