#include <QThread>
#include <thread>

// Asks about threads without starting one.
bool onMainThread(std::thread::id id)
{
    QThread* current = QThread::currentThread();
    return id == std::this_thread::get_id() && current && std::thread::hardware_concurrency() > 0;
}
