// Every analysis on structures a user brings: masks imported from label
// files (as -s or the Segmentations panel's Import do) and a box model
// imported as a 3D model, each analysis started from the tool panel on the
// structure selected in its tree, its figure against one computed here from
// the voxels written or the box's corners. Then the box moved with the Mesh
// Transform tool: the distance to it is measured where it now stands.

#include "RoadFixture.h"
#include "RoadMeshFiles.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QTranslator>

#include <vtkPolyData.h>

#include "AnalysisRoadOracles.h"
#include "tools/analysis/ui/CrossSectionTool.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/GeometricAnalysisRegistration.h"
#include "tools/analysis/ui/StructureAnalysisTool.h"
#include "tools/bases/StructureInputField.h"
#include "tools/comparison/ui/ComparisonTools.h"
#include "tools/comparison/ui/IntraSliceDistanceTool.h"
#include "tools/comparison/ui/IntraSliceDistanceToolWidget.h"
#include "tools/intensity/ui/IntensityMeasuringTool.h"
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"
#include "tools/intensity/ui/IntensityRegistration.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"

using namespace road;

namespace {

// The box model in world millimetres: beside the first label's ball along
// x, its near face 8 mm from the ball's outermost voxel face (x = 2.0 mm).
const std::array<double, 3> boxLow{10.0, -30.0, 4.0}, boxHigh{20.0, 30.0, 64.0};
constexpr double ballFace = 2.0;
// The box lies on the far side of the ball's face along x, so a positive shift widens the gap:
// from 8 mm to 14 mm.
constexpr double moveAlongX = 6.0;

// Picks the entry by its item data rather than by position or text. A null box or an id that isn't
// listed gives false and leaves the selection alone. An entry that is already current gives true,
// but Qt then emits no index change.
bool chooseData(QComboBox* box, int id)
{
    const int index = box ? box->findData(id) : -1;
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// The distance tool's panel with a point of the axial slice clicked as its
// target, once its input is converted: the distance its worker measured,
// and the world point the click met.
std::pair<double, std::array<double, 3>> distanceToClick(Road& r, ToolWidget* panel, double x, double y)
{
    auto* distance = r.activeTool<DistanceAnalysisTool>();
    // EXPECT rather than ASSERT, because a fatal assertion returns void and this function returns
    // a value. The guard below it does the leaving, with -1 as the distance.
    EXPECT_TRUE(distance && panel);
    if (!distance || !panel)
        return {-1, {}};
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !distance->isRunning() && distance->isInputValid(); }, 60000));
    auto* result = panel->findChild<QLabel*>(QStringLiteral("resultField"));
    r.shiftClickAxial(x, y, slice);
    // Being idle isn't enough to wait for, since it also holds before the click has started a run.
    // The unit at the end of the text shows that a figure has arrived.
    EXPECT_TRUE(mainwindowtest::waitFor(
        [&] { return !distance->isRunning() && result->text().endsWith(QStringLiteral(" mm")); }, 60000))
        << "the click measured nothing: " << result->text().toStdString();
    const DistanceAnalysisThread::Result& worker = distance->shownResult();
    const vorl::WorldCoordinates& targetPoint = distance->analysisStructures().targetPoint;
    // The panel shows three decimals, while the caller gets the worker's unrounded distance, which
    // a comparison to 1e-6 needs. The values are copied into the pair, so they outlive the tool.
    EXPECT_EQ(result->text(), QString::number(worker.distance, 'f', 3) + QStringLiteral(" mm"));
    return {worker.distance, {targetPoint[0], targetPoint[1], targetPoint[2]}};
}

// Scrolls the tool panel's column to `widget`, as a person scrolls to what
// they click next.
void reveal(QWidget* widget)
{
    // Climbs from the widget's parent to the nearest enclosing scroll area and stops there; areas
    // further out are not scrolled. A null widget, or one outside any scroll area, is left as it
    // is.
    for (QWidget* p = widget ? widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(widget);
            // Runs the event loop briefly so that the scrolled layout is in place before a click
            // is aimed at the widget.
            QTest::qWait(50);
            return;
        }
}

}  // namespace

TEST(ImportedStructuresRoad, EveryAnalysisMeasuresImportedMasksAndModels)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerGeometricAnalysisTools, &registerComparisonTools,
                                            &registerIntensityMeasuringTool, &registerMeshTools});
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("KRV-Quorvane_en"), QStringLiteral(":/lang")));
    // The application keeps only a pointer to this local object. It is removed at the end of the
    // test, and QTranslator's destructor removes it too if an assertion returns early.
    QCoreApplication::installTranslator(&english);
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    r.axial()->getCrosshair()->setPosition(2, slice);

    const QList<kernel::CRSegmentedStructure*> masks = importLabelFiles(r);
    ASSERT_EQ(masks.size(), 4);
    kernel::CRSegmentedStructure* ball = masks[0];  // radius 22 at x 60
    kernel::CRSegmentedStructure* apart = masks[1];  // radius 12 at x 128
    // The expected figures below are counted from these voxels, not taken from the formula of an
    // ideal ball, so the stepped surface of the mask adds no error to the comparison.
    const Voxels ballVoxels = onGrid(maskOf(w, ball)), apartVoxels = onGrid(maskOf(w, apart));
    ASSERT_EQ(maskOf(w, ball)->type_id(), vorl::TYPE_BOOL);

    {
        const QString file = r.dir.filePath("box.stl");
        writeMesh(file, box(boxLow, boxHigh));
        // Has to exist before the import is called: the modal dialog holds up importMeshes until
        // it is answered. The inner block ends the answerer's life once the model is there.
        vorl::test::ModalAnswer answers(20000);
        answers.click(QDialogButtonBox::Ok);  // its name and colour as offered
        w.importMeshes(QStringList{file});
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return structures(w, 2).size() == 1; }, 60000));
        ASSERT_TRUE(r.idle());
    }
    kernel::CRSegmentedStructure* model = structures(w, 2).first();
    r.settle();

    const double voxel = spacing * spacing * spacing;
    std::size_t inSlice = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            inSlice += ballVoxels[indexOf(x, y, slice)] != 0;
    // The ball's CT values, as the intensity tool reads them under its mask.
    double lowest = 1e300, highest = -1e300, sum = 0;
    std::size_t inBall = 0;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                if (ballVoxels[indexOf(x, y, z)]) {
                    const double v = ctValue(x, y, z);
                    lowest = std::min(lowest, v);
                    highest = std::max(highest, v);
                    sum += v;
                    ++inBall;
                }
    // The sides are 10, 60 and 60 mm, which makes the expected volume 36000.000 mm³.
    const double sides[3] = {boxHigh[0] - boxLow[0], boxHigh[1] - boxLow[1], boxHigh[2] - boxLow[2]};
    // The voxel coordinates of a point of the axial slice 6 mm beyond the
    // box's far face, level with the ball's centre.
    const double clickX = (boxHigh[0] + 6.0 - origin[0]) / spacing, clickY = (0.0 - origin[1]) / spacing;

    // One row per analysis: the text for the failure trace, the number given to startTool, whether
    // the model or the ball is selected, and the comparison. The check returns void, so ASSERT can
    // be used in it, but a fatal failure leaves only that check and the loop goes on to the next
    // row.
    struct Analysis {
        const char* name;
        int tool;
        bool onModel;
        std::function<void(ToolWidget*)> check;
    };
    const Analysis analyses[] = {
        {"Geometry of the label mask", 12, false,
         [&](ToolWidget* panel) {
             auto* tool = r.activeTool<StructureAnalysisTool>();
             ASSERT_TRUE(tool);
             ASSERT_TRUE(mainwindowtest::waitFor(
                 [&] { return !tool->isRunning() && panel->findChild<QWidget*>("frameMaskContent")->isVisible(); },
                 120000));
             EXPECT_EQ(valueOf(panel, "valueMaskVoxels"), QString::number(double(count(ballVoxels)), 'f', 0));
             EXPECT_EQ(valueOf(panel, "valueMaskVolume"),
                       QString::number(double(count(ballVoxels)) * voxel, 'f', 3) + QString::fromUtf8(" mm³"));
         }},
        {"Geometry of the model", 12, true,
         [&](ToolWidget* panel) {
             auto* tool = r.activeTool<StructureAnalysisTool>();
             ASSERT_TRUE(tool);
             ASSERT_TRUE(mainwindowtest::waitFor(
                 [&] { return !tool->isRunning() && panel->findChild<QWidget*>("frameMeshContent")->isVisible(); },
                 120000));
             // Six faces of two triangles each.
             EXPECT_EQ(valueOf(panel, "valueMeshTriangles"), QStringLiteral("12"));
             EXPECT_EQ(valueOf(panel, "valueMeshVolume"),
                       QString::number(sides[0] * sides[1] * sides[2], 'f', 3) + QString::fromUtf8(" mm³"));
         }},
        {"Cross section of the label mask", 13, false,
         [&](ToolWidget* panel) {
             auto* section = r.activeTool<CrossSectionTool>();
             ASSERT_TRUE(section);
             ASSERT_TRUE(mainwindowtest::waitFor([&] { return !section->isRunning(); }, 120000));
             // The crosshair was put on this slice before the tool started. Stepping off it and
             // back makes a real change of position, which setting the same value again would not.
             r.axial()->getCrosshair()->setPosition(2, slice - 1);
             r.axial()->getCrosshair()->setPosition(2, slice);
             QTest::qWait(50);
             r.settle();
             const QString area = valueOf(panel, "labelAreaCurResult");
             // Only the start of the text is compared, because more text may follow the figure.
             // The expected area is the number of mask voxels in the slice times the area of one
             // voxel face.
             EXPECT_TRUE(area.startsWith(QString::number(double(inSlice) * spacing * spacing, 'f', 3)))
                 << area.toStdString();
         }},
        {"Distance from the label mask", 14, false,
         [&](ToolWidget* panel) {
             const auto [measured, target] = distanceToClick(r, panel, clickX, clickY);
             // The reference is computed from the world point the click really met, so rounding
             // the click to a screen pixel doesn't disturb the result.
             EXPECT_NEAR(measured, distanceToMask(ballVoxels, target.data()), 1e-6);
         }},
        {"Distance from the model", 14, true,
         [&](ToolWidget* panel) {
             // Straight out from the box's far face.
             const auto [measured, target] = distanceToClick(r, panel, clickX, clickY);
             // The difference in x alone is the distance as long as the point lies level with the
             // face in y and z; a target at x = 26 gives 6 mm.
             EXPECT_NEAR(measured, target[0] - boxHigh[0], 1e-3);
         }},
        {"Intensity under the label mask", 18, false,
         [&](ToolWidget* panel) {
             auto* intensity = qobject_cast<IntensityMeasuringToolWidget*>(panel);
             ASSERT_TRUE(intensity);
             IntensityMeasuringToolResultWidget* segment = intensity->segmentBlock();
             ASSERT_TRUE(mainwindowtest::waitFor([&] { return segment->isVisible(); }, 60000))
                 << "no figures for the label mask";
             EXPECT_DOUBLE_EQ(segment->valueLabel(0)->text().toDouble(), lowest);
             EXPECT_DOUBLE_EQ(segment->valueLabel(1)->text().toDouble(), highest);
             EXPECT_NEAR(segment->valueLabel(2)->text().toDouble(), sum / double(inBall), 1e-3);
         }},
        {"Intra-slice distance between two label masks", 15, false,
         [&](ToolWidget* widget) {
             auto* panel = qobject_cast<IntraSliceDistanceToolWidget*>(widget);
             auto* intra = r.activeTool<IntraSliceDistanceTool>();
             ASSERT_TRUE(panel && intra);
             ASSERT_TRUE(mainwindowtest::waitFor([&] { return panel->frameContent->isVisible(); }, 60000));
             // The ball is the input, being the selected structure; this picks the other mask to
             // measure to.
             ASSERT_TRUE(chooseData(panel->comboBoxMask, structureMaskId(apart)));
             // The lookup gives null until the result for this slice is there, so the dereference
             // further down relies on this wait.
             ASSERT_TRUE(mainwindowtest::waitFor([&] { return intra->shownResults().find(2, slice) != nullptr; },
                                                 120000));
             r.settle();
             // Measured between voxel faces within the one slice, so a shorter way through
             // neighbouring slices doesn't count.
             const double expected = inSliceFaceDistance(ballVoxels, apartVoxels, slice);
             EXPECT_NEAR(intra->shownResults().find(2, slice)->distance, expected, 1e-3);
             EXPECT_EQ(panel->labelDistanceCurResult->text(), QString::number(expected, 'f', 3) + " mm");
         }},
    };
    for (const Analysis& a : analyses) {
        SCOPED_TRACE(a.name);
        // The selection comes before the start, since the tool takes the selected structure as its
        // input. Group 1 holds the masks here and group 2 the models.
        r.select(a.onModel ? 2 : 1, a.onModel ? model : ball);
        r.settle();
        ToolWidget* panel = r.startTool(a.tool);
        ASSERT_TRUE(panel);
        a.check(panel);
        r.settle();
        // Tools 12 and 14 run on both the mask and the model, so the suffix keeps their names
        // apart, as in imported-14-mask and imported-14-model. It is taken while the panel is
        // still open.
        keep(&w, (QStringLiteral("imported-") + QString::number(a.tool) + (a.onModel ? "-model" : "-mask"))
                     .toUtf8()
                     .constData());
        r.closeTool();
    }

    // The distance from the ball to the box, where it stands and once the
    // Mesh Transform tool moved it along x.
    const auto ballToBox = [&] {
        r.select(1, ball);
        ToolWidget* panel = r.startTool(14);
        auto* distance = r.activeTool<DistanceAnalysisTool>();
        EXPECT_TRUE(panel && distance);
        if (!panel || !distance)
            return -1.0;
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return !distance->isRunning() && distance->isInputValid(); }, 60000));
        auto* toMeshes = panel->findChild<QRadioButton*>(QStringLiteral("radioButtonMesh"));
        // The radio button may be scrolled out of sight, and the click that follows goes to its
        // place on the screen.
        reveal(toMeshes);
        clickIndicator(toMeshes);
        EXPECT_TRUE(toMeshes->isChecked());
        auto* meshes = panel->findChild<QComboBox*>(QStringLiteral("comboBoxMesh"));
        // The list of models is read anew on each call, so the second measurement doesn't rely on
        // an id from before the move.
        EXPECT_TRUE(chooseData(meshes, structureMeshId(structures(w, 2).last())));
        auto* result = panel->findChild<QLabel*>(QStringLiteral("resultField"));
        EXPECT_TRUE(mainwindowtest::waitFor(
            [&] { return !distance->isRunning() && result->text().endsWith(QStringLiteral(" mm")); }, 60000))
            << result->text().toStdString();
        // Copied before the tool is closed, as the result belongs to the tool.
        const double measured = distance->shownResult().distance;
        r.settle();
        keep(&w, "imported-distance-to-the-box");
        r.closeTool();
        return measured;
    };
    // The near face at x = 10 less the ball's face at x = 2 gives 8 mm.
    EXPECT_NEAR(ballToBox(), boxLow[0] - ballFace, 1e-3);
    r.select(2, model);
    // Row by row, with the translation in the last column: x grows by 6 while y and z stay, so the
    // near face goes from 10 to 16.
    const double moved[16] = {1, 0, 0, moveAlongX, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    moveWithTheTransformTool(r, moved);
    // A fatal assertion inside the helper returns only from the helper. Without this line the test
    // would go on to measure a box that may not have moved.
    ASSERT_FALSE(HasFatalFailure());
    r.settle();
    // Now 10 + 6 - 2 = 14 mm; a distance that ignored the move would still be 8.
    EXPECT_NEAR(ballToBox(), boxLow[0] + moveAlongX - ballFace, 1e-3) << "measured where the box stood before";
    QCoreApplication::removeTranslator(&english);
}
