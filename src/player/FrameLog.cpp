#include "FrameLog.h"

FrameLog::FrameLog() {
    const QString path = qEnvironmentVariable("ORRISDECK_FRAME_LOG");
    if (!path.isEmpty()) {
        file_.setFileName(path);
        if (!file_.open(QIODevice::Append | QIODevice::Text))
            file_.setFileName(QString());
    }
}

void FrameLog::write(const QByteArray& line) {
    if (file_.isOpen())
        file_.write(line);
}

void FrameLog::frame(double seconds) {
    write("frame " + QByteArray::number(seconds, 'f', 4) + '\n');
    // The frame drawn at rest is written through with its "still", so that a watcher
    // waiting for a slide to stand still sees both as soon as they happen.
    if (flushNextFrame_ && file_.isOpen())
        file_.flush();
    flushNextFrame_ = false;
}

void FrameLog::slide(int slot, double due, double at) {
    write("slide " + QByteArray::number(slot) + " due " + QByteArray::number(due, 'f', 4) + " at " +
          QByteArray::number(at, 'f', 4) + '\n');
    // Slides are few: written through at once so that a watcher sees them as they come.
    if (file_.isOpen())
        file_.flush();
}

void FrameLog::still(double seconds) {
    write("still " + QByteArray::number(seconds, 'f', 4) + '\n');
    flushNextFrame_ = true;
}

void FrameLog::showEnded() {
    write("end\n");
    if (file_.isOpen())
        file_.flush();
}
