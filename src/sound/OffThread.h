#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <utility>

// The sound tab's own worker: one thread, so that on a machine of two cores the window and
// its painting always have a processor. Not Qt's shared pool, whose
// threads the painting of widgets waits for (the raster engine splits large fills among
// them): a second of analysis there held up the window's painting for as long.
inline QThreadPool& SoundWorkers() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(1);
        made->setThreadPriority(QThread::LowPriority);
        return made;
    }();
    return *pool;
}

// Runs work on the sound tab's workers and hands its result to deliver on the
// user-interface thread, unless owner is gone by then. work touches only what it captured
// by value.
template <typename Result, typename Work, typename Deliver>
void RunOffThread(QObject* owner, Work work, Deliver deliver) {
    QPointer<QObject> guard(owner);
    SoundWorkers().start(
        [guard, work = std::move(work), deliver = std::move(deliver)]() mutable {
            Result result = work();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, deliver = std::move(deliver), result = std::move(result)]() mutable {
                    if (guard)
                        deliver(std::move(result));
                },
                Qt::QueuedConnection);
        });
}
