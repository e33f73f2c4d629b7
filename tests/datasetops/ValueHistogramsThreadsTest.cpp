// The histogram's tests that start threads (the ThreadSanitizer stage runs
// these); the others are in ValueHistogramsTest.cpp.
#include <gtest/gtest.h>

#include <memory>

#include "core/ParallelFor.h"
#include "datasetops/ValueHistograms.h"
#include "DatasetOpsTestSupport.h"

using datasetops_test::makeVolume;
using ImageDatasetOps::valueStatistics;

TEST(DatasetHistogram, SampledWholeHistogramEqualsTheSerialCount)
{
    // 2^24 voxels: stride 2, enough samples to be binned in pieces.
    auto big = makeVolume<std::int16_t>(256, 256, 256);
    auto& v = big->blocks[0].voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::int16_t((i * 2654435761u) % 1000) - 300;
    std::vector<double> expected(37, 0.0);
    const double min = big->getMinValue(), d = big->getMaxValue() - min + 1.0;
    for (std::size_t z = 0; z < 256; z += 2)
        for (std::size_t y = 0; y < 256; y += 2)
            for (std::size_t x = 0; x < 256; x += 2)
                expected[std::size_t((v[(z * 256 + y) * 256 + x] - min) * 37 / d)] += 1.0;
    // The same counts however many threads can be started (-1: no limit).
    for (int limit : {-1, 0, 1}) {
        std::unique_ptr<vorl::ThreadStartLimit> held;
        if (limit >= 0)
            held = std::make_unique<vorl::ThreadStartLimit>(limit);
        EXPECT_EQ(valueStatistics(big.get(), 37, true, 0, nullptr, false).at(-1), expected) << limit;
    }
    const HistogramMap normalised = valueStatistics(big.get(), 37, true, 0, nullptr, true);
    EXPECT_DOUBLE_EQ(normalised.at(-1)[5], expected[5] / (128.0 * 128 * 128));
}
