#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

// Runs work on the shared thread pool and hands its result to deliver on the user-interface
// thread, unless owner is gone by then. work touches only what it captured by value.
template <typename Result, typename Work, typename Deliver>
void RunOffThread(QObject* owner, Work work, Deliver deliver) {
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start(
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
