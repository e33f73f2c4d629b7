#include <thread>

// The task framework owns its worker threads.
void runTask()
{
    std::thread worker([] {});
    worker.join();
}
