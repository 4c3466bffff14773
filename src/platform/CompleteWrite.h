#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writes whole buffers to a file and says why when the system refuses. A write that the
// system cuts short (a full disk, a quota, a file-size limit) is followed by another for
// the rest, which then fails with the system's reason. Bytes that a buffered device still
// holds are flushed and checked before the write counts as done: a file is complete on
// disk only when Write returned true. Devices whose commit does not check its own final
// flush (QSaveFile) are opened with QIODevice::Unbuffered, so nothing waits in a buffer.
namespace CompleteWrite {

bool Write(QFileDevice& file, const char* data, qint64 size);
bool Write(QFileDevice& file, const QByteArray& data);

// After a failed Write: the system's reason ("No space left on device", "File too large"),
// or a plain description where the device recorded none.
QString Reason(const QFileDevice& file);

} // namespace CompleteWrite
