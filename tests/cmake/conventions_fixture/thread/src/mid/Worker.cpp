#include <QThread>
#include <thread>
#include <vector>

// Starts a thread of its own outside the task framework.
void work()
{
    std::vector<std::thread> workers;
    workers.emplace_back([] {});
    for (std::thread& t : workers)
        t.join();
}

// A long-lived thread of its own, also outside the framework.
class Owner {
    QThread loop;
};
