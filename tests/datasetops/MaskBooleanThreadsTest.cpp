// The mask combinations' tests that start threads (the ThreadSanitizer stage
// runs these); the others are in MaskBooleanOpsTest.cpp.
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "core/ParallelFor.h"
#include "datasetops/MaskBooleanOps.h"
#include "datasetops/VoxelAccess.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using datasetops_test::makeVolume;
using ImageDatasetOps::detail::BitWord;

namespace {

struct Size {
    std::size_t nx, ny, nz;
};

// Scrambled words in both masks, the unused bits of a last partial word clear.
void fillWords(vorl::TImageDataset<bool, 3>* a, vorl::TImageDataset<bool, 3>* b, std::size_t n)
{
    const std::size_t full = n / 64, rest = n % 64;
    BitWord* wa = detail::words(a);
    BitWord* wb = detail::words(b);
    std::uint64_t x = n;
    for (std::size_t k = 0; k < full + (rest != 0); ++k) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        wa[k] = x ^ (x >> 29);
        wb[k] = (x >> 7) * 0x9e3779b97f4a7c15ull;
    }
    if (rest) {
        wa[full] &= (BitWord(1) << rest) - 1;
        wb[full] &= (BitWord(1) << rest) - 1;
    }
}

// Holds the calling thread to one of its cores while it lives: no helper,
// kept or new, takes a piece then.
class OneCore {
public:
    OneCore()
    {
        held = sched_getaffinity(0, sizeof before, &before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; held && c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &one);
                break;
            }
        held = held && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (held)
            sched_setaffinity(0, sizeof before, &before);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;
    bool holds() const { return held; }

private:
    cpu_set_t before;
    bool held = false;
};

}  // namespace

TEST(MaskKernels, PackedMasksAroundTheCacheSizeMatchWordByWord)
{
    // Packed masks of a million words or more are split over threads and
    // their result is stored past the caches; smaller ones take one thread
    // and plain stores. Both sides of that size, whole and partial last
    // words, and the calling thread alone (no thread to be had, on one core,
    // so that kept helpers stay out too) must give the same words: those
    // before the result's first cache line, the lines, the words after the
    // last line and the last partial word.
    const Size sizes[] = {
        {1031, 1017, 63},   // 1032143 words and 49 bits: one thread, plain stores
        {1023, 1025, 64},   // one word short of the switch, no partial word
        {1024, 1024, 64},   // exactly at it: two threads
        {1025, 1023, 65},   // past it, with a partial word
        {1031, 1021, 67},
        {1021, 1031, 129},  // 2121749 words and 43 bits: four threads
    };
    for (const Size& s : sizes) {
        const std::size_t n = s.nx * s.ny * s.nz, full = n / 64, rest = n % 64;
        auto a = makeVolume<bool>(s.nx, s.ny, s.nz);
        auto b = makeVolume<bool>(s.nx, s.ny, s.nz);
        fillWords(a.get(), b.get(), n);
        const BitWord* wa = detail::words(a.get());
        const BitWord* wb = detail::words(b.get());
        auto r = makeVolume<bool>(1, 1, 1);
        const struct {
            const char* name;
            std::function<void()> run;
            std::function<BitWord(BitWord, BitWord)> expected;
        } ops[] = {
            {"and", [&] { maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1); }, [](BitWord p, BitWord q) { return p & q; }},
            {"or", [&] { maskOr(a.get(), b.get(), r.get(), nullptr, 0, 1); }, [](BitWord p, BitWord q) { return p | q; }},
            {"difference", [&] { maskDifference(a.get(), b.get(), r.get(), nullptr, 0, 1); },
             [](BitWord p, BitWord q) { return p & ~q; }},
            {"not", [&] { maskNot(a.get(), b.get(), r.get(), nullptr, 0, 1); }, [](BitWord p, BitWord) { return ~p; }},
        };
        for (const bool alone : {false, true}) {
            for (const auto& op : ops) {
                if (alone) {
                    const vorl::ThreadStartLimit none(0);
                    const OneCore core;
                    ASSERT_TRUE(core.holds());
                    ASSERT_EQ(vorl::hardwareThreads(), 1u);
                    op.run();
                } else {
                    op.run();
                }
                const std::size_t* d = r->dimensions();
                ASSERT_TRUE(d[0] == s.nx && d[1] == s.ny && d[2] == s.nz) << op.name;
                const BitWord* wr = detail::words(r.get());
                for (std::size_t k = 0; k < full; ++k)
                    ASSERT_EQ(wr[k], op.expected(wa[k], wb[k]))
                        << op.name << " " << s.nx << "x" << s.ny << "x" << s.nz << " alone " << alone << " word " << k;
                if (rest) {
                    ASSERT_EQ(wr[full], op.expected(wa[full], wb[full]) & ((BitWord(1) << rest) - 1))
                        << op.name << " " << s.nx << " alone " << alone << " last word";
                }
            }
        }
    }
}

TEST(MaskKernels, PackedPassesAtTheSameTimeMatchWordByWord)
{
    // Split passes share the kept helpers one at a time; one that finds them
    // busy starts threads of its own. Another thread keeps passing over the
    // same masks, so that most of this thread's passes (each into a result
    // of its own, all checked) find the helpers taken.
    const std::size_t nx = 1024, ny = 1024, nz = 64, n = nx * ny * nz, full = n / 64;
    auto a = makeVolume<bool>(nx, ny, nz);
    auto b = makeVolume<bool>(nx, ny, nz);
    fillWords(a.get(), b.get(), n);
    const BitWord* wa = detail::words(a.get());
    const BitWord* wb = detail::words(b.get());
    constexpr int rounds = 4;
    std::vector<datasetops_test::Ref<vorl::TImageDataset<bool, 3>>> ands;
    for (int i = 0; i < rounds; ++i)
        ands.push_back(makeVolume<bool>(1, 1, 1));
    auto negated = makeVolume<bool>(1, 1, 1);
    std::atomic<bool> started{false}, done{false};
    std::thread other([&] {
        do {
            maskNot(a.get(), b.get(), negated.get(), nullptr, 0, 1);
            started.store(true);
        } while (!done.load());
    });
    while (!started.load())
        std::this_thread::yield();
    for (auto& r : ands)
        maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1);
    done.store(true);
    other.join();
    const BitWord* wNot = detail::words(negated.get());
    for (std::size_t k = 0; k < full; ++k)
        ASSERT_EQ(wNot[k], ~wa[k]) << "not, word " << k;
    for (int i = 0; i < rounds; ++i) {
        const BitWord* wAnd = detail::words(ands[i].get());
        for (std::size_t k = 0; k < full; ++k)
            ASSERT_EQ(wAnd[k], wa[k] & wb[k]) << "and, round " << i << ", word " << k;
    }
}
