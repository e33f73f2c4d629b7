// The five segmentation tools as the program drives them: inputs from the
// resource manager, background jobs, Apply's ToolResult, and the mended
// faults (inputs missing, cancels, superseded jobs, new input sizes).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>

#include "SegmentationTestData.h"
#include "support/EventLoopWait.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tools/framework/ToolInfo.h"
#include "tools/bases/StructureInputField.h"
#include "tools/segmentation/LogicalOpTool.h"
#include "tools/segmentation/LogicalOpWidget.h"
#include "tools/segmentation/MaskJob.h"
#include "tools/segmentation/MorphoTool.h"
#include "tools/segmentation/RegionGrowingTool.h"
#include "tools/segmentation/SegmentationSmoothingTool.h"
#include "tools/segmentation/SegmentationSmoothingToolWidget.h"
#include "tools/segmentation/SegmentationToolInfos.h"
#include "tools/segmentation/ThresholdTool.h"
#include <vtkActor.h>

#include "viewport/SceneHandle.h"
#include "volumerender/ui/Material.h"

using namespace segtest;
using vorl::test::HeldDataset;

namespace {

// A project in miniature: task and resource managers and structures whose
// first mask names a registered mask resource.
struct Project {
    // The managers are declared in the order they depend on each other, because resources takes
    // the address of tasks. Destruction runs the other way: the structures go first, then the
    // resource manager, and the task manager last.
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> structures;

    // Registers the mask (the caller keeps its reference) under a new structure.
    kernel::CRSegmentedStructure* addStructure(vorl::ImageDataset* mask)
    {
        // The resource's id is the only link between structure and voxels: it is stored in the
        // DbId of the structure's mask, and idOf reads it back for the tools' setters.
        KRV_ResourceMask* r = resources.addMaskResource(mask);
        auto s = std::make_unique<kernel::CRSegmentedStructure>("s");
        kernel::getOriginalDataType(s.get())->getValue() = "Mask";
        kernel::getDbId(s->getMask())->getValue() = r->id();
        // Each structure sits behind a unique_ptr, so the raw pointer returned here stays valid
        // when later calls make the vector grow.
        structures.push_back(std::move(s));
        return structures.back().get();
    }
    // This reads the id kept in the structure, not the resource manager, so it still answers after
    // the resource has been removed. Some tests depend on that.
    int idOf(kernel::CRSegmentedStructure* s) { return int(kernel::getDbId(s->getMask())->getValue()); }
    template <typename T>
    void attach(T& tool)
    {
        // The tools look up masks by resource id and run background work, so tests attach the
        // managers before they hand over any input.
        tool.setTaskManager(&tasks);
        tool.setResourceManager(&resources);
    }
};

// The one mask of Apply's result (the tool keeps it alive).
const segtools::Mask* resultMask(const QList<ToolResult>& results, int* mode = nullptr)
{
    // Anything other than exactly one result, or one that is not a MaskResult, gives nullptr, so
    // callers assert on the pointer before they count voxels.
    const MaskResult* result = results.size() == 1 ? results[0].as<MaskResult>() : nullptr;
    if (!result)
        return nullptr;
    // The mode is written only when a mask result was found. Callers start theirs at -1, so a
    // failed Apply cannot pass for mode 0.
    if (mode)
        *mode = int(result->materialMode);
    return dynamic_cast<const segtools::Mask*>(result->mask.get());
}

// Presses Apply and returns the written results. A tool may emit the signal inside the call or
// only after a background computation, so the spy is connected first and the event loop is entered
// only if nothing has arrived yet. After 20 seconds without a signal the list is empty, which
// resultMask turns into nullptr.
QList<ToolResult> apply(SegmentationTool& tool)
{
    QSignalSpy written(&tool, &Tool::rewriteMaskToCaseRecordClicked);
    tool.rewriteMaskToCaseRecord();
    if (written.isEmpty() && !written.wait(20000))
        return {};
    return written.first().first().value<QList<ToolResult>>();
}

// A 4 x 3 x 2 image whose voxels count 0 to 23 in storage order.
vorl::ImageDataset* rampImage()
{
    auto* d = vorl::test::volume<std::int16_t>(4, 3, 2);
    for (std::size_t i = 0; i < 24; ++i)
        d->blocks[0].voxels[i] = std::int16_t(i);
    // The range is set by hand to match the voxels. ThresholdTool takes its first bounds from it,
    // so the two must agree.
    d->setMinMaxValue(0, 23);
    return d;
}

// The tool on the input, showing structure A and taking it as mask A.
void loadWithA(Project& p, LogicalOpTool& tool, vorl::ImageDataset* input, kernel::CRSegmentedStructure* a)
{
    // The managers come first, because structure A is passed as a resource id that has to be
    // resolved. The input image precedes the structures, which are laid over it.
    p.attach(tool);
    tool.setInputDataset(input);
    tool.setInputStructure(a);
    tool.setInputStructureA(p.idOf(a));
}

// Waits for the next emission of the signal. The spy is connected only here, so anything emitted
// earlier is not seen. It fits right after a call that starts a job, since the test thread has not
// yet returned to its event loop where the job's end is delivered. A timeout gives false.
template <typename Signal, typename T>
bool waitFor(T* tool, Signal signal, int ms = 20000)
{
    QSignalSpy spy(tool, signal);
    return spy.wait(ms);
}

}  // namespace

// Registers the tools, then checks each table row: the id has to lead to the expected identifier,
// display name and group, and to a tool that can be created.
TEST(SegmentationToolRegistration, FiveToolsReplaceTheirPlaceholders)
{
    ToolRegistry& registry = ToolRegistry::instance();
    registerSegmentationTools(registry);
    const struct {
        int id;
        const char* identifier;
        const char* name;
    } rows[] = {{29, "schwellwert", "Threshold"}, {30, "regionenwachstum", "Region Growing"},
                {32, "mask_glaetten", "Smoothing"}, {33, "morphological", "Morphological"},
                {36, "booleanOr", "Boolean"}};
    for (const auto& row : rows) {
        const std::shared_ptr<ToolInfo> info = registry.createToolInfo(row.id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->identifier(), row.identifier);
        EXPECT_EQ(info->displayName(), row.name);
        EXPECT_EQ(info->group(), 3);
        EXPECT_TRUE(registry.createTool(row.id));
    }
}

// Starts one run over another and cancels a third, counting the end signals. Only a run that was
// neither replaced nor cancelled may deliver.
TEST(MaskJobRuns, CancelledAndSupersededRunsNeverDeliver)
{
    MaskJob job;
    QSignalSpy ended(&job, &MaskJob::jobEnded);
    std::atomic<int> started{0};
    // This work never ends by itself: it spins until it is cancelled and then still returns a
    // mask. A delivery would therefore carry a real result, so the test shows that the job drops
    // it rather than that there was nothing to deliver.
    auto slow = [&started](MaskJob::Control& c) -> segtools::MaskPtr {
        ++started;
        while (!c.canceled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return segtools::MaskPtr(new segtools::Mask);  // made, but cancelled
    };
    job.start(slow);
    // Waits until the first run is really inside its work. Without this, the second start could
    // replace a run that had not begun, which is a different case.
    while (started == 0)
        std::this_thread::yield();
    job.start([](MaskJob::Control&) { return segtools::MaskPtr(new segtools::Mask); });
    ASSERT_TRUE(ended.wait(5000));
    // Gives a late delivery from the replaced run the chance to arrive before the signals are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);  // only the second run
    EXPECT_TRUE(job.takeResult());
    job.start(slow);
    // The quick run does not touch the counter, so 2 means that the second slow run has begun.
    while (started < 2)
        std::this_thread::yield();
    job.cancelAndWait();
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(job.isRunning());
}

// Chains OR, NOT and AND on one working mask and compares it with the same formula computed voxel
// by voxel. It also follows the material mode, which depends on the last operation.
TEST(LogicalOpTool, ChainsOperationsAndWritesTheResultModes)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(10, 8, 7));
    // Fixed seeds make the masks repeatable, and different seeds keep them apart, so a mix-up of
    // A, B and C would change the result.
    HeldDataset a(randomMask(10, 8, 7, 0.3, 1)), b(randomMask(10, 8, 7, 0.3, 2)), c(randomMask(10, 8, 7, 0.5, 3));
    kernel::CRSegmentedStructure* sa = p.addStructure(a.get());
    kernel::CRSegmentedStructure* sb = p.addStructure(b.get());
    kernel::CRSegmentedStructure* sc = p.addStructure(c.get());
    LogicalOpTool tool;
    loadWithA(p, tool, input.get(), sa);
    // Taking structure A already fills the working mask with a copy of its voxels, before any
    // operation has run.
    EXPECT_EQ(maskBytes(tool.getSegmentation()), maskBytes(a.get()));

    tool.setInputStructureB(p.idOf(sb));
    tool.applyOR();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    tool.applyNOT();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    int mode = -1;
    resultMask(tool.results(), &mode);
    EXPECT_EQ(mode, 2);  // NOT last
    tool.setInputStructureB(p.idOf(sc));  // keeps the chain
    tool.applyAND();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    QByteArray expected = maskBytes(a.get());
    const QByteArray bb = maskBytes(b.get()), cc = maskBytes(c.get());
    // The expected voxel is NOT(A or B) and C. With A=0, B=0, C=1 it is 1; with A=1 or B=1 it is 0
    // whatever C holds. If choosing C had restarted the chain from A, the result would be A and C
    // instead.
    for (int i = 0; i < expected.size(); ++i)
        expected[i] = !(expected[i] || bb[i]) && cc[i];
    const segtools::Mask* result = resultMask(tool.results(), &mode);
    ASSERT_TRUE(result);
    EXPECT_EQ(maskBytes(result), expected);
    EXPECT_EQ(mode, 0);

    tool.applyEMPTY();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    // EMPTY leaves a mask of a single voxel rather than a cleared one of full size. The NOT that
    // follows has to bring it back to the input's size, 10 * 8 * 7 = 560 voxels, all set.
    EXPECT_EQ(voxels(tool.getSegmentation()), 1u);
    tool.applyNOT();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    EXPECT_EQ(countSet(tool.getSegmentation()), 10 * 8 * 7);
}

// An operation whose input cannot be found has to report the error at once, start no job and leave
// the earlier result untouched. This is tried with B never chosen and then with A removed from the
// project.
TEST(LogicalOpTool, MissingInputStartsNoJobAndKeepsTheResult)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(6, 6, 6));
    HeldDataset a(randomMask(6, 6, 6, 0.4, 4)), b(randomMask(6, 6, 6, 0.4, 5));
    kernel::CRSegmentedStructure* sa = p.addStructure(a.get());
    kernel::CRSegmentedStructure* sb = p.addStructure(b.get());
    LogicalOpTool tool;
    loadWithA(p, tool, input.get(), sa);
    tool.applyNOT();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    // The working mask now holds NOT A, which differs from A. The comparisons below would
    // therefore notice a reload of A as well as a half-done operation.
    const QByteArray before = maskBytes(tool.getSegmentation());

    QSignalSpy errors(&tool, &Tool::showErrorMessage);
    QSignalSpy running(&tool, &LogicalOpTool::algorithmIsRunning);
    tool.applyOR();  // no structure B chosen
    ASSERT_EQ(errors.count(), 1);
    // No translator is installed in this test, so the message arrives as its raw key.
    // SegmentationTexts checks the wording in English.
    EXPECT_EQ(errors[0][0].toString(), "xxxInput-mask-not-set-or-deleted");
    // The error kind tells which input is missing: 2 for an operation on two masks without B, and
    // 1 further down, where a one-mask operation has lost A.
    EXPECT_EQ(tool.getInputErrorKind(), 2);
    EXPECT_FALSE(tool.isRunning());
    EXPECT_TRUE(running.isEmpty());
    EXPECT_EQ(maskBytes(tool.getSegmentation()), before);

    // Structure A deleted from the project: one-mask operations refuse too.
    tool.setInputStructureB(p.idOf(sb));
    // Only the resource goes. The structure and the id it stores remain, so the tool holds an id
    // that no longer leads to a mask.
    p.resources.removeResource(p.idOf(sa));
    tool.applyFILL();
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(tool.getInputErrorKind(), 1);
    EXPECT_FALSE(tool.isRunning());
    EXPECT_EQ(maskBytes(tool.getSegmentation()), before);
}

// Unlike a missing mask, one that does not fit is noticed only once the job has been started: the
// running signal still comes, together with one message.
TEST(LogicalOpTool, UnfittingMaskShowsTheMessageAndRestartsFromTheInput)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(6, 6, 6));
    HeldDataset a(randomMask(6, 6, 6, 0.4, 4)), other(randomMask(6, 6, 6, 0.4, 5));
    // Both masks have 6 x 6 x 6 voxels, so the voxel spacing alone makes this one unfitting.
    // Comparing dimensions would not be enough to refuse it.
    other->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(3, 3, 3, 0));
    kernel::CRSegmentedStructure* sa = p.addStructure(a.get());
    kernel::CRSegmentedStructure* so = p.addStructure(other.get());
    LogicalOpTool tool;
    loadWithA(p, tool, input.get(), sa);
    tool.applyNOT();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    tool.setInputStructureB(p.idOf(so));
    QSignalSpy errors(&tool, &Tool::showErrorMessage);
    tool.applyAND();
    ASSERT_TRUE(waitFor(&tool, &LogicalOpTool::algorithmIsRunning));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_FALSE(errors[0][0].toString().isEmpty());
    // The NOT applied before is lost: the working mask is structure A again, not its inverse.
    EXPECT_EQ(maskBytes(tool.getSegmentation()), maskBytes(a.get()));
}

// Walks the undo history through two filters, back to the loaded mask, forward again, and then
// into a new branch. On the way it checks that the result can be saved only away from the loaded
// entry.
TEST(SegmentationSmoothingTool, UndoRedoHistoryAndApply)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(12, 12, 6));
    const std::size_t size[3] = {12, 12, 6}, lo[3] = {2, 2, 1}, hi[3] = {10, 9, 5};
    HeldDataset stored(boxMask(size, lo, hi));
    const QByteArray loaded = maskBytes(stored.get());  // the project may crop its copy
    SegmentationSmoothingTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    QSignalSpy saveable(&tool, &SegmentationTool::segmentationSaveable);
    tool.setInputStructure(p.addStructure(stored.get()));
    // Loading the structure makes the first history entry. Position 0 is the loaded mask, so there
    // is nothing to save there.
    EXPECT_EQ(tool.getHistory().count(), 1);
    EXPECT_FALSE(tool.isSegmentationSaveable());
    // The argument is the index in the direction list and not the plane itself: index 1 is stored
    // as plane 2.
    tool.setSlicingPlane(1);  // "2D: XY Plane"
    EXPECT_EQ(tool.getSlicingPlane(), 2);
    for (int i = 0; i < 2; ++i) {
        tool.applyGaussian();
        ASSERT_TRUE(waitFor(&tool, &SegmentationSmoothingTool::resultComputed));
    }
    EXPECT_EQ(tool.getHistory().count(), 3);
    EXPECT_EQ(tool.getHistory().position(), 2);
    const QByteArray second = maskBytes(tool.getSegmentation());
    const segtools::Mask* working = tool.getSegmentation();
    tool.undo();
    EXPECT_EQ(tool.getHistory().position(), 1);
    EXPECT_TRUE(tool.isSegmentationSaveable());
    tool.undo();
    EXPECT_EQ(tool.getHistory().position(), 0);
    EXPECT_FALSE(tool.isSegmentationSaveable());
    EXPECT_EQ(maskBytes(tool.getSegmentation()), loaded);
    // Undo copies voxels into the existing mask instead of swapping the object, so pointers
    // already taken, such as working, stay valid.
    EXPECT_EQ(tool.getSegmentation(), working);  // restored in place
    tool.redo();
    tool.redo();
    tool.redo();  // at the newest entry: stays
    EXPECT_EQ(tool.getHistory().position(), 2);
    EXPECT_EQ(maskBytes(tool.getSegmentation()), second);
    tool.undo();
    tool.undo();
    // Filtering from position 0 drops the two newer entries before it adds its own: 1 loaded + 1
    // new = 2, where keeping them would give 4.
    tool.applyGaussian();
    ASSERT_TRUE(waitFor(&tool, &SegmentationSmoothingTool::resultComputed));
    EXPECT_EQ(tool.getHistory().count(), 2);
    int mode = -1;
    // Apply hands over the working mask object itself, which is why the pointers are compared and
    // not the voxels.
    EXPECT_EQ(resultMask(apply(tool), &mode), tool.getSegmentation());
    EXPECT_EQ(mode, 0);
    // Even sizes step down to the next odd one, 4 to 3 and 64 to 63. The exception is 2, which
    // goes up to 3 because 3 is the smallest kernel. Odd sizes such as 5 stay.
    EXPECT_TRUE(SegmentationSmoothingTool::correctedKernelSize(2) == 3 &&
                SegmentationSmoothingTool::correctedKernelSize(4) == 3 &&
                SegmentationSmoothingTool::correctedKernelSize(64) == 63 &&
                SegmentationSmoothingTool::correctedKernelSize(5) == 5);
}

// Ends a running filter in two ways, by cancelling it and by loading a structure. Neither may
// deliver a result or leave a history entry of the filter.
TEST(SegmentationSmoothingTool, CancelledJobIsDiscardedAndLoadingWaitsForIt)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(160, 160, 160));
    HeldDataset stored(randomMask(160, 160, 160, 0.5, 8));
    kernel::CRSegmentedStructure* s = p.addStructure(stored.get());
    SegmentationSmoothingTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(s);
    tool.setGaussianKernelSize(15);
    tool.setSlicingPlane(0);  // all three directions: long enough to cancel
    QSignalSpy computed(&tool, &SegmentationSmoothingTool::resultComputed);
    tool.applyGaussian();
    ASSERT_TRUE(tool.isRunning());
    tool.cancelThread();
    // Runs the event loop so that a delivery queued just before the cancel would show up in the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(computed.isEmpty());
    EXPECT_EQ(tool.getHistory().count(), 1);
    EXPECT_EQ(maskBytes(tool.getSegmentation()), maskBytes(stored.get()));
    // Loading while a job runs: the job ends first and never delivers.
    tool.applyGaussian();
    tool.setInputStructure(s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(computed.isEmpty());
    EXPECT_FALSE(tool.isRunning());
    // The second entry comes from loading the structure again. The two filters that were stopped
    // added none.
    EXPECT_EQ(tool.getHistory().count(), 2);
}

// The progress a mask job reports stops short of 100 until the tool has
// taken its result over and handed it to the views: the hand-over and the
// preview are part of the work. 100 (or the panel's own end) comes after.
TEST(MaskToolProgress, NeverReads100BeforeTheResultIsShown)
{
    // The two tools report progress through different signals, Tool::changeProgressBar and
    // MorphoTool::progressBarChanged, so each case brings its own function. The shared check needs
    // only the values seen before the result and whether it was shown.
    struct Case {
        const char* name;
        std::function<void(Project&, vorl::ImageDataset*, kernel::CRSegmentedStructure*, std::vector<int>&, bool&)> run;
    };
    const Case cases[] = {
        {"smoothing",
         [](Project& p, vorl::ImageDataset* input, kernel::CRSegmentedStructure* s, std::vector<int>& before,
            bool& shown) {
             SegmentationSmoothingTool tool;
             p.attach(tool);
             tool.setInputDataset(input);
             tool.setInputStructure(s);
             tool.setSlicingPlane(0);  // all three directions
             // Values are recorded only until the preview has changed, so a 100 sent afterwards is
             // allowed.
             QObject::connect(&tool, &Tool::changeProgressBar, [&](int v) {
                 if (!shown)
                     before.push_back(v);
             });
             // Connected after the structure is loaded, so that a preview change caused by loading
             // cannot count as the job's result.
             QObject::connect(&tool, &SegmentationTool::previewMaskChanged, [&] { shown = true; });
             tool.applyGaussian();
             EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return shown; }));
         }},
        {"dilation",
         [](Project& p, vorl::ImageDataset* input, kernel::CRSegmentedStructure* s, std::vector<int>& before,
            bool& shown) {
             MorphoTool tool;
             p.attach(tool);
             tool.setInputDataset(input);
             tool.setInputStructure(s);
             tool.setFunctionCount(3);
             QObject::connect(&tool, &MorphoTool::progressBarChanged, [&](int v) {
                 if (!shown)
                     before.push_back(v);
             });
             // As with smoothing, this is connected after loading, so that only the dilation can
             // set shown.
             QObject::connect(&tool, &SegmentationTool::previewMaskChanged, [&] { shown = true; });
             tool.dilate();
             EXPECT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return shown; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        HeldDataset input(vorl::test::volume<std::int16_t>(40, 40, 40));
        HeldDataset stored(randomMask(40, 40, 40, 0.3, 5));
        std::vector<int> before;
        bool shown = false;
        c.run(p, input.get(), p.addStructure(stored.get()), before, shown);
        ASSERT_TRUE(shown);
        // Without this check the loop below would pass for a job that reports no progress at all.
        EXPECT_FALSE(before.empty()) << "the job reported its progress";
        for (int v : before)
            EXPECT_LT(v, 100) << "read before the result was shown";
    }
}

// Starts from a single set voxel in the middle of the volume, where no operation used here reaches
// the edge, so the expected counts follow from box sizes alone.
TEST(MorphoTool, OperationsAccumulateSetModesAndResetReloads)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(11, 11, 11));
    const std::size_t size[3] = {11, 11, 11}, lo[3] = {5, 5, 5}, hi[3] = {6, 6, 6};
    HeldDataset dot(boxMask(size, lo, hi));
    MorphoTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(p.addStructure(dot.get()));
    int mode = -1;
    tool.setFunctionCount(2);
    tool.curb();  // outer border: mode stays 0
    ASSERT_TRUE(waitFor(&tool, &MorphoTool::operationFinished));
    resultMask(apply(tool), &mode);
    EXPECT_EQ(mode, 0);
    // A count of 2 grows the voxel to a box of 2 + 1 + 2 = 5 per side, 5 * 5 * 5 = 125 voxels. The
    // outer border leaves out the original voxel, hence 124.
    EXPECT_EQ(countSet(tool.getSegmentation()), 125 - 1);
    tool.reset();
    // Reset loads the structure again and drops the border, so the dilations below start from one
    // voxel.
    EXPECT_EQ(countSet(tool.getSegmentation()), 1);
    tool.setFunctionCount(1);
    tool.setApplicationType(1);  // XY
    tool.dilate();
    ASSERT_TRUE(waitFor(&tool, &MorphoTool::operationFinished));
    tool.dilate();
    ASSERT_TRUE(waitFor(&tool, &MorphoTool::operationFinished));
    // Each dilation works on the result of the one before: 1 voxel becomes 3 x 3 and then 5 x 5.
    // Restricted to XY it stays in one slice; in three dimensions the count would be 125.
    EXPECT_EQ(countSet(tool.getSegmentation()), 25);  // a 5 x 5 square in its slice
    resultMask(apply(tool), &mode);
    EXPECT_EQ(mode, 2);
}

// A repeat count that could never be worked through has to remain cancellable, and the mask must
// not show any part of the unfinished work.
TEST(MorphoTool, HugeRepeatCountIsCancellableAndKeepsTheMask)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(20, 20, 20));
    HeldDataset stored(randomMask(20, 20, 20, 0.5, 9));
    MorphoTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(p.addStructure(stored.get()));
    QSignalSpy finished(&tool, &MorphoTool::operationFinished);
    tool.setFunctionCount(INT_MAX);
    tool.erode();
    ASSERT_TRUE(tool.isRunning());
    // Lets the job get into its repetitions, so that the cancel meets work in progress and not a
    // job about to begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tool.cancelOperation();
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(maskBytes(tool.getSegmentation()), maskBytes(stored.get()));
}

// Follows the bounds and the preview mask through small changes, a mouse shift, a larger input and
// a reversed range.
TEST(ThresholdTool, PreviewFollowsRangeAndANewInputSize)
{
    Project p;
    HeldDataset input(rampImage());
    ThresholdTool tool;
    p.attach(tool);
    QSignalSpy changed(&tool, &ThresholdTool::thresholdChanged);
    tool.setInputDataset(input.get());
    // The tool works without a structure: the bounds then come from the range of the input image,
    // 0 to 23.
    tool.setInputStructure(nullptr);
    EXPECT_EQ(tool.getLowerThreshold(), 0);
    EXPECT_EQ(tool.getUpperThreshold(), 23);
    const int before = changed.count();
    // Bounds that move by only 5e-8 count as unchanged and send no signal, while the 1e-6 below is
    // a real change. This keeps rounding noise from triggering new previews.
    tool.setThreshold(0 + 5e-8, 23 - 5e-8);
    EXPECT_EQ(changed.count(), before);
    tool.setThreshold(0, 23 + 1e-6);
    EXPECT_EQ(changed.count(), before + 1);
    // The lower bound rises by 2 and the upper by 6, so the width grows from 23 to 27. The upper
    // bound passes the image's maximum of 23 and is not clamped to it.
    tool.shiftThreshold(QPoint(1, 2));  // right 1, down 2
    EXPECT_DOUBLE_EQ(tool.getLowerThreshold(), 2);
    EXPECT_DOUBLE_EQ(tool.getUpperThreshold(), 29 + 1e-6);

    // A larger input: the preview takes its size and is written in range.
    HeldDataset bigger(vorl::test::volume<std::int16_t>(30, 20, 10));
    // 30 * 20 * 10 = 6000 voxels, all with the value 5.
    static_cast<vorl::TImageDataset<std::int16_t, 3>*>(bigger.get())->blocks[0].voxels.assign(6000, 5);
    bigger->setMinMaxValue(5, 5);
    tool.setInputDataset(bigger.get());
    // This is the last voxel of the volume, at index 29 + 30 * (19 + 20 * 9) = 5999. A preview
    // still sized for the old 24 voxels could not hold it.
    tool.setCurrentPosition(vorl::DatasetCoordinates(29, 19, 9, 0, 0));
    ASSERT_TRUE(tool.getPreviewMask());
    EXPECT_EQ(voxels(tool.getPreviewMask()), 6000u);
    EXPECT_EQ(tool.getPreviewMask()->blocks[0].voxels[5999], 1);

    // lower > upper: nothing is previewed.
    tool.setThreshold(9, 1);
    EXPECT_EQ(tool.getPreviewMask()->blocks[0].voxels[5999], 0);
}

// The first Apply has to compute the mask before it writes. The second finds a finished mask and
// emits its signal within the call, so it is counted without running the event loop.
TEST(ThresholdTool, ApplyComputesThenWritesAtOnce)
{
    Project p;
    HeldDataset input(rampImage());
    ThresholdTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(nullptr);
    tool.setThreshold(10.5, 20);
    int mode = -1;
    const segtools::Mask* mask = resultMask(apply(tool), &mode);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(countSet(mask), 10);  // 11 to 20: the whole values inside the range
    EXPECT_TRUE(tool.isSegmentationSaveable());
    QSignalSpy written(&tool, &Tool::rewriteMaskToCaseRecordClicked);
    tool.rewriteMaskToCaseRecord();
    EXPECT_EQ(written.count(), 1);  // at once, no new computation
    resultMask(written[0][0].value<QList<ToolResult>>());
}

// Takes one seed through its whole life: refused positions, picking, a refused move, thresholds,
// filling, removal and reset.
TEST(RegionGrowingTool, SeedsFillAndApply)
{
    Project p;
    auto* d = vorl::test::volume<std::int16_t>(8, 8, 4);
    // x runs fastest and the rows are 8 long, so i % 8 is x: columns 0 to 3 are bright in every
    // row and slice.
    for (std::size_t i = 0; i < d->blocks[0].voxels.size(); ++i)
        d->blocks[0].voxels[i] = (i % 8) < 4 ? 100 : 0;  // left half bright
    d->setMinMaxValue(0, 100);
    HeldDataset input(d);
    RegionGrowingTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(nullptr);
    // Points beyond either end of x are refused with a null handle. NaN needs care because every
    // ordered comparison with it is false, so a test for "below the minimum or above the maximum"
    // would let it through.
    EXPECT_FALSE(tool.addSeedPoint(vorl::WorldCoordinates(-0.6, 0, 0, 0)));
    EXPECT_FALSE(tool.addSeedPoint(vorl::WorldCoordinates(8.4, 0, 0, 0)));
    EXPECT_FALSE(tool.addSeedPoint(vorl::WorldCoordinates(std::nan(""), 0, 0, 0)));
    krv::SceneHandle* seed = tool.addSeedPoint(vorl::WorldCoordinates(1.2, 2.4, 1, 0));
    ASSERT_TRUE(seed);
    // The hit point is sqrt(0.3² + 0.4²) = 0.5 away from the seed and finds it. The next one is
    // 2.8 away and does not.
    EXPECT_EQ(tool.getHitSeedPoint(vorl::WorldCoordinates(1.5, 2, 1, 0)), seed);
    EXPECT_FALSE(tool.getHitSeedPoint(vorl::WorldCoordinates(4, 2.4, 1, 0)));
    EXPECT_FALSE(tool.moveSeedPoint(seed, vorl::WorldCoordinates(1, 9, 1, 0)));
    // The refused move leaves the seed where it was. It also keeps the exact world position 2.4
    // and is not snapped to a voxel.
    EXPECT_EQ(RegionGrowingTool::seedPosition(seed)[1], 2.4);
    tool.computeAutomaticThresholds();
    // The seed lies in the bright half, where the values around it are all 100, so both bounds
    // come out as 100.
    EXPECT_EQ(tool.getLowerThreshold(), 100);
    EXPECT_EQ(tool.getUpperThreshold(), 100);
    const segtools::Mask* mask = resultMask(apply(tool));
    ASSERT_TRUE(mask);
    // The fill covers the whole bright half, 4 * 8 * 4 = 128 of the 256 voxels, and stops at the
    // dark columns.
    EXPECT_EQ(countSet(mask), 4 * 8 * 4);
    EXPECT_TRUE(tool.isSegmentationSaveable());
    tool.removeSeedPoint(seed);  // the last seed: the mask is cleared
    EXPECT_EQ(countSet(tool.getSegmentation()), 0);
    // Reset drops the seeds and the region; with no panel to answer the
    // input's range the tool keeps 0 to 4096.
    tool.addSeedPoint(vorl::WorldCoordinates(1, 1, 1, 0));
    ASSERT_TRUE(resultMask(apply(tool)));
    // The range still takes in 100 but not 0 after the earlier seed was removed; otherwise the
    // fill would cover all 256 voxels.
    EXPECT_EQ(countSet(tool.getSegmentation()), 4 * 8 * 4);
    tool.reset();
    EXPECT_EQ(tool.seedCount(), 0);
    EXPECT_EQ(countSet(tool.getSegmentation()), 0);
    EXPECT_EQ(tool.getLowerThreshold(), 0);
    EXPECT_EQ(tool.getUpperThreshold(), 4096);
}

// Apply on an unfilled region starts a fill and remembers to write when it ends. Cancelling has to
// clear that mark too, or the next plain update would write a result nobody asked for.
TEST(RegionGrowingTool, CancelledFillClearsItsPendingWrite)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(64, 64, 64));
    RegionGrowingTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    tool.setInputStructure(nullptr);
    tool.setThreshold(-1, 1);
    tool.addSeedPoint(vorl::WorldCoordinates(3, 3, 3, 0));
    QSignalSpy written(&tool, &Tool::rewriteMaskToCaseRecordClicked);
    tool.rewriteMaskToCaseRecord();  // Apply: a filling with a pending write
    EXPECT_TRUE(tool.writesWhenFinished());
    // The cancel comes through the task manager and not through the tool, so the tool has to learn
    // of it and tidy up its own state.
    p.tasks.cancelAllTasks();
    EXPECT_FALSE(tool.isFilling());
    EXPECT_FALSE(tool.writesWhenFinished());
    EXPECT_EQ(countSet(tool.getSegmentation()), 0);
    tool.computeSegmentation();  // "Update segmentation" alone writes nothing
    ASSERT_TRUE(waitFor(&tool, &RegionGrowingTool::taskRunning));
    QCoreApplication::processEvents();
    EXPECT_TRUE(written.isEmpty());
    // The full count shows that the second fill really finished, so the missing write is not just
    // a fill that did not run.
    EXPECT_EQ(countSet(tool.getSegmentation()), 64 * 64 * 64);
}

// Drives the smoothing panel through its controls and checks that panel and tool agree on kernel
// size, direction and history state.
TEST(SegmentationPanels, SmoothingKernelRuleUndoRedoStatesAndHiddenSettings)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(12, 12, 6));
    HeldDataset stored(randomMask(12, 12, 6, 0.5, 12));
    SegmentationSmoothingTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    // Declared after the tool, so the panel is destroyed first and does not outlive the tool it
    // works on.
    std::unique_ptr<ToolWidget> owned(tool.createWidget(nullptr));
    auto* panel = static_cast<SegmentationSmoothingToolWidget*>(owned.get());
    // Creating the panel already writes its first direction to the tool, as plane 3. A direction
    // set on the tool beforehand would be overwritten.
    EXPECT_EQ(tool.getSlicingPlane(), 3);  // "3D (Approximation)" first
    const struct {
        int typed, shown;
    } kernels[] = {{2, 3}, {4, 3}, {10, 9}, {64, 63}, {7, 7}};
    for (const auto& k : kernels) {
        panel->kernelBox()->setValue(k.typed);
        // The correction happens in this handler. Afterwards the box shows the corrected size, so
        // the user sees the same value the tool will use: 10 typed becomes 9 in both.
        panel->handleGaussianKernelSizeChange();
        EXPECT_EQ(panel->kernelBox()->value(), k.shown);
        EXPECT_EQ(tool.getGaussianKernelSize(), k.shown);
    }
    tool.setInputStructure(p.addStructure(stored.get()));
    EXPECT_EQ(panel->kernelBox()->minimum(), 3);
    EXPECT_EQ(panel->kernelBox()->maximum(), 65);
    EXPECT_FALSE(panel->undoControl()->isEnabled());
    panel->directionBox()->setCurrentIndex(1);
    EXPECT_EQ(tool.getSlicingPlane(), 2);
    panel->applyFilter();
    // The settings are hidden while the filter runs and return when it ends.
    EXPECT_TRUE(panel->contentFrame()->isHidden());
    ASSERT_TRUE(waitFor(&tool, &SegmentationSmoothingTool::algorithmRunning));
    EXPECT_FALSE(panel->contentFrame()->isHidden());
    EXPECT_TRUE(panel->undoControl()->isEnabled());
    EXPECT_FALSE(panel->redoControl()->isEnabled());
    EXPECT_TRUE(panel->applyControl()->isEnabled());
    panel->undoControl()->click();
    EXPECT_FALSE(panel->undoControl()->isEnabled());
    EXPECT_TRUE(panel->redoControl()->isEnabled());
    // Undo has led back to the loaded mask, so there is nothing to write and Apply is off again,
    // while Redo becomes available.
    EXPECT_FALSE(panel->applyControl()->isEnabled());
    EXPECT_EQ(panel->undoControl()->toolTip(), "Ctrl+Z");
    EXPECT_EQ(panel->redoControl()->shortcut(), QKeySequence("Ctrl+Y"));
}

// Cancel while a smoothing runs: the window deletes the tool on the panel's
// close request, so the job has to end before that request, not after it.
TEST(SegmentationPanels, SmoothingCancelEndsTheJobBeforeTheToolCloses)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(160, 160, 160));
    HeldDataset stored(randomMask(160, 160, 160, 0.5, 8));
    // Held by pointer so that the close handler below can destroy the tool while the panel lives
    // on.
    auto tool = std::make_unique<SegmentationSmoothingTool>();
    p.attach(*tool);
    tool->setInputDataset(input.get());
    std::unique_ptr<ToolWidget> owned(tool->createWidget(nullptr));
    auto* panel = static_cast<SegmentationSmoothingToolWidget*>(owned.get());
    tool->setInputStructure(p.addStructure(stored.get()));
    tool->setGaussianKernelSize(15);
    // Set after the panel was created, since creating it puts the tool on the panel's own first
    // direction.
    tool->setSlicingPlane(0);  // all three directions: long enough to cancel
    int closes = 0;
    // Starts as true, so the check below fails if no close request arrives.
    bool runningAtClose = true;
    QObject::connect(panel, &ToolWidget::closeRequest, [&] {
        ++closes;
        runningAtClose = tool->isRunning();
        // The tool is destroyed while the panel is still handling the click. The panel therefore
        // must not use the tool once it has sent the request.
        tool.reset();  // as the window does
    });
    tool->applyGaussian();
    ASSERT_TRUE(tool->isRunning());
    panel->closeControl()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(runningAtClose);
    EXPECT_FALSE(tool);
}

// The operations on two masks stay disabled until a structure B is chosen, while NOT needs only
// structure A and is available at once.
TEST(SegmentationPanels, BooleanBinaryButtonsWaitForStructureB)
{
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(6, 6, 6));
    HeldDataset a(randomMask(6, 6, 6, 0.4, 4)), b(randomMask(6, 6, 6, 0.4, 5));
    kernel::CRSegmentedStructure* sa = p.addStructure(a.get());
    p.addStructure(b.get());
    LogicalOpTool tool;
    p.attach(tool);
    tool.setInputDataset(input.get());
    std::unique_ptr<ToolWidget> owned(tool.createWidget(nullptr));
    auto* panel = static_cast<LogicalOpWidget*>(owned.get());
    tool.setInputStructure(sa);
    QList<kernel::CRSegmentedStructure*> all;
    for (auto& s : p.structures)
        all.append(s.get());
    tool.setAllStructures(all);
    EXPECT_EQ(tool.getStructureIdA(), p.idOf(sa));
    for (auto b : {LogicalOpWidget::Or, LogicalOpWidget::And, LogicalOpWidget::Sub})
        EXPECT_FALSE(panel->button(b)->isEnabled());
    EXPECT_TRUE(panel->button(LogicalOpWidget::Not)->isEnabled());
    panel->structureField()->setCurrentIndex(2);
    // The id -1 stands for no structure B. Choosing an entry replaces it, and the three buttons
    // follow.
    EXPECT_NE(tool.getStructureIdB(), -1);
    for (auto b : {LogicalOpWidget::Or, LogicalOpWidget::And, LogicalOpWidget::Sub})
        EXPECT_TRUE(panel->button(b)->isEnabled());
}

namespace {

// Every text a panel shows: labels, buttons and combo box items.
QStringList shownTexts(QWidget* panel)
{
    // findChildren searches the whole tree below the panel, so texts in nested frames are
    // included, and hidden widgets too.
    QStringList texts;
    for (auto* l : panel->findChildren<QLabel*>())
        texts << l->text();
    // The common base class covers push buttons and tool buttons alike.
    for (auto* b : panel->findChildren<QAbstractButton*>())
        texts << b->text();
    for (auto* c : panel->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    return texts;
}

}  // namespace

TEST(SegmentationTexts, TheEnglishCatalogueShowsThePanelsAndMessagesTexts)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    // Installed before any panel is created, because the panels take their texts when they are
    // built.
    QCoreApplication::installTranslator(&english);
    ThresholdTool threshold;
    RegionGrowingTool growing;
    SegmentationSmoothingTool smoothing;
    LogicalOpTool logical;
    MorphoTool morpho;
    // Each text has to equal one shown text completely, since contains compares whole entries of
    // the list. That is why the trailing space in "Starting Points " matters.
    const struct {
        Tool* tool;
        QStringList shown;
    } panels[] = {
        {&threshold, {"Intensity Range", "Low", "High"}},
        {&growing, {"Starting Points ", "Starting Points: 0", "Delete All", "Intensity Range", "Start Point Range",
                    "Calculate Region"}},
        {&smoothing, {"Direction:", "3D (Approximation)", "2D: XY Plane", "2D: XZ Plane", "2D: YZ Plane"}},
        {&logical, {"Combine with:", "empty", "full", "inverse", "Sum", "Intersection", "Difference"}},
        {&morpho, {"Voxel Size:", "Direction:", "2D: XY Plane", "2D: XZ Plane", "2D: YZ Plane", "Open", "Close",
                   "Border (Inner)", "Border (Outer)"}},
    };
    for (const auto& panel : panels) {
        std::unique_ptr<ToolWidget> widget(panel.tool->createWidget(nullptr));
        const QStringList texts = shownTexts(widget.get());
        // Saves a picture of each panel only when the environment names a folder for it.
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
            widget->grab().save(QString("%1/panel_%2.png")
                                    .arg(qEnvironmentVariable("QV_SCREENSHOT_DIR"),
                                         panel.tool->metaObject()->className()));
        for (const QString& t : panel.shown)
            EXPECT_TRUE(texts.contains(t)) << panel.tool->metaObject()->className() << ": " << t.toStdString();
        if (panel.tool == &morpho) {
            // The count is a box half-width in voxels, never a size in mm.
            auto* count = widget->findChild<QSpinBox*>();
            ASSERT_NE(count, nullptr);
            EXPECT_TRUE(count->toolTip().contains("half-width in voxels")) << count->toolTip().toStdString();
        }
    }

    // The boolean tool's missing input, for one and for two masks.
    Project p;
    HeldDataset input(vorl::test::volume<std::int16_t>(4, 4, 4));
    HeldDataset a(randomMask(4, 4, 4, 0.4, 4));
    kernel::CRSegmentedStructure* sa = p.addStructure(a.get());
    loadWithA(p, logical, input.get(), sa);
    QSignalSpy errors(&logical, &Tool::showErrorMessage);
    // The first message comes from an operation on two masks with B missing, the second from a
    // one-mask operation whose A has been removed. They have different texts, so the order of the
    // calls matters for the checks below.
    logical.applyOR();  // no structure B
    p.resources.removeResource(p.idOf(sa));
    logical.applyNOT();
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors[0][0].toString(), "One of the input segmentations does not exist!");
    EXPECT_EQ(errors[1][0].toString(), "Input segmentation does not exist!");
    // The translator is a local object and is installed for the whole application. Taking it out
    // lets other tests go on seeing raw message keys.
    QCoreApplication::removeTranslator(&english);
}
