#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include <QObject>

#include "core/AtomicFileWrite.h"
#include "tasks/WorkerThread.h"

// The program's closer of the large files that atomic writes replace: their
// descriptors are closed on a long-lived worker, so that the system frees
// their space beside the saving caller. Construction starts the worker and
// installs it; destruction takes it away, waits until everything handed
// over is closed and joins the worker. One lives in a process at a time,
// made and destroyed on the thread of the application object. Without an
// application object, or when no thread can be started, it installs nothing
// and commits close the replaced file themselves.
class ReplacedFileCloserThread final : public vorl::AtomicFileWrite::ReplacedFileCloser {
public:
    ReplacedFileCloserThread();
    ~ReplacedFileCloserThread() override;
    ReplacedFileCloserThread(const ReplacedFileCloserThread&) = delete;
    ReplacedFileCloserThread& operator=(const ReplacedFileCloserThread&) = delete;

    // Whether commits hand their replaced files to this closer.
    bool isInstalled() const { return installed; }

    void close(int fd) override;
    void waitUntilClosed() override;

private:
    // On the worker: closes what is queued.
    void drain();

    WorkerThread worker;
    // Lives on the worker; an event posted to it drains the queue there.
    std::unique_ptr<QObject> context;
    bool installed = false;
    // The descriptors travel through this queue, never inside an event.
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<int> queue;
    int pending = 0;  // queued or being closed
};
