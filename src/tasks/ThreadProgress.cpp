/*
 * Keeps a progress value and a cancel flag in atomics, so that one thread can report while another
 * reads or cancels. Reports that change the rounded percentage are stored and signalled.
 * Sub-progresses scale their reports into the parent's range, while cancel and reset travel down
 * to them. VTK progress events enter through a callback that ends in the same update().
 */
#include "tasks/ThreadProgress.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>

#include <cmath>

ThreadProgress::ThreadProgress() = default;

ThreadProgress::~ThreadProgress()
{
    for (ThreadSubProgress* sub : subProgresses)
        delete sub;
}

int ThreadProgress::percentOf(double v)
{
    // Adding 0.5 before the floor rounds to the nearest percent: 0.344 gives 34 and 0.346 gives
    // 35.
    return static_cast<int>(std::floor(v * 100.0 + 0.5));
}

double ThreadProgress::getValue() const
{
    return value.load();
}

void ThreadProgress::update(double newProgress)
{
    const int newPercent = percentOf(newProgress);
    // A dropped report leaves the stored value as it was: after 0.101, a report of 0.104 is still
    // 10 percent and changes nothing.
    if (newPercent == percentOf(value.load()))
        return;
    value.store(newProgress);
    emit progressUpdated(newProgress);
    emit progressUpdated(newPercent);
}

void ThreadProgress::cancel()
{
    cancelled.store(true);
    std::lock_guard<std::mutex> lock(subMutex);
    for (ThreadSubProgress* sub : subProgresses)
        sub->cancel();
}

bool ThreadProgress::canceled() const
{
    return cancelled.load();
}

void ThreadProgress::resetCancel()
{
    cancelled.store(false);
    std::lock_guard<std::mutex> lock(subMutex);
    for (ThreadSubProgress* sub : subProgresses)
        sub->resetCancel();
}

ThreadSubProgress* ThreadProgress::createSubProgress(double from, double to)
{
    auto* sub = new ThreadSubProgress(this, from, to);
    std::lock_guard<std::mutex> lock(subMutex);
    subProgresses.push_back(sub);
    return sub;
}

ThreadSubProgress* ThreadProgress::createSubProgressOf(ThreadProgress* const& progress, double from, double to)
{
    return progress ? progress->createSubProgress(from, to) : nullptr;
}

bool ThreadProgress::canceledOf(ThreadProgress* const& progress)
{
    return progress && progress->canceled();
}

void ThreadProgress::updateOf(ThreadProgress* const& progress, double v)
{
    if (progress)
        progress->update(v);
}

vtkSmartPointer<vtkCallbackCommand> ThreadProgress::createVtkProgressCallback(ThreadProgress* const& progress)
{
    auto command = vtkSmartPointer<vtkCallbackCommand>::New();
    // The command holds the bare pointer, so the progress must outlive its use as an observer; a
    // null one makes the callback return early.
    command->SetClientData(progress);
    command->SetCallback(&ThreadProgress::vtkProgressCallback);
    return command;
}

void ThreadProgress::vtkProgressCallback(vtkObject* caller, unsigned long eventId, void* clientData, void* callData)
{
    if (eventId != vtkCommand::ProgressEvent || callData == nullptr || clientData == nullptr)
        return;
    auto* progress = static_cast<ThreadProgress*>(clientData);
    const double fraction = *static_cast<const double*>(callData);
    // The class check makes the cast below valid.
    if (progress->canceled() && caller != nullptr && caller->IsA("vtkAlgorithm"))
        static_cast<vtkAlgorithm*>(caller)->AbortExecuteOn();
    progress->update(fraction);
}

ThreadSubProgress::ThreadSubProgress(ThreadProgress* parent, double from, double to)
    : parentProgress(parent), from(from), to(to)
{
}

void ThreadSubProgress::update(double newProgress)
{
    // With a range of 0.2 to 0.6, a report of 0.5 reaches the parent as 0.4.
    if (parentProgress)
        parentProgress->update(from + (to - from) * newProgress);
    lastValue.store(newProgress);
}

#include "moc_ThreadProgress.cpp"
