/*
 * Copies small bit masks through copyConvert into wider voxel types and into new masks, then
 * checks voxels, header values and progress reports. mask4x3x2 builds the usual source, and
 * expectMaskCopy compares a result with it, partly against literals taken from that builder, so
 * the two must change together. The targets start out absent, empty, too small, too large or
 * filled with stale values.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "datasetops/CopyConvert.h"
#include "datasetops/CopyConvertTyped.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using ImageDatasetOps::copyConvert;

namespace {

// Returns a raw pointer, which the tests hand to a Held at once. Voxel 23 is the last of the 24,
// so a copy that stops early is noticed.
vorl::ImageDataset* mask4x3x2()
{
    auto* m = volume<bool>(4, 3, 2);
    for (std::size_t i : {0, 5, 23})
        put<bool>(m, i, true);
    m->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2, 1));
    m->modalityLut.set(2.0, 1.0);
    m->originalModalityLut.set(3.0, -4.0);
    return m;
}

template <typename T>
void expectMaskCopy(const vorl::ImageDataset* mask, const vorl::ImageDataset* copy)
{
    // Asserted first, because at<T> below reads the voxels as T.
    ASSERT_EQ(copy->type_id(), vorl::typeIdOf<T>);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(copy->dimensions()[a], mask->dimensions()[a]);
    EXPECT_TRUE(copy->worldEmbedding == mask->worldEmbedding);
    EXPECT_EQ(copy->modalityLut.getSlope(), 2.0);
    EXPECT_EQ(copy->originalModalityLut.getIntercept(), -4.0);
    EXPECT_EQ(copy->original_type_id(), mask->original_type_id());
    EXPECT_EQ(copy->getMinValue(), 0.0);
    EXPECT_EQ(copy->getMaxValue(), 1.0);
    for (std::size_t i = 0; i < 24; ++i)
        ASSERT_EQ(at<T>(copy, i), T(at<bool>(mask, i) ? 1 : 0)) << i;
}

}  // namespace

TEST(BitMaskCopy, IntoFloatDoubleAnd64BitTargets)
{
    Held m(mask4x3x2());
    Held f(new vorl::TImageDataset<float, 3>());
    EXPECT_EQ(copyConvert(m.get(), f.get(), nullptr, 0.0, 1.0), f.get());
    expectMaskCopy<float>(m.get(), f.get());
    EXPECT_EQ(f->original_type_id(), vorl::TYPE_BOOL);

    m->setOriginalTypeId(vorl::TYPE_UINT8);
    // The 7 x 7 x 7 target has to take on the mask's 4 x 3 x 2.
    Held d(volume<double>(7, 7, 7));
    copyConvert(m.get(), d.get(), nullptr, 0.0, 1.0);
    expectMaskCopy<double>(m.get(), d.get());
    EXPECT_EQ(d->original_type_id(), vorl::TYPE_UINT8);

    Held i(volume<long long>(4, 3, 2));
    // The 99s show that clear bits are written as 0 rather than skipped.
    for (std::size_t k = 0; k < 24; ++k)
        put<long long>(i.get(), k, 99);
    copyConvert(m.get(), i.get(), nullptr, 0.0, 1.0);
    expectMaskCopy<long long>(m.get(), i.get());

    Held u(volume<unsigned long long>(1, 1, 1));
    copyConvert(m.get(), u.get(), nullptr, 0.0, 1.0);
    expectMaskCopy<unsigned long long>(m.get(), u.get());
}

TEST(BitMaskCopy, SecondWordAndClones)
{
    // Voxel 32 is the first one past 32 bits; its neighbour 31 must stay 0.
    Held m(volume<bool>(33, 1, 1));
    put<bool>(m.get(), 32, true);
    Held i(new vorl::TImageDataset<long long, 3>());
    copyConvert(m.get(), i.get(), nullptr, 0.0, 1.0);
    EXPECT_EQ(at<long long>(i.get(), 32), 1);
    EXPECT_EQ(at<long long>(i.get(), 31), 0);

    Held source(mask4x3x2());
    Held clone(copyConvert(source.get(), nullptr, nullptr, 0.0, 1.0));
    ASSERT_NE(clone.get(), nullptr);
    EXPECT_EQ(clone->GetRefCount(), 1);
    expectMaskCopy<bool>(source.get(), clone.get());
    Held direct(ImageDatasetOps::copyConvertTyped<bool, bool>(source.get(), nullptr));
    expectMaskCopy<bool>(source.get(), direct.get());
}

TEST(BitMaskCopy, EmptySourceAndProgress)
{
    // No extent and no voxels: the result is still a new dataset, and no progress is reported.
    Held empty(new vorl::TImageDataset<bool, 3>());
    RecordingProgress quiet;
    Held t(copyConvert(empty.get(), nullptr, &quiet, 0.0, 1.0));
    ASSERT_NE(t.get(), nullptr);
    EXPECT_EQ(t->dimensions()[0], 0u);
    EXPECT_TRUE(quiet.reports.empty());

    Held m(mask4x3x2());
    RecordingProgress progress(1);  // cancels at once; the single block is copied by then
    Held d(volume<double>(2, 2, 2));
    copyConvert(m.get(), d.get(), &progress, 0.25, 0.5);
    // One block gives one report, at 0.5, the end of the progress range passed in.
    ASSERT_EQ(progress.reports.size(), 1u);
    EXPECT_EQ(progress.reports[0], 0.5);
    expectMaskCopy<double>(m.get(), d.get());
}
