// The kept helpers' cost per loop: a region growing of 128^3 runs some 450
// loops of a few hundred microseconds each, where what the hand-out itself
// costs shows in the growth's time. Each loop hands one short piece to every
// thread (kept awake between loops, as the growth keeps them), in the
// ascending hand-out and in the seated one.

#include <atomic>
#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "core/ParallelFor.h"

namespace {

// About a microsecond of work that the compiler cannot drop.
void shortWork(std::atomic<std::uint64_t>& sink, std::size_t k)
{
    std::uint64_t x = k + 1;
    for (int i = 0; i < 400; ++i)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    sink.fetch_add(x & 1, std::memory_order_relaxed);
}

void BM_KeptWorkersLoop(benchmark::State& state)
{
    const unsigned threads = unsigned(state.range(0));
    const bool seated = state.range(1) != 0;
    if (threads > vorl::hardwareThreads()) {
        state.SkipWithError("fewer cores than threads");
        return;
    }
    vorl::PieceWorkers workers(threads - 1, std::chrono::microseconds(200));
    std::atomic<std::uint64_t> sink{0};
    const auto work = [&](std::size_t k) { shortWork(sink, k); };
    for (auto _ : state) {
        if (seated)
            workers.runSeated(threads, 0, work, [](std::size_t k) { return k; });
        else
            workers.run(threads, work);
    }
    benchmark::DoNotOptimize(sink.load());
    state.counters["threads"] = threads;
}
BENCHMARK(BM_KeptWorkersLoop)
    ->ArgsProduct({{2, 4, 8, 15}, {0, 1}})
    ->ArgNames({"threads", "seated"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
