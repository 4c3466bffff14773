#pragma once

#include "video/VideoCodecs.h"

#include <QSize>
#include <QString>

typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;

// Writes frames and sound into a video file through an in-process GStreamer pipeline:
// H.264 + AAC in MP4, or VP9 + Opus in WebM.
class VideoEncoder final : public VideoWriter {
public:
    VideoEncoder(VideoFormat format, QSize size, int fps);
    ~VideoEncoder() override;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Builds the pipeline writing to path and starts it.
    bool open(const QString& path) override;
    bool pushFrame(const QImage& frame, qint64 index) override;
    bool repeatFrame(qint64 index) override;
    bool pushSound(const qint16* samples, qint64 first, qint64 count) override;
    qint64 soundDelayFrames() const override;
    bool finish() override;
    void abort() override;

    QString error() const override { return error_; }

private:
    bool checkBus();
    bool waitForRoom();
    // Takes the buffer.
    bool pushBuffer(GstElement* source, GstBuffer* buffer, quint64 pts, quint64 duration);

    VideoFormat format_;
    QSize size_;
    int fps_;
    GstElement* pipeline_ = nullptr;
    GstElement* video_ = nullptr;
    GstElement* sound_ = nullptr;
    QString error_;
    GstBuffer* lastFrame_ = nullptr; // the converted picture of the last frame pushed
};
