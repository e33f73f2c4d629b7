// The preview computation and its queue: three quick requests give two
// computations and the newest wins; destruction during a run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "../TypedVolumes.h"
#include "tasks/ThreadProgress.h"
#include "tools/crop/CropPreview.h"

using datasetops_test::bitAt;
using datasetops_test::makeVolume;
using krv::crop::Preview;

namespace {

// Voxels run 0 to 99 over and over, and the mask is clear at multiples of 7, so value and mask
// vary independently. Voxel 14 has a value inside 10 to 40 but a clear mask bit, voxel 43 has a
// set bit but a value above 40. The box starts as the whole volume, with its upper corner
// inclusive.
Preview::Input makeInput(std::size_t n, double lower, double upper)
{
    auto image = makeVolume<std::int16_t>(n, n, n);
    auto mask = makeVolume<bool>(n, n, n);
    for (std::size_t i = 0; i < n * n * n; ++i) {
        image->blocks[0].voxels[i] = std::int16_t(i % 100);
        mask->blocks[0].voxels[i] = (i % 7) != 0;
    }
    Preview::Input in;
    // The raw pointer passes to the input, and nulling the helper's own pointer leaves a single
    // owner. The mask is handed over the same way.
    in.dataset = vorl::ImageDatasetPtr(image.p);
    image.p = nullptr;
    in.mask = vorl::ImageDatasetPtr(mask.p);
    mask.p = nullptr;
    in.boundingBox = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                              vorl::DatasetCoordinates(int(n) - 1, int(n) - 1, int(n) - 1, 0, 0));
    in.threshold = {lower, upper};
    in.useThreshold = true;
    in.backgroundValue = -1;
    return in;
}


}  // namespace

TEST(CropPreview, ComputeRestrictsMaskAndCropsVolume)
{
    Preview::Input in = makeInput(6, 10, 40);
    in.boundingBox = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(1, 1, 1, 0, 0), vorl::DatasetCoordinates(4, 4, 1, 0, 0));
    for (const bool useThreshold : {true, false}) {
        in.useThreshold = useThreshold;
        const Preview::Output out = Preview::compute(in, nullptr);
        ASSERT_TRUE(out.previewMask && out.previewVolume);
        const auto* m = static_cast<const vorl::TImageDataset<bool, 3>*>(out.previewMask.get());
        const auto* v = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(out.previewVolume.get());
        const auto* image = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(in.dataset.get());
        const auto* mask = static_cast<const vorl::TImageDataset<bool, 3>*>(in.mask.get());
        for (std::size_t i = 0; i < 216; ++i) {
            const std::int16_t value = image->blocks[0].voxels[i];
            // The mask is restricted by the value range in both rounds, and over the whole volume
            // rather than just the box. Both limits count as inside: voxel 10 has value 10 and a
            // set mask bit, so it stays.
            ASSERT_EQ(bool(m->blocks[0].voxels[i]), mask->blocks[0].voxels[i] && value >= 10 && value <= 40);
        }
        ASSERT_EQ(v->extent[2], 1u);  // corners equal in z: one voxel thick
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 4; ++x) {
                // The box lies in slice z = 1, which begins at index 36. At x = 1, y = 1 the index
                // is 43: with the threshold its value 43 is out of range and the background -1 is
                // expected, without it 43 is kept.
                const std::size_t i = std::size_t(x + 6 * (y + 6));
                const bool keep = useThreshold ? bool(m->blocks[0].voxels[i]) : bool(mask->blocks[0].voxels[i]);
                EXPECT_EQ(datasetops_test::at(const_cast<vorl::TImageDataset<std::int16_t, 3>*>(v), x - 1, y - 1, 0),
                          keep ? image->blocks[0].voxels[i] : -1);
            }
    }
}

TEST(CropPreview, ThreeQuickUpdatesGiveTwoComputationsNewestWins)
{
    ThreadProgress progress;
    Preview preview(&progress);
    QSignalSpy finished(&preview, &Preview::finished);
    // The first input has 262144 voxels against 512 for the others, to keep it running while they
    // arrive.
    const Preview::Input first = makeInput(64, 0, 10), second = makeInput(8, 0, 20), third = makeInput(8, 0, 30);
    preview.update(first);
    preview.update(second);
    // The count includes the run in progress. The third update then takes the place of the waiting
    // second, so the count stays at 2.
    EXPECT_EQ(preview.queued(), 2);
    preview.update(third);
    EXPECT_EQ(preview.queued(), 2);
    QElapsedTimer timer;
    timer.start();
    // Waiting spins the event loop so that the signals can arrive. The 20 second limit turns a
    // lost signal into a failed count instead of a hang.
    while (finished.count() < 2 && timer.elapsed() < 20000)
        finished.wait(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(preview.queued(), 0);
    // The last output belongs to the third input.
    ASSERT_TRUE(preview.output().previewMask);
    // A size of 8 rules out the first input but not the second.
    EXPECT_EQ(preview.output().previewMask->dimensions()[0], 8u);
    const Preview::Output want = Preview::compute(third, nullptr);
    using Mask = vorl::TImageDataset<bool, 3>;
    const std::vector<bool>& got = static_cast<const Mask*>(preview.output().previewMask.get())->blocks[0].voxels;
    // This tells the third input from the second: voxel 22 has value 22 and a set mask bit, so it
    // is in the range up to 30 but not in the one up to 20.
    EXPECT_EQ(got, static_cast<const Mask*>(want.previewMask.get())->blocks[0].voxels);
}

TEST(CropPreview, DestructionDuringRunWaitsAndCancels)
{
    // Declared outside the inner scope, since it must outlive the preview and is read after the
    // preview's destruction.
    ThreadProgress progress;
    {
        Preview preview(&progress);
        preview.update(makeInput(160, 0, 50));
        preview.update(makeInput(8, 0, 50));
    }
    EXPECT_TRUE(progress.canceled());
    Preview::Output none;
    EXPECT_FALSE(none.previewMask);
    // A cancelled computation still returns the datasets it made.
    const Preview::Output partial = Preview::compute(makeInput(8, 0, 50), &progress);
    EXPECT_TRUE(partial.previewMask && partial.previewVolume);
}
