#include "resources/KRV_TaskNodeThread.h"

#include "resources/ThreadProgress.h"

KRV_TaskNodeThread::KRV_TaskNodeThread(QObject* parent) : QThread(parent), progress(new ThreadProgress)
{
    connect(progress, qOverload<double>(&ThreadProgress::progressUpdated), this,
            &KRV_TaskNodeThread::nodeThreadProgressUpdated);
    // Direct: run on the thread itself, before any queued receiver hears of
    // its end (these connections come first).
    connect(this, &QThread::started, this, [this] { ended.store(false, std::memory_order_relaxed); },
            Qt::DirectConnection);
    connect(this, &QThread::finished, this, [this] { ended.store(true, std::memory_order_release); },
            Qt::DirectConnection);
}

KRV_TaskNodeThread::~KRV_TaskNodeThread()
{
    // The owning node joins the thread before deleting it; by now the
    // subclass's members are gone, so this wait is only a last guard that
    // keeps a misuse from ending in QThread's fatal error.
    Q_ASSERT(!isRunning());
    wait();
    delete progress;
}

void KRV_TaskNodeThread::cancelAndWait()
{
    progress->cancel();
    wait();
    workEnded();
}
