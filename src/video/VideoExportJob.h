#pragma once

#include "VideoExport.h"

#include <QObject>
#include <atomic>

class QThread;

// Runs one export on a thread of its own, so that the window keeps answering. The worker
// composes frames from its own copy of the slideshow and touches nothing else. The job
// reports progress and the result through queued signals and deletes itself once the
// worker has stopped (also after a cancel).
class VideoExportJob : public QObject {
    Q_OBJECT
public:
    VideoExportJob(VideoExportRequest request, FrameSourceFactory makeSource);
    ~VideoExportJob() override;

    void start();
    // Asks the worker to stop; the partial file is removed. finished() still follows.
    void cancel();
    // Cancels and waits up to msecs for the worker to clean up (at program exit).
    void cancelAndWait(int msecs);

signals:
    // done of total frames; total is 0 while the show is being planned.
    void progress(qint64 done, qint64 total, double secondsLeft);
    void finished(const VideoExportResult& result);

private:
    VideoExport export_;
    std::atomic<bool> cancel_{false};
    QThread* thread_ = nullptr;
};

Q_DECLARE_METATYPE(VideoExportResult)
