#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "tasks/KRV_Task.h"

// A cancelable task that calls a function once for every index 0 .. count -
// 1 (slices of a volume, typically), up to maxParallelNodes of them at once.
// The indices are handed out by the program's one parallel helper from a
// single task node: its progress is the share of indices done, and a
// cancel lets no further index start while those started finish. The
// function runs on worker threads, several at once, and must not throw;
// it returns false for an index it could not do, which failedCount()
// counts once the task has finished.
class KRV_TaskMultiParallelFor : public KRV_Task {
    Q_OBJECT
public:
    using Function = std::function<bool(std::uint64_t index)>;

    KRV_TaskMultiParallelFor(Function function, std::uint64_t count);
    // Stops and joins the worker before the function it calls goes away.
    ~KRV_TaskMultiParallelFor() override;

    bool isCancelable() const override { return true; }
    const std::vector<std::uint64_t>& indices() const { return indexList; }
    // Indices whose call returned false; read after taskFinished.
    std::uint64_t failedCount() const { return failed.load(); }
    // Indices done; all of them when the run was not cancelled.
    std::uint64_t doneCount() const { return done.load(); }

private:
    Function function;
    std::vector<std::uint64_t> indexList;
    std::atomic<std::uint64_t> failed{0};
    std::atomic<std::uint64_t> done{0};
};
