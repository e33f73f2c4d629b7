/*
 * Calls the typed kernel templates by name on a 4 x 4 x 4 uint16 volume whose only set voxel is
 * 40000 at (1, 2, 3). The expectations follow from that one voxel, and the same source serves all
 * calls. The modality LUT is set last, just before the call that applies it.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "datasetops/ContentQueries.h"
#include "datasetops/CopyRaw.h"
#include "datasetops/ModalityLutApplication.h"
#include "datasetops/Morphology.h"
#include "datasetops/Resample.h"
#include "VolumeFixtures.h"

using namespace opsfixture;

// Callers that know the voxel types name the kernels directly.
TEST(KernelNames, TypedNamesReachTheDispatchedKernels)
{
    Held s(volume<std::uint16_t>(4, 4, 4));
    put<std::uint16_t>(s.get(), 1, 2, 3, 40000);

    Held t(volume<std::int16_t>(1, 1, 1));
    ImageDatasetOps::resample<std::uint16_t, std::int16_t>(s.get(), t.get(), 4, 4, 4, false);
    // 40000 doesn't fit int16 and wraps: 40000 - 65536 = -25536.
    EXPECT_EQ(at<std::int16_t>(t.get(), 1, 2, 3), -25536);

    Held b(volume<std::int8_t>(1, 1, 1));
    ImageDatasetOps::copyRaw<std::int8_t>(s.get(), b.get());
    EXPECT_EQ(at<std::int8_t>(b.get(), 1, 2, 3), std::int8_t(40000 % 256));

    Held m(volume<bool>(1, 1, 1));
    ImageDatasetOps::dilate<std::uint16_t>(s.get(), m.get(), nullptr, 0.0, 1.0);
    // (0, 1, 2) touches the set voxel only at a corner, so the dilation reaches diagonal
    // neighbours.
    EXPECT_TRUE(at<bool>(m.get(), 0, 1, 2));
    ImageDatasetOps::erodeWithElement<std::uint16_t>(s.get(), m.get(), {0, 0, 0}, nullptr, 0.0, 1.0);
    EXPECT_TRUE(at<bool>(m.get(), 1, 2, 3));

    const vorl::DatasetBoundingBox whole(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(3, 3, 3, 0, 0));
    EXPECT_EQ(ImageDatasetOps::contentBoundingBox<std::uint16_t>(s.get(), whole).lower,
              vorl::DatasetCoordinates(1, 2, 3, 0, 0));
    // Slice 3 of axis 2 and slice 2 of axis 1 both pass through the set voxel.
    EXPECT_EQ(ImageDatasetOps::sliceContentExtent<std::uint16_t>(s.get(), 3, 2), vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    EXPECT_TRUE(ImageDatasetOps::sliceHasContent<std::uint16_t>(s.get(), s.get(), 2, 1));

    s->modalityLut.set(1.0, -100.0);
    Held r(ImageDatasetOps::applyModalityLutInto<std::uint16_t, std::int32_t>(s.get(), nullptr));
    EXPECT_EQ(at<std::int32_t>(r.get(), 1, 2, 3), 39900);
    EXPECT_EQ(r->original_type_id(), vorl::TYPE_UINT16);
}
