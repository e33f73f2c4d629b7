/*
 * Feeds the dataset operations input they cannot interpret or that lies at the edge of their
 * range. One test uses unusable type ids, as a dataset's own type or as its recorded original
 * type, and expects neutral results. The typed test fills volumes of four sizes, one of them
 * empty, and passes each to a plain function that counts, reverts and thresholds it. That function
 * overwrites the volume's original type and table on each round, so nothing after it may rely on
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "datasetops/ModalityLutReversion.h"
#include "datasetops/OpsDispatch.h"
#include "datasetops/Predicates.h"
#include "datasetops/ThresholdMask.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using namespace ImageDatasetOps;

namespace {

// A dataset claiming a TypeID no kernel has (0, 12, 13, garbage).
class OddTypeDataset : public vorl::ImageDataset {
public:
    explicit OddTypeDataset(int id) : id(id) {}
    vorl::TypeID type_id() const override { return vorl::TypeID(id); }
    // Together with the 4 x 4 x 4 extents this keeps an operation from leaving early for lack of
    // data: it has to stop at the type id.
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return dims; }
    std::size_t dims[3] = {4, 4, 4};
    int id;
};

}  // namespace

TEST(HostileInput, UnknownTypeIdsGiveTheNeutralResults)
{
    for (int id : {0, 12, 13, -1, 1000}) {
        OddTypeDataset odd(id);
        // An invertible table, so the null expected below is not the one given for a slope of 0.
        odd.originalModalityLut.set(2.0, 1.0);
        EXPECT_EQ(countNonZeroVoxels(&odd), 0u);
        EXPECT_FALSE(isSetAtWorldPosition(&odd, vorl::WorldCoordinates(1, 1, 1, 0)));
        EXPECT_EQ(revertModalityLut(&odd), nullptr);
        EXPECT_TRUE(histogramVector(&odd, 10, nullptr, false).empty());
        Held mask(volume<bool>(4, 4, 4));
        put<bool>(mask.get(), 5, true);
        thresholdToMask(&odd, mask.get(), 0, 1, nullptr);
        EXPECT_TRUE(at<bool>(mask.get(), 5));
        double range[2] = {3, 4};
        valueRangeInMask(range, &odd, mask.get());
        EXPECT_EQ(range[0], 0.0);
        EXPECT_EQ(range[1], 0.0);
        // A known type whose recorded original type is unknown.
        Held d(volume<std::int16_t>(2, 2, 2));
        // Id 0 is swapped for 13, because a volume with no recorded original type reverts to its
        // own type instead of giving null.
        d->setOriginalTypeId(vorl::TypeID(id == 0 ? 13 : id));
        d->originalModalityLut.set(2.0, 1.0);
        EXPECT_EQ(revertModalityLut(d.get()), nullptr);
    }
}

template <typename T>
class HostileTyped : public ::testing::Test {};
TYPED_TEST_SUITE(HostileTyped, AllVoxelTypes);

// Degenerate sizes and extreme values through every typed operation of this
// group: no sanitizer report, and results that stay inside the datasets.
namespace {

// The typed test's checks on a filled volume d of any type, of the size s.
void expectDegenerateVolumeHandled(vorl::ImageDataset* d, const std::size_t (&s)[3])
{
    const std::size_t n = s[0] * s[1] * s[2];
    EXPECT_LE(countNonZeroVoxels(d), n);
    EXPECT_FALSE(isSetAtWorldPosition(d, vorl::WorldCoordinates(double(s[0]), 0, 0, 0)));

    for (double slope : {1.0, -2.0, 1e-300, 1e300}) {
        for (int original = 1; original <= 11; ++original) {
            d->setOriginalTypeId(vorl::TypeID(original));
            d->originalModalityLut.set(slope, 3.0);
            Held r(revertModalityLut(d));
            ASSERT_NE(r.get(), nullptr);
            EXPECT_EQ(r->dimensions()[0], s[0]);
            // Min above max is accepted only for a volume without voxels, whose range is an empty
            // marker, or for original type 1. A NaN end also passes, since its comparison is
            // false.
            EXPECT_FALSE(r->getMinValue() > r->getMaxValue() && n > 0 && original != 1);
        }
    }

    const double bounds[][2] = {{-1e300, 1e300}, {std::nan(""), 1}, {5, -5}, {0, 0}, {-0.0, 0.0}};
    for (const auto& b : bounds) {
        // The mask has 3 voxels whatever the size of d, so the extents never agree. An empty d
        // must leave no voxel set, a single-voxel d at most one.
        Held mask(volume<bool>(3, 1, 1));
        thresholdToMask(d, mask.get(), b[0], b[1], nullptr);
        EXPECT_LE(countNonZeroVoxels(mask.get()), n);
    }
}

}  // namespace

TYPED_TEST(HostileTyped, DegenerateSizesAndExtremeValues)
{
    using T = TypeParam;
    const std::size_t sizes[][3] = {{0, 5, 5}, {1, 1, 1}, {33, 1, 1}, {2, 3, 4}};
    const double values[] = {0.0, 1.0, -1.0, 1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity(),
                             -0.0};
    for (const auto& s : sizes) {
        Held d(volume<T>(s[0], s[1], s[2]));
        const std::size_t n = s[0] * s[1] * s[2];
        for (std::size_t i = 0; i < n; ++i) {
            const double v = values[i % (sizeof(values) / sizeof(values[0]))];
            // A finite value beyond T's range, such as 1e300 for float, becomes the largest T with
            // the same sign, because converting it directly is undefined. NaN and infinity are
            // converted as they are.
            if constexpr (std::is_floating_point<T>::value)
                put<T>(d.get(), i, std::fabs(v) > double(std::numeric_limits<T>::max()) && std::isfinite(v)
                                       ? std::copysign(std::numeric_limits<T>::max(), T(v > 0 ? 1 : -1))
                                       : T(v));
            else
                put<T>(d.get(), i, std::isfinite(v) && std::fabs(v) <= 1 ? T(v) : T(1));
        }
        expectDegenerateVolumeHandled(d.get(), s);
    }
}
