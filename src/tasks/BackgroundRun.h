#pragma once

#include <QObject>

#include <functional>
#include <memory>

// One piece of work at a time off the owner's thread: the framework's way
// for a window or tool that computes in the background without a task in
// the task manager. start() runs the work on a worker thread of the task
// framework (KRV_TaskNodeThread); finished() arrives on the owner's thread
// after that thread has been joined, so the owner reads what the work wrote
// without further locking. When no thread can be started the work runs in
// the calling thread instead, and finished() still arrives from the event
// loop, never inside start().
//
// The destructor waits for a running piece. An owner whose work uses the
// owner's own members calls waitForFinished() in its own destructor, before
// those members go.
class BackgroundRun : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void()>;

    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;

    // Starts work. A piece still running is waited for first, so pieces
    // never overlap and none is dropped.
    void start(Work work);
    // True from start() until the work has returned.
    bool isRunning() const;
    // Returns when the work has returned (at once when none runs). Call it
    // on the owner's thread, never from the work.
    void waitForFinished();
    // The same for at most msecs (negative: no limit); false, nothing joined,
    // when the work still runs at the limit.
    bool waitForFinished(int msecs);

signals:
    // The latest piece has returned and its thread is joined. A piece started
    // before the previous one's finished() arrived replaces it: that one is
    // not announced (as a future watcher given a new future forgets the old).
    void finished();

private:
    class Worker;
    std::unique_ptr<Worker> worker;
    // Pieces started, and ends arrived; both on the owner's thread.
    unsigned started = 0;
    unsigned ended = 0;
};
