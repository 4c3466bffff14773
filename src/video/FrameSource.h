#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// A change the show makes to its sound at a moment of the show: a slide whose sound
// position is a number seeks there and plays, "Off" fades out and stops, "Default"
// leaves the sound as it is.
struct TrackCue {
    enum Kind { Seek, Off, Default };
    double time = 0.0; // seconds from the start of the show
    Kind kind = Default;
    double position = 0.0; // seconds into the sound file, for Seek
};

// What an auto show shows, as a function of time: the exporter asks for the frame at
// each frame time in turn (never going back) and for the sound changes of the show.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Length of the show in seconds.
    virtual double duration() = 0;
    // Paints the show at time t (seconds) into frame, which has the export size.
    virtual void composeFrame(double t, QImage& frame) = 0;
    virtual QVector<TrackCue> soundCues() = 0;
    // Why the show ends where it does ("" when it plays to its last slide).
    virtual QString endReason() const = 0;
};

// Makes the frame source for an export of the given frame size. Called on the thread
// that encodes, so it must capture only values (its own copy of the slideshow).
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>(QSize size)>;
