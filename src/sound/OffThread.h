#pragma once

#include "platform/BackgroundWorker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

// The sound tab's own worker: a second of analysis on Qt's shared pool held up the
// window's painting for as long.
inline QThreadPool& SoundWorkers() {
    static QThreadPool* pool = MakeBackgroundWorker();
    return *pool;
}

// Runs work on the sound tab's workers and hands its result to deliver on the
// user-interface thread, unless owner is gone by then. work touches only what it captured
// by value.
template <typename Result, typename Work, typename Deliver>
void RunOffThread(QObject* owner, Work work, Deliver deliver) {
    QPointer<QObject> guard(owner);
    SoundWorkers().start([guard, work = std::move(work), deliver = std::move(deliver)]() mutable {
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
