#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// A video clip's still for its strip cell: the frame the clip decoder takes for thumbnails
// (upright, as the container's rotation says) and the clip's length. The decoder lives in a
// module that the pictures do not reach themselves: the program hands them a maker.
struct ClipStill {
    QImage frame;        // null when the clip cannot be played
    double length = 0.0; // seconds; 0 when the container does not say
    QSize size;          // the clip's upright size in pixels
    QString error;       // why the clip cannot be played, as a sentence; "" when it can
};

// Makes the still of the clip at path, no larger than bound. Blocks while the clip decodes:
// called on the thumbnail workers, never on the window's thread.
using ClipStillMaker = std::function<ClipStill(const QString& path, QSize bound)>;
