/*
 * Runs an event loop on a thread that this object owns and joins on destruction.
 */
#include "tasks/WorkerThread.h"

#include <QObject>

WorkerThread::WorkerThread(const QString& name)
{
    if (!name.isEmpty())
        thread.setObjectName(name);
}

WorkerThread::~WorkerThread()
{
    stop();
}

void WorkerThread::start(QThread::Priority priority)
{
    thread.start(priority);
}

void WorkerThread::adopt(QObject* object)
{
    object->moveToThread(&thread);
}

void WorkerThread::stop()
{
    // quit() only asks the loop to end; wait() blocks until it has.
    thread.quit();
    thread.wait();
}

bool WorkerThread::isRunning() const
{
    return thread.isRunning();
}
