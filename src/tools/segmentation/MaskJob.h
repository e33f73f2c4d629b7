#pragma once

#include <atomic>
#include <functional>

#include <QObject>
#include <QString>

#include "core/Progress.h"
#include "tasks/BackgroundRun.h"
#include "tools/segmentation/MaskKernels.h"

// One background mask computation at a time for a tool: the work runs in a
// background run the job owns and joins; its result reaches the GUI thread through
// jobEnded, and only when the run was neither cancelled nor superseded by a
// later start. Its progress stops short of 100: the owner reports that once
// it shows the result. Lives on the GUI thread.
class MaskJob : public QObject {
    Q_OBJECT
public:
    // Progress and cancel flag of one run; error is read after the run.
    class Control : public vorl::Progress {
    public:
        explicit Control(MaskJob* job, unsigned generation) : job(job), generation(generation) {}
        void report(double fraction) override;
        void cancel() override { stop = true; }
        bool canceled() const override { return stop.load(); }
        // At most lastWorkPercent: the run's own end is not the result shown.
        void setPercent(int percent);
        static constexpr int lastWorkPercent = 99;
        std::atomic<bool> stop{false};
        std::string error;

    private:
        MaskJob* job;
        unsigned generation;
        int lastPercent = -1;
    };
    using Work = std::function<segtools::MaskPtr(Control& control)>;

    explicit MaskJob(QObject* parent = nullptr);
    ~MaskJob() override;

    // Cancels and joins a running run, then starts `work`.
    void start(Work work);
    // Asks the running run to stop and waits until it has ended; its result
    // is dropped.
    void cancelAndWait();
    bool isRunning() const { return running; }
    // The result of the run that ended last (null after a failure); the
    // caller takes the reference.
    segtools::MaskPtr takeResult();

signals:
    // A run ended without cancel: ok when it gave a mask; error holds the
    // text of a refused input.
    void jobEnded(bool ok, QString error);
    void progressChanged(int percent);

private:
    void join();

    BackgroundRun worker;
    Control* control = nullptr;
    unsigned generation = 0;
    bool running = false;
    segtools::MaskPtr result;
};
