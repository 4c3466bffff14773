#pragma once

#include <QFile>
#include <QString>

// When the environment variable ORRISDECK_FRAME_LOG names a file, the player appends to it
// one line per frame drawn ("frame <seconds>") and one per slide begun ("slide <slot> due
// <seconds> at <seconds>"), so that a run can be checked for gaps and late slides.
class FrameLog {
public:
    FrameLog();
    bool enabled() const { return file_.isOpen(); }
    void frame(double seconds);
    void slide(int slot, double due, double at);
    void showEnded();

private:
    void write(const QByteArray& line);
    QFile file_;
};
