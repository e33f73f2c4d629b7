// Tool 12 "Geometry" in the real window under X: an ellipsoid mask from the
// threshold tool measured from the tool panel (its values against the mask's
// voxels, the diameter line, the volume text in the axial view only while
// its slice cuts the ellipsoid and in the 3D view), Apply keeping
// "<name> - Diameter", "<name> - Volume" and "<name> - Surface" through save
// and reopen; then the mesh made of the mask (its counts and volume against
// VTK). Pictures go to QV_SCREENSHOT_DIR.

#include "AnalysisRoadOracles.h"
#include "RoadFixture.h"

#include <QCheckBox>
#include <QTimer>
#include <QTranslator>

#include <vtkMassProperties.h>
#include <vtkPolyData.h>

#include "tools/analysis/ui/GeometricAnalysisRegistration.h"
#include "tools/analysis/ui/StructureAnalysisTool.h"

using namespace road;

namespace {

// Half axes in voxels of the ellipsoid around the grid's centre.
constexpr double axes[3] = {40.0, 24.0, 14.0};

bool inEllipsoid(int x, int y, int z)
{
    const double u = (x - 80) / axes[0], v = (y - 80) / axes[1], w = (z - 80) / axes[2];
    return u * u + v * v + w * w <= 1.0;
}

// Air with one bony ellipsoid on the road's grid.
QString writeEllipsoidVolume(const QDir& dir)
{
    std::vector<short> voxels(std::size_t(N) * N * N);
    short* at = voxels.data();
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                *at++ = inEllipsoid(x, y, z) ? 900 : -1000;
    return writeVolume(dir, voxels, QStringLiteral("ellipsoid"));
}

QRect square(QPoint p, int half)
{
    return QRect(p, QSize(1, 1)).adjusted(-half, -half, half, half);
}

QCheckBox* box(ToolWidget* panel, const char* name)
{
    return panel->findChild<QCheckBox*>(QString::fromLatin1(name));
}

// Sets a check box as a user does, by a click, when it is not as wanted.
void setBox(ToolWidget* panel, const char* name, bool on)
{
    QCheckBox* b = box(panel, name);
    ASSERT_TRUE(b) << name;
    if (b->isChecked() != on)
        clickIndicator(b);
    ASSERT_EQ(b->isChecked(), on) << name;
}

// The measured panel: the tool ran to its end and shows its section.
bool measured(StructureAnalysisTool* tool, ToolWidget* panel)
{
    return mainwindowtest::waitFor(
        [&] { return !tool->isRunning() && panel->findChild<QWidget*>("frameContent")->isVisible(); }, 120000);
}

// Frames of the axial view until one differs from `than` around `where`
// (changed is true) or matches it there, for a while.
QImage axialUntil(Road& r, const QImage& than, QRect where, bool changed, int pixels)
{
    QImage now;
    mainwindowtest::waitFor(
        [&] {
            now = r.axialFrame();
            return (changedPixels(than, now, where) > pixels) == changed;
        },
        10000);
    return now;
}

}  // namespace

TEST(StructureAnalysisRoad, MaskThenMeshFromTheToolPanel)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerGeometricAnalysisTools});
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("KRV-Quorvane_en"), QStringLiteral(":/lang")));
    QCoreApplication::installTranslator(&english);
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeEllipsoidVolume(r.dir)));
    ASSERT_TRUE(r.axial());
    r.axial()->getCrosshair()->setPosition(2, slice);
    r.settle();

    r.thresholdMask(600, boneUpper);
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* bone = structures(w, 1).first();
    const QString name = QString::fromStdString(kernel::getName(bone)->getValue());
    const Voxels mask = onGrid(maskOf(w, bone));
    std::size_t voxels = 0;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                voxels += mask[indexOf(x, y, z)] != 0;
                ASSERT_EQ(mask[indexOf(x, y, z)] != 0, inEllipsoid(x, y, z)) << x << " " << y << " " << z;
            }
    r.select(1, bone);
    r.settle();
    const QImage axialBefore = r.axialFrame();

    // The mask: values as the voxels say, the diameter along the long axis.
    ToolWidget* panel = r.startTool(12);
    auto* tool = r.activeTool<StructureAnalysisTool>();
    ASSERT_TRUE(tool && panel);
    ASSERT_TRUE(measured(tool, panel)) << "the mask measured";
    EXPECT_TRUE(panel->findChild<QWidget*>("frameMaskContent")->isVisible());
    EXPECT_FALSE(panel->findChild<QWidget*>("frameMeshContent")->isVisible());
    const double volume = double(voxels) * spacing * spacing * spacing;
    EXPECT_EQ(valueOf(panel, "valueMaskVoxels"), QString::number(double(voxels), 'f', 0));
    EXPECT_EQ(valueOf(panel, "valueMaskVolume"), QString::number(volume, 'f', 3) + QStringLiteral(" mm³"));
    EXPECT_EQ(valueOf(panel, "valueMaskVoxelSizeZ"), QString::number(spacing, 'f', 3));
    // Full voxels along x: 81 of them.
    EXPECT_EQ(valueOf(panel, "valueMaskBbX"), QString::number(81 * spacing, 'f', 3));
    const double diameter = valueOf(panel, "valueMaskDiameterFullVoxels").section(' ', 0, 0).toDouble();
    EXPECT_NEAR(diameter, 81 * spacing, 2 * spacing);
    const std::vector<double> ends = tool->diameterEnds();
    ASSERT_EQ(ends.size(), 6u);
    r.settle();
    keep(&w, "geometry-1-mask");
    keep(panel->grab().toImage(), "geometry-1-mask-panel");

    // The diameter line in the axial view: there with its box, gone without
    // (looked at a quarter along it, clear of its length label).
    const double quarter[3] = {(3 * ends[0] + ends[3]) / 4, (3 * ends[1] + ends[4]) / 4, (3 * ends[2] + ends[5]) / 4};
    const QRect lineBox = square(mainwindowtest::framePixelOf(r.axial()->renderer(), quarter), 4);
    const QImage lineOn = axialUntil(r, axialBefore, lineBox, true, 3);
    keep(lineOn, "geometry-1-mask-axial");
    EXPECT_GT(changedPixels(axialBefore, lineOn, lineBox), 3) << "the diameter line in the axial view";
    setBox(panel, "diameterCheckBox", false);
    r.settle();
    const QImage lineOff = axialUntil(r, lineOn, lineBox, true, 3);
    EXPECT_GT(changedPixels(lineOn, lineOff, lineBox), 3) << "the line goes with its box";
    setBox(panel, "diameterCheckBox", true);
    r.settle();

    // The volume text at the barycentre of the axial view through the
    // ellipsoid and of the 3D view: there with its box, gone without.
    const std::vector<double> centre = tool->barycentreValues();
    ASSERT_GE(centre.size(), 3u);
    const QRect textBox = square(mainwindowtest::framePixelOf(r.axial()->renderer(), centre.data()), 30);
    const QRect textBox3D = square(mainwindowtest::framePixelOf(r.renderer3D(), centre.data()), 20);
    const QImage withoutText = r.axialFrame();
    const QImage withoutText3D = r.frame3D();
    setBox(panel, "volumeCheckBox", true);
    r.settle();
    const QImage withText = axialUntil(r, withoutText, textBox, true, 20);
    keep(withText, "geometry-2-volume-text-axial");
    EXPECT_GT(changedPixels(withoutText, withText, textBox), 20) << "the volume text in the axial view";
    QImage withText3D;
    mainwindowtest::waitFor(
        [&] {
            withText3D = r.frame3D();
            return changedPixels(withoutText3D, withText3D, textBox3D) > 20;
        },
        10000);
    keep(withText3D, "geometry-2-volume-text-3d");
    EXPECT_GT(changedPixels(withoutText3D, withText3D, textBox3D), 20) << "the volume text in the 3D view";

    // An axial slice that misses the ellipsoid shows no text: the box on
    // or off changes nothing there.
    r.axial()->getCrosshair()->setPosition(2, 30);
    r.settle();
    const QImage missOn = r.axialFrame();
    setBox(panel, "volumeCheckBox", false);
    r.settle();
    const QImage missOff = r.axialFrame();
    keep(missOn, "geometry-3-slice-outside-axial");
    EXPECT_LE(changedPixels(missOn, missOff, textBox), 2) << "no text where the slice misses the structure";
    setBox(panel, "volumeCheckBox", true);
    setBox(panel, "surfaceCheckBox", true);
    r.axial()->getCrosshair()->setPosition(2, slice);
    r.settle();
    keep(&w, "geometry-4-all-marks");

    {
        // Each kept annotation asks for its name.
        vorl::test::ModalAnswer answers(20000);
        for (int i = 0; i < 3; ++i)
            answers.click(QDialogButtonBox::Ok);
        click(Road::applyButtonOf(panel));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return annotations(w).size() == 3; }, 20000));
        EXPECT_TRUE(r.idle());
    }
    r.closeTool();
    const QStringList kept = {name + " - Diameter", name + " - Volume", name + " - Surface"};
    // The name dialog numbers the name it proposes: "<kept> 1".
    const auto names = [](MainWindow& window) {
        QStringList out;
        for (const AnnotationsData& a : annotations(window))
            out << a.name.section(QLatin1Char(' '), 0, -2);
        return out;
    };
    EXPECT_EQ(names(w), kept);

    // Its mesh, through the Convert button and the mesh dialog.
    r.select(1, bone);
    vorl::test::ModalAnswer meshDialog(120000);
    meshDialog.then([&](QWidget* dialog) {
        // Generate once the dialog knows the mesh's size.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll] {
            QWidget* size = dialog->findChild<QWidget*>(QStringLiteral("meshSizePanel"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!size || !size->isEnabled() || !buttons)
                return;
            poll->stop();
            click(buttons->button(QDialogButtonBox::Ok));
        });
        poll->start(50);
    });
    click(w.form()->structureControlsConvertStructures);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return meshDialog.answered() == 1; }, 120000));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return structures(w, 2).size() == 1 && w.taskManager()->isIdle(); },
                                        300000));
    kernel::CRSegmentedStructure* surface = structures(w, 2).first();
    r.select(2, surface);
    r.settle();
    panel = r.startTool(12);
    tool = r.activeTool<StructureAnalysisTool>();
    ASSERT_TRUE(tool && panel);
    ASSERT_TRUE(measured(tool, panel)) << "the mesh measured";
    vtkPolyData* mesh = tool->getInputPolyData();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(panel->findChild<QWidget*>("frameMeshContent")->isVisible());
    EXPECT_FALSE(panel->findChild<QWidget*>("frameMaskContent")->isVisible());
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(mesh);
    mass->Update();
    EXPECT_EQ(valueOf(panel, "valueMeshVertices"), QString::number(double(mesh->GetNumberOfPoints()), 'f', 0));
    EXPECT_EQ(valueOf(panel, "valueMeshTriangles"), QString::number(double(mesh->GetNumberOfPolys()), 'f', 0));
    EXPECT_EQ(valueOf(panel, "valueMeshVolume"), QString::number(mass->GetVolume(), 'f', 3) + QStringLiteral(" mm³"));
    EXPECT_NEAR(mass->GetVolume(), volume, 0.1 * volume) << "the mesh encloses the mask";
    EXPECT_NEAR(valueOf(panel, "valueMeshDiameter").section(' ', 0, 0).toDouble(), diameter, 3 * spacing);
    r.settle();
    keep(&w, "geometry-5-mesh");
    const std::vector<double> meshEnds = tool->diameterEnds();
    ASSERT_EQ(meshEnds.size(), 6u);
    const double meshMid[3] = {(meshEnds[0] + meshEnds[3]) / 2, (meshEnds[1] + meshEnds[4]) / 2,
                               (meshEnds[2] + meshEnds[5]) / 2};
    const QRect meshLine = square(mainwindowtest::framePixelOf(r.axial()->renderer(), meshMid), 40);
    const QImage meshLineOn = r.axialFrame();
    keep(meshLineOn, "geometry-5-mesh-axial");
    keep(panel->grab().toImage(), "geometry-5-mesh-panel");
    setBox(panel, "diameterCheckBox", false);
    r.settle();
    const QImage meshLineOff = axialUntil(r, meshLineOn, meshLine, true, 8);
    EXPECT_GT(changedPixels(meshLineOn, meshLineOff, meshLine), 8) << "the mesh's diameter line and its label";
    r.closeTool();

    // Kept through save and reopen.
    const QString project = r.dir.filePath("geometry.qvn");
    ASSERT_TRUE(r.save(project));
    r.window.reset();
    r.makeWindow();
    ASSERT_TRUE(r.open(project));
    r.settle();
    keep(r.window.get(), "geometry-6-reopened");
    EXPECT_EQ(names(*r.window), kept);
    QCoreApplication::removeTranslator(&english);
}
