#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QImage;
typedef struct _GstElement GstElement;
typedef struct _GstBuffer GstBuffer;

// The two kinds of video file the exporter writes.
enum class VideoFormat { Mp4, WebM };

// The format that a file name's extension (.mp4 or .webm, any case) asks for; false when
// it names neither.
bool VideoFormatOfFile(const QString& path, VideoFormat* format);

// Writes frames and sound into a video file through an in-process GStreamer pipeline:
// H.264 + AAC in MP4, or VP9 + Opus in WebM. Frames are QImage RGB32 of the set size,
// sound is 16-bit stereo at 48 kHz. push calls block while the encoder is behind, so
// memory stays bounded; use it off the user-interface thread.
class VideoEncoder {
public:
    VideoEncoder(VideoFormat format, QSize size, int fps);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The elements this format needs.
    static QStringList Elements(VideoFormat format);

    // Builds the pipeline writing to path and starts it; false with error() set otherwise.
    bool open(const QString& path);
    // Frame number index (shown from index / fps on).
    bool pushFrame(const QImage& frame, qint64 index);
    // Frame number index shows the same picture as the frame pushed before it.
    bool repeatFrame(qint64 index);
    // count stereo frames of sound starting at track frame first.
    bool pushSound(const qint16* samples, qint64 first, qint64 count);
    // Frames of sound by which the sound encoder starts late in the file: AAC's priming
    // frames, which MP4 players play before the sound proper. The exporter feeds the
    // sound this far ahead so it plays in step with the pictures.
    qint64 soundDelayFrames() const;
    // Ends both streams and waits until the file is complete.
    bool finish();
    // Stops at once; the file is left incomplete.
    void abort();

    QString error() const { return error_; }

private:
    bool checkBus();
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
