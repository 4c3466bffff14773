#pragma once

#include "video/ClipReader.h"

#include <QSize>
#include <QString>
#include <memory>

// Opens the clip at path with GStreamer (uridecodebin ! videoflip video-direction=auto !
// videoscale ! videoconvert ! appsink), its frames no larger than bound, and decodes its
// first frame. nullptr with error set to a sentence saying why when it cannot be played.
std::unique_ptr<ClipReader> OpenClip(const QString& path, QSize bound, QString* error);

// The clip's frame at ClipThumbnailTime, with its info; a null image with error set when the
// clip cannot be played.
QImage ClipThumbnail(const QString& path, QSize bound, ClipInfo* info, QString* error);
