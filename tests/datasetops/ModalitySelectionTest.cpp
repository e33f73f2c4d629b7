#include <cmath>
#include <gtest/gtest.h>

#include "datasetops/ModalityLutApplication.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

namespace {

// TypeID of the converted dataset, 0 for none.
template <typename S>
int convertedType(std::vector<S> values, double slope, double intercept, int* originalType = nullptr)
{
    auto src = makeVolume<S>(values.size(), 1, 1);
    src->blocks[0].voxels.assign(values.begin(), values.end());
    src->modalityLut.set(slope, intercept);
    Ref<> out(applyModalityLut(src.get(), nullptr).release());
    if (!out.get())
        return 0;
    if (originalType)
        *originalType = out->original_type_id();
    EXPECT_EQ(out->originalModalityLut.getSlope(), slope);
    EXPECT_EQ(out->modalityLut.getSlope(), 1.0);
    EXPECT_EQ(out->modalityLut.getIntercept(), 0.0);
    return out->type_id();
}

}  // namespace

// The type choice of the modality conversion, for the cases the masks and
// conversions side relies on.
TEST(ModalitySelection, SmallestFittingTypeOrNone)
{
    int original = 0;
    EXPECT_EQ(convertedType<std::uint16_t>({0, 4095}, 1, -1024, &original), vorl::TYPE_INT16);
    EXPECT_EQ(original, vorl::TYPE_UINT16);
    EXPECT_EQ(convertedType<std::uint8_t>({0, 200}, 1, 100), vorl::TYPE_UINT16);
    EXPECT_EQ(convertedType<std::uint8_t>({0, 255}, -1, 0), vorl::TYPE_INT16);
    EXPECT_EQ(convertedType<std::int16_t>({-20000, 20000}, 2, 0), vorl::TYPE_INT32);
    EXPECT_EQ(convertedType<std::int16_t>({0, 100}, 1, 1), vorl::TYPE_INT16);
    EXPECT_EQ(convertedType<std::int32_t>({-2000000000, 2000000000}, 4, 0), 0);
    EXPECT_EQ(convertedType<unsigned long long>({0, 10}, -1, 0), vorl::TYPE_INT8);
    EXPECT_EQ(convertedType<bool>({false, true}, 3, 0), vorl::TYPE_UINT8);
    EXPECT_EQ(convertedType<bool>({false, true}, 1, 0.4), vorl::TYPE_BOOL);
    EXPECT_EQ(convertedType<float>({0, 1}, 1e30, 0), vorl::TYPE_FLOAT);
    EXPECT_EQ(convertedType<std::int16_t>({0, 1}, std::nan(""), 0), 0);
}
