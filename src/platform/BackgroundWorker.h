#pragma once

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

// A worker of its own for one kind of background job: one thread at low priority, so that
// on a machine of two cores the window, its painting and the show's frames always have a
// processor. Not Qt's shared pool, whose threads widget painting waits for (the raster
// engine splits large fills among them). Lives as long as the application.
inline QThreadPool* MakeBackgroundWorker() {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    pool->setThreadPriority(QThread::LowPriority);
    return pool;
}
