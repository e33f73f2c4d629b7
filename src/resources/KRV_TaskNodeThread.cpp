#include "resources/KRV_TaskNodeThread.h"

#include "resources/ThreadProgress.h"

KRV_TaskNodeThread::KRV_TaskNodeThread(QObject* parent) : QThread(parent), progress(new ThreadProgress)
{
    connect(progress, qOverload<double>(&ThreadProgress::progressUpdated), this,
            &KRV_TaskNodeThread::nodeThreadProgressUpdated);
}

KRV_TaskNodeThread::~KRV_TaskNodeThread()
{
    // Only ended threads are deleted; waiting keeps a misuse from crashing.
    wait();
    delete progress;
}

void KRV_TaskNodeThread::cancelAndWait()
{
    progress->cancel();
    wait();
}
