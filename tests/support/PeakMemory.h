#pragma once

#include <QByteArray>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

// The process's resident memory and its peak, from /proc/self/status, in bytes. Writing 5
// to /proc/self/clear_refs starts a new peak from the current size, so a test can measure
// what one call took at its highest.
namespace PeakMemory {

inline qint64 StatusField(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    // Files under /proc report a size of 0: read them whole instead of up to their end.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak; returns the resident memory it starts from, or -1.
inline qint64 Reset() {
    const int clear = ::open("/proc/self/clear_refs", O_WRONLY);
    const bool reset = clear >= 0 && ::write(clear, "5", 1) == 1;
    if (clear >= 0)
        ::close(clear);
    return reset ? StatusField("VmRSS") : -1;
}

// The highest resident memory since the last Reset().
inline qint64 Peak() {
    return StatusField("VmHWM");
}

} // namespace PeakMemory
