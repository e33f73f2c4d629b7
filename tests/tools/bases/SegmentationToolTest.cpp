// The segmentation tool base: a test tool computing its mask on a worker
// thread, the mask-material rules, Apply following the tool, and the
// histogram queries of its panel.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <thread>

#include "BasesTestFixtures.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRMaterial.h"
#include "support/HeldDataset.h"
#include "tools/bases/SegmentationParameterWidget.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/bases/SegmentationToolView.h"

using namespace basestest;
using vorl::test::HeldDataset;

namespace {

// Thresholds its input on a worker thread it owns and joins; the result
// reaches the GUI thread by a queued call.
class ThresholdTestTool : public SegmentationTool {
public:
    // Written by the thread that destroys the tool and read by the worker, hence atomic.
    std::atomic<bool> cancel{false};
    // Counts finished z slices. The worker raises it while the test thread polls it.
    std::atomic<int> rows{0};
    // Number of computeSegmentation calls, by which the tests see whether results() asked for a
    // new computation.
    int computations = 0;
    std::thread worker;
    // Told at destruction, after the join: how many slices the worker did.
    int* rowsAtDestruction = nullptr;

    // The worker uses this tool's members through its captured this, so it must have ended before
    // they are destroyed. The order matters: raise the flag, join, and only then read rows, which
    // no longer changes.
    ~ThresholdTestTool() override
    {
        cancel = true;
        // A tool whose start was never called holds a thread that is not joinable, and join would
        // throw on it.
        if (worker.joinable())
            worker.join();
        if (rowsAtDestruction)
            *rowsAtDestruction = rows;
    }
    ToolWidget* createWidget(QWidget* parent) override { return new SegmentationParameterWidget(this, parent); }
    ToolView* createView(int) override { return new SegmentationToolView(this); }
    void computeSegmentation() override { ++computations; }

    // Call it at most once per tool: assigning to a std::thread that is still joinable terminates
    // the program. The input is used without a reference of its own, so it must outlive the join;
    // the tests declare its holder before the tool or delete the tool first.
    void start(const vorl::TImageDataset<short, 3>* input, short level, bool slow)
    {
        worker = std::thread([this, input, level, slow] {
            const std::size_t* d = input->dimensions();
            auto* mask = new MaskDataset;
            mask->setDimensions(d);
            // The flag is looked at once per slice, so after a cancel the worker finishes at most
            // the slice it is in.
            for (std::size_t z = 0; z < d[2] && !cancel; ++z) {
                for (std::size_t y = 0; y < d[1]; ++y)
                    for (std::size_t x = 0; x < d[0]; ++x)
                        mask->blocks[0].voxels[(z * d[1] + y) * d[0] + x] =
                            input->blocks[0].voxels[(z * d[1] + y) * d[0] + x] >= level;
                ++rows;
                if (slow)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Also reached when the cancel comes after the last slice: even a complete mask is
            // then dropped, and the worker gives up the reference it got from new.
            if (cancel) {
                mask->UnRegister();
                return;
            }
            // The queued call runs in the thread the tool lives in, so segmentation and the
            // signals are not touched from the worker. It needs a running event loop there, which
            // the tests provide by waiting on a spy.
            QMetaObject::invokeMethod(this, [this, mask] {
                segmentation.reset(mask);
                // Saveable is announced before available, so a slot reacting to the available mask
                // already finds the tool ready to hand it out.
                emit segmentationSaveable(true);
                setSegmentationAvailable(true);
            }, Qt::QueuedConnection);
        });
    }
};

// Voxel values are x * 10 + z and do not depend on y. They run from 0 at x = 0, z = 0 to 34 at x =
// 3, z = 4, the range the material tests expect. The callers hand the dataset to a HeldDataset.
vorl::TImageDataset<short, 3>* ramp()
{
    auto* d = vorl::test::volume<short>(4, 3, 5);
    for (std::size_t z = 0; z < 5; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 4; ++x)
                d->blocks[0].voxels[(z * 3 + y) * 4 + x] = short(x * 10 + z);
    return d;
}

}  // namespace

TEST(SegmentationTool, TaskResultIsOneMaskWithAMaterialCopy)
{
    HeldDataset input(ramp());
    ThresholdTestTool tool;
    tool.setInputDataset(input.get());
    tool.setInputStructure(nullptr);
    QSignalSpy available(&tool, &SegmentationTool::segmentationAvailable);
    tool.start(static_cast<vorl::TImageDataset<short, 3>*>(input.get()), 20, false);
    // Waiting runs the event loop, which delivers the worker's queued call; the limit is five
    // seconds.
    ASSERT_TRUE(available.wait(5000));
    ASSERT_TRUE(tool.isSegmentationSaveable());

    QSignalSpy synch(&tool, &SegmentationTool::synchMaskMaterial);
    const QList<ToolResult> first = tool.results();
    const QList<ToolResult> second = tool.results();
    EXPECT_EQ(tool.computations, 0);  // saveable: nothing recomputed
    // Each results() call asks once for the mask material to be brought up to date, even when the
    // mask itself is reused.
    EXPECT_EQ(synch.count(), 2);
    ASSERT_EQ(first.size(), 1);
    const ToolResult& r = first[0];
    const MaskResult* result = r.as<MaskResult>();
    ASSERT_NE(result, nullptr);
    const auto* mask = dynamic_cast<const vorl::TImageDataset<bool, 3>*>(result->mask.get());
    // The result shares the tool's own mask object; only the material is copied.
    ASSERT_EQ(mask, tool.getSegmentation());
    // Index 6. Its value equals the level 20, and the threshold includes the level itself.
    EXPECT_TRUE(mask->blocks[0].voxels[(0 * 3 + 1) * 4 + 2]);    // 20 at (2, 1, 0)
    // Index 57, with the value 1 * 10 + 4, below the level.
    EXPECT_FALSE(mask->blocks[0].voxels[(4 * 3 + 2) * 4 + 1]);   // 14 at (1, 2, 4)
    // Each call hands out a material of its own; the tool keeps its own.
    ASSERT_TRUE(result->material);
    EXPECT_NE(result->material.get(), tool.getMaskMaterial());
    EXPECT_NE(result->material, second[0].as<MaskResult>()->material);
    EXPECT_EQ(result->material->lowerThreshold(), tool.getMaskMaterial()->lowerThreshold());
    EXPECT_EQ(result->material->upperThreshold(), 34);

    // The tool takes its own signal as its state: once told it is not saveable, the next results()
    // call has to compute again.
    emit tool.segmentationSaveable(false);
    const QList<ToolResult> third = tool.results();
    EXPECT_EQ(tool.computations, 1);
}

TEST(SegmentationTool, DestroyedWhileItsTaskRunsCancelsAndJoins)
{
    HeldDataset input(vorl::test::volume<short>(8, 8, 200));
    auto* tool = new ThresholdTestTool;
    tool->setInputDataset(input.get());
    QSignalSpy available(tool, &SegmentationTool::segmentationAvailable);
    // Stays -1 if the destructor never reports, which the lower bound below would catch.
    int rowsDone = -1;
    tool->rowsAtDestruction = &rowsDone;
    tool->start(static_cast<vorl::TImageDataset<short, 3>*>(input.get()), 1, true);
    // Waits for the first finished slice, so the deletion surely meets a running worker. Otherwise
    // the cancel could come before any slice and rowsDone would be 0.
    while (tool->rows == 0)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    delete tool;  // the worker stops before the tool's members go
    const auto waited = std::chrono::steady_clock::now() - start;
    // Gives a wrongly posted result the chance to arrive before the spy is counted.
    QCoreApplication::processEvents();
    // 200 slices of 20 ms each: a worker that was not cancelled runs 4 s.
    EXPECT_GE(rowsDone, 1);
    EXPECT_LT(rowsDone, 100) << "the worker stopped at the cancel";
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(available.count(), 0) << "no result from a cancelled run";
}

TEST(SegmentationTool, MaskMaterialRules)
{
    FakeMaterials materials;
    Material* bone = materials.add("bone", "Bone", 300, 3000);
    // Stored under the tool's own key, which is how setCustomMaterial finds it in the controller.
    Material* custom = materials.add(SegmentationTool::customMaterialKey, "Custom", 5, 6);
    HeldDataset input(ramp());
    ThresholdTestTool tool;
    tool.setMaterialsController(&materials);
    tool.setInputDataset(input.get());
    QSignalSpy changed(&tool, &SegmentationTool::maskMaterialChanged);
    tool.setInputStructure(nullptr);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(tool.getMaskMaterial()->lowerThreshold(), 0);  // the dataset's range
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 34);

    // The tool takes a copy and notes the source's key as its origin. That origin decides below
    // whether setting the same material again does anything.
    tool.setMaskMaterial(bone);
    EXPECT_EQ(tool.getMaskMaterial()->name(), "Bone");
    EXPECT_EQ(tool.getMaskMaterial()->originMaterial(), "bone");
    // The material it already stems from is not copied again ...
    const_cast<Material*>(tool.getMaskMaterial())->setThresholds(1, 2);
    tool.setMaskMaterial(bone);
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 2);
    // ... the custom material always is, also twice in a row.
    tool.setCustomMaterial();
    EXPECT_EQ(tool.getMaskMaterial()->name(), "Custom");
    const_cast<Material*>(tool.getMaskMaterial())->setThresholds(1, 2);
    tool.setCustomMaterial();
    // Back from 2 to 6, so the custom material was copied again although it was already the
    // origin.
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 6);
    // Editing the source alone does not reach the tool's copy; the next setMaskMaterial call
    // brings the 8 over.
    custom->setThresholds(7, 8);
    tool.setMaskMaterial(custom);
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 8);
    // Null is ignored and leaves the present material in place.
    tool.setMaskMaterial(nullptr);
    EXPECT_EQ(tool.getMaskMaterial()->name(), "Custom");

    // Reset gives back the material as it was when the structure was set.
    QSignalSpy reset(&tool, &Tool::toolReset);
    tool.reset();
    EXPECT_EQ(reset.count(), 1);
    // One signal from setInputStructure and one from reset. The setMaskMaterial and
    // setCustomMaterial calls in between announce nothing.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 34);
    EXPECT_NE(tool.getMaskMaterial()->name(), "Custom");
}

TEST(SegmentationTool, BaseMaterialOfTheStructureAndNoDataset)
{
    auto s = structure("Mask", 3);
    Material base("Liver", 40, 90, nullptr);
    base.setColor(QColor(200, 10, 10));
    auto* node = new kernel::CRMaterial("BaseMaterial");
    ASSERT_TRUE(s->setChild(node));
    // The wrapper writes through to the node, so copyFrom puts Liver's name, thresholds and colour
    // into the structure, where the tool reads them.
    Material wrapper(node, nullptr);
    wrapper.copyFrom(&base, true);

    ThresholdTestTool tool;
    // No dataset yet: the default material keeps its range instead of
    // reading a missing dataset.
    tool.setInputStructure(nullptr);
    // The default material's own upper threshold, not a range taken from voxels.
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 1);
    tool.setInputStructure(s.get());
    EXPECT_EQ(tool.getMaskMaterial()->name(), "Liver");
    EXPECT_EQ(tool.getMaskMaterial()->upperThreshold(), 90);
    EXPECT_EQ(tool.getMaskMaterial()->color(), QColor(200, 10, 10));
    EXPECT_TRUE(s->findByPath("BaseMaterial"));  // the structure keeps its node
}

TEST(SegmentationTool, RenderModeAndPreviewRelays)
{
    ThresholdTestTool tool;
    HeldDataset input(ramp());
    QSignalSpy mode(&tool, &Tool::changeVolumeRendererType);
    tool.setInputDataset(input.get());
    // The same dataset a second time is announced again; the tool does not skip an unchanged
    // input.
    tool.setInputDataset(input.get());
    ASSERT_EQ(mode.count(), 2);
    EXPECT_EQ(mode[1][0].toInt(), 5);

    QSignalSpy preview(&tool, &SegmentationTool::previewMaskChanged);
    tool.changePreviewMask(input.get());
    ASSERT_EQ(preview.count(), 1);
    EXPECT_EQ(preview[0][2].toDouble(), 1.0);  // green by default
    QSignalSpy tf(&tool, &Tool::previewTransferFunctionChanged);
    tool.updateTransferfunction();
    ASSERT_EQ(tf.count(), 1);
}

TEST(SegmentationParameterWidget, ApplyFollowsTheToolAndQueriesUseTheHistogram)
{
    ThresholdTestTool tool;
    SegmentationParameterWidget panel(&tool);
    panel.setupButtonPanel(&tool);
    ASSERT_TRUE(panel.applyButton());
    EXPECT_FALSE(panel.applyButton()->isEnabled());
    tool.setSegmentationAvailable(true);
    EXPECT_TRUE(panel.applyButton()->isEnabled());
    tool.setSegmentationAvailable(false);
    EXPECT_FALSE(panel.applyButton()->isEnabled());

    // Without a histogram the caller's presets stand.
    double lower = 0, upper = 1;
    bool available = false;
    EXPECT_EQ(panel.createHistogramWidget(), nullptr);
    // The out pointers are filled while the signal is emitted, so the values can be read right
    // after it. With no histogram nothing is written, and upper keeps the caller's 1.
    emit tool.queryHistogramThresholds(&lower, &upper, &available);
    EXPECT_FALSE(available);
    EXPECT_EQ(upper, 1);
}

TEST(SegmentationParameterWidget, HistogramAndMaterialBox)
{
    FakeMaterials materials;
    Material* custom = materials.add(SegmentationTool::customMaterialKey, "Custom", 5, 6);
    // The factory is shared by the whole process. It is cleared right after its one use, so other
    // tests find none and get no histogram.
    ToolHistogram::factory() = [](QWidget* parent) { return new FakeHistogram(parent); };
    ThresholdTestTool tool;
    SegmentationParameterWidget panel(&tool);
    auto* h = static_cast<FakeHistogram*>(panel.createHistogramWidget());
    ToolHistogram::factory() = nullptr;
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->modality);
    EXPECT_TRUE(h->flag);
    ASSERT_TRUE(h->bars);
    EXPECT_EQ(h->bars->rowCount(), 4096);

    // Not stored yet: queries are not answered.
    double lower = 0, upper = 1;
    bool available = false;
    emit tool.queryHistogramThresholds(&lower, &upper, &available);
    EXPECT_FALSE(available);
    struct Access : SegmentationParameterWidget {
        static void store(SegmentationParameterWidget& w, ToolHistogram* h)
        {
            static_cast<Access&>(w).histogramWidget = h;
        }
    };
    // createHistogramWidget only returned the histogram. Queries go to the stored histogramWidget,
    // so they are answered from here on.
    Access::store(panel, h);
    h->low = 12;
    h->high = 99;
    // A caller may pass null for a bound it does not want; the other one is still filled.
    emit tool.queryHistogramThresholds(&lower, nullptr, &available);
    EXPECT_TRUE(available);
    EXPECT_EQ(lower, 12);
    FakeHistogram other;
    panel.copyHistogramFrom(&other);
    EXPECT_EQ(h->copiedFrom, &other);

    // Producing results asks the box for its choice, which the mask follows.
    tool.setInputStructure(nullptr);
    EXPECT_EQ(h->shownMaskMaterial, tool.getMaskMaterial());
    // results() triggers the material request before it copies the material, so the choice made in
    // the box reaches both the tool and the result. The test tool's computeSegmentation only
    // counts, so just the material is checked.
    h->boxChoice = custom;
    const QList<ToolResult> r = tool.results();
    EXPECT_EQ(tool.getMaskMaterial()->name(), "Custom");
    EXPECT_EQ(r[0].as<MaskResult>()->material->name(), "Custom");
}
