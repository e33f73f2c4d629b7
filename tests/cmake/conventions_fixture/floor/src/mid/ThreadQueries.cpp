#include <QThread>
#include <thread>

// Asks about threads without starting one.
bool onMainThread(std::thread::id id)
{
    return id == std::this_thread::get_id() && QThread::currentThread() && std::thread::hardware_concurrency() > 0;
}
