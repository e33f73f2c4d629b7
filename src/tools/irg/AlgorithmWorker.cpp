#include "tools/irg/AlgorithmWorker.h"

#include <QDebug>
#include <QElapsedTimer>

#include "tools/RegionGrowing.h"

void AlgorithmWorker::setIrga(IRGA* irga)
{
    stepLock.acquire();
    algorithm = irga;
    stepLock.release();
}

bool AlgorithmWorker::isFinish()
{
    stepLock.acquire();
    const bool finished = !algorithm || algorithm->isFinished();
    stepLock.release();
    return finished;
}

void AlgorithmWorker::doComputation()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (stopFlag)
            break;
        // After an animated wave this waits for the controller's hand-over.
        stepLock.acquire();
        // A read-modify-write: it takes up the controller's handOver, so what
        // the controller read of the last wave is ordered before the next
        // wave's writes for the race checker too (it cannot see into Qt's
        // semaphore).
        waiting.exchange(false);
        const bool finished = !algorithm || algorithm->isFinished();
        stepLock.release();
        if (finished)
            break;
        stepLock.acquire();
        algorithm->growWaves(1);
        if (animated) {
            waiting = true;
            emit intermediateStepFinished();
        } else {
            stepLock.release();
        }
    }
    // Stopped while the last wave still waited: no hand-over will come.
    handOver();
    emit finishedComputation();
    qDebug() << "The operation (complete) took" << clock.elapsed() << " milliseconds";
}

#include "moc_AlgorithmWorker.cpp"
