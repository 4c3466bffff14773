#pragma once

#include <QString>
#include <QStringList>

// The two kinds of video file the exporter writes: H.264 + AAC in MP4, VP9 + Opus in WebM.
enum class VideoFormat { Mp4, WebM };

// The format that a file name's extension (.mp4 or .webm, any case) asks for; false when
// it names neither.
bool VideoFormatOfFile(const QString& path, VideoFormat* format);

// The GStreamer elements that writing this format needs.
QStringList VideoElements(VideoFormat format);
