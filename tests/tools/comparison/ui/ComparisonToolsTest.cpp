// The two comparison tools without a window: states and results of the
// contact/overlap tool (depth lines, annotations on Apply, runs whose masks
// changed dropped, incomparable masks, cancel, closing mid-run), and the
// intra-slice tool's panel texts, restarts and cancel.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "support/QtAppEnvironment.h"
#include "support/EventLoopWait.h"
#include "tools/bases/StructureInputField.h"
#include "tools/bases/StructureSelectionBlock.h"
#include "tools/bases/TextWidgetBlock.h"
#include "tools/comparison/ui/ContactOverlapAnalysisTool.h"
#include "tools/comparison/ui/ContactOverlapAnalysisToolWidget.h"
#include "tools/comparison/ui/IntraSliceDistanceTool.h"
#include "tools/comparison/ui/IntraSliceDistanceToolWidget.h"

namespace {

// Registered during static initialisation, so it is in place before the first test runs.
// GoogleTest owns and deletes the environment, and the variable only gives the call a place at
// namespace scope.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorltest::QtAppEnvironment("test_tools_comparison_ui"));

// Returns a raw pointer carrying the reference from new, which the caller must hand on or release.
// ball() writes only the voxels inside the ball, so it relies on a new volume being zero
// everywhere.
template <typename T>
vorl::TImageDataset<T, 3>* volume(std::size_t n)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {n, n, n};
    d->setDimensions(dims);
    return d;
}

// A reference volume of n^3 and mask structures of balls on its grid.
struct Case {
    vorl::ImageDatasetPtr reference;
    KRV_ResourceManager resources{nullptr, nullptr};
    // Keeps the structures alive for the whole test. Each sits on the heap, so the raw pointers in
    // the list below stay valid when this vector grows.
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> owned;
    QList<kernel::CRSegmentedStructure*> structures;
    std::size_t n;

    // The reference is sized from the parameter and not from n, because n is declared last and is
    // not yet set when the reference is built.
    explicit Case(std::size_t size) : reference(volume<std::uint8_t>(size)), n(size) {}

    // Sets each voxel whose centre is at most r from the given centre, the limit included: cx 8
    // with r 5 fills x 3 to 13 on the middle row. The indices turn into doubles before the
    // subtraction, so voxels left of the centre don't wrap around.
    template <typename T = std::uint8_t>
    kernel::CRSegmentedStructure* ball(const char* name, double cx, double cy, double cz, double r)
    {
        auto* mask = volume<T>(n);
        for (std::size_t z = 0; z < n; ++z)
            for (std::size_t y = 0; y < n; ++y)
                for (std::size_t x = 0; x < n; ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r)
                        mask->blocks[0].voxels[(z * n + y) * n + x] = T(1);
        auto* resource = new KRV_ResourceMask(QString("/d/%1.mhd").arg(name), mask);
        // Gives up the reference from new once the resource has the mask. Tests that change a mask
        // later reach it through the resource manager.
        mask->UnRegister();
        resources.addResource(resource);
        auto s = std::make_unique<kernel::CRSegmentedStructure>(name);
        kernel::getOriginalDataType(s.get())->getValue() = "Mask";
        kernel::getName(s.get())->getValue() = name;
        // This id is the only link from the structure to its voxels; maskId() reads it back for
        // setTargetMask().
        kernel::getDbId(s->getMask())->getValue() = resource->id();
        // The raw pointer has to be taken before the move below, which leaves s empty. That is
        // also why the return value comes from the list.
        structures.append(s.get());
        owned.push_back(std::move(s));
        return structures.back();
    }
    // A mesh structure of the cube [0, 1]³ placed by the world matrix.
    kernel::CRSegmentedStructure* cube(const char* name, const std::array<double, 16>& world)
    {
        auto pd = vtkSmartPointer<vtkPolyData>::New();
        vtkNew<vtkPoints> p;
        // The bits of i are the corner's coordinates, bit 0 for x, bit 1 for y and bit 2 for z:
        // corner 5 is (1, 0, 1). The face table below depends on this numbering.
        for (int i = 0; i < 8; ++i)
            p->InsertNextPoint((i & 1) ? 1.0 : 0.0, (i & 2) ? 1.0 : 0.0, (i & 4) ? 1.0 : 0.0);
        pd->SetPoints(p);
        vtkNew<vtkCellArray> cells;
        // The corners of each face run so that its normal points outwards: 4, 5, 7 turn from +x to
        // +y and give +z on the top. Keep this order when editing a face.
        const vtkIdType quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
        for (const auto& q : quads) {
            // Both triangles share the diagonal from q[0] to q[2] and keep the face's turning
            // sense, which makes 12 triangles for the cube.
            const vtkIdType t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
            cells->InsertNextCell(3, t1);
            cells->InsertNextCell(3, t2);
        }
        pd->SetPolys(cells);
        // With normals of its own the resource keeps the mesh as it is.
        vtkNew<vtkFloatArray> normals;
        normals->SetNumberOfComponents(3);
        normals->SetNumberOfTuples(8);
        // One normal per point, all along +z. They are not the cube's real normals; it is their
        // presence that counts here.
        for (vtkIdType i = 0; i < 8; ++i)
            normals->SetTuple3(i, 0.0, 0.0, 1.0);
        pd->GetPointData()->SetNormals(normals);
        auto* resource = new KRV_ResourceMesh(QString("/d/%1.vtp").arg(name), pd);
        resources.addResource(resource);
        auto s = std::make_unique<kernel::CRSegmentedStructure>(name);
        kernel::getOriginalDataType(s.get())->getValue() = "Mesh";
        kernel::getName(s.get())->getValue() = name;
        kernel::getDbId(s->getMesh(0))->getValue() = resource->id();
        // The matrix is stored row by row, with the translation at indices 3, 7 and 11. Only the
        // structure's mesh entry gets it, while the points in the resource remain the unit cube.
        kernel::getWorldMatrix(s->getMesh(0))->setValue(world);
        structures.append(s.get());
        owned.push_back(std::move(s));
        return structures.back();
    }
    template <typename ToolT>
    void attach(ToolT& tool)
    {
        // The tool receives raw pointers into this Case, so the Case must outlive it. Tests
        // therefore declare the Case first, and create all their structures before attaching.
        tool.setResourceManager(&resources);
        tool.setInputDataset(reference.get());
        tool.setAllStructures(structures);
    }
};

int maskId(kernel::CRSegmentedStructure* s)
{
    return int(kernel::getDbId(s->getMask())->getValue());
}

TEST(ContactOverlapTool, DepthLinesAndAnnotationsOfACompleteRunOnly)
{
    Case c(24);
    // On the middle row the apple fills x 3 to 15 and the pear 9 to 21, so they share 9 to 15 and
    // each has a depth in the other.
    auto* a = c.ball("apple", 9, 12, 12, 6);
    auto* b = c.ball("pear", 15, 12, 12, 6);
    ContactOverlapAnalysisTool tool;
    c.attach(tool);
    QSignalSpy states(&tool, &AnalysisTool::analysisStateChanged);
    QSignalSpy announced(&tool, &ContactOverlapAnalysisTool::analysisResultsComputed);
    ASSERT_TRUE(announced.isValid());
    QSignalSpy created(&tool, &AnalysisTool::actorCreated);
    tool.setInputStructure(a);
    // An input alone makes the tool ready but starts nothing, as there is no target to compare
    // with yet.
    ASSERT_EQ(states.last().first().value<AnalysisTool::AnalysisState>(), AnalysisTool::Ready);
    // A view item ticked before any run: stored, drawn at the next complete run.
    tool.showDepthInOther(true);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_TRUE(tool.results().isEmpty());
    tool.setTargetMask(maskId(b));
    // Choosing the target starts the run by itself, and the state is already Running when the call
    // returns.
    EXPECT_EQ(states.last().first().value<AnalysisTool::AnalysisState>(), AnalysisTool::Running);
    ASSERT_TRUE(announced.wait(20000));
    EXPECT_TRUE(tool.isAnalysisComputed());
    // The single actor comes from the box ticked before the run; the other depth line has not been
    // asked for yet.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().first().toInt(), 0);
    tool.showDepthInSelected(true);
    const QList<ToolResult> results = tool.results();
    // One annotation for each depth line switched on. The line in the other structure comes first,
    // although here it was also the first to be ticked.
    ASSERT_EQ(results.size(), 2);
    const auto* first = std::get_if<AnnotationResult>(&results[0].payload);
    const auto* second = std::get_if<AnnotationResult>(&results[1].payload);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->record.name, QStringLiteral("apple - Depth in pear"));
    EXPECT_EQ(second->record.name, QStringLiteral("pear - Depth in apple"));
    EXPECT_EQ(first->record.type, Distance);
    const ContactOverlapAnalysisThread::Result& r = tool.announcedResult();
    // The annotation runs from the deepest point to the boundary point, and its angular point is
    // the middle between them.
    EXPECT_EQ(first->record.startPoint[0], r.deepestPointInTarget[0]);
    EXPECT_EQ(first->record.endPoint[0], r.boundaryPointInTarget[0]);
    EXPECT_DOUBLE_EQ(first->record.angularPoint[1], 0.5 * (r.deepestPointInTarget[1] + r.boundaryPointInTarget[1]));
    // The depth in mm is the distance of its two points.
    const double dx = r.deepestPointInInput[0] - r.boundaryPointInInput[0];
    const double dy = r.deepestPointInInput[1] - r.boundaryPointInInput[1];
    const double dz = r.deepestPointInInput[2] - r.boundaryPointInInput[2];
    EXPECT_DOUBLE_EQ(r.depthInInput, std::sqrt(dx * dx + dy * dy + dz * dz));
}

TEST(ContactOverlapTool, RunsOfMasksNoLongerChosenImpossibleMasksAndCancelAnnounceNothing)
{
    Case c(120);
    auto* a = c.ball("a", 50, 60, 60, 40);
    auto* b = c.ball("b", 70, 60, 60, 40);
    auto* coarse = c.ball("coarse", 30, 30, 30, 10);
    auto coarseMask = c.resources.getResource(maskId(coarse));
    // Only the spacing changes, from 1 to 2 mm; the number of voxels stays at 120 per side. The
    // grids thus differ although their dimensions agree.
    qobject_cast<KRV_ResourceMask*>(coarseMask.get())->dataset()->worldEmbedding.setVoxelSpacing({2, 2, 2, 1});
    ContactOverlapAnalysisTool tool;
    c.attach(tool);
    QSignalSpy announced(&tool, &ContactOverlapAnalysisTool::analysisResultsComputed);
    ASSERT_TRUE(announced.isValid());
    QSignalSpy impossible(&tool, &AnalysisTool::analysisImpossible);
    tool.setInputStructure(a);
    tool.setTargetMask(maskId(b));
    // Another input while it runs: its results are not this input's.
    tool.setInputStructure(b);
    // wait() blocks on the thread without running the event loop. Signals queued by the worker
    // arrive only in processEvents(), so a wrong announcement would be in the spy before the check
    // below.
    ASSERT_TRUE(tool.worker()->wait(20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_FALSE(tool.isAnalysisComputed());
    // A mask on a grid of another spacing cannot be compared; an id of no
    // mask is refused at once.
    tool.setTargetMask(maskId(coarse));
    // The spy's wait() counts only signals sent after it is called, so this refusal has to arrive
    // through the event loop and not from inside setTargetMask().
    ASSERT_TRUE(impossible.wait(20000));
    tool.setTargetMask(9999);
    // No event loop runs between the call and this check, so the second refusal must have been
    // sent from within setTargetMask().
    EXPECT_EQ(impossible.size(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.isEmpty());
    // Cancel: ready at once, nothing announced.
    tool.setTargetMask(maskId(a));
    tool.cancelAnalysis();
    // The worker must end soon after the cancel. Events are processed afterwards so that a late
    // result would still show up in the spy.
    ASSERT_TRUE(tool.worker()->wait(5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(tool.results().isEmpty());
}

// Label masks read from files are bool, others 16 bits: compared as set or
// not, with the results of the same masks in bytes.
TEST(ContactOverlapTool, MasksOfEveryVoxelTypeAreCompared)
{
    Case c(40);
    // The three targets are the same ball in bytes, bool and 16 bits, so each number measured
    // against a has to agree.
    auto* a = c.ball("a", 16, 20, 20, 10);
    auto* b = c.ball("b", 24, 20, 20, 10);
    auto* labels = c.ball<bool>("labels", 24, 20, 20, 10);
    auto* wide = c.ball<std::uint16_t>("wide", 24, 20, 20, 10);
    auto wideMask = c.resources.getResource(maskId(wide));
    // The cast holds only because ball<std::uint16_t>() made this dataset. A set voxel becomes
    // 256, which is 0 when cut to a byte, so code that narrows before testing would see an empty
    // mask.
    for (auto& v : static_cast<vorl::TImageDataset<std::uint16_t, 3>*>(
                       qobject_cast<KRV_ResourceMask*>(wideMask.get())->dataset())->blocks[0].voxels)
        v = std::uint16_t(v * 256);  // low byte 0 throughout
    ContactOverlapAnalysisTool tool;
    c.attach(tool);
    QSignalSpy impossible(&tool, &AnalysisTool::analysisImpossible);
    std::vector<ContactOverlapAnalysisThread::Result> seen;
    // Each result is copied, so that the first one can still be compared after later runs.
    QObject::connect(&tool, &ContactOverlapAnalysisTool::analysisResultsComputed, &tool,
                     [&](const ContactOverlapAnalysisThread::Result* r) { seen.push_back(*r); });
    tool.setInputStructure(a);
    for (auto* target : {b, labels, wide}) {
        tool.setTargetMask(maskId(target));
        // Each run is finished and delivered before the next target is chosen. Otherwise a new
        // choice could replace a run and fewer than three results would be seen.
        ASSERT_TRUE(tool.worker()->wait(20000));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(impossible.size(), 0);
    ASSERT_EQ(seen.size(), 3u);
    // Without a real overlap the equalities below could hold with zeros on both sides.
    EXPECT_GT(seen[0].volumeOverlap, 0.0);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].volumeTarget, seen[0].volumeTarget) << i;
        EXPECT_EQ(seen[i].volumeOverlap, seen[0].volumeOverlap) << i;
        EXPECT_EQ(seen[i].contactSurfaceInput, seen[0].contactSurfaceInput) << i;
    }
}

// Contact faces are areas; a depth or share that does not exist is said so.
TEST(ContactOverlapTool, PanelGivesAreasInSquareMillimetresAndNoOverlapAsNone)
{
    ContactOverlapAnalysisTool tool;
    auto* panel = static_cast<ContactOverlapAnalysisToolWidget*>(tool.createWidget(nullptr));
    ASSERT_TRUE(panel);
    ContactOverlapAnalysisThread::Result r;
    r.contactSurfaceInput = 12.5;
    r.contactSurfaceTarget = 12.5;
    r.adjacentBoundarySurface = 12.5;
    r.volumeInput = 0.0;  // an empty input mask
    r.volumeTarget = 8.0;
    r.volumeOverlap = 0.0;
    // NaN stands for a depth that does not exist, and the panel has to turn it into a word instead
    // of printing a number.
    r.depthInInput = r.depthInTarget = std::numeric_limits<double>::quiet_NaN();
    panel->updateResults(&r);
    auto text = [&](uint block, uint line) {
        // The cast is unchecked, so ask only for blocks that really are text blocks.
        return static_cast<TextWidgetBlock*>(panel->block(block))->lineText(line);
    };
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::ContactBlock, 0), QStringLiteral("12.500 mm2"));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::BoundaryBlock, 0), QStringLiteral("12.500 mm2"));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::VolumeBlock, 2), QStringLiteral("0.000 mm3"));
    // The overlap is 0 of an input of 0, which has no share, so the text is none. Against the
    // target it is 0 of 8, a real share of 0.00 %.
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::RatioBlock, 0), QStringLiteral("none"));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::RatioBlock, 1), QStringLiteral("0.00 %"));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::DepthBlock, 0), QStringLiteral("none"));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::DepthBlock, 1), QStringLiteral("none"));
    // A later run with a depth shows its unit again.
    r.depthInInput = 2.0;
    panel->updateResults(&r);
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::DepthBlock, 0), QStringLiteral("2.000 mm"));
    // The panel has no parent, so the test deletes it, and does so before the tool goes. The one
    // ASSERT above can only leave early with a null panel.
    delete panel;
}

// A mask of another voxel spacing: the panel says why the rows cannot be
// computed, and a comparable choice afterwards takes the reason away.
TEST(ContactOverlapTool, PanelSaysWhyMasksOfAnotherGridAreNotCompared)
{
    Case c(40);
    auto* a = c.ball("a", 15, 20, 20, 8);
    auto* b = c.ball("b", 22, 20, 20, 8);
    auto* coarse = c.ball("coarse", 20, 20, 20, 6);
    auto coarseMask = c.resources.getResource(maskId(coarse));
    qobject_cast<KRV_ResourceMask*>(coarseMask.get())->dataset()->worldEmbedding.setVoxelSpacing({2, 2, 2, 1});
    ContactOverlapAnalysisTool tool;
    c.attach(tool);
    // Gone before the tool, also when a step fails.
    std::unique_ptr<ContactOverlapAnalysisToolWidget> panel(
        static_cast<ContactOverlapAnalysisToolWidget*>(tool.createWidget(nullptr)));
    ASSERT_TRUE(panel);
    panel->updateInputFields();
    tool.setInputStructure(a);
    auto text = [&](uint block, uint line) {
        return static_cast<TextWidgetBlock*>(panel->block(block))->lineText(line);
    };
    tool.setTargetMask(maskId(coarse));
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&] {
        // isHidden() tells whether the label itself was hidden. isVisible() would be false
        // throughout, because the panel is never shown.
        return !tool.worker()->isRunning() && !panel->reason()->isHidden();
    }));
    EXPECT_EQ(panel->reason()->text(),
              QStringLiteral("The masks lie on grids of different voxel spacing (1.000 x 1.000 x 1.000 mm and "
                             "2.000 x 2.000 x 2.000 mm) and cannot be compared voxel by voxel."));
    EXPECT_EQ(text(ContactOverlapAnalysisToolWidget::VolumeBlock, 0), QStringLiteral("Computation Not Possible"));

    QSignalSpy announced(&tool, &ContactOverlapAnalysisTool::analysisResultsComputed);
    auto* chooser = static_cast<StructureSelectionBlock*>(panel->block(ContactOverlapAnalysisToolWidget::ComparisonBlock));
    // findData() gives -1 for an id that is not in the list. The check below also rules out the
    // entry at index 0.
    const int entry = chooser->structureInputField()->findData(maskId(b));
    ASSERT_GT(entry, 0);
    // Chooses through the panel's field and not through setTargetMask(), so the way from the
    // widget to the tool is covered too.
    chooser->structureInputField()->setCurrentIndex(entry);
    ASSERT_TRUE(announced.wait(20000));
    EXPECT_TRUE(panel->reason()->isHidden());
    EXPECT_TRUE(text(ContactOverlapAnalysisToolWidget::VolumeBlock, 0).endsWith(QStringLiteral(" mm3")));
}

TEST(ComparisonTools, ClosingEitherToolMidRunEndsItsWorkerWithinASecond)
{
    // 8 million voxels with balls of radius 80 keep a worker busy long enough to be closed in the
    // middle of its run.
    Case c(200);
    auto* a = c.ball("a", 90, 100, 100, 80);
    auto* b = c.ball("b", 110, 100, 100, 80);
    auto closeMidRun = [&](auto tool) {
        c.attach(*tool);
        tool->setInputStructure(a);
        tool->setTargetMask(maskId(b));
        // If the run were already over, the time measured below would say nothing about stopping.
        // A failing ASSERT here leaves only the lambda, and the other tool is still tried.
        ASSERT_TRUE(tool->worker()->isRunning());
        const auto start = std::chrono::steady_clock::now();
        // The lambda owns the tool, so this runs its destructor at once and the time taken
        // includes ending the worker.
        tool.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    };
    closeMidRun(std::make_unique<ContactOverlapAnalysisTool>());
    closeMidRun(std::make_unique<IntraSliceDistanceTool>());
}

// A mesh moved and scaled by the transform tool is cut where it stands, as
// input and as target; its resource keeps the points it was read with.
TEST(IntraSliceDistanceTool, MeshesAreMeasuredWhereTheirWorldMatricesPutThem)
{
    Case c(32);
    auto* a = c.ball("a", 8, 16, 16, 5);
    // Doubles each coordinate and then adds (20, 14, 15). The cube's 0 to 1 becomes 20 to 22 in x,
    // 14 to 16 in y and 15 to 17 in z, the bounds expected below.
    const std::array<double, 16> moved{2, 0, 0, 20, 0, 2, 0, 14, 0, 0, 2, 15, 0, 0, 0, 1};
    auto* input = c.cube("input", moved);
    auto* target = c.cube("target", moved);
    IntraSliceDistanceTool tool;
    c.attach(tool);
    QSignalSpy finished(&tool, &IntraSliceDistanceTool::analysisFinished);
    const auto expectPlaced = [](vtkPolyData* mesh, const char* what) {
        ASSERT_TRUE(mesh) << what;
        double b[6];
        mesh->GetBounds(b);
        const double placed[6] = {20, 22, 14, 16, 15, 17};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(b[k], placed[k], 1e-6) << what << " bound " << k;
    };
    tool.setInputStructure(input);
    // The inputs are read straight after the choice, so the mesh must have been placed before the
    // run has finished.
    expectPlaced(tool.analysisInputs().inputMesh, "input");
    // No target is chosen yet, and the run still has to report that it finished.
    ASSERT_TRUE(finished.wait(20000));
    tool.setInputStructure(a);
    ASSERT_TRUE(finished.wait(20000));
    // finished() may belong to a run that was since replaced, so the loop goes on until no worker
    // is running.
    while (tool.worker()->isRunning())
        ASSERT_TRUE(finished.wait(20000));
    tool.setTargetMesh(int(kernel::getDbId(target->getMesh(0))->getValue()));
    expectPlaced(tool.analysisInputs().targetMesh, "target");
    while (tool.worker()->isRunning())
        ASSERT_TRUE(finished.wait(20000));
    double read[6];
    // The temporary shared pointer is gone after this statement. The mesh stays valid because the
    // resource manager still holds the resource.
    vtkPolyData* stored = std::dynamic_pointer_cast<KRV_ResourceMesh>(
        c.resources.getResource(int(kernel::getDbId(target->getMesh(0))->getValue())))->polyData();
    stored->GetBounds(read);
    // The upper x bound is 1 for the points as read and would be 22 had the placement been written
    // into the resource.
    EXPECT_EQ(read[1], 1.0) << "the resource's points stay as read";
}

TEST(IntraSliceDistanceTool, PanelShowsTheLastCompleteRunAndNotAvailableWithoutAResult)
{
    Case c(32);
    auto* a = c.ball("a", 8, 16, 16, 5);
    auto* b = c.ball("b", 24, 16, 16, 5);
    // Despite its name this ball is smaller than b. It starts at voxel 21, whose edge is 20.5, so
    // its gap to a is 7 mm and a result of the stopped run would not pass for the expected 5 mm.
    auto* bigger = c.ball("bigger", 24, 16, 16, 3);
    IntraSliceDistanceTool tool;
    c.attach(tool);
    auto* panel = static_cast<IntraSliceDistanceToolWidget*>(tool.createWidget(nullptr));
    // Declared after the tool, so the panel is destroyed before it, also when an ASSERT leaves the
    // test early.
    std::unique_ptr<QWidget> owner(panel);
    QSignalSpy finished(&tool, &IntraSliceDistanceTool::analysisFinished);
    tool.setInputStructure(a);
    ASSERT_TRUE(finished.wait(20000));
    // A new target right after another: the first run is stopped and only
    // the second one's results are shown.
    tool.setTargetMask(maskId(bigger));
    tool.setTargetMask(maskId(b));
    ASSERT_TRUE(finished.wait(20000));
    // One finish belongs to the input alone, so at least two are needed, and the worker must be
    // idle as well before the panel is read.
    while (tool.worker()->isRunning() || finished.size() < 2)
        ASSERT_TRUE(finished.wait(20000));
    QCoreApplication::processEvents();
    tool.handleSliceChanged(0, 16);
    // The balls' outlines in slice 16: voxel edges 13.5 and 18.5 apart.
    EXPECT_EQ(panel->labelDistanceCurResult->text(), QStringLiteral("5.000 mm"));
    // Slice 16 passes through both centres, where the balls are widest, so its gap is also the
    // smallest of all slices.
    EXPECT_EQ(panel->labelDistanceMinResult->text(), QStringLiteral("5.000 mm"));
    EXPECT_EQ(panel->labelSliceCurResult->text(), QStringLiteral("16"));
    // A slice where neither ball lies: no result.
    tool.handleSliceChanged(0, 2);
    // Both balls span 11 to 21 across this axis, so slice 2 meets neither, and the text replaces
    // the distance shown before.
    EXPECT_EQ(panel->labelDistanceCurResult->text(), QStringLiteral("not available"));
    // The plane's captions follow the choice.
    panel->radioButtonPlaneYZ->setChecked(true);
    EXPECT_EQ(panel->labelDistanceCur->text(), QStringLiteral("Distance (YZ) (current):"));
    EXPECT_EQ(tool.analysisAxis(), 0);
    // The slice buttons ask the plane's view for the slice found.
    QSignalSpy slices(panel, &ToolWidget::requestSliceChange);
    // Along x the balls fill 3 to 13 and 19 to 29, so no YZ slice cuts both. The request is
    // therefore compared with the tool's own maximumSlice() and not with a fixed number.
    panel->buttonSliceMaxDistanceResult->click();
    ASSERT_EQ(slices.size(), 1);
    EXPECT_EQ(slices.first().at(0).toInt(), tool.maximumSlice());
    EXPECT_EQ(slices.first().at(1).toInt(), 1);
    // Cancel asks for the tool to close.
    QSignalSpy close(&tool, &IntraSliceDistanceTool::closeRequest);
    panel->abordButton->click();
    // The request may come during the click or later. The size is tested first, because wait()
    // would not see a signal already sent.
    EXPECT_TRUE(close.size() == 1 || close.wait(5000));
}

}  // namespace
