#include "tasks/BackgroundRun.h"

#include "tasks/KRV_TaskNodeThread.h"

#include <chrono>
#include <thread>

class BackgroundRun::Worker : public KRV_TaskNodeThread {
public:
    Work work;

    void runHere() { runInCallingThread(); }

protected:
    void run() override
    {
        if (work)
            work();
    }
};

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent), worker(std::make_unique<Worker>())
{
    // Emitted on the worker thread as its last act (queued here), or from the
    // event loop when no thread could start.
    // The ends arrive in the order the pieces ran. When a newer piece was
    // started meanwhile, start() joined this one; it is not announced, and
    // the newer one is not waited for here.
    connect(worker.get(), &KRV_TaskNodeThread::finished, this, [this] {
        if (++ended != started)
            return;
        worker->wait();
        emit finished();
    });
}

BackgroundRun::~BackgroundRun()
{
    worker->wait();
}

void BackgroundRun::start(Work work)
{
    // Joined before its work is replaced.
    worker->wait();
    worker->work = std::move(work);
    ++started;
    worker->start();
    if (worker->startFailed())
        worker->runHere();  // rather than never; finished() is already queued
}

bool BackgroundRun::isRunning() const
{
    return worker->isRunning();
}

void BackgroundRun::waitForFinished()
{
    worker->wait();
}

bool BackgroundRun::waitForFinished(int msecs)
{
    if (msecs >= 0) {
        // The thread gives no timed join: its end is watched instead.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
        while (isRunning()) {
            if (std::chrono::steady_clock::now() >= limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    worker->wait();
    return true;
}

#include "moc_BackgroundRun.cpp"
