// Tools whose panel holds settings act on the case through the real window:
// started from their buttons, set up with the mouse and keys, applied with
// their Apply, each leaves a change a person can see.
#include "FirstUseFrames.h"
#include "RoadNewUserFixture.h"

#include "tools/casemods/CaseModTools.h"
#include "tools/masking/ui/MaskingTools.h"
#include "tools/meshtools/ui/MeshDeformTool.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"
#include "resources/KRV_ResourceMesh.h"

#include "dataset/TImageDataset.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

using namespace firstuse;
using namespace firstuse::smallcut;

namespace {

short voxel(const vorl::ImageDataset* d, int x, int y, int z)
{
    const auto* s = dynamic_cast<const vorl::TImageDataset<short, 3>*>(d);
    if (!s || s->blocks.size() != 1)
        return std::numeric_limits<short>::min();
    return s->blocks.front().voxels[std::size_t(x) + std::size_t(size) * (std::size_t(y) + std::size_t(size) * z)];
}

QLabel* shownLabel(QWidget* panel, const QString& text)
{
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == text)
            return l;
    return nullptr;
}

// Types a value into a spin box as a person does: a click into it, all of
// its text chosen, the new number, Tab.
void typeInto(QAbstractSpinBox* box, const QString& value)
{
    clickWidget(box, QPoint(box->width() / 3, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, value);
    QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

// The levelling panel shows its three sections in English with Apply; a
// linear levelling along X from 0 to -200 leaves the first column as it
// was and lowers the last by the destination value.
TEST(ToolPanelsAct, CompensateLevelingShowsItsSettingsAndLevelsTheImage)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools({&registerCaseModTools, &registerMaskingTools});
    ASSERT_TRUE(r.open(writeSmallVolume(r.dir)));
    MainWindow& w = *r.window;
    const vorl::ImageDataset* before = w.currentDataset();
    ASSERT_TRUE(before);
    const int y = size / 2, z = size / 2;
    const short first = voxel(before, 0, y, z), middle = voxel(before, size / 2, y, z),
                last = voxel(before, size - 1, y, z);

    ToolWidget* panel = r.startTool(7);
    ASSERT_TRUE(panel);
    r.settle();
    keep(screenOf(w), "compensate-leveling-panel");
    EXPECT_GT(panel->height(), 200) << "the panel shows its settings";
    for (const char* text : {"Region", "Gradient Form", "Straight Gradient along Axis", "Leveling Function",
                             "Set Leveling Intensity"})
        EXPECT_TRUE(shownLabel(panel, QString::fromLatin1(text))) << text;
    QList<QDoubleSpinBox*> values;
    for (QDoubleSpinBox* s : panel->findChildren<QDoubleSpinBox*>())
        if (s->isVisible())
            values << s;
    ASSERT_EQ(values.size(), 2) << "start and destination values";
    // Their captions show whole beside the fields.
    for (const char* text : {"Leveling Correction Start Value: ", "Leveling Correction Destination Value: "}) {
        QLabel* caption = shownLabel(panel, QString::fromLatin1(text));
        ASSERT_TRUE(caption) << text;
        EXPECT_GE(caption->width(), caption->minimumSizeHint().width()) << text;
        EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << text;
    }
    QAbstractButton* apply = Road::applyButtonOf(panel);
    ASSERT_TRUE(apply);
    EXPECT_TRUE(apply->isEnabled());

    typeInto(values[1], QStringLiteral("-200"));
    EXPECT_EQ(values[1]->value(), -200.0);
    click(apply);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return w.currentDataset() && w.currentDataset() != before; }, 60000))
        << "the levelled image took the case's place";
    EXPECT_TRUE(r.idle());
    r.settle();
    keep(screenOf(w), "compensate-leveling-applied");
    const vorl::ImageDataset* after = w.currentDataset();
    EXPECT_EQ(voxel(after, 0, y, z), first) << "no correction at the start of the gradient";
    EXPECT_NEAR(voxel(after, size - 1, y, z), last - 200, 1) << "the destination value at its end";
    EXPECT_NEAR(voxel(after, size / 2, y, z), middle - 200.0 * (size / 2) / (size - 1), 1.5) << "and between";
    EXPECT_FALSE(w.tools()->activeTool()) << "the tool closed with its result";
}

// Orientate turns the case to the 3D view's camera: the view turned by a
// drag, Apply gives the image a new orientation, its voxels as they were.
TEST(ToolPanelsAct, OrientateTurnsTheCaseToTheThreeDView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools({&registerCaseModTools, &registerMaskingTools});
    ASSERT_TRUE(r.open(writeSmallVolume(r.dir)));
    MainWindow& w = *r.window;
    const vorl::ImageDataset* dataset = w.currentDataset();
    ASSERT_TRUE(dataset);
    const vorl::TransformationMatrix was = dataset->worldEmbedding.getOrientation();
    const short middle = voxel(dataset, size / 2, size / 2, size / 2);

    ToolWidget* panel = r.startTool(1);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(shownLabel(panel, QStringLiteral("Paraxial: ")));
    // A drag from the top to the bottom of the 3D view turns the model over
    // by about a right angle.
    vtkRenderer* view3D = r.renderer3D();
    ASSERT_TRUE(view3D);
    QWidget* widget = w.viewContainer()->renderWidget();
    const int* o = view3D->GetOrigin();
    const int* s = view3D->GetSize();
    const int cx = o[0] + s[0] / 2, top = widget->height() - o[1] - s[1] + 10, bottom = widget->height() - o[1] - 10;
    double upBefore[3];
    view3D->GetActiveCamera()->GetViewUp(upBefore);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(cx, top));
    for (int step = 1; step <= 12; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(cx, top + (bottom - top) * step / 12.0), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        QTest::qWait(20);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(cx, bottom));
    r.settle();
    double upAfter[3];
    view3D->GetActiveCamera()->GetViewUp(upAfter);
    ASSERT_LT(vtkMath::Dot(upBefore, upAfter), 0.8) << "the drag turned the 3D view";

    r.apply(panel, false);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !w.tools()->activeTool(); }, 60000));
    EXPECT_TRUE(r.idle());
    r.settle();
    keep(screenOf(w), "orientate-applied");
    dataset = w.currentDataset();
    ASSERT_TRUE(dataset);
    const vorl::TransformationMatrix now = dataset->worldEmbedding.getOrientation();
    double changed = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            changed += std::abs(now(i, j) - was(i, j));
    EXPECT_GT(changed, 1.0) << "the image's orientation turned";
    // Paraxial: every axis still along a world axis.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::abs(now(i, j)) < 1e-9 || std::abs(std::abs(now(i, j)) - 1) < 1e-9) << i << "," << j;
    EXPECT_EQ(voxel(dataset, size / 2, size / 2, size / 2), middle) << "the voxels stay";
}

// Mesh Deform: a Shift drag on the model's outline in the axial slice pulls
// the surface out, and Apply puts the deformed model into the case.
// Disabled while it fails: the press of the drag does not reach the tool's
// view in the slice (no handle is taken, the working copy stays as loaded).
TEST(ToolPanelsAct, MeshDeformPullsTheModelOutAndApplyKeepsIt)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    road::AsTheProgramStarts program;
    Road r;
    ToolRegistry::instance().registerTools({&registerMeshTools});
    ASSERT_TRUE(r.open(writeSmallVolume(r.dir)));
    MainWindow& w = *r.window;
    road::maskTheBone(r);
    {
        vorl::test::ModalAnswer answers(120000);
        answers.click(QDialogButtonBox::Ok);  // the mesh dialog's Generate
        click(w.form()->structureControlsConvertStructures);
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 1; }, 20000));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !structures(w, 2).isEmpty(); }, 120000));
        ASSERT_TRUE(r.idle());
    }
    kernel::CRSegmentedStructure* model = structures(w, 2).first();
    auto* resource = resourceOf<KRV_ResourceMesh>(w, meshEntryOf(model));
    ASSERT_TRUE(resource && resource->polyData());
    vtkNew<vtkPoints> before;
    before->DeepCopy(resource->polyData()->GetPoints());
    // How far the surface moved at most, and how many of its points moved.
    const auto moved = [&before](vtkPolyData* mesh, double& farthest) {
        farthest = 0;
        int n = 0;
        if (!mesh || mesh->GetNumberOfPoints() != before->GetNumberOfPoints())
            return -1;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            double a[3], b[3];
            before->GetPoint(i, a);
            mesh->GetPoint(i, b);
            const double d = std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
            farthest = std::max(farthest, d);
            n += d > 1e-3;
        }
        return n;
    };
    r.select(2, model);

    ToolWidget* panel = r.startTool(40);
    ASSERT_TRUE(panel) << "the Mesh Deform panel";
    r.settle();
    // From the first blob's right edge on the axial slice through its
    // middle, 8 voxels further right.
    const int edge = road::balls[0].x + road::balls[0].r - 1, y = road::balls[0].y, z = road::balls[0].z;
    QWidget* widget = w.viewContainer()->renderWidget();
    const QPoint from = r.axialWidgetPoint(edge, y, z), to = r.axialWidgetPoint(edge + 8, y, z);
    QTest::mouseMove(widget, from);
    QTest::qWait(100);
    QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, from);
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(widget, &move);
        QTest::qWait(30);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::ShiftModifier, to);
    r.settle();

    keep(screenOf(w), "mesh-deform-pulled");
    {
        auto* deform = r.activeTool<MeshDeformTool>();
        ASSERT_TRUE(deform && deform->workingPolyData());
        double farthest = 0;
        EXPECT_GT(moved(deform->workingPolyData(), farthest), 0) << "the working copy pulled out";
        EXPECT_GT(farthest, 2 * road::spacing);
        EXPECT_EQ(moved(resource->polyData(), farthest), 0) << "the model itself waits for Apply";
    }
    // Apply with the model selected: the overwrite question comes first
    // (answered "New Mesh"), then the deformed model becomes a model of its
    // own, its name's dialog accepted.
    const QString modelName =
        w.treeWrapper()->structureIndexMap(2).value(model).siblingAtColumn(1).data().toString();
    ASSERT_FALSE(modelName.isEmpty());
    r.apply(panel, true);
    ASSERT_EQ(r.overwriteAsked.size(), 1) << "Apply offers to overwrite the selected model";
    EXPECT_TRUE(r.overwriteAsked.first().contains(modelName)) << r.overwriteAsked.first().toStdString();
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !r.activeTool<Tool>(); }, 20000));
    EXPECT_FALSE(r.activeTool<Tool>()) << "Apply closed the tool";
    model = structures(w, 2).last();
    resource = resourceOf<KRV_ResourceMesh>(w, meshEntryOf(model));
    ASSERT_TRUE(resource && resource->polyData());
    r.settle();
    keep(screenOf(w), "mesh-deform-applied");
    double farthest = 0;
    const int changed = moved(resource->polyData(), farthest);
    EXPECT_GT(changed, 0) << "the applied model is the deformed one";
    EXPECT_LT(changed, before->GetNumberOfPoints() / 4) << "only the region around the pulled point moved";
    EXPECT_GT(farthest, 2 * road::spacing);
}
