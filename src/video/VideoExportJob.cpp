/*
 * Runs a VideoExport on a QThread created in start, handing it the cancel flag and a progress
 * callback thinned by ExportPace. Both signals are emitted from that thread.
 */
#include "VideoExportJob.h"

#include "ExportPace.h"

#include <QThread>
#include <utility>

VideoExportJob::VideoExportJob(VideoExportRequest request, FrameSourceFactory makeSource)
    : export_(std::move(request), std::move(makeSource)) {
    qRegisterMetaType<VideoExportResult>();
}

VideoExportJob::~VideoExportJob() {
    cancelAndWait(-1);
}

void VideoExportJob::start() {
    thread_ = QThread::create([this] {
        ExportPace pace;
        // A total of 0 reports that the show is still being planned.
        emit progress(0, 0, -1.0);
        const VideoExportResult result = export_.run(cancel_, [&](qint64 done, qint64 total) {
            // About ten reports a second are plenty for a progress bar.
            if (pace.due(done, total, 100))
                emit progress(done, total, pace.secondsLeft(done, total));
        });
        emit finished(result);
    });
    thread_->setParent(this);
    // The job deletes itself once the thread ends, and the thread, parented to the job, goes with
    // it.
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    thread_->start();
}

void VideoExportJob::cancel() {
    cancel_ = true;
}

void VideoExportJob::cancelAndWait(int msecs) {
    cancel_ = true;
    // A negative msecs waits without limit, as the destructor does.
    if (thread_ && thread_->isRunning())
        thread_->wait(msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs));
}
