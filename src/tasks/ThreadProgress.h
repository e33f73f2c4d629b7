#pragma once

#include <QObject>

#include <vtkSmartPointer.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "core/Progress.h"

class ThreadSubProgress;
class vtkCallbackCommand;
class vtkObject;

// Progress and cancelling of work on a worker thread, reported to the GUI
// thread through queued signals. At most one signal pair per change of the
// rounded percentage, however often the work reports.
class ThreadProgress : public QObject, public vorl::Progress {
    Q_OBJECT
public:
    ThreadProgress();
    ~ThreadProgress() override;

    virtual double getValue() const;
    virtual void resetCancel();

    void report(double fraction) override { update(fraction); }
    void cancel() override;
    bool canceled() const override;

    // A phase of the work mapped onto [from, to] of this progress; owned by it.
    ThreadSubProgress* createSubProgress(double from, double to);

    // Null-safe forms for code whose progress pointer may be null.
    static ThreadSubProgress* createSubProgressOf(ThreadProgress* const& progress, double from, double to);
    static bool canceledOf(ThreadProgress* const& progress);
    static void updateOf(ThreadProgress* const& progress, double value);
    // An observer for VTK progress events: forwards them and aborts the
    // algorithm once the progress is cancelled.
    static vtkSmartPointer<vtkCallbackCommand> createVtkProgressCallback(ThreadProgress* const& progress);
    static void vtkProgressCallback(vtkObject* caller, unsigned long eventId, void* clientData, void* callData);

signals:
    void progressUpdated(double progress);
    void progressUpdated(int progress);

public slots:
    virtual void update(double newProgress);

protected:
    static int percentOf(double value);

    std::atomic<double> value{0.0};
    std::atomic<bool> cancelled{false};
    // Appended on the worker thread, walked by cancel() on another.
    mutable std::mutex subMutex;
    std::vector<ThreadSubProgress*> subProgresses;
};

// Maps its own 0..1 onto a sub-range of a parent; emits nothing itself.
class ThreadSubProgress : public ThreadProgress {
    Q_OBJECT
public:
    ThreadSubProgress(ThreadProgress* parent, double from, double to);

    double lastReported() const { return lastValue; }

public slots:
    void update(double newProgress) override;

private:
    ThreadProgress* parentProgress;
    double from;
    double to;
    std::atomic<double> lastValue{0.0};
};
