// The integer Gaussian's test that starts threads (the ThreadSanitizer stage
// runs it): slices smoothed at once into one target, as the smoothing tool
// runs them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "VolumeFixtures.h"
#include "core/ParallelFor.h"
#include "datasetops/SliceSmoothing.h"

using namespace opsfixture;

// Each slice is smoothed by its own piece into its own part of one shared target. All checking
// waits until parallelPieces has returned, because a gtest ASSERT leaves only the function it
// stands in.
TEST(BinomialSmoothingThreads, SlicesAtOnceEqualOpenCvSliceBySlice)
{
    const std::size_t nx = 37, ny = 29, nz = 24;
    Held source(volume<std::int16_t>(nx, ny, nz));
    for (std::size_t i = 0; i < nx * ny * nz; ++i)
        put<std::int16_t>(source.get(), i, static_cast<std::int16_t>((i * 2654435761u) >> 7));
    Held target(volume<std::int16_t>(nx, ny, nz));
    vorl::GaussianFilter gauss;
    gauss.setKernelSize(5);
    // Several pieces may set this at once, so it is atomic; it only ever goes from false to true.
    std::atomic<bool> failed{false};
    vorl::parallelPieces(nz, 4, [&](std::size_t z) {
        if (!ImageDatasetOps::filterSlice(source.get(), target.get(), gauss, int(z), 2))
            failed = true;
    });
    ASSERT_FALSE(failed);
    for (std::size_t z = 0; z < nz; ++z) {
        // This header wraps the source voxels without copying them, so OpenCV reads the same
        // values; slice z starts at z * 37 * 29, for example 2146 for z = 2.
        cv::Mat slice(int(ny), int(nx), CV_16SC1, &as<std::int16_t>(source.get())->blocks[0].voxels[z * nx * ny]);
        cv::Mat expected;
        cv::GaussianBlur(slice, expected, cv::Size(5, 5), 0, 0, cv::BORDER_REFLECT_101);
        ASSERT_EQ(std::memcmp(expected.data, &as<std::int16_t>(target.get())->blocks[0].voxels[z * nx * ny],
                              nx * ny * sizeof(std::int16_t)),
                  0)
            << z;
    }
}
