/*
 * Drives the manual segmentation tool without a view: tests place the crosshair, set a grey range,
 * apply square outlines, and then read the labels and the slice map. Label 2 marks drawn voxels
 * within the range and label 1 interpolated ones. The fixture's grey value depends on x alone, so
 * expected counts are columns times rows. Clearing a slice and startSliceAxisChange can run as
 * tasks, so a test calls waitFor before it reads their result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "ManualTestVolumes.h"
#include "actors/Curve.h"
#include "tools/framework/ToolResult.h"
#include "volumerender/ui/Material.h"
#include "tools/manual/ui/ManualSegmentationTool.h"

namespace {

using namespace manualtest;
using vorl::WorldCoordinates;

// An int16 volume whose grey value is 10 * x: ranges select columns.
struct ToolFixture {
    std::unique_ptr<ManualSegmentationTool> tool;
    vorl::ImageDatasetPtr input;

    explicit ToolFixture(std::size_t x = 32, std::size_t y = 24, std::size_t z = 30)
    {
        auto* d = volume<short>(x, y, z);
        auto& v = d->blocks.front().voxels;
        // x runs fastest in the voxel array, so k % x is the column; at the default width of 32
        // the values run from 0 to 310.
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] = short(10 * (k % x));
        d->setMinMaxValue(0, 10.0 * (x - 1));
        input.reset(d);
        tool = std::make_unique<ManualSegmentationTool>();
        tool->setInputDataset(d);
        tool->setInputMask(nullptr);
    }
    const manualseg::ManualMasks& m() const { return tool->maskSet(); }

    void goTo(int x, int y, int z) { tool->setCurrentPosition(vorl::DatasetCoordinates(x, y, z, 0, 0)); }
    // A closed square outline on axial slice z, corners between voxels.
    void square(int z, double x0, double y0, double x1, double y1, int fill = 0)
    {
        // Just the first outline fixes the axis, so a later one does not switch back an axis the
        // test has changed.
        if (!tool->isAxisFixed())
            tool->changeSliceAxis(2);
        goTo(int(x0), int(y0), z);
        orv::Curve c;
        for (auto p : {std::make_pair(x0, y0), {x1, y0}, {x1, y1}, {x0, y1}})
            c.addPoint(WorldCoordinates(p.first, p.second, z, 0));
        c.close();
        c.setMode(2);
        tool->applyStroke(c, fill, true);
    }
    int labelCount(int z, int value) const
    {
        int n = 0;
        const std::size_t* d = input->dimensions();
        for (std::size_t y = 0; y < d[1]; ++y)
            for (std::size_t x = 0; x < d[0]; ++x)
                n += label(m(), x, y, std::size_t(z)) == value;
        return n;
    }
};

// The end of a task is taken over in the event loop, so merely sleeping here would leave
// taskRunning set. After 20 seconds the function returns without an error and leaves the failure
// to the caller's checks. The last pass handles events queued as the task ended.
void waitFor(ManualSegmentationTool& tool)
{
    QElapsedTimer clock;
    clock.start();
    while (tool.taskRunning() && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(ManualTool, DefaultsAndModes)
{
    ManualSegmentationTool tool;
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{41, 42, 24, 44}));
    EXPECT_EQ(tool.brushWidth(), 20);
    EXPECT_EQ(tool.getMaterialMode(), 1);
    EXPECT_FALSE(tool.showsToolDisplayIn(5));
    EXPECT_TRUE(tool.showsToolDisplayIn(3));
    struct Case {
        void (ManualSegmentationTool::*slot)();
        int mode, variant;
        bool automatic;
    };
    const Case cases[] = {{&ManualSegmentationTool::setBrushModeR, 1, 1, false},
                          {&ManualSegmentationTool::setOutlineModeAuto, 0, 1, true},
                          {&ManualSegmentationTool::setOutlineMode, 0, 0, false},
                          {&ManualSegmentationTool::setBrushMode, 1, 0, false},
                          {&ManualSegmentationTool::setOutlineModeR, 0, 1, false}};
    // One tool runs through the table in order, so a call also has to undo the one before:
    // setOutlineMode follows the automatic mode and must switch it off.
    for (const Case& k : cases) {
        (tool.*k.slot)();
        EXPECT_EQ(tool.drawMode(), k.mode);
        EXPECT_EQ(tool.modeVariant(), k.variant);
        EXPECT_EQ(tool.isAutoOutlineMode(), k.automatic);
    }
    for (int w : {0, -5, 2147483647, 1})
        tool.setBrushWidth(w);
    EXPECT_EQ(tool.brushWidth(), 1);
    tool.setBrushWidth(2147483647);
    EXPECT_EQ(tool.brushWidth(), 2147483647);
}

TEST(ManualTool, PerSliceRangesInterpolateBetweenDrawnSlices)
{
    ToolFixture f;
    f.tool->setThreshold(0, 1000);
    f.tool->setGlobalThreshold(false);
    EXPECT_EQ(f.tool->getMaterialMode(), 0);
    f.square(10, 1.5, 1.5, 29.5, 20.5);
    f.tool->setThreshold(0, 100);
    f.square(20, 1.5, 1.5, 29.5, 20.5);
    // The crosshair is still on slice 20, so this range goes to that slice; slice 10 gets its own
    // after goTo.
    f.tool->setThreshold(100, 200);
    f.goTo(5, 5, 10);
    f.tool->setThreshold(0, 100);
    const ThresholdIntervalMap slices = f.tool->drawnSlices();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices.at(10), std::make_pair(0.0, 100.0));
    EXPECT_EQ(slices.at(20), std::make_pair(100.0, 200.0));
    // Slice 15 is interpolated: range (50, 150), label 1, columns 5..15.
    f.goTo(5, 5, 15);
    // Slice 15 lies halfway between 10 and 20, so its limits are (0 + 100) / 2 = 50 and (100 +
    // 200) / 2 = 150.
    EXPECT_DOUBLE_EQ(f.tool->lowerThreshold(), 50);
    EXPECT_DOUBLE_EQ(f.tool->upperThreshold(), 150);
    // Grey values 50 and 150 both count, which gives 11 columns; the outline from 1.5 to 20.5
    // holds rows 2..20, which is 19.
    EXPECT_EQ(f.labelCount(15, 1), 11 * 19);
    EXPECT_EQ(f.labelCount(15, 2), 0);
    EXPECT_EQ(f.labelCount(10, 2), 9 * 19);   // columns 2..10 in (0, 100)
    EXPECT_EQ(f.labelCount(20, 2), 11 * 19);  // columns 10..20
    // Slices 5 and 25 lie outside the drawn pair: labels are filled in between drawn slices, not
    // beyond them.
    EXPECT_EQ(f.labelCount(25, 1) + f.labelCount(5, 1), 0);
}

TEST(ManualTool, InterpolationOffAndOn)
{
    ToolFixture f;
    f.tool->setThreshold(0, 1000);
    f.square(4, 2.5, 2.5, 10.5, 10.5);
    f.square(12, 2.5, 2.5, 10.5, 10.5);
    // Corners at 2.5 and 10.5 enclose centres 3..10, so a slice holds 8 * 8 = 64 voxels.
    EXPECT_EQ(f.labelCount(8, 1), 64);
    f.tool->setInterpolationEnabled(false);
    EXPECT_EQ(f.labelCount(8, 1), 0);
    EXPECT_EQ(f.labelCount(4, 2), 64);
    f.tool->setInterpolationEnabled(true);
    EXPECT_EQ(f.labelCount(8, 1), 64);
    // Apply: the union of drawn and interpolated voxels, cropped.
    QList<ToolResult> results = f.tool->results();
    ASSERT_EQ(results.size(), 1);
    const MaskResult* result = results[0].as<MaskResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->materialMode, MaskMaterialMode::Link);
    const vorl::ImageDataset* mask = result->mask.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->dimensions()[0], 8u);
    EXPECT_EQ(mask->dimensions()[1], 8u);
    // Slices 4 to 12 inclusive make 9, so the mask keeps the interpolated slices as well as the
    // two drawn ones.
    EXPECT_EQ(mask->dimensions()[2], 9u);
}

TEST(ManualTool, AxisChangeKeepsEveryShownVoxel)
{
    ToolFixture f;
    f.tool->setThreshold(0, 1000);
    f.square(4, 2.5, 2.5, 10.5, 10.5);
    f.square(12, 2.5, 2.5, 10.5, 10.5);
    std::vector<bool> shown;
    // labels refers to the live preview, while shown is a copy taken now; after the axis change
    // they give the new and the old state.
    const auto& labels = f.m().labelPreview->blocks.front().voxels;
    for (auto l : labels)
        shown.push_back(l != 0);
    f.tool->startSliceAxisChange(0);
    waitFor(*f.tool);
    EXPECT_EQ(f.tool->currentSliceAxis(), 0);
    EXPECT_EQ(f.tool->drawnSlices().size(), 8u);  // x = 3..10 hold content
    std::size_t kept = 0, lost = 0;
    for (std::size_t k = 0; k < shown.size(); ++k)
        if (shown[k])
            (labels[k] != 0 ? kept : lost)++;
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(kept, 64u * 9);
}

TEST(ManualTool, ClearSliceOnThePoolDropsStrokesMeanwhile)
{
    ToolFixture f(64, 64, 64);
    f.tool->setThreshold(0, 1000);
    f.square(10, 2.5, 2.5, 40.5, 40.5);
    f.square(30, 2.5, 2.5, 40.5, 40.5);
    f.goTo(5, 5, 30);
    f.tool->clearCurrentSlice();
    // A stroke and a crosshair move while the task may run: no race, and a
    // dropped stroke leaves nothing.
    f.square(30, 45.5, 45.5, 50.5, 50.5);
    f.goTo(6, 6, 20);
    waitFor(*f.tool);
    EXPECT_EQ(f.tool->drawnSlices().count(10), 1u);
    EXPECT_EQ(f.labelCount(20, 1), 0);  // no interpolation to a cleared slice
    // Closing the tool while a task runs waits for it.
    f.goTo(5, 5, 10);
    f.tool->clearCurrentSlice();
    f.tool.reset();
}

TEST(ManualTool, CrosshairAndStrokesDuringAnAxisChangeTouchNothing)
{
    ToolFixture f(48, 48, 48);
    f.tool->setThreshold(0, 1000);
    f.square(8, 2.5, 2.5, 30.5, 30.5);
    f.square(20, 2.5, 2.5, 30.5, 30.5);
    f.tool->startSliceAxisChange(1);
    // Meanwhile the crosshair moves (reading the slice map for the range)
    // and a stroke arrives: it is dropped, the task keeps the masks.
    // (The task counts as running until its end is taken over here.)
    for (int z = 0; z < 40 && f.tool->taskRunning(); z += 3)
        f.goTo(5, 5, z);
    // Once the task has ended, this stroke would count and add 5 * 5 voxels to slice 20, so it is
    // applied only while the task runs.
    if (f.tool->taskRunning())
        f.square(20, 35.5, 35.5, 40.5, 40.5);
    waitFor(*f.tool);
    EXPECT_EQ(f.tool->currentSliceAxis(), 1);
    // The sum covers both labels, so it holds whichever one the axis change leaves on these
    // voxels.
    EXPECT_EQ(f.labelCount(20, 1) + f.labelCount(20, 2), 28 * 28) << "only the first outline's voxels";
    // Closing the tool during an axis change joins the task first.
    f.tool->startSliceAxisChange(0);
    f.tool.reset();
}

TEST(ManualTool, StructureMaskLoadsAndFirstFixingBuildsSlices)
{
    ToolFixture f;
    auto* mask = volume<unsigned char>(4, 4, 3);
    vorl::ImageDatasetPtr hold(mask);
    for (auto& v : mask->blocks.front().voxels)
        v = 1;
    // The 4 x 4 x 3 mask lands on x 5..8, y 6..9 and z 7..9 of the input, hence 16 voxels on slice
    // 8 and three slices starting at 7.
    mask->worldEmbedding = vorl::DatasetWorldEmbedding(WorldCoordinates(5, 6, 7, 0), WorldCoordinates(1, 1, 1, 1));
    f.tool->setThreshold(0, 1000);
    f.tool->setInputMask(mask);
    EXPECT_EQ(f.labelCount(8, 2), 16);
    // The mask's voxels are labelled at once, but the slice map stays empty until an axis is
    // fixed, since before that there is no direction to count slices along.
    EXPECT_TRUE(f.tool->drawnSlices().empty());
    f.tool->changeSliceAxis(2);
    const ThresholdIntervalMap slices = f.tool->drawnSlices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(slices.begin()->first, 7);
    // A range change follows on the current planes at once.
    f.goTo(6, 7, 8);
    f.tool->setThreshold(0, 60);
    EXPECT_EQ(f.labelCount(8, 2), 8);  // x 5..6 of 5..8
}

TEST(ManualTool, HostileStrokesAndThinVolumes)
{
    for (std::size_t z : {1u, 2u}) {
        ToolFixture f(16, 16, z);
        f.tool->setThreshold(0, 1000);
        f.tool->changeSliceAxis(2);
        f.goTo(0, 0, 0);
        orv::Curve empty;
        f.tool->applyStroke(empty, 0, true);
        orv::Curve nanStroke;
        nanStroke.addPoint(WorldCoordinates(std::nan(""), 1, 0, 0));
        nanStroke.addPoint(WorldCoordinates(4, std::nan(""), 0, 0));
        nanStroke.addPoint(WorldCoordinates(1e308, -1e308, 0, 0));
        nanStroke.close();
        nanStroke.setMode(2);
        f.tool->applyStroke(nanStroke, 0, true);
        // The outline reaches past the volume on all four sides, so all 16 * 16 = 256 voxels are
        // filled.
        f.square(0, -3.5, -3.5, 40.5, 40.5);
        EXPECT_EQ(f.labelCount(0, 2), 256);
        f.goTo(0, 0, 99);  // crosshair off the volume
        // Slice z + 5 does not exist; this stroke and the range change after it just have to pass
        // without a crash.
        f.square(int(z) + 5, 1.5, 1.5, 3.5, 3.5);
        f.tool->setThreshold(1, 2);
    }
}

}  // namespace
