// The box copy's tests that start threads (the ThreadSanitizer stage runs
// these); the others are in BoxRegionCopyTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/ParallelFor.h"
#include "datasetops/BoxRegionCopy.h"
#include "RegionsTestSupport.h"

using namespace opsfixture;
using namespace regionstest;
using ImageDatasetOps::copyBoxRegion;

namespace {

// Voxels [from, to) of a and b, two datasets of one type, are equal. Bool
// voxels are compared through their words: the bit references of
// vector<bool> are slow in sanitizer builds.
bool sameVoxels(const vorl::ImageDataset* a, const vorl::ImageDataset* b, std::size_t from, std::size_t to)
{
    bool same = true;
    ImageDatasetOps::visitVoxelType(a->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& va = as<T>(a)->blocks.front().voxels;
        const auto& vb = as<T>(b)->blocks.front().voxels;
        if constexpr (std::is_same<T, bool>::value) {
            const vorl::detail::BitWord* wa = vorl::detail::bitWords(va);
            const vorl::detail::BitWord* wb = vorl::detail::bitWords(vb);
            const auto bitSame = [&](std::size_t i) { return ((wa[i / 64] ^ wb[i / 64]) >> (i % 64) & 1u) == 0; };
            // Bit by bit up to a word boundary, whole words, then the rest.
            std::size_t i = from;
            for (; i < to && i % 64 != 0 && same; ++i)
                same = bitSame(i);
            for (; i + 64 <= to && same; i += 64)
                same = wa[i / 64] == wb[i / 64];
            for (; i < to && same; ++i)
                same = bitSame(i);
        } else {
            same = std::equal(va.begin() + std::ptrdiff_t(from), va.begin() + std::ptrdiff_t(to),
                              vb.begin() + std::ptrdiff_t(from));
        }
    });
    return same;
}

// Voxel i of d set to f(i), a small non-negative integer, for every voxel.
template <typename F>
void fillVoxels(vorl::ImageDataset* d, F f)
{
    ImageDatasetOps::visitVoxelType(d->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto& v = as<T>(d)->blocks.front().voxels;
        const std::size_t n = v.size();
        if constexpr (std::is_same<T, bool>::value) {
            // A word at a time; the bits past the last voxel stay clear.
            vorl::detail::BitWord* w = vorl::detail::bitWords(v);
            for (std::size_t base = 0; base < n; base += 64) {
                vorl::detail::BitWord word = 0;
                for (std::size_t i = base; i < std::min(n, base + 64); ++i)
                    word |= vorl::detail::BitWord(f(i) != 0) << (i - base);
                w[base / 64] = word;
            }
        } else {
            for (std::size_t i = 0; i < n; ++i)
                v[i] = static_cast<T>(f(i));
        }
    });
}

// A dataset of d's type and size holding d's voxels.
vorl::ImageDataset* copyOf(const vorl::ImageDataset* d)
{
    const std::size_t* e = d->dimensions();
    vorl::ImageDataset* c = make(d->type_id(), e[0], e[1], e[2]);
    ImageDatasetOps::visitVoxelType(d->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& from = as<T>(d)->blocks.front().voxels;
        auto& to = as<T>(c)->blocks.front().voxels;
        if constexpr (std::is_same<T, bool>::value) {
            const vorl::detail::BitWord* w = vorl::detail::bitWords(from);
            std::copy(w, w + (from.size() + 63) / 64, vorl::detail::bitWords(to));
        } else {
            std::copy(from.begin(), from.end(), to.begin());
        }
    });
    return c;
}

}  // namespace

// Boxes of over four million voxels are copied on several threads: bool
// targets whose slices share words where one slice ends and the next begins
// (joined rows 130 bits long, and rows apart at odd offsets) get the same
// voxels as copies of one slice at a time (each small enough for one
// thread), progress comes once per slice in order, and a cancel leaves whole
// slices copied from the first on and the others untouched.
TEST(BoxRegionCopy, LargeBoxesOnSeveralThreads)
{
    using namespace vorl;
    const struct {
        int source, target;
        std::size_t t[3];
        int p[3];
    } cases[] = {
        {TYPE_BOOL, TYPE_BOOL, {130, 129, 256}, {0, 0, 0}},
        {TYPE_BOOL, TYPE_BOOL, {133, 130, 257}, {2, 1, 1}},
        {TYPE_INT16, TYPE_BOOL, {130, 129, 256}, {0, 0, 0}},
        {TYPE_BOOL, TYPE_UINT8, {133, 130, 257}, {2, 1, 1}},
        {TYPE_INT16, TYPE_FLOAT, {130, 129, 256}, {0, 0, 0}},
    };
    const int slices = 256;
    const auto b = box(1, 0, 0, 130, 128, slices - 1);  // 130 x 129 x 256 voxels
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "source " << c.source << " target " << c.target << " width " << c.t[0]);
        Held src(make(c.source, 131, 129, slices));
        fillVoxels(src.get(), [](std::size_t i) { return int(i * 7 % 11 % 3 != 0) * int(i % 5); });
        Held pattern(make(c.target, c.t[0], c.t[1], c.t[2]));
        fillVoxels(pattern.get(), [](std::size_t i) { return int(i % 3 == 1); });
        const auto fresh = [&] { return copyOf(pattern.get()); };
        Held untouched(fresh()), bySlice(fresh());
        for (int z = 0; z < slices; ++z)
            copyBoxRegion(src.get(), box(1, 0, z, 130, 128, z), bySlice.get(), at3(c.p[0], c.p[1], c.p[2] + z),
                          nullptr, 0, 1);
        const std::size_t slice = c.t[0] * c.t[1];
        // Also with no thread, or one, to be had (-1: no limit). A cancel is
        // tried with every thread started and with none (how many slices it
        // leaves depends on how the threads are scheduled).
        for (int limit : {-1, 0, 1}) {
            for (int cancelAt : {0, 1}) {
                if (cancelAt == 1 && limit == 1)
                    continue;
                SCOPED_TRACE(::testing::Message() << "thread starts " << limit << ", cancel at " << cancelAt);
                std::unique_ptr<vorl::ThreadStartLimit> held;
                if (limit >= 0)
                    held = std::make_unique<vorl::ThreadStartLimit>(limit);
                Held dst(fresh());
                RecordingProgress progress(cancelAt);
                copyBoxRegion(src.get(), b, dst.get(), at3(c.p[0], c.p[1], c.p[2]), &progress, 0, 1);
                if (cancelAt == 0) {
                    ASSERT_EQ(progress.reports.size(), std::size_t(slices));
                    for (int k = 0; k < slices; ++k)
                        ASSERT_DOUBLE_EQ(progress.reports[k], double(k + 1) / slices);
                    EXPECT_TRUE(sameVoxels(dst.get(), bySlice.get(), 0, voxels(dst.get())));
                    continue;
                }
                EXPECT_EQ(progress.reports, std::vector<double>{1.0 / slices});
                std::size_t copied = 0;
                const std::size_t first = std::size_t(c.p[2]);
                while (copied < std::size_t(slices) &&
                       sameVoxels(dst.get(), bySlice.get(), (first + copied) * slice, (first + copied + 1) * slice))
                    ++copied;
                // Alone, the calling thread stops right after its first
                // slice; with helpers running, they may have copied every
                // slice before it sees the cancel. Either way the copied
                // slices form one run from the box's start.
                if (limit == 0)
                    EXPECT_EQ(copied, 1u);
                else
                    EXPECT_GE(copied, 1u);
                EXPECT_TRUE(sameVoxels(dst.get(), untouched.get(), 0, first * slice));
                EXPECT_TRUE(sameVoxels(dst.get(), untouched.get(), (first + copied) * slice, voxels(dst.get())));
            }
        }
    }
}
