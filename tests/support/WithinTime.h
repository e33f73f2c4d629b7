#pragma once

// Runs a step that must not block (reading a project whose files may be
// FIFOs) on a thread of its own and waits a bounded time. Should the step
// hang, every FIFO named is opened for writing and closed again, which
// releases a reader stuck in open() or read(), so the test fails instead of
// waiting for ever.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace vorl::test {

inline bool finishesWithin(std::chrono::milliseconds limit, const std::function<void()>& step,
                           const std::vector<std::string>& fifos = {})
{
    std::packaged_task<void()> task(step);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }
    runner.join();
    done.get();
    return inTime;
}

}  // namespace vorl::test
