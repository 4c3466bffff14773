#include "BackgroundWorker.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

namespace {

QMutex workersMutex;

QList<QThreadPool*>& Workers() {
    static QList<QThreadPool*> workers;
    return workers;
}

// Runs at the start of the application object's destruction, before Qt stops its shared
// pool and before the workers, children of the application, are deleted.
void FinishWorkers() {
    QList<QThreadPool*> workers;
    {
        const QMutexLocker lock(&workersMutex);
        workers.swap(Workers());
    }
    for (QThreadPool* pool : workers) {
        pool->clear();
        pool->waitForDone();
    }
}

} // namespace

QThreadPool* MakeBackgroundWorker() {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    pool->setThreadPriority(QThread::LowPriority);
    const QMutexLocker lock(&workersMutex);
    if (Workers().isEmpty())
        qAddPostRoutine(FinishWorkers);
    Workers().append(pool);
    return pool;
}
