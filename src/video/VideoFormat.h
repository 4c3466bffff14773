#pragma once

#include <QString>
#include <QStringList>

// Shared by the program and the video codec module, which is built on its own: header
// only, so that both compile the same rules.

// The two kinds of video file the exporter writes: H.264 + AAC in MP4, VP9 + Opus in WebM.
enum class VideoFormat { Mp4, WebM };

// The format that a file name's extension (.mp4 or .webm, any case) asks for; false when
// it names neither.
inline bool VideoFormatOfFile(const QString& path, VideoFormat* format) {
    if (path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive)) {
        *format = VideoFormat::Mp4;
        return true;
    }
    if (path.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive)) {
        *format = VideoFormat::WebM;
        return true;
    }
    return false;
}

// The GStreamer elements that writing this format needs.
inline QStringList VideoElements(VideoFormat format) {
    QStringList common{QStringLiteral("appsrc"), QStringLiteral("audioconvert"),
                       QStringLiteral("filesink")};
    if (format == VideoFormat::Mp4)
        return common + QStringList{QStringLiteral("x264enc"), QStringLiteral("avenc_aac"),
                                    QStringLiteral("mp4mux")};
    return common + QStringList{QStringLiteral("vp9enc"), QStringLiteral("opusenc"),
                                QStringLiteral("webmmux")};
}
