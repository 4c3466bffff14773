#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// Writing and copying that never leaves a half-written file: the new content goes to a
// neighbour that replaces the target only once it is complete. On failure the target
// is exactly as it was and error (when given) holds a description.
namespace AtomicFile {

bool Write(const QString& path, const QByteArray& data, QString* error);

// Writes several files; none is replaced unless every one was written in full.
bool WriteAll(const QVector<QPair<QString, QByteArray>>& files, QString* error);

bool Copy(const QString& from, const QString& to, QString* error);

// Both paths name the same existing file (compared by canonical path).
bool SameFile(const QString& a, const QString& b);

} // namespace AtomicFile
