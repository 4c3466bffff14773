#pragma once

#include "FrameSource.h"
#include "VideoFormat.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// What to export and where.
struct VideoExportRequest {
    QString file; // the video file to write
    VideoFormat format = VideoFormat::Mp4;
    QSize size{1920, 1080};
    int fps = 30;
    QString soundFile; // "" for a show without sound
};

// How an export ended.
struct VideoExportResult {
    enum class Outcome { Complete, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString error;     // why it failed
    QStringList notes; // warnings and where the show ended early
    qint64 frames = 0; // frames written
    double seconds = 0.0;
};

// Exports a show: composes every frame of the show in turn, builds its sound track and
// encodes both. The file appears under its name only when complete; a cancelled or
// failed export leaves nothing behind. Runs to the end on the calling thread.
class VideoExport {
public:
    // done frames of total written, after elapsed seconds.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    VideoExport(VideoExportRequest request, FrameSourceFactory makeSource);

    VideoExportResult run(const std::atomic<bool>& cancel, const Progress& progress);

    // Number of frames of a show of the given length: frame i shows time i / fps.
    static qint64 FrameCount(double seconds, int fps);

private:
    VideoExportRequest request_;
    FrameSourceFactory makeSource_;
};
