#pragma once

#include <QFile>
#include <QString>

// When the environment variable ORRISDECK_FRAME_LOG names a file, the player appends to it
// one line per frame drawn ("frame <seconds>") and one per slide begun ("slide <slot> due
// <seconds> at <seconds>") and a line "still <seconds>" when nothing moves any more, so that a run
// can be checked for gaps and late slides.
class FrameLog {
public:
    FrameLog();
    bool enabled() const { return file_.isOpen(); }
    void frame(double seconds);
    void slide(int slot, double due, double at);
    // Nothing moves from here on until the next slide or command ("still <seconds>").
    void still(double seconds);
    void showEnded();

private:
    void write(const QByteArray& line);
    QFile file_;
    bool flushNextFrame_ = false;
};
