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
    // Whether the lock is still kept from an animated wave, not yet handed
    // back by the controller.
    bool kept = false;
    for (;;) {
        if (stopFlag)
            break;
        // After an animated wave this waits for the controller's release.
        stepLock.acquire();
        kept = false;
        const bool finished = !algorithm || algorithm->isFinished();
        stepLock.release();
        if (finished)
            break;
        stepLock.acquire();
        algorithm->growWaves(1);
        if (animated) {
            kept = true;
            emit intermediateStepFinished();
        } else {
            stepLock.release();
        }
    }
    if (kept)
        freeStep();
    emit finishedComputation();
    qDebug() << "The operation (complete) took" << clock.elapsed() << " milliseconds";
}
