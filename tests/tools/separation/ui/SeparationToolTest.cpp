/*
 * Drives the separation tool end to end on a small synthetic mask with known geometry, then its
 * area annotations and its parameter panel. The fixture builds image, mask resource, structure and
 * tool, waits for the first connected component analysis, and turns voxel positions into the world
 * clicks the tool takes. From there a test places seeds or deletes components and inspects the
 * history, the labels and the results. Runs are asynchronous, so waitForComputation() has to come
 * between separate() and a look at its outcome. The free functions at the top fix grid, spacing
 * and shape, and the voxel numbers in the tests depend on them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "support/DisplayRequirement.h"
#include "support/HeldDataset.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/ToolResult.h"
#include "tools/separation/SeparationPipeline.h"
#include "tools/separation/ui/SegmentationSeparationParameterWidget.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"
#include "tools/separation/ui/SeparationAreas.h"

namespace {

using krv::SegmentationSeparationTool;
using Tool = SegmentationSeparationTool;
using AreaType = Tool::AreaType;

QApplication* app()
{
    // Created on first use and kept until the process ends. Later calls return the same object,
    // because Qt allows one application object at a time.
    static QApplication* instance = nullptr;
    if (!instance) {
        // The area texts are written in the system locale; a decimal comma
        // shows that they are.
        qputenv("LC_ALL", "de_DE.UTF-8");
        // QApplication keeps a reference to argc and uses argv for as long as it exists, so all
        // three are static and not locals of this call.
        static int argc = 1;
        static char name[] = "test_tools_separation_ui";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerToolResultTypes();
    }
    return instance;
}

double sq(double a)
{
    return a * a;
}

// Two balls of radius 6 joined along x by a neck of radius 2, and a small
// block apart from them; `extra` more single voxels along the far edge.
bool scene(int x, int y, int z, int extra)
{
    // Along the axis y = z = 8 ball A covers x 2 to 14 and ball B x 22 to 34. From x 15 to 21 only
    // the neck connects them, which makes the dumbbell one component until it is separated.
    const bool ballA = sq(x - 8) + sq(y - 8) + sq(z - 8) <= 36, ballB = sq(x - 28) + sq(y - 8) + sq(z - 8) <= 36;
    const bool neck = x >= 8 && x <= 28 && sq(y - 8) + sq(z - 8) <= 4;
    // Twelve voxels in the corner y, z <= 1. They lie under ball B's x range but well outside its
    // radius, so the block is a component of its own.
    const bool block = x >= 33 && x <= 35 && y <= 1 && z <= 1;
    // Specks sit at even x only, so an empty voxel lies between neighbours and each one is its own
    // component. The row ends at x = 36, so at most 19 specks fit.
    const bool speck = y == 16 && z == 16 && x % 2 == 0 && x / 2 < extra;
    return ballA || ballB || neck || block || speck;
}

// Changing the extents moves the reach of the speck row and the index formula in labelAt(), and
// the seeds in the tests must still fall inside the shapes.
constexpr int X = 37, Y = 17, Z = 17;
// World = origin + spacing * voxel.
const double origin[3] = {10, -5, 2}, spacing[3] = {0.5, 0.5, 1.0};

struct World {
    double p[3];
};
// Voxel (5, 8, 8) becomes (12.5, -1, 10). Nothing is clamped, so a voxel outside the grid, such as
// x = -3, gives a valid position outside the image.
World world(int x, int y, int z)
{
    return {{origin[0] + spacing[0] * x, origin[1] + spacing[1] * y, origin[2] + spacing[2] * z}};
}

// `on` is the value of the foreground voxels, so a caller can choose the voxel type and also a
// negative foreground.
template <typename T>
vorl::TImageDataset<T, 3>* makeMask(int extra, T on)
{
    auto* m = vorl::test::volume<T>(X, Y, Z);
    m->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(origin[0], origin[1], origin[2], 0),
                                                    vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 1));
    // The running index relies on x being the innermost loop and z the outermost. It matches x + X
    // * (y + Y * z), the formula the tests use to read voxels back.
    std::size_t i = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x)
                m->blocks[0].voxels[i++] = scene(x, y, z, extra) ? on : T(0);
    return m;
}

// Members are destroyed in reverse order of declaration, so the tool goes before the structure,
// the datasets and the manager whose pointers it was given. Keep `tool` declared after them.
struct ToolFixture : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    vorl::test::HeldDataset image;
    vorl::test::HeldDataset maskData;
    std::unique_ptr<kernel::CRSegmentedStructure> structure;
    std::unique_ptr<Tool> tool;
    // Neither the messages nor `closes` is reset by load(), so a test that loads several times
    // sees the totals over all of its tools.
    QStringList messages;
    int closes = 0;

    void load(vorl::ImageDataset* mask)
    {
        app();
        image.reset(vorl::test::volume<short>(X, Y, Z));
        // The image takes over the mask's embedding, so one world click means the same voxel in
        // both.
        image->worldEmbedding = mask->worldEmbedding;
        maskData.reset(mask);
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", maskData.get());
        manager.addResource(resource);
        structure = std::make_unique<kernel::CRSegmentedStructure>("s");
        kernel::getOriginalDataType(structure.get())->getValue() = "Mask";
        // The structure refers to its mask through the resource's id, so the resource has to exist
        // before this line and the manager is handed to the tool ahead of the structure.
        kernel::getDbId(structure->getMask())->getValue() = resource->id();
        tool = std::make_unique<Tool>();
        // Connected before any input is set, so that errors and close requests of the first
        // analysis are recorded too.
        QObject::connect(tool.get(), &Tool::showErrorMessage, [this](QString m) { messages << m; });
        QObject::connect(tool.get(), &Tool::closeRequest, [this] { ++closes; });
        tool->setResourceManager(&manager);
        tool->setInputDataset(image.get());
        tool->setInputStructure(structure.get());
        // Waits for the initial analysis. After it the history holds the first step, or is empty
        // if the analysis was refused.
        tool->waitForComputation();
    }
    void loadScene(int extra = 0) { load(makeMask<unsigned char>(extra, 1)); }

    void click(int x, int y, int z, Qt::MouseButton button = Qt::LeftButton)
    {
        const World w = world(x, y, z);
        tool->setABClick(w.p, button);
    }
    // Seeds in the two balls of the dumbbell, then Separate.
    void split()
    {
        // Both seeds lie on the axis of the dumbbell, each three voxels outward from its ball's
        // centre: 5 against 8 and 31 against 28.
        click(5, 8, 8);
        click(31, 8, 8);
        // A failed ASSERT leaves only this helper, not the calling test. Whether the run itself
        // succeeded is left to the caller, since some tests make it fail on purpose.
        ASSERT_TRUE(tool->isASet() && tool->isBSet());
        tool->separate();
        tool->waitForComputation();
    }
    // Reads the shown step, so the answer changes with undo and redo. There must be a current step
    // and the voxel must lie in the grid, as neither is checked. Voxel (8, 8, 8) is index 8 + 37 *
    // (8 + 17 * 8) = 5336.
    int labelAt(int x, int y, int z) const
    {
        const auto* l = tool->currentStep()->labels.get();
        return l->blocks[0].voxels[std::size_t(x + X * (y + Y * z))];
    }
    int maskResults(const QList<ToolResult>& r) const
    {
        int n = 0;
        for (const ToolResult& t : r)
            n += t.as<MaskResult>() != nullptr;
        return n;
    }
    // Whatever is not a mask counts as an area, so a new kind of result would show up in this
    // number.
    int areaResults(const QList<ToolResult>& r) const { return r.size() - maskResults(r); }
};

TEST_F(ToolFixture, AnalysisColoursEachComponentAndRunEqualsThePipelineVoxelForVoxel)
{
    loadScene();
    ASSERT_EQ(tool->history().size(), 1);
    const auto& first = tool->history()[0];
    ASSERT_EQ(first.components.size(), 2);
    EXPECT_NE(first.components[0].color, first.components[1].color);
    EXPECT_EQ(first.maxLabel, 2);
    EXPECT_FALSE(first.planes);
    EXPECT_TRUE(tool->results().isEmpty());  // Apply needs a first step

    // The label values are read and not assumed, since the order in which the analysis numbers the
    // two components is not what is tested here.
    const int dumbbell = labelAt(8, 8, 8), block = labelAt(34, 0, 0);
    // A copy of the labels from before the run, the reference for the voxel comparison below.
    const std::vector<int> before(first.labels->blocks[0].voxels.begin(), first.labels->blocks[0].voxels.end());
    split();
    ASSERT_EQ(tool->currentIndex(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    const auto& step = *tool->currentStep();
    EXPECT_EQ(step.components.size(), 3);
    EXPECT_EQ(step.maxLabel, 3);
    ASSERT_TRUE(step.planes);
    EXPECT_FALSE(step.planes->contactSurfaces().empty());
    EXPECT_EQ(labelAt(5, 8, 8), dumbbell);  // A keeps the label
    EXPECT_EQ(labelAt(31, 8, 8), 3);        // B: largest label + 1
    EXPECT_FALSE(tool->isASet() || tool->isBSet());

    // The same run headless on the component as the tool cuts it out.
    const Tool::Component& c = first.components[dumbbell - 1];
    Tool::Labels part;
    part.setDimensions(c.mask->dimensions());
    for (std::size_t i = 0; i < part.blocks[0].voxels.size(); ++i)
        part.blocks[0].voxels[i] = c.mask->blocks[0].voxels[i] ? 1 : 0;
    // Gets the dumbbell's label and 2, the first step's largest label, so the labels written into
    // `part` compare directly with the tool's: A keeps its label and B becomes 3. A return value
    // of 0 means success.
    ASSERT_EQ(separation::separateByMaxTree(part, dumbbell, 2, vorl::DatasetCoordinates(5, 8, 8, 0, 0),
                                            vorl::DatasetCoordinates(31, 8, 8, 0, 0), nullptr),
              0);
    const std::size_t* m = part.dimensions();
    int diffs = 0;
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x) {
                const int old = before[std::size_t(x + X * (y + Y * z))];
                // The component's mask can be smaller than the full grid but shares its voxel
                // origin, so the same x, y, z index both. Its own dimensions must be used for the
                // stride.
                const bool inside = std::size_t(x) < m[0] && std::size_t(y) < m[1] && std::size_t(z) < m[2];
                const int v = inside ? part.blocks[0].voxels[x + m[0] * (y + m[1] * z)] : 0;
                // Only dumbbell voxels that the run gave a label change. Voxels it left at 0 keep
                // their old label, and so does everything outside the dumbbell.
                const int expected = old == dumbbell && v != 0 ? v : old;
                // Differences are counted, so a mismatch gives one failure and not up to 37 * 17 *
                // 17 = 10693 of them.
                diffs += labelAt(x, y, z) != expected;
                if (old == block)
                    EXPECT_EQ(labelAt(x, y, z), block);
            }
    EXPECT_EQ(diffs, 0);

    // Apply: one mask per component in the input's grid, and the areas.
    tool->setOutputAreaType(AreaType::Polygon);
    const QList<ToolResult> r = tool->results();
    ASSERT_EQ(maskResults(r), 3);
    const auto* a = r[0].as<MaskResult>();
    ASSERT_TRUE(a && a->mask && a->material);
    // The result covers the whole input grid even where the component's own mask is smaller, and
    // it carries the mask's embedding.
    EXPECT_EQ(a->mask->dimensions()[0], std::size_t(X));
    EXPECT_EQ(a->mask->worldEmbedding, maskData->worldEmbedding);
    EXPECT_EQ(areaResults(r), int(step.planes->contactSurfaces().size()));
}

TEST_F(ToolFixture, SeedStateMachine)
{
    // Each row: clicks (voxel, button), then A set, B set, history size.
    struct Click {
        int x, y, z;
        Qt::MouseButton button;
    };
    // `steps` is the history size after the clicks: 1 is the analysis alone, 2 means that a
    // component was deleted.
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        bool a, b;
        int steps;
    } cases[] = {
        {"background before any selection sets nothing", {{0, 16, 0, Qt::LeftButton}}, false, false, 1},
        {"first click on a component sets A", {{5, 8, 8, Qt::LeftButton}}, true, false, 1},
        {"second click in the same component sets B", {{5, 8, 8, Qt::LeftButton}, {31, 8, 8, Qt::LeftButton}}, true,
         true, 1},
        {"a click in another component leaves B unset",
         {{5, 8, 8, Qt::LeftButton}, {34, 0, 0, Qt::LeftButton}}, true, false, 1},
        {"a click outside the image changes nothing", {{5, 8, 8, Qt::LeftButton}, {-3, 8, 8, Qt::LeftButton}}, true,
         false, 1},
        {"a third click starts over with a new A",
         {{5, 8, 8, Qt::LeftButton}, {31, 8, 8, Qt::LeftButton}, {34, 0, 0, Qt::LeftButton}}, true, false, 1},
        {"a third click on the background clears the selection",
         {{5, 8, 8, Qt::LeftButton}, {31, 8, 8, Qt::LeftButton}, {0, 16, 0, Qt::LeftButton}}, false, false, 1},
        {"right click while A is unset deletes", {{34, 0, 0, Qt::RightButton}}, false, false, 2},
        {"right click on the background deletes nothing", {{0, 16, 0, Qt::RightButton}}, false, false, 1},
        {"right click while A is set does nothing", {{5, 8, 8, Qt::LeftButton}, {34, 0, 0, Qt::RightButton}}, true,
         false, 1},
        {"middle button does nothing", {{34, 0, 0, Qt::MiddleButton}}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadScene();
        // The spy has to be made after loadScene(), which replaces the tool.
        QSignalSpy both(tool.get(), &Tool::voxelAandBset);
        for (const Click& k : c.clicks)
            click(k.x, k.y, k.z, k.button);
        EXPECT_EQ(tool->isASet(), c.a);
        EXPECT_EQ(tool->isBSet(), c.b);
        EXPECT_EQ(tool->history().size(), c.steps);
        // Some rows may emit nothing, so the signal is checked only if it came. Its last value
        // must then agree with the final state of both seeds.
        if (!both.isEmpty())
            EXPECT_EQ(both.last().at(0).toBool(), c.a && c.b);
    }
    // The seeds are voxels of the component's mask.
    loadScene();
    // Each seed has three different coordinates, so swapped axes or a spacing mix-up would show:
    // (5, 8, 7) is clicked at world (12.5, -1, 9).
    click(5, 8, 7);
    click(30, 9, 8);
    EXPECT_EQ(tool->seedA(), vorl::DatasetCoordinates(5, 8, 7, 0, 0));
    EXPECT_EQ(tool->seedB(), vorl::DatasetCoordinates(30, 9, 8, 0, 0));
}

TEST_F(ToolFixture, UndoRedoAtBothEndsAndApplyOnlyPastTheFirstStep)
{
    loadScene();
    QSignalSpy available(tool.get(), &SegmentationTool::segmentationAvailable);
    const int block = labelAt(34, 0, 0);
    tool->undo();  // at index 0: stays, restores
    EXPECT_EQ(tool->currentIndex(), 0);
    EXPECT_FALSE(tool->isUndoPossible() || tool->isRedoPossible());

    click(34, 0, 0, Qt::RightButton);
    ASSERT_EQ(tool->currentIndex(), 1);
    EXPECT_EQ(labelAt(34, 0, 0), 0);
    EXPECT_EQ(tool->currentStep()->components.size(), 1);
    // The signal and results() have to agree: available with a step past the first, not available
    // back at index 0.
    EXPECT_TRUE(available.last().at(0).toBool());
    EXPECT_EQ(maskResults(tool->results()), 1);

    tool->redo();  // at the last index: stays
    EXPECT_EQ(tool->currentIndex(), 1);
    tool->undo();
    EXPECT_EQ(tool->currentIndex(), 0);
    EXPECT_EQ(labelAt(34, 0, 0), block);
    EXPECT_FALSE(available.last().at(0).toBool());
    EXPECT_TRUE(tool->results().isEmpty());
    EXPECT_TRUE(tool->isRedoPossible());
    tool->redo();
    EXPECT_EQ(tool->currentIndex(), 1);

    // A new step after an undo drops the redo steps.
    tool->undo();
    click(8, 8, 8, Qt::RightButton);
    // The first step plus the new deletion. Had the undone deletion of the block stayed, there
    // would be three steps. The block's label is back because the new step builds on index 0.
    EXPECT_EQ(tool->history().size(), 2);
    EXPECT_EQ(labelAt(34, 0, 0), block);
    EXPECT_FALSE(tool->isRedoPossible());
}

TEST_F(ToolFixture, FailedRunsReportTheirReasonAndLeaveTheHistory)
{
    // Every code's text; codes without a description give the title alone.
    struct Row {
        int code;
        const char* description;
    } rows[] = {{1, ""},
                {2, "Identical local maxima detected. Place the seed points somewhere else."},
                {3, "Invalid local maxima. Place the seed points somewhere else."},
                {4, "Too many resulting segmentations."},
                {5, "Only one result segmentation without undecided voxels."},
                {6, "Only one result segmentation with undecided voxels."},
                {7, "Segmentation A is parent of segmentation B."},
                {8, "Segmentation B is parent of segmentation A."},
                {42, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(Tool::separationErrorDescription(r.code), QString::fromUtf8(r.description));
    }
    // The description line is added only when there is a description, so codes 1 and 42 leave the
    // title without a dangling label.
    EXPECT_EQ(Tool::errorText("T", "D"), "T\nError description: D");
    EXPECT_EQ(Tool::errorText("T", ""), "T");

    // A real failure: both seeds climb to the same maximum.
    loadScene();
    // One voxel to either side of ball A's centre at x = 8. Both seeds are accepted, so the
    // failure comes from the run and not from the clicks.
    click(7, 8, 8);
    click(9, 8, 8);
    tool->separate();
    tool->waitForComputation();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Under given input, separation of the object could not be achieved.\nError description: "
                           "Identical local maxima detected. Place the seed points somewhere else.");
    EXPECT_EQ(tool->history().size(), 1);
    EXPECT_FALSE(tool->isASet() || tool->isBSet());

    // Memory running out inside a run: a message, nothing changed.
    separation::SeparationOptions o;
    // The hook is called from within the run. The exception must be turned into a message there,
    // as one that escaped a thread would end the process.
    o.stageHook = [](const std::string&) { throw std::bad_alloc(); };
    tool->setSeparationOptions(o);
    // The same seeds separate well without the hook, so the failure can only come from the
    // exception.
    split();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("Error description: ")) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains("memory")) << messages[1].toStdString();
    EXPECT_EQ(tool->history().size(), 1);
    EXPECT_EQ(tool->currentStep()->components.size(), 2);
}

TEST_F(ToolFixture, TwentyComponentsAreAcceptedTwentyOneCloseTheTool)
{
    // The scene has two components; specks make up the rest.
    loadScene(18);
    EXPECT_EQ(tool->history().size(), 1);
    EXPECT_EQ(tool->currentStep()->components.size(), 20);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(messages.isEmpty());

    // Nineteen specks, the dumbbell and the block make 21. A refused analysis leaves no step at
    // all, not even the first, and asks once to be closed.
    loadScene(19);
    EXPECT_TRUE(tool->history().isEmpty());
    EXPECT_EQ(closes, 1);
    // Counts both loads, so it also confirms that the accepted mask with 20 components reported
    // nothing.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Initial connected component analysis failed.\nError description: There are too many "
                           "components (21). Use another tool first, to reduce the number of components in this "
                           "segmentation.");
}

TEST_F(ToolFixture, BoolAndInt8MasksAreAnalysedLikeUint8)
{
    struct Row {
        const char* name;
        std::function<vorl::ImageDataset*()> make;
    } rows[] = {
        {"uint8", [] { return makeMask<unsigned char>(0, 1); }},
        {"bool", [] { return makeMask<bool>(0, true); }},
        {"int8", [] { return makeMask<signed char>(0, -1); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        load(r.make());
        ASSERT_EQ(tool->history().size(), 1);
        EXPECT_EQ(tool->currentStep()->components.size(), 2);
        split();
        EXPECT_EQ(tool->currentStep()->components.size(), 3);
    }
    // An empty mask resource: an all-zero mask, no components, no seeds.
    load(new vorl::TImageDataset<unsigned char, 3>());
    // A mask without components is no error: the first step exists, only with nothing in it to
    // select.
    ASSERT_EQ(tool->history().size(), 1);
    EXPECT_TRUE(tool->currentStep()->components.isEmpty());
    click(5, 8, 8);
    EXPECT_FALSE(tool->isASet());
}

TEST_F(ToolFixture, ASplitsAreasCountAndExportOnceThoughADeletionSharesThem)
{
    loadScene();
    tool->setOutputAreaType(AreaType::Polygon);
    // The 3D view's part: it counts the areas it draws whenever the shown
    // planes or the area type change.
    const auto count = [this](SeparationPlanesPtr planes) {
        tool->updateTotalNumberOfPlanes(planes && tool->areaType() != AreaType::NoArea
                                            ? int(planes->contactSurfaces().size())
                                            : 0);
    };
    QObject::connect(tool.get(), &Tool::separationPlanesChanged, count);
    // This signal is used without planes, so they are read from the shown step, which may not
    // exist yet.
    QObject::connect(tool.get(), &Tool::areaTypeChanged,
                     [this, count] { count(tool->currentStep() ? tool->currentStep()->planes : nullptr); });
    QSignalSpy total(tool.get(), &Tool::totalNumberOfPlanesChanged);
    split();
    const int planes = int(tool->currentStep()->planes->contactSurfaces().size());
    ASSERT_GT(planes, 0);
    EXPECT_EQ(total.last().at(0).toInt(), planes);
    EXPECT_EQ(tool->history()[0].planeCount, 0);

    click(34, 0, 0, Qt::RightButton);  // delete the block
    ASSERT_EQ(tool->currentIndex(), 2);
    // Deleting the block adds a step that shares the planes object of the split. Summing over the
    // steps would count the same areas twice, so the total must stay at `planes`.
    EXPECT_EQ(tool->currentStep()->planes, tool->history()[1].planes);
    EXPECT_EQ(total.last().at(0).toInt(), planes);
    tool->undo();
    tool->redo();
    EXPECT_EQ(total.last().at(0).toInt(), planes);

    tool->setOutputAreaType(AreaType::Ellipse);
    const QList<ToolResult> r = tool->results();
    // The two halves of the dumbbell remain. The areas are exported once, although two steps of
    // the history refer to them.
    EXPECT_EQ(maskResults(r), 2);
    EXPECT_EQ(areaResults(r), planes);
    tool->setOutputAreaType(AreaType::NoArea);
    EXPECT_EQ(areaResults(tool->results()), 0);
}

TEST_F(ToolFixture, ClosingDuringARunReturnsWithinASecond)
{
    loadScene();
    // Atomic because the run's thread sets it while the test's thread polls it.
    std::atomic<bool> entered{false};
    ThreadProgress* p = tool->progress();
    separation::SeparationOptions o;
    // A stage that only ends when the run is cancelled (or after 20 s).
    o.stageHook = [&entered, p](const std::string&) {
        entered = true;
        for (int i = 0; i < 2000 && !p->canceled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    tool->setSeparationOptions(o);
    // split() is not used here, because it would wait for the very run that has to be interrupted.
    click(5, 8, 8);
    click(31, 8, 8);
    tool->separate();
    // Waits up to 5 s (500 * 10 ms) for the stage to begin, so that the tool is destroyed in the
    // middle of a run and not before it.
    for (int i = 0; i < 500 && !entered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(entered);
    const auto start = std::chrono::steady_clock::now();
    // Destroying the tool has to cancel the run and see it end. Without the cancel the hook would
    // go on for its 20 s and break the limit of one second.
    tool.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // A cancelled run is not a failure to the user, so it must not produce an error message.
    EXPECT_TRUE(messages.isEmpty());
}

// ---- areas

TEST_F(ToolFixture, AreasPerTypeWithNameSizeAndLocaleValue)
{
    loadScene();
    split();
    const auto* planes = tool->currentStep()->planes.get();
    ASSERT_TRUE(planes);
    const int n = int(planes->contactSurfaces().size());
    struct Row {
        AreaType type;
        AnnotationType kind;
    } rows[] = {{AreaType::Ellipse, EllipseArea}, {AreaType::Rectangle, RectangleArea}, {AreaType::Polygon, PolygonArea}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type));
        const QList<AnnotationsData> list = krv::separationAreaAnnotations(planes, r.type);
        ASSERT_EQ(list.size(), n);
        for (const AnnotationsData& a : list) {
            EXPECT_EQ(a.type, r.kind);
            EXPECT_EQ(a.name, "Separation area");
            EXPECT_FALSE(a.nameFromText);
            EXPECT_EQ(a.textSize, 14);
            EXPECT_TRUE(a.text.endsWith(",") == false && a.text.endsWith(" mm²")) << a.text.toStdString();
            // The German decimal comma shows that the number follows the system locale. With the C
            // locale it would be a point.
            EXPECT_TRUE(a.text.contains(',')) << a.text.toStdString();  // de_DE
            EXPECT_GE(a.areaPoints.size(), r.kind == PolygonArea ? 3 : 4);
        }
    }
    EXPECT_TRUE(krv::separationAreaAnnotations(planes, AreaType::NoArea).isEmpty());
    EXPECT_TRUE(krv::separationAreaAnnotations(nullptr, AreaType::Polygon).isEmpty());

    // The polygon's area is the shoelace area of its outline in its plane.
    const AnnotationsData poly = krv::separationAreaAnnotations(planes, AreaType::Polygon)[0];
    QString pts;
    // Seventeen significant digits carry a double over without loss. arg() writes a decimal point
    // whatever the locale, so the commas can only be separators. The last semicolon leaves an
    // empty piece, which the script skips.
    for (const auto& p : poly.areaPoints)
        pts += QString("%1,%2,%3;").arg(p[0], 0, 'g', 17).arg(p[1], 0, 'g', 17).arg(p[2], 0, 'g', 17);
    // The outline lies in a tilted plane, so it is first made flat. The singular vector with the
    // smallest singular value is the normal, the first one and its cross product with the normal
    // span the plane, and the shoelace formula runs on those two coordinates.
    const char* script =
        "import sys, numpy as np\n"
        "p = np.array([[float(v) for v in s.split(',')] for s in sys.argv[1].split(';') if s])\n"
        "c = p - p.mean(axis=0)\n"
        "n = np.linalg.svd(c)[2][2]\n"
        "u = np.linalg.svd(c)[2][0]; v = np.cross(n, u)\n"
        "x, y = c @ u, c @ v\n"
        "print('%.3f' % (0.5 * abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))))\n";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, pts});
    // Also false if the interpreter starts but the script fails, as it does when numpy cannot be
    // imported.
    const bool ran = python.waitForFinished(60000) && python.exitCode() == 0;
    VORL_NEEDS(ran, "python3 with numpy is missing");
    const QString expected = QString::fromLatin1(python.readAllStandardOutput()).trimmed();
    // The script prints a decimal point, so the number is parsed first and then written in the
    // system locale to match the text.
    EXPECT_EQ(poly.text, QLocale::system().toString(expected.toDouble(), 'f', 3) + " mm²");
}

TEST(SeparationAreaText, LocaleAndDegenerateOutlines)
{
    // This test has no fixture, so it has to make sure itself that the locale is set up.
    app();
    multimask_separation_planes::SeparationPlane plane;
    plane.type = 2;
    // Two points enclose nothing. The annotation still comes out, with an area of zero.
    plane.points = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(krv::separationAreaAnnotation(plane).text, "0,000 mm²");
    EXPECT_EQ(krv::separationAreaAnnotation(plane).type, PolygonArea);
    // A right triangle of legs 5 and 4.9382: 12.3455 mm², rounded as written.
    plane.points = {{0, 0, 0}, {5, 0, 0}, {0, 4.93824, 0}};
    // 5 * 4.93824 / 2 = 12.3456, which is 12,346 at three decimals.
    EXPECT_EQ(krv::separationAreaAnnotation(plane).text, "12,346 mm²");
    plane.type = 7;  // any other display type is a polygon
    EXPECT_EQ(krv::separationAreaAnnotation(plane).type, PolygonArea);
}

// ---- the panel

TEST_F(ToolFixture, PanelStartsOnPolygonWithCountsZeroAndFollowsTheTool)
{
    loadScene();
    // Set to something other than the panel's default, so that the Polygon found below must have
    // been put there by the panel.
    tool->setOutputAreaType(AreaType::NoArea);
    krv::SegmentationSeparationParameterWidget w(tool.get());
    EXPECT_EQ(w.areaBox()->currentText(), "Polygon");
    EXPECT_EQ(tool->areaType(), AreaType::Polygon);
    // The analysis finished before the panel existed. The counts start at 0 and change with later
    // signals from the tool.
    for (QLabel* l : {w.componentsValue(), w.totalAreasValue(), w.currentAreasValue()})
        EXPECT_EQ(l->text(), "0");
    for (QToolButton* b : {w.separateButton(), w.undoButton(), w.redoButton()})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(w.undoButton()->shortcut().toString(), "Ctrl+Z");
    EXPECT_EQ(w.redoButton()->shortcut().toString(), "Ctrl+Y");
    // Setting a button's text in Qt replaces its shortcut, so one that was set separately has to
    // be put back afterwards.
    w.retranslateButtons();  // a language switch keeps them
    EXPECT_EQ(w.undoButton()->shortcut().toString(), "Ctrl+Z");
    EXPECT_EQ(w.undoButton()->toolTip(), w.undoButton()->shortcut().toString(QKeySequence::NativeText));
    EXPECT_EQ(w.separateButton()->text(), "Separate");
    QStringList names;
    for (int i = 0; i < w.areaBox()->count(); ++i)
        names << w.areaBox()->itemText(i);
    // The order matters, since the box is driven by index: 0 selects None just below.
    EXPECT_EQ(names, QStringList({"None", "Ellipse", "Rectangle", "Polygon"}));

    w.areaBox()->setCurrentIndex(0);
    EXPECT_EQ(tool->areaType(), AreaType::NoArea);

    click(5, 8, 8);
    EXPECT_FALSE(w.separateButton()->isEnabled());
    click(31, 8, 8);
    EXPECT_TRUE(w.separateButton()->isEnabled());
    w.separateButton()->click();
    // The controls are hidden as soon as the run starts and return when it is done, so no second
    // run can be started from the panel meanwhile.
    EXPECT_TRUE(w.controls()->isHidden());
    tool->waitForComputation();
    EXPECT_FALSE(w.controls()->isHidden());
    // A successful run clears both seeds, which disables the button until two new ones are set.
    EXPECT_FALSE(w.separateButton()->isEnabled());
    EXPECT_EQ(w.componentsValue()->text(), "3");
    EXPECT_TRUE(w.undoButton()->isEnabled());
    EXPECT_FALSE(w.redoButton()->isEnabled());
    w.undoButton()->click();
    EXPECT_EQ(tool->currentIndex(), 0);
    EXPECT_TRUE(w.redoButton()->isEnabled());
    // Undo brings back the count of the first step: the dumbbell in one piece and the block.
    EXPECT_EQ(w.componentsValue()->text(), "2");
}

}  // namespace
