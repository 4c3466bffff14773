/*
 * Loops `file.write` until every byte has gone out, then flushes and checks the device's error
 * state, so that `Reason` can report the system's message.
 */
#include "CompleteWrite.h"

#include <QFileDevice>

namespace CompleteWrite {

bool Write(QFileDevice& file, const char* data, qint64 size) {
    qint64 written = 0;
    while (written < size) {
        const qint64 count = file.write(data + written, size - written);
        // A count of zero or less means the system took no more bytes. Returning here leaves the
        // device's error for `Reason` to read.
        if (count <= 0)
            return false;
        written += count;
    }
    return file.flush() && file.error() == QFileDevice::NoError;
}

bool Write(QFileDevice& file, const QByteArray& data) {
    return Write(file, data.constData(), data.size());
}

QString Reason(const QFileDevice& file) {
    return file.error() != QFileDevice::NoError
               ? file.errorString()
               : QStringLiteral("The file could not be written completely");
}

} // namespace CompleteWrite
