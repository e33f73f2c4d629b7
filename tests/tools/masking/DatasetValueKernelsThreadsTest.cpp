// The value kernels' test that starts threads (the ThreadSanitizer stage
// runs it): the int16 invert over several pieces at once, in the cache and
// streamed past it.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/MaskingTestData.h"

using namespace maskingtest;

TEST(ValueKernelThreads, Int16InvertOverSeveralPiecesMatchesVoxelByVoxel)
{
    // 64^3 stays below the streaming size; 512 x 256 x 130 (33 MiB) is past it.
    const struct {
        std::size_t nx, ny, nz;
    } sizes[] = {{64, 64, 64}, {512, 256, 130}};
    for (const auto& s : sizes) {
        std::uint64_t x = s.nz;
        auto in = volume<std::int16_t>(s.nx, s.ny, s.nz, [&x](std::size_t, std::size_t, std::size_t) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<std::int16_t>(x >> 48);
        });
        in->setMinMaxValue(-1000.0, 1000.0);  // a stale range: both ends clamp
        auto out = volume<std::int16_t>(s.nx, s.ny, s.nz, [](std::size_t, std::size_t, std::size_t) { return 0; });
        ASSERT_TRUE(datasetvalues::invertValues(in.get(), out.get(), nullptr));
        const auto& a = in->blocks.front().voxels;
        const auto& b = out->blocks.front().voxels;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int expected = std::min(32767, std::max(-32768, 0 - int(a[i])));
            ASSERT_EQ(b[i], expected) << s.nx << "x" << s.ny << "x" << s.nz << ", voxel " << i;
        }
    }
}
