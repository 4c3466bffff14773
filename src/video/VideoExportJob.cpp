#include "VideoExportJob.h"

#include <QThread>
#include <utility>

VideoExportJob::VideoExportJob(VideoExportRequest request, FrameSourceFactory makeSource)
    : export_(std::move(request), std::move(makeSource)) {
    qRegisterMetaType<VideoExportResult>();
}

VideoExportJob::~VideoExportJob() {
    cancelAndWait(-1);
}

double VideoExportJob::SecondsLeft(qint64 done, qint64 total, double elapsed) {
    if (done <= 0 || total <= 0 || elapsed <= 0.0)
        return -1.0;
    return elapsed / double(done) * double(total - done);
}

void VideoExportJob::start() {
    thread_ = QThread::create([this] {
        QElapsedTimer clock;
        clock.start();
        qint64 lastReport = -1000;
        emit progress(0, 0, -1.0);
        const VideoExportResult result = export_.run(cancel_, [&](qint64 done, qint64 total) {
            // About ten reports a second are plenty for a progress bar.
            if (clock.elapsed() - lastReport < 100 && done < total)
                return;
            lastReport = clock.elapsed();
            emit progress(done, total, SecondsLeft(done, total, clock.elapsed() / 1000.0));
        });
        emit finished(result);
    });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    thread_->start();
}

void VideoExportJob::cancel() {
    cancel_ = true;
}

void VideoExportJob::cancelAndWait(int msecs) {
    cancel_ = true;
    if (thread_ && thread_->isRunning())
        thread_->wait(msecs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msecs));
}
