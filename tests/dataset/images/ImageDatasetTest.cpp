#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/DisplayRequirement.h"

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"

namespace {

using vorl::ImageDataset;
using vorl::TImageDataset;

// Sized dataset of T, owned by the test.
template <typename T>
TImageDataset<T, 3>* makeDataset(std::size_t x, std::size_t y, std::size_t z)
{
    auto* ds = new TImageDataset<T, 3>();
    const std::size_t e[3] = {x, y, z};
    ds->setDimensions(e);
    return ds;
}

struct Releaser {
    void operator()(const ImageDataset* ds) const { ds->UnRegister(); }
};
template <typename T>
using Owned = std::unique_ptr<TImageDataset<T, 3>, Releaser>;

// The typed test's checks on a fresh dataset of the type typeId; size()
// sizes it to 5 x 4 x 3 and answers its block count and the first block's
// voxel count (0 without a block).
void expectFreshSizedDatasetIsZeroWithKnownIdAndRange(
    ImageDataset* ds, int typeId, const std::function<std::pair<std::size_t, std::size_t>()>& size)
{
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->getMinValue(), 1.0);  // nothing to scan: the mark stays
    EXPECT_EQ(ds->getMaxValue(), 0.0);

    const auto [blocks, voxels] = size();
    EXPECT_FALSE(ds->isEmpty());
    EXPECT_EQ(static_cast<int>(ds->type_id()), typeId);
    EXPECT_EQ(ds->dimensions()[2], 3u);
    ASSERT_EQ(blocks, 1u);
    EXPECT_EQ(voxels, 60u);
    EXPECT_EQ(ds->getMinValue(), 0.0);
    EXPECT_EQ(ds->getMaxValue(), 0.0);
    EXPECT_EQ(ds->original_type_id(), ds->type_id());
}

template <typename T>
class ImageDatasetTyped : public ::testing::Test {};
using AllVoxelTypes = ::testing::Types<bool, signed char, unsigned char, short, unsigned short, int,
                                       unsigned int, long long, unsigned long long, float, double>;
TYPED_TEST_SUITE(ImageDatasetTyped, AllVoxelTypes);

TYPED_TEST(ImageDatasetTyped, FreshSizedDatasetIsZeroWithKnownIdAndRange)
{
    Owned<TypeParam> ds(new TImageDataset<TypeParam, 3>());
    TImageDataset<TypeParam, 3>* typed = ds.get();
    expectFreshSizedDatasetIsZeroWithKnownIdAndRange(ds.get(), vorl::typeIdOf<TypeParam>, [typed] {
        const std::size_t e[3] = {5, 4, 3};
        typed->setDimensions(e);
        return std::make_pair(typed->blocks.size(), typed->blocks.empty() ? 0 : typed->blocks[0].voxels.size());
    });
}

TEST(ImageDataset, TypeIdsFollowTheTable)
{
    EXPECT_EQ(vorl::typeIdOf<bool>, 1);
    EXPECT_EQ(vorl::typeIdOf<signed char>, 2);
    EXPECT_EQ(vorl::typeIdOf<unsigned short>, 5);
    EXPECT_EQ(vorl::typeIdOf<long long>, 8);
    EXPECT_EQ(vorl::typeIdOf<unsigned long long>, 9);
    EXPECT_EQ(vorl::typeIdOf<double>, 11);
    EXPECT_STREQ(vorl::typeIdName(vorl::TYPE_NONE), "null");
    EXPECT_STREQ(vorl::typeIdName(vorl::TYPE_UINT16), "uint16_t");
    EXPECT_STREQ(vorl::typeIdName(vorl::TYPE_RGB8), "rgb8_t");
    EXPECT_STREQ(vorl::typeIdName(static_cast<vorl::TypeID>(13)), "???");
    EXPECT_STREQ(vorl::typeIdName(static_cast<vorl::TypeID>(-1)), "???");
}

// Counts destructions so that deletion through UnRegister can be seen.
class CountedDataset : public TImageDataset<unsigned char, 3> {
public:
    explicit CountedDataset(std::atomic<int>& deaths) : deaths(deaths) {}
    ~CountedDataset() override { ++deaths; }
    std::atomic<int>& deaths;
};

TEST(ImageDataset, ReferenceCountDeletesAtZeroOnly)
{
    std::atomic<int> deaths{0};
    auto* ds = new CountedDataset(deaths);
    EXPECT_EQ(ds->GetRefCount(), 1);
    ds->Register();
    EXPECT_EQ(ds->GetRefCount(), 2);
    ds->UnRegister();
    EXPECT_EQ(ds->GetRefCount(), 1);
    EXPECT_EQ(deaths.load(), 0);
    ds->UnRegister();
    EXPECT_EQ(deaths.load(), 1);
}

TEST(ImageDataset, ConcurrentHoldersDeleteExactlyOnce)
{
    std::atomic<int> deaths{0};
    auto* ds = new CountedDataset(deaths);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        ds->Register();
        threads.emplace_back([ds] {
            for (int i = 0; i < 2000; ++i) {
                ds->Register();
                ds->UnRegister();
            }
            ds->UnRegister();
        });
    }
    ds->UnRegister();  // the creator lets go while the others still hold it
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(deaths.load(), 1);
}

TEST(ImageDataset, SetDimensionsKeepsLeadingVoxelsAndResetsRangeOnlyOnChange)
{
    Owned<short> ds(makeDataset<short>(2, 2, 1));
    ds->blocks[0].voxels = {1, 2, 3, 4};
    ds->setMinMaxValue(3, 3);  // a valid one-value range, returned without a scan
    EXPECT_EQ(ds->getMinValue(), 3.0);
    EXPECT_EQ(ds->getMaxValue(), 3.0);

    const std::size_t same[3] = {2, 2, 1};
    ds->setDimensions(same);
    EXPECT_EQ(ds->getMaxValue(), 3.0);

    const std::size_t wider[3] = {3, 2, 1};
    ds->setDimensions(wider);
    EXPECT_EQ(ds->blocks[0].voxels, (std::vector<short>{1, 2, 3, 4, 0, 0}));
    EXPECT_EQ(ds->blocks[0].extent[0], 3u);
    EXPECT_EQ(ds->getMinValue(), 0.0);
    EXPECT_EQ(ds->getMaxValue(), 4.0);
}

// Blocks of several MiB take the huge-page path; shrinking and growing again
// within the kept capacity must still hand out zeros, not stale voxels.
TEST(ImageDataset, LargeBlocksGrowWithLeadingVoxelsKeptAndZerosAdded)
{
    Owned<short> ds(makeDataset<short>(256, 256, 16));  // 2 MiB
    auto& v = ds->blocks[0].voxels;
    std::fill(v.begin(), v.end(), short(5));
    const std::size_t steps[][3] = {{256, 256, 64}, {256, 256, 8}, {256, 256, 48}};
    std::size_t kept = v.size();
    for (const auto& e : steps) {
        ds->setDimensions(e);
        const std::size_t n = e[0] * e[1] * e[2];
        ASSERT_EQ(v.size(), n);
        kept = std::min(kept, n);
        EXPECT_EQ(std::count(v.begin(), v.begin() + kept, short(5)), std::ptrdiff_t(kept));
        EXPECT_EQ(std::count(v.begin() + kept, v.end(), short(0)), std::ptrdiff_t(n - kept));
    }
}

namespace {

// Whether the mapping holding p was advised huge pages ("hg" among the
// VmFlags the kernel lists for it). The advice covers whole pages only, so
// callers ask about an address inside the block, not its first byte.
bool advisedHugePages(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2 && line.find('-') < line.find(' '))
            inside = at >= begin && at < end;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return (" " + line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

}  // namespace

// A large mask's words lie on huge-page-advised memory, as any other voxel
// type's do, and growing it keeps its leading bits and clears the rest.
TEST(ImageDataset, LargeMasksLieOnAdvisedMemoryAndGrowWithTheirBitsKept)
{
    Owned<short> shorts(makeDataset<short>(512, 512, 16));  // 8 MiB
    Owned<bool> mask(makeDataset<bool>(512, 512, 64));       // 2 MiB of words
    auto& bits = mask->blocks[0].voxels;
    for (std::size_t i = 0; i < bits.size(); i += 7)
        bits[i] = true;
    const std::size_t grown[3] = {512, 512, 256};  // 8 MiB of words
    mask->setDimensions(grown);
    ASSERT_EQ(bits.size(), std::size_t(512) * 512 * 256);
    const std::size_t kept = std::size_t(512) * 512 * 64;
    std::size_t wrong = 0;
    for (std::size_t i = kept - 100000; i < kept + 100000; ++i)
        wrong += bits[i] != (i < kept && i % 7 == 0);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), true), std::ptrdiff_t((kept + 6) / 7));
    const auto& voxels = shorts->blocks[0].voxels;
    VORL_NEEDS(advisedHugePages(voxels.data() + voxels.size() / 2),
               "this kernel does not mark advised mappings (transparent huge pages off)");
    EXPECT_TRUE(advisedHugePages(vorl::detail::bitWords(bits) + bits.size() / 128));
}

// Sizing for a full overwrite keeps what setDimensions keeps (leading
// voxels, extents, range reset) and only leaves added voxels unspecified;
// fresh voxel memory still reads 0 without having been written.
TEST(ImageDataset, SizingForOverwriteKeepsLeadingVoxels)
{
    Owned<short> ds(makeDataset<short>(4, 1, 1));
    auto& v = ds->blocks[0].voxels;
    v.assign({1, 2, 3, 4});
    EXPECT_EQ(ds->getMinValue(), 1.0);
    const std::size_t same[3] = {4, 1, 1};
    ds->setDimensionsForOverwrite(same);
    EXPECT_EQ(v, (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(ds->getMaxValue(), 4.0);
    const std::size_t big[3] = {512, 512, 16};  // 8 MiB: fresh memory
    ds->setDimensionsForOverwrite(big);
    ASSERT_EQ(v.size(), 512u * 512u * 16u);
    EXPECT_EQ(ds->extent[0], 512u);
    EXPECT_EQ(ds->blocks[0].extent[2], 16u);
    EXPECT_EQ(std::vector<short>(v.begin(), v.begin() + 4), (std::vector<short>{1, 2, 3, 4}));
    EXPECT_EQ(std::count(v.begin() + 4, v.end(), short(0)), std::ptrdiff_t(v.size() - 4));
    EXPECT_EQ(ds->getMinValue(), 0.0);  // the range was reset and is computed anew

    Owned<bool> mask(makeDataset<bool>(3, 1, 1));
    mask->blocks[0].voxels.assign(3, true);
    const std::size_t wider[3] = {70, 1, 1};
    mask->setDimensionsForOverwrite(wider);
    EXPECT_EQ(std::count(mask->blocks[0].voxels.begin(), mask->blocks[0].voxels.end(), true), 3);
}

TEST(ImageDataset, UnrepresentableSizeIsRefusedWithoutChange)
{
    Owned<float> ds(makeDataset<float>(2, 3, 4));
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    const std::size_t wrapping[3] = {huge, 4, 1};  // x * y wraps in 64 bits
    EXPECT_THROW(ds->setDimensions(wrapping), std::bad_alloc);
    const std::size_t tooMany[3] = {std::size_t(1) << 31, std::size_t(1) << 31, 1};  // fits, beyond max_size
    EXPECT_THROW(ds->setDimensions(tooMany), std::bad_alloc);
    EXPECT_EQ(ds->dimensions()[0], 2u);
    EXPECT_EQ(ds->blocks[0].voxels.size(), 24u);

    Owned<float> fresh(new TImageDataset<float, 3>());
    EXPECT_THROW(fresh->setDimensions(wrapping), std::bad_alloc);
    EXPECT_TRUE(fresh->isEmpty());
}

TEST(ImageDataset, ZeroExtentHasStorageButNoVoxels)
{
    Owned<int> ds(makeDataset<int>(4, 0, 3));
    EXPECT_FALSE(ds->isEmpty());
    EXPECT_EQ(ds->getMinValue(), 1.0);
    EXPECT_EQ(ds->getMaxValue(), 0.0);
}

template <typename T>
void expectRange(std::vector<T> values, double min, double max)
{
    Owned<T> ds(makeDataset<T>(values.size(), 1, 1));
    ds->blocks[0].voxels.assign(values.begin(), values.end());
    EXPECT_EQ(ds->getMinValue(), min);
    EXPECT_EQ(ds->getMaxValue(), max);
}

TEST(ImageDataset, RangeComparesInTheVoxelTypesOwnSignedness)
{
    expectRange<unsigned int>({1u, 4294967295u}, 1.0, 4294967295.0);
    expectRange<int>({-7, 1, -2147483647 - 1}, -2147483648.0, 1.0);
    expectRange<signed char>({-128, 127, 0}, -128.0, 127.0);
    expectRange<unsigned long long>({5ull, 18446744073709551615ull}, 5.0, 18446744073709551616.0);
    expectRange<long long>({-(1ll << 60), 3}, -1152921504606846976.0, 3.0);
    expectRange<double>({-0.25, 1e300, -1e300}, -1e300, 1e300);

    Owned<unsigned int> rgba(makeDataset<unsigned int>(2, 1, 1));
    rgba->rgba = true;
    rgba->blocks[0].voxels = {1u, 0xFFFFFFFFu};
    EXPECT_EQ(rgba->getMaxValue(), 4294967295.0);
}

TEST(ImageDataset, NanVoxelsTakeNoPartInTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expectRange<float>({1.0f, nan, 0.5f}, 0.5, 1.0);
    expectRange<float>({nan, nan, -2.0f, nan, 3.0f}, -2.0, 3.0);

    // Nothing but NaN: the range stays unknown.
    Owned<double> ds(makeDataset<double>(3, 1, 1));
    ds->blocks[0].voxels.assign(3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ds->getMinValue(), 1.0);
    EXPECT_EQ(ds->getMaxValue(), 0.0);
    ds->blocks[0].voxels[1] = 6.0;  // the mark makes the next call scan again
    EXPECT_EQ(ds->getMaxValue(), 6.0);
}

TEST(ImageDataset, BoolRangeScansPackedBits)
{
    Owned<bool> ds(makeDataset<bool>(10, 10, 3));  // 300 bits, several words
    std::vector<bool>& bits = ds->blocks[0].voxels;
    bits.assign(300, true);
    ds->setMinMaxValue(1, 0);
    EXPECT_EQ(ds->getMinValue(), 1.0);
    EXPECT_EQ(ds->getMaxValue(), 1.0);

    bits[299] = false;  // only the last, partial word has a clear bit
    ds->setMinMaxValue(1, 0);
    EXPECT_EQ(ds->getMinValue(), 0.0);
    EXPECT_EQ(ds->getMaxValue(), 1.0);
}

TEST(ImageDataset, ComputeMinMaxLeavesOutputsForEmptyDatasets)
{
    Owned<int> ds(new TImageDataset<int, 3>());
    double min = -5, max = 5;
    vorl::computeMinMaxValue(ds.get(), min, max);
    EXPECT_EQ(min, -5.0);
    EXPECT_EQ(max, 5.0);
}

// Volumes large enough to be scanned in pieces give the same range however
// many threads can be started (-1: no limit), extremes at either end.
TEST(ImageDataset, RangeOfALargeVolumeDoesNotDependOnThreads)
{
    const std::size_t n = std::size_t(1) << 25;
    Owned<unsigned char> ds(makeDataset<unsigned char>(n / 4096, 64, 64));
    auto& v = ds->blocks[0].voxels;
    std::fill(v.begin(), v.end(), static_cast<unsigned char>(100));
    v[1] = 3;
    v[n - 1] = 200;
    for (int limit : {-1, 0, 1}) {
        std::unique_ptr<vorl::ThreadStartLimit> held;
        if (limit >= 0)
            held = std::make_unique<vorl::ThreadStartLimit>(limit);
        double min = 0, max = 0;
        vorl::computeMinMaxValue(ds.get(), min, max);
        EXPECT_EQ(min, 3.0) << limit;
        EXPECT_EQ(max, 200.0) << limit;
    }
}

TEST(ImageDataset, ConcurrentReadersFillTheCacheOnce)
{
    Owned<unsigned short> ds(makeDataset<unsigned short>(64, 64, 16));
    ds->blocks[0].voxels[1000] = 999;
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            if (ds->getMaxValue() != 999.0 || ds->getMinValue() != 0.0)
                ++wrong;
        });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ImageDataset, RgbaAndOriginalType)
{
    Owned<unsigned char> bytes(makeDataset<unsigned char>(1, 1, 1));
    bytes->rgba = true;
    EXPECT_FALSE(bytes->isRGBA());
    Owned<unsigned int> words(makeDataset<unsigned int>(1, 1, 1));
    EXPECT_FALSE(words->isRGBA());
    words->rgba = true;
    EXPECT_TRUE(words->isRGBA());

    EXPECT_EQ(bytes->original_type_id(), vorl::TYPE_UINT8);
    bytes->setOriginalTypeId(vorl::TYPE_INT16);
    EXPECT_EQ(bytes->original_type_id(), vorl::TYPE_INT16);
}

}  // namespace

TEST(ImageDataset, LargeVolumesScannedInPiecesGiveTheWholeRange)
{
    // Over 2^24 voxels: the scan runs in pieces; the extremes sit at the
    // piece ends, and NaN before and inside the pieces takes no part.
    const std::size_t x = 4096, y = 4097;
    const std::size_t n = x * y;
    Owned<short> shorts(makeDataset<short>(x, y, 1));
    auto& s = shorts->blocks[0].voxels;
    s[n / 2 - 1] = -7;
    s[n / 2] = 9;
    s[n - 1] = -11;
    EXPECT_EQ(shorts->getMinValue(), -11.0);
    EXPECT_EQ(shorts->getMaxValue(), 9.0);

    Owned<float> floats(makeDataset<float>(x, y, 1));
    auto& f = floats->blocks[0].voxels;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f[0] = nan;
    f[1] = 2.5f;
    f[n / 2] = nan;
    f[n - 1] = -0.5f;
    EXPECT_EQ(floats->getMinValue(), -0.5);
    EXPECT_EQ(floats->getMaxValue(), 2.5);
}
