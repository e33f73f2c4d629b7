#include "tasks/ReplacedFileCloserThread.h"

#include <unistd.h>

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QEvent>

namespace {

// Runs its call whenever a user event reaches it, on the thread it lives on.
// The event itself is never read: Qt hands it over between the threads.
class Drainer : public QObject {
public:
    explicit Drainer(std::function<void()> call) : call(std::move(call)) {}

protected:
    void customEvent(QEvent*) override { call(); }

private:
    std::function<void()> call;
};

}  // namespace

ReplacedFileCloserThread::ReplacedFileCloserThread()
    : worker(QStringLiteral("ReplacedFileCloser")), context(std::make_unique<Drainer>([this] { drain(); }))
{
    // The worker's event loop runs only beside an application object.
    if (!QCoreApplication::instance())
        return;
    worker.adopt(context.get());
    worker.start(QThread::LowPriority);
    if (!worker.isRunning())
        return;
    vorl::AtomicFileWrite::setReplacedFileCloser(this);
    installed = true;
}

ReplacedFileCloserThread::~ReplacedFileCloserThread()
{
    if (installed)
        vorl::AtomicFileWrite::setReplacedFileCloser(nullptr);
    // No commit reaches this closer any more: what it holds is closed, then
    // the worker ends before the object living on it goes.
    waitUntilClosed();
    worker.stop();
    context.reset();
}

void ReplacedFileCloserThread::close(int fd)
{
    if (!installed) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(fd);
        ++pending;
    }
    QCoreApplication::postEvent(context.get(), new QEvent(QEvent::User));
}

void ReplacedFileCloserThread::drain()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!queue.empty()) {
        const int fd = queue.front();
        queue.pop_front();
        lock.unlock();
        ::close(fd);
        lock.lock();
        if (--pending == 0)
            idle.notify_all();
    }
}

void ReplacedFileCloserThread::waitUntilClosed()
{
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return pending == 0; });
}
