// The distance and cross-section tools without a window: what Apply keeps
// (names, nothing for "nothing found", no empty cross sections), the target
// picked during a run (held and measured after it), results dropped when a
// run is cancelled, and closing either tool mid-run within a second.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "AnalysisUiApp.h"
#include "support/HeldDataset.h"
#include "tools/analysis/ui/CrossSectionTool.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/CrossSectionToolWidget.h"
#include "tools/analysis/ui/DistanceAnalysisToolWidget.h"

#include <QRadioButton>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace {

using vorl::test::HeldDataset;

QApplication* app()
{
    return analysisUiApp();
}

// Balls (centre x, radius) on the middle row of an n-wide grid of 0.5 mm voxels.
vorl::ImageDataset* balls(std::initializer_list<std::pair<double, double>> list, std::size_t n = 40)
{
    auto* m = vorl::test::volume<std::uint8_t>(n, 16, 16);
    for (std::size_t z = 0; z < 16; ++z)
        for (std::size_t y = 0; y < 16; ++y)
            for (std::size_t x = 0; x < n; ++x)
                for (auto [cx, r] : list) {
                    const double dx = x - cx, dy = y - 7.5, dz = z - 7.5;
                    if (dx * dx + dy * dy + dz * dz <= r * r)
                        m->blocks[0].voxels[x + n * (y + 16 * z)] = 1;
                }
    m->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 0.5, 0));
    return m;
}

// The cube [0, 1]³ as twelve triangles, with normals of its own so that the
// resource keeps it as it is.
vtkSmartPointer<vtkPolyData> unitCube()
{
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> p;
    for (int i = 0; i < 8; ++i)
        p->InsertNextPoint((i & 1) ? 1.0 : 0.0, (i & 2) ? 1.0 : 0.0, (i & 4) ? 1.0 : 0.0);
    pd->SetPoints(p);
    vtkNew<vtkCellArray> cells;
    const vtkIdType quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {1, 3, 7, 5}, {0, 4, 6, 2}};
    for (const auto& q : quads) {
        const vtkIdType t1[3] = {q[0], q[1], q[2]}, t2[3] = {q[0], q[2], q[3]};
        cells->InsertNextCell(3, t1);
        cells->InsertNextCell(3, t2);
    }
    pd->SetPolys(cells);
    vtkNew<vtkFloatArray> normals;
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(8);
    for (vtkIdType i = 0; i < 8; ++i)
        normals->SetTuple3(i, 0.0, 0.0, 1.0);
    pd->GetPointData()->SetNormals(normals);
    return pd;
}

// VTK's answer for the shortest distance between two convex meshes whose
// closest pair has a vertex on one side: every vertex of each to the other's
// surface.
double vertexSurfaceDistance(vtkPolyData* a, vtkPolyData* b)
{
    double best = 1e300;
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        vtkNew<vtkImplicitPolyDataDistance> surface;
        surface->SetInput(to);
        for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i)
            best = std::min(best, std::abs(surface->EvaluateFunction(from->GetPoint(i))));
    }
    return best;
}

struct Case : ::testing::Test {
    KRV_ResourceManager manager{nullptr, nullptr};
    HeldDataset image;
    std::vector<std::unique_ptr<kernel::CRSegmentedStructure>> structures;
    std::vector<HeldDataset> masks;

    void SetUp() override
    {
        app();
        image.reset(balls({}, 40));
    }
    // A mask structure named `name` over the dataset; returns it and its id.
    kernel::CRSegmentedStructure* mask(vorl::ImageDataset* data, const char* name, int* id = nullptr)
    {
        masks.emplace_back(data);
        auto* resource = new KRV_ResourceMask("/d/mask.mhd", data);
        manager.addResource(resource);
        structures.push_back(std::make_unique<kernel::CRSegmentedStructure>(name));
        kernel::CRSegmentedStructure* s = structures.back().get();
        kernel::getOriginalDataType(s)->getValue() = "Mask";
        kernel::getDbId(s->getMask())->getValue() = resource->id();
        kernel::getName(s)->getValue() = name;
        if (id)
            *id = resource->id();
        return s;
    }
    // A mesh structure named `name`; returns it and its id.
    kernel::CRSegmentedStructure* mesh(vtkPolyData* data, const char* name, int* id = nullptr)
    {
        auto* resource = new KRV_ResourceMesh("/d/mesh.vtp", data);
        manager.addResource(resource);
        structures.push_back(std::make_unique<kernel::CRSegmentedStructure>(name));
        kernel::CRSegmentedStructure* s = structures.back().get();
        kernel::getOriginalDataType(s)->getValue() = "Mesh";
        kernel::getDbId(s->getMesh(0))->getValue() = resource->id();
        kernel::getName(s)->getValue() = name;
        if (id)
            *id = resource->id();
        return s;
    }
    template <typename ToolT>
    std::unique_ptr<ToolT> tool(kernel::CRSegmentedStructure* input)
    {
        auto t = std::make_unique<ToolT>();
        t->setResourceManager(&manager);
        t->setInputDataset(image.get());
        t->setInputStructure(input);
        return t;
    }
    // Until the tool's worker has ended and its end has been handled, also
    // when handling it starts a run that was held back.
    static void settle(const std::function<bool()>& running)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int quiet = 0;
        while (quiet < 5 && std::chrono::steady_clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            quiet = running() ? 0 : quiet + 1;
        }
    }
};

TEST_F(Case, DistanceApplyKeepsNamedMeasurementsAndNothingForAnEmptyTarget)
{
    int b = -1, empty = -1;
    auto t = tool<DistanceAnalysisTool>(mask(balls({{8, 4}}), "Liver"));
    mask(balls({{26, 4}}), "B", &b);
    mask(balls({}), "Empty", &empty);
    settle([&] { return t->isRunning(); });
    QSignalSpy computed(t.get(), &DistanceAnalysisTool::distanceResultComputed);
    QSignalSpy impossible(t.get(), &AnalysisTool::analysisImpossible);

    t->changeDistanceMode(DistanceAnalysis::Mask);
    t->setTargetMask(b);
    settle([&] { return t->isRunning() || computed.size() < 1; });
    ASSERT_EQ(computed.size(), 1);
    EXPECT_NEAR(computed.first().first().toDouble(), 5.5, 0.5);
    t->increaseArrowId();
    t->setTargetPoint(vorl::WorldCoordinates(4.0, 3.75, 3.75, 0));  // inside the input ball
    settle([&] { return t->isRunning() || computed.size() < 2; });
    ASSERT_EQ(computed.size(), 2);
    EXPECT_LT(computed.last().first().toDouble(), 0.0);

    const QList<ToolResult> kept = t->results();
    ASSERT_EQ(kept.size(), 2);
    for (const ToolResult& r : kept) {
        const AnnotationResult* a = r.as<AnnotationResult>();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->record.type, Distance);
        EXPECT_EQ(a->record.name, QStringLiteral("Liver - distance"));
        EXPECT_FALSE(a->record.nameFromText);
    }
    EXPECT_TRUE(t->results().isEmpty()) << "a second Apply stores nothing again";

    // Nothing to measure to: no distance to the origin, nothing kept.
    t->setTargetMask(empty);
    settle([&] { return t->isRunning(); });
    EXPECT_EQ(computed.size(), 2);
    EXPECT_EQ(impossible.size(), 1);
    EXPECT_TRUE(t->results().isEmpty());
}

// The target mesh is measured where the transform tool put it, as the input
// is: a unit cube scaled by 2, turned by 45° about z and moved by (10, 0, 0)
// against an unmoved unit cube, and the same pair with the input moved.
TEST_F(Case, DistanceToAMovedTargetMeshUsesItsWorldMatrix)
{
    const double c = std::sqrt(0.5) * 2, s = c;
    const std::array<double, 16> moved{c, -s, 0, 10, s, c, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    vtkNew<vtkMatrix4x4> matrix;
    matrix->DeepCopy(moved.data());
    auto placedCube = vtkSmartPointer<vtkPolyData>::New();
    placedCube->DeepCopy(unitCube());
    for (vtkIdType i = 0; i < placedCube->GetNumberOfPoints(); ++i) {
        double p[4] = {0, 0, 0, 1};
        placedCube->GetPoint(i, p);
        matrix->MultiplyPoint(p, p);
        placedCube->GetPoints()->SetPoint(i, p);
    }
    const double expected = vertexSurfaceDistance(unitCube(), placedCube);
    ASSERT_NEAR(expected, std::hypot(10 - std::sqrt(2.0) - 1, std::sqrt(2.0) - 1), 1e-5) << "float points";

    for (const bool moveTarget : {true, false}) {
        SCOPED_TRACE(moveTarget ? "target moved" : "input moved");
        structures.clear();
        int targetId = -1;
        kernel::CRSegmentedStructure* input = mesh(unitCube(), "Input");
        kernel::CRSegmentedStructure* target = mesh(unitCube(), "Target", &targetId);
        kernel::getWorldMatrix((moveTarget ? target : input)->getMesh(0))->setValue(moved);
        auto t = std::make_unique<DistanceAnalysisTool>();
        t->setResourceManager(&manager);
        t->setInputDataset(image.get());
        QList<kernel::CRSegmentedStructure*> all;
        for (const auto& each : structures)
            all.append(each.get());
        t->setAllStructures(all);
        t->setInputStructure(input);
        settle([&] { return t->isRunning(); });
        QSignalSpy computed(t.get(), &DistanceAnalysisTool::distanceResultComputed);
        t->changeDistanceMode(DistanceAnalysis::Mesh);
        t->setTargetMesh(targetId);
        settle([&] { return t->isRunning() || computed.isEmpty(); });
        ASSERT_EQ(computed.size(), 1);
        EXPECT_NEAR(computed.first().first().toDouble(), expected, 1e-5);
    }
}

TEST_F(Case, DistanceHoldsATargetPickedDuringARunAndDropsACancelledResult)
{
    auto* big = balls({{60, 7}}, 128);
    auto t = tool<DistanceAnalysisTool>(mask(big, "Big"));
    // Picked while the input is still converted: held, then measured.
    t->setTargetPoint(vorl::WorldCoordinates(0.0, 3.75, 3.75, 0));
    ASSERT_TRUE(t->isRunning());
    t->setTargetPoint(vorl::WorldCoordinates(-10.0, 3.75, 3.75, 0));
    // The held point's run starts only once the first run's end has arrived.
    settle([&] { return t->isRunning() || !t->shownResult().hasResult(); });
    ASSERT_TRUE(t->shownResult().hasResult());
    EXPECT_EQ(t->analysisStructures().targetPoint[0], -10.0);
    // The ball's face nearest to both points is the plane x = 53.5 voxels: the later point is 10 mm farther.
    const double later = t->shownResult().distance;
    t->setTargetPoint(vorl::WorldCoordinates(0.0, 3.75, 3.75, 0));
    settle([&] { return t->isRunning(); });
    EXPECT_NEAR(later - t->shownResult().distance, 10.0, 1e-9);

    // Cancelled while measuring: the run's result is dropped when it ends.
    QSignalSpy computed(t.get(), &DistanceAnalysisTool::distanceResultComputed);
    t->setTargetPoint(vorl::WorldCoordinates(1.0, 3.75, 3.75, 0));
    t->cancelAnalysis();
    settle([&] { return t->isRunning(); });
    EXPECT_FALSE(t->shownResult().hasResult());
    EXPECT_TRUE(computed.isEmpty());
}

TEST_F(Case, CrossSectionApplySkipsSlicesWithoutContent)
{
    auto t = tool<CrossSectionTool>(mask(balls({{8, 4}, {26, 4}}), "N"));
    settle([&] { return t->isRunning(); });
    // Axial slice 0 lies in the mask but holds nothing.
    t->handleSliceChanged(0, 0);
    QList<ToolResult> list = t->results();
    ASSERT_EQ(list.size(), 2) << "only the extreme diameters";
    for (const ToolResult& r : list) {
        const AnnotationsData& d = r.as<AnnotationResult>()->record;
        EXPECT_EQ(d.type, Distance);
        EXPECT_TRUE(d.name.startsWith(QStringLiteral("N - ")));
        EXPECT_NE(d.startPoint, d.endPoint);
    }
    t->handleSliceChanged(0, 7);
    list = t->results();
    ASSERT_EQ(list.size(), 4);
    int texts = 0;
    for (const ToolResult& r : list)
        texts += r.as<AnnotationResult>()->record.type == Text;
    EXPECT_EQ(texts, 1);
    t->handleSliceChanged(0, 99);  // outside the mask
    EXPECT_EQ(t->results().size(), 2);
}

TEST_F(Case, DistancePanelShowsThreeDecimalsAndOffersApplyForAShownOrKeptMeasurement)
{
    auto t = tool<DistanceAnalysisTool>(mask(balls({{8, 4}}), "Liver"));
    settle([&] { return t->isRunning(); });
    DistanceAnalysisToolWidget panel(t.get());
    struct Shown {
        double value;
        const char* text;
    };
    for (const Shown& c : {Shown{12.3456, "12.346 mm"}, Shown{-0.5, "-0.500 mm"}, Shown{0.0, "0.000 mm"}}) {
        panel.updateDistanceResult(c.value);
        EXPECT_EQ(panel.resultField()->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(panel.applyButtonOfPanel()->isEnabled());
    }
    panel.distanceSwitch()->setChecked(false);
    EXPECT_FALSE(panel.applyButtonOfPanel()->isEnabled()) << "switch off, nothing kept";
    panel.distanceSwitch()->setChecked(true);
    panel.resetDistancePoint();
    EXPECT_FALSE(panel.applyButtonOfPanel()->isEnabled());
    t->setTargetPoint(vorl::WorldCoordinates(10.0, 3.75, 3.75, 0));
    settle([&] { return t->isRunning(); });
    panel.increaseMeasurementId();
    EXPECT_EQ(t->getArrowId(), 1);
    EXPECT_TRUE(panel.applyButtonOfPanel()->isEnabled()) << "one kept";
    panel.setInvalidDistanceResult();
    EXPECT_TRUE(panel.applyButtonOfPanel()->isEnabled());
}

TEST_F(Case, CrossSectionPanelPlanesBoxesAndTexts)
{
    auto t = tool<CrossSectionTool>(mask(balls({{8, 4}, {26, 4}}), "N"));
    auto* panel = static_cast<CrossSectionToolWidget*>(t->createWidget(nullptr));
    std::unique_ptr<QWidget> owner(panel);
    settle([&] { return t->isRunning(); });
    t->finishLateralCutComputation();
    auto* yz = panel->findChild<QRadioButton*>(QStringLiteral("radioButtonPlaneYZ"));
    yz->setChecked(true);
    EXPECT_EQ(t->perspective(), 1);
    EXPECT_EQ(t->currentPlane(), 0);
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("labelDimensionCur"))->text().startsWith(
        QStringLiteral("Dimension (Y x Z)")));
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("pushButtonApply"));
    const char* boxes[] = {"checkBoxArea", "checkBoxDiameterCur", "checkBoxDiameterMin", "checkBoxDiameterMax"};
    for (const char* b : boxes)
        panel->findChild<QCheckBox*>(QString::fromLatin1(b))->setChecked(false);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(t->results().isEmpty());
    panel->findChild<QCheckBox*>(QStringLiteral("checkBoxDiameterMax"))->setChecked(true);
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_EQ(t->results().size(), 1);
    // "n/a" becomes "not available" on a language change; a number stays.
    auto* current = panel->findChild<QLabel*>(QStringLiteral("labelAreaCurResult"));
    auto* maximum = panel->findChild<QLabel*>(QStringLiteral("labelAreaMaxResult"));
    current->setText(QStringLiteral("n/a"));
    ASSERT_TRUE(maximum->text().at(0).isDigit());
    const QString number = maximum->text();
    panel->retranslateButtons();
    EXPECT_EQ(current->text(), QStringLiteral("not available"));
    EXPECT_EQ(maximum->text(), number);

    // Cancel from the progress frame: the tool asks to be closed once its run ends.
    QSignalSpy close(t.get(), &CrossSectionTool::closeRequest);
    t->cancelComputation();
    settle([&] { return t->isRunning(); });
    EXPECT_EQ(close.size(), 1);
}

TEST_F(Case, ClosingEitherToolMidRunTakesUnderASecond)
{
    image.reset(balls({}, 256));
    auto* big = vorl::test::volume<std::uint8_t>(256, 256, 200);
    for (long z = 0; z < 200; ++z)
        for (long y = 0; y < 256; ++y)
            for (long x = 0; x < 256; ++x)
                big->blocks[0].voxels[std::size_t(x + 256 * (y + 256 * z))] =
                    (x - 128) * (x - 128) + (y - 128) * (y - 128) + (z - 100) * (z - 100) < 95 * 95;
    kernel::CRSegmentedStructure* s = mask(big, "Big");
    for (int which = 0; which < 2; ++which) {
        std::unique_ptr<Tool> t;
        if (which == 0)
            t = tool<DistanceAnalysisTool>(s);
        else
            t = tool<CrossSectionTool>(s);
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        t.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << which;
    }
}

}  // namespace
