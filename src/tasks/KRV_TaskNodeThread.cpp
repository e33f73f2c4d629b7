#include "tasks/KRV_TaskNodeThread.h"

#include "tasks/ThreadProgress.h"

#include <system_error>

KRV_TaskNodeThread::KRV_TaskNodeThread(QObject* parent) : QObject(parent), progress(new ThreadProgress)
{
    connect(progress, qOverload<double>(&ThreadProgress::progressUpdated), this,
            &KRV_TaskNodeThread::nodeThreadProgressUpdated);
}

KRV_TaskNodeThread::~KRV_TaskNodeThread()
{
    // By now the subclass's members are gone: a run() still going would use
    // them. The join only keeps a misuse from ending in std::terminate.
    Q_ASSERT(!isRunning());
    cancelAndWait();
    delete progress;
}

void KRV_TaskNodeThread::start()
{
    bool failed = false;
    {
        std::lock_guard<std::mutex> joining(joinMutex);
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            if (running)
                return;
            running = true;
            failedToStart = false;
        }
        if (worker.joinable())
            worker.join();  // an earlier run that has returned
        try {
            worker = std::thread(&KRV_TaskNodeThread::threadMain, this);
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(stateMutex);
            running = false;
            failedToStart = true;
            failed = true;
        }
    }
    if (failed) {
        // Outside the locks: receivers may wait() on this thread.
        emit threadFailed();
        // Queued like a worker's end, so the owner never hears of it inside
        // its own call to start().
        QMetaObject::invokeMethod(this, &KRV_TaskNodeThread::finished, Qt::QueuedConnection);
    }
}

void KRV_TaskNodeThread::threadMain()
{
    run();
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        running = false;
    }
    emit finished();
}

void KRV_TaskNodeThread::wait()
{
    std::lock_guard<std::mutex> joining(joinMutex);
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id())
        worker.join();
}

bool KRV_TaskNodeThread::isRunning() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return running;
}

bool KRV_TaskNodeThread::startFailed() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return failedToStart;
}

void KRV_TaskNodeThread::cancelAndWait()
{
    if (isRunning())
        progress->cancel();
    wait();
}

#include "moc_KRV_TaskNodeThread.cpp"
