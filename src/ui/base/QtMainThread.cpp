/*
 * Runs posted work on the thread that built it: post queues each function into the anchor's event
 * loop, and isMainThread compares the current thread with the anchor's.
 */
#include "ui/base/QtMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace velmo {

QtMainThread::QtMainThread() {}

void QtMainThread::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(&anchor_, std::move(fn), Qt::QueuedConnection);
}

bool QtMainThread::isMainThread() const {
    return QThread::currentThread() == anchor_.thread();
}

}  // namespace velmo
