/*
 * Drives the intensity tool and its widgets through real background runs, then reads the figures,
 * warnings and button texts they end up showing. The fixture's open builds a small volume with a
 * known answer, plus an optional mask reached through the resource manager, and its measure starts
 * a run and spins the event loop until the task manager reports the end. The last two tests need
 * no run: one feeds hand-made results to a result block, the other looks the tool up in the
 * registry. Tests that make widgets or use the registry go through app first, which sets up both
 * once per process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>
#include <memory>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "materials/HistogramWidget.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "support/HeldDataset.h"
#include "tools/framework/ToolInfo.h"
#include "tools/intensity/ui/IntensityMeasuringTool.h"
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"
#include "tools/intensity/ui/IntensityRegistration.h"

namespace {

// Creates the application on the first call and registers the tool with it, so each test can also
// run on its own. The object is kept for the rest of the process.
QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // QApplication keeps referring to argc and argv for as long as it lives, so they have to
        // be static.
        static int argc = 1;
        static char name[] = "test_tools_intensity_tool";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerIntensityMeasuringTool(ToolRegistry::instance());
    }
    return instance;
}

// Members are destroyed in reverse order: the widget before the tool it points to, and the tool
// before the structure, the image and the manager it was given.
struct IntensityTool : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    vorl::test::HeldDataset image;
    std::unique_ptr<kernel::CRSegmentedStructure> structure;
    std::unique_ptr<IntensityMeasuringTool> tool;
    std::unique_ptr<IntensityMeasuringToolWidget> widget;

    // An n^3 ramp (value = x) and a mask of its voxels with x < n / 2, a
    // mask without storage, or one whose voxels are all unset.
    void open(int n, bool withStructure, bool emptyMask = false, bool noneSet = false)
    {
        app();
        auto* d = vorl::test::volume<short>(std::size_t(n), std::size_t(n), std::size_t(n));
        // x runs fastest in storage, so i % n is the x coordinate; for n = 20 each row reads 0 to
        // 19.
        for (std::size_t i = 0; i < d->blocks[0].voxels.size(); ++i)
            d->blocks[0].voxels[i] = short(i % std::size_t(n));
        image.reset(d);
        tool = std::make_unique<IntensityMeasuringTool>();
        tool->setResourceManager(&manager);
        tool->setInputDataset(image.get());
        widget = std::make_unique<IntensityMeasuringToolWidget>(tool.get());
        if (withStructure) {
            auto* m = emptyMask ? new vorl::TImageDataset<unsigned char, 3>()
                                : vorl::test::volume<unsigned char>(std::size_t(n), std::size_t(n), std::size_t(n));
            if (!emptyMask)
                for (std::size_t i = 0; i < m->blocks[0].voxels.size(); ++i)
                    m->blocks[0].voxels[i] = !noneSet && (i % std::size_t(n)) < std::size_t(n / 2);
            auto* resource = new KRV_ResourceMask("/d/mask.mhd", m);
            // The fixture gives up its own reference once the resource has been handed the
            // dataset, so m must not be touched after this.
            m->UnRegister();
            manager.addResource(resource);
            structure = std::make_unique<kernel::CRSegmentedStructure>("s");
            kernel::getOriginalDataType(structure.get())->getValue() = "Mask";
            // The structure is tied to its mask by the resource's id alone, which the tool can
            // look up in the manager it was given.
            kernel::getDbId(structure->getMask())->getValue() = resource->id();
        }
    }

    // Returns false if no run ends within 20 seconds. The spy must exist before the input is set,
    // since that call starts the run. A null structure measures the dataset alone.
    bool measure()
    {
        QSignalSpy done(tool->measuringTaskManager(), &KRV_TaskManagerInterface::tasksFinished);
        tool->setInputStructure(structure.get());
        return done.wait(20000);
    }
};

TEST_F(IntensityTool, DatasetAndSegmentBlocksShowTheirFigures)
{
    open(20, true);
    QSignalSpy loaded(tool.get(), &Tool::finishedLoading);
    int started = 0;
    QObject::connect(tool->measuringTaskManager(), &KRV_TaskManagerInterface::taskStarted, [&] { ++started; });
    ASSERT_TRUE(measure());
    // A single task delivers both results, one loading signal for the dataset and one for the
    // segment.
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(started, 1);
    IntensityMeasuringToolResultWidget* whole = widget->datasetBlock();
    IntensityMeasuringToolResultWidget* segment = widget->segmentBlock();
    // isHidden reads the widget's own state. isVisible would be of no use here, because the parent
    // widget is not shown on screen.
    EXPECT_FALSE(whole->isHidden());
    EXPECT_FALSE(segment->isHidden());
    EXPECT_EQ(whole->caption()->text(), "Intensity (Dataset)");
    EXPECT_EQ(whole->valueLabel(0)->text(), "0.000");
    EXPECT_EQ(whole->valueLabel(1)->text(), "19.000");
    // The values 0 to 19 occur equally often, so their mean is 9.5. The mask keeps x < 10, which
    // gives the segment a maximum of 9 and a median of (4 + 5) / 2 = 4.5.
    EXPECT_EQ(whole->valueLabel(2)->text(), "9.500");
    EXPECT_EQ(whole->valueLabel(1)->toolTip(), "19.000");
    EXPECT_EQ(segment->valueLabel(1)->text(), "9.000");
    EXPECT_EQ(segment->valueLabel(3)->text(), "4.500");
    EXPECT_FALSE(segment->histogram()->isEnabled());
    // The image holds shorts; a block given float data reports false here, see the States test.
    EXPECT_TRUE(segment->histogram()->integerMode());
    // The segment's histogram spans the dataset's range.
    EXPECT_EQ(segment->histogram()->maximumValue(), 19.0);
    EXPECT_EQ(segment->histogram()->materialsComboBox()->count(), 1);
    EXPECT_EQ(segment->histogram()->materialsComboBox()->itemText(0), "Intensity (Segmentation)");
    EXPECT_EQ(widget->closeControl()->text(), "Close");
    EXPECT_TRUE(widget->separator()->isHidden());
    EXPECT_EQ(tool->runningTask(), nullptr);
}

// Tells two cases apart: without a structure the segment block stays hidden, while a mask without
// storage shows the block with a warning and no figures.
TEST_F(IntensityTool, MissingAndEmptySegmentation)
{
    open(6, false);
    ASSERT_TRUE(measure());
    EXPECT_FALSE(widget->datasetBlock()->isHidden());
    EXPECT_TRUE(widget->segmentBlock()->isHidden());

    open(6, true, true);
    ASSERT_TRUE(measure());
    IntensityMeasuringToolResultWidget* segment = widget->segmentBlock();
    EXPECT_FALSE(segment->isHidden());
    EXPECT_FALSE(segment->warning()->isHidden());
    EXPECT_EQ(segment->warning()->text(), "Intensity analysis cannot be done on empty segmentation.");
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(segment->valueLabel(r)->text(), "n/a");
        EXPECT_TRUE(segment->valueLabel(r)->toolTip().isEmpty());
    }
    EXPECT_TRUE(segment->histogram()->isHidden());
}

// A mask whose voxels are all unset measures no value: the block says the
// segmentation is empty instead of showing infinite extremes and "nan".
TEST_F(IntensityTool, ASegmentationWithoutASetVoxelReadsAsEmpty)
{
    open(6, true, false, true);
    ASSERT_TRUE(measure());
    IntensityMeasuringToolResultWidget* segment = widget->segmentBlock();
    EXPECT_FALSE(segment->isHidden());
    EXPECT_FALSE(segment->warning()->isHidden());
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(segment->valueLabel(r)->text(), "n/a") << "row " << r;
    EXPECT_TRUE(segment->histogram()->isHidden());
    // The dataset is still measured in full; its ramp of 6 voxels ends at 5.
    EXPECT_EQ(widget->datasetBlock()->valueLabel(1)->text(), "5.000");
}

// A second request while one runs ends the first without a result; closing
// the tool mid-run stops its worker promptly.
TEST_F(IntensityTool, SecondRequestAndClosingDuringARun)
{
    // About four million voxels, so that the run is still going when the second request and the
    // close come in.
    open(160, true);
    QSignalSpy whole(tool.get(), &IntensityMeasuringTool::datasetMeasured);
    QSignalSpy ended(tool->measuringTaskManager(), &KRV_TaskManagerInterface::tasksFinished);
    tool->setInputStructure(structure.get());
    KRV_Task* first = tool->runningTask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(widget->closeControl()->text(), "Cancel");
    EXPECT_FALSE(widget->separator()->isHidden());
    tool->measureSegment();
    EXPECT_NE(tool->runningTask(), nullptr);
    // The signal may already have been recorded, and wait reports only new ones, hence the second
    // condition.
    ASSERT_TRUE(ended.wait(60000) || !ended.isEmpty());
    // Two requests can mean more than one end signal, so wait until no task is left before
    // counting results.
    while (tool->runningTask())
        ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(whole.count(), 1);

    tool->measureSegment();
    ASSERT_NE(tool->runningTask(), nullptr);
    QSignalSpy closed(widget.get(), &ToolWidget::closeRequest);
    widget->closeControl()->click();
    // The click merely asks for closing; destroying the widget and the tool is left to the owner,
    // here the test.
    EXPECT_EQ(closed.count(), 1);
    QElapsedTimer clock;
    clock.start();
    // The widget goes first because it holds a plain pointer to the tool. The tool is then
    // destroyed with its task unfinished and must return within a second.
    widget.reset();
    tool.reset();
    EXPECT_LT(clock.elapsed(), 1000);
}

// Walks one block through its states without a tool: fresh, given an invalid result, given a valid
// one, and cleared.
TEST(IntensityResultWidget, States)
{
    app();
    IntensityMeasuringToolResultWidget block;
    block.setCaption("Intensity (Dataset)");
    block.setEmptinessWarning("w");
    EXPECT_TRUE(block.isHidden());
    IntensityMeasuringToolResult r;
    block.setData(r);  // invalid, not empty: stays hidden
    EXPECT_TRUE(block.isHidden());
    EXPECT_EQ(block.valueLabel(0)->text(), "n/a");
    r.valid = true;
    r.typeId = 10;
    r.minimum = -3;
    r.maximum = 12.5;
    // Large enough to show that figures are printed in fixed notation with three decimals, not
    // with an exponent.
    r.mean = 1e12;
    r.histogram.assign(256, 1.0);
    r.histogramMinimum = -3;
    // The histogram range is wider than the values' own maximum of 12.5, as it can be for a
    // segment.
    r.histogramMaximum = 20;
    block.setData(r);
    EXPECT_FALSE(block.isHidden());
    EXPECT_EQ(block.valueLabel(0)->text(), "-3.000");
    EXPECT_EQ(block.valueLabel(1)->text(), "12.500");
    EXPECT_EQ(block.valueLabel(2)->text(), "1000000000000.000");
    EXPECT_FALSE(block.histogram()->integerMode());
    // Clearing puts the rows back to "n/a" and brings up the warning, unlike an invalid result,
    // which left the fresh block hidden.
    block.clearData();
    EXPECT_FALSE(block.warning()->isHidden());
    EXPECT_EQ(block.valueLabel(1)->text(), "n/a");
}

TEST(IntensityRegistration, ToolEighteen)
{
    // Needed even without widgets, since the registry gets the tool through this call.
    app();
    std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(18);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "intensityAnalysis");
    EXPECT_EQ(info->displayName(), "Intensity");
    EXPECT_EQ(info->group(), 6);
}

}  // namespace
