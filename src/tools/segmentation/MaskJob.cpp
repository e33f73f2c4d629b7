/*
 * Runs one mask computation on a worker and brings its progress and result to the GUI thread
 * through queued calls. Each start and cancel raises generation, and a queued call carrying an
 * older number is ignored.
 */
#include "tools/segmentation/MaskJob.h"

#include <algorithm>
#include <cmath>
#include <memory>

void MaskJob::Control::report(double fraction)
{
    // Rounds down: 0.756 gives 75, while 1.0 gives 100, which setPercent then lowers to 99.
    setPercent(int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100)));
}

void MaskJob::Control::setPercent(int percent)
{
    // The hand-over and the tool's preview still follow the last step:
    // the tool itself says 100 once its result is shown.
    percent = std::min(percent, lastWorkPercent);
    // Work may report far more often than the percent changes, so repeats are not queued.
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    MaskJob* target = job;
    const unsigned g = generation;
    QMetaObject::invokeMethod(
        target,
        [target, g, percent] {
            if (g == target->generation)
                emit target->progressChanged(percent);
        },
        Qt::QueuedConnection);
}

MaskJob::MaskJob(QObject* parent) : QObject(parent) {}

MaskJob::~MaskJob()
{
    cancelAndWait();
}

void MaskJob::join()
{
    // The worker uses control through a raw pointer, so it must have ended before the delete.
    worker.waitForFinished();
    delete control;
    control = nullptr;
}

void MaskJob::cancelAndWait()
{
    ++generation;  // a completion notice still queued is dropped
    if (control)
        control->cancel();
    join();
    running = false;
}

void MaskJob::start(Work work)
{
    cancelAndWait();
    result = nullptr;
    const unsigned g = ++generation;
    control = new Control(this, g);
    running = true;
    Control* c = control;
    worker.start([this, c, g, work = std::move(work)] {
        segtools::MaskPtr made = work(*c);
        const bool stopped = c->canceled();
        // The mask travels in a holder that the GUI thread adopts.
        auto handed = std::make_shared<segtools::MaskPtr>(stopped ? nullptr : std::move(made));
        // Copied out now, because join deletes the control before the error is emitted.
        const QString error = QString::fromStdString(c->error);
        QMetaObject::invokeMethod(
            this,
            [this, g, handed, stopped, error] {
                if (g != generation || stopped)
                    return;
                // The job is idle again before jobEnded goes out, so a receiver may start the next
                // run from its slot.
                join();
                running = false;
                result = std::move(*handed);
                emit jobEnded(bool(result), error);
            },
            Qt::QueuedConnection);
    });
}

segtools::MaskPtr MaskJob::takeResult()
{
    return std::move(result);
}

#include "moc_MaskJob.cpp"
