/*
 * Maps file extensions to video formats and lists the GStreamer elements each format's pipeline
 * needs.
 */
#include "VideoFormat.h"

// On false, *format is left unchanged.
bool VideoFormatOfFile(const QString& path, VideoFormat* format) {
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

QStringList VideoElements(VideoFormat format) {
    // Both formats need these; each adds its own encoders and muxer.
    QStringList common{QStringLiteral("appsrc"), QStringLiteral("audioconvert"),
                       QStringLiteral("filesink")};
    if (format == VideoFormat::Mp4)
        return common + QStringList{QStringLiteral("x264enc"), QStringLiteral("avenc_aac"),
                                    QStringLiteral("mp4mux")};
    // Any format other than Mp4 gets the WebM elements.
    return common + QStringList{QStringLiteral("vp9enc"), QStringLiteral("opusenc"),
                                QStringLiteral("webmmux")};
}
