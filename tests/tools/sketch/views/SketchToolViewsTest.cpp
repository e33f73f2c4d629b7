// Strokes drawn with the mouse in a real axial view under Xvfb: the white
// stroke, the green and red contour pair with their labels, and the 3D
// rendering of the material a sketch produced, checked pixel by pixel.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTranslator>

#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "../../../viewport/ViewportHost.h"
#include "../SketchFixtures.h"
#include "datasetops/VtkImageBridge.h"
#include "tools/sketch/MaterialSketchTool.h"
#include "tools/sketch/MaterialSketchToolView.h"
#include "tools/sketch/SketchRaycaster.h"
#include "tools/framework/ToolWidget.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

const double c = (sketch_test::phantomEdge - 1) / 2.0;
const double slice = sketch_test::phantomEdge / 2;

// The English catalogue's texts for the labels.
class LabelTexts : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (std::strcmp(context, "MaterialSketchToolView") != 0)
            return QString();
        if (std::strcmp(source, "in") == 0)
            return QStringLiteral("Inside");
        if (std::strcmp(source, "out") == 0)
            return QStringLiteral("Outside");
        return QString();
    }
};

QPoint toWidget(ViewportHost& h, double x, double y, double z)
{
    vtkRenderer* r = h.viewport->mainRenderer();
    r->SetWorldPoint(x, y, z, 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    return QPoint(int(std::lround(d[0])), h.height - 1 - int(std::lround(d[1])));
}

bool send(MaterialSketchToolView* view, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::KeyboardModifiers modifiers = Qt::ShiftModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(at), button, buttons, modifiers);
    e.setAccepted(false);
    QCoreApplication::sendEvent(view, &e);
    return e.isAccepted();
}

int countColour(const vorl::test::RenderedFrame& f, int r, int g, int b)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            n += std::abs(f.r(x, y) - r) < 40 && std::abs(f.g(x, y) - g) < 40 && std::abs(f.b(x, y) - b) < 40;
    return n;
}

}  // namespace

TEST(SketchToolViews, ContourPairInTheAxialView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost axial(0, 300, 300);
    vorl::ImageDatasetPtr data = sketch_test::phantom();
    axial.show(data.get());
    LabelTexts texts;
    QCoreApplication::installTranslator(&texts);
    MaterialSketchTool tool;
    tool.setInputDataset(data.get());
    tool.setMaterial(nullptr);
    auto* view = static_cast<MaterialSketchToolView*>(tool.createView(1));
    axial.viewport->setToolView(view);
    emit tool.translationChanged();
    EXPECT_STREQ(view->innerLabel()->GetInput(), "Inside");
    EXPECT_STREQ(view->outerLabel()->GetInput(), "Outside");
    axial.frame();

    const QPoint from = toWidget(axial, c + 16, c - 6, slice), to = toWidget(axial, c + 16, c + 6, slice);
    // Without Shift, or with Shift and Control, nothing starts.
    EXPECT_FALSE(send(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(send(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(tool.state(), 0);

    ASSERT_TRUE(send(view, QEvent::MouseButtonPress, from, Qt::LeftButton));
    EXPECT_EQ(tool.state(), 2);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(send(view, QEvent::MouseMove, from + (to - from) * i / 10, Qt::NoButton));
    view->updateView();
    const vorl::test::RenderedFrame drawing = axial.frame("sketch_stroke_white.png");
    EXPECT_GT(countColour(drawing, 255, 255, 255), 20);
    EXPECT_EQ(countColour(drawing, 25, 230, 25), 0);

    ASSERT_TRUE(send(view, QEvent::MouseButtonRelease, to, Qt::LeftButton));
    EXPECT_EQ(tool.state(), 6);
    EXPECT_TRUE(view->isDrawing());
    // The outer stroke follows the mouse four voxels outwards.
    const QPoint moved = toWidget(axial, c + 20, c + 6, slice);
    EXPECT_TRUE(send(view, QEvent::MouseMove, moved, Qt::NoButton));
    const vorl::test::RenderedFrame pair = axial.frame("sketch_contour_pair.png");
    EXPECT_GT(countColour(pair, 25, 230, 25), 20);
    EXPECT_GT(countColour(pair, 230, 25, 25), 20);
    EXPECT_TRUE(view->innerLabel()->GetVisibility());
    EXPECT_TRUE(view->outerLabel()->GetVisibility());
    // Red strokes lie right of green ones (the outer side of the shell).
    int redX = 0, greenX = 0, red = 0, green = 0;
    for (int y = 0; y < pair.height; ++y)
        for (int x = 0; x < pair.width; ++x) {
            if (std::abs(pair.r(x, y) - 230) < 40 && pair.g(x, y) < 65 && pair.b(x, y) < 65)
                redX += x, ++red;
            if (std::abs(pair.g(x, y) - 230) < 40 && pair.r(x, y) < 65 && pair.b(x, y) < 65)
                greenX += x, ++green;
        }
    ASSERT_GT(red, 0);
    ASSERT_GT(green, 0);
    EXPECT_GT(redX / red, greenX / green);

    // A Shift click confirms: the material holds the shell, the strokes go.
    EXPECT_TRUE(send(view, QEvent::MouseButtonPress, moved, Qt::LeftButton));
    EXPECT_EQ(tool.state(), 0);
    send(view, QEvent::MouseButtonRelease, moved, Qt::LeftButton);
    EXPECT_GT(tool.material()->lowerThreshold(), 130);
    EXPECT_LT(tool.material()->upperThreshold(), 870);
    const vorl::test::RenderedFrame done = axial.frame("sketch_done.png");
    EXPECT_EQ(countColour(done, 25, 230, 25), 0);
    EXPECT_EQ(countColour(done, 230, 25, 25), 0);
    EXPECT_FALSE(tool.getRestrictor()->isRestricted());

    // A right press cancels an open stroke; a double click is passed on.
    send(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_TRUE(send(view, QEvent::MouseButtonPress, from, Qt::RightButton));
    EXPECT_EQ(tool.state(), 0);
    send(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_FALSE(send(view, QEvent::MouseButtonDblClick, from, Qt::LeftButton));
    EXPECT_EQ(tool.state(), 0);
    axial.viewport->setToolView(nullptr);
    QCoreApplication::removeTranslator(&texts);
}

// The material of a regions sketch, rendered from above: its colour where
// the stroked class lies, background where only the others are.
TEST(SketchToolViews, SketchedMaterialRendersTheStrokedClass)
{
    if (skipWithoutDisplay())
        return;
    viewporttest::app();
    vorl::ImageDatasetPtr data = sketch_test::phantom();
    const struct {
        const char* png;
        double inner;
        double outer;
        bool centreShows;
        bool ringShows;
    } cases[] = {
        {"sketch_3d_shell.png", 12, 21, true, true},
        {"sketch_3d_core.png", 4, 12, true, false},
    };
    for (const auto& k : cases) {
        MaterialSketchTool tool;
        tool.setInputDataset(data.get());
        tool.setMaterial(nullptr);
        tool.raycaster()->setViewGeometry(std::make_unique<sketch_test::FakeGeometry>(1));
        tool.enableSeparateSketching(true);
        for (double radius : {k.inner, k.outer}) {
            tool.beginStroke(true);
            for (int i = 0; i <= 64; ++i)
                tool.addStrokePoint(QPointF(c + radius * std::cos(i * M_PI / 32), c + radius * std::sin(i * M_PI / 32)));
            tool.finishStroke();
        }
        ASSERT_EQ(tool.material()->shape(), 2) << k.png;

        vtkNew<vtkRenderWindow> window;
        window->SetOffScreenRendering(1);
        window->SetSize(200, 200);
        vtkNew<vtkRenderer> renderer;
        renderer->SetBackground(0, 0, 0);
        window->AddRenderer(renderer);
        vtkNew<vtkFixedPointVolumeRayCastMapper> mapper;
        mapper->SetInputData(ImageDatasetOps::makeVtkImageData(data.get()));
        vtkNew<vtkVolume> volume;
        volume->SetMapper(mapper);
        volume->SetProperty(tool.material()->transferFunction()->volumeProperty());
        renderer->AddVolume(volume);
        renderer->ResetCamera();
        const char* dir = std::getenv("QV_SCREENSHOT_DIR");
        const vorl::test::RenderedFrame f =
            vorl::test::renderAndCapture(window, dir ? std::string(dir) + "/" + k.png : std::string());
        // Camera down the z axis: the centre sees the core, the ring at
        // radius 12 sees shell only, the corner nothing.
        auto pixel = [&](double x, double y) {
            renderer->SetWorldPoint(x, y, sketch_test::phantomEdge - 1, 1.0);
            renderer->WorldToDisplay();
            double d[3];
            renderer->GetDisplayPoint(d);
            return QPoint(int(std::lround(d[0])), int(std::lround(d[1])));
        };
        auto shows = [&](QPoint p) { return f.g(p.x(), p.y()) > 40 && f.g(p.x(), p.y()) > f.r(p.x(), p.y()) + 20; };
        EXPECT_EQ(shows(pixel(c, c)), k.centreShows) << k.png;
        EXPECT_EQ(shows(pixel(c + 12, c)), k.ringShows) << k.png;
        EXPECT_EQ(shows(pixel(c + 12, c + 12)), false) << k.png;  // outside the shell
        EXPECT_LT(f.g(2, 2) + f.r(2, 2) + f.b(2, 2), 30) << k.png;
    }
}

// The ray caster on the real 3D view: its camera, clipping box and sample
// distance. Rays through the middle of the picture meet the shell first; with
// the background clear, the range holds the shell only.
TEST(SketchToolViews, RaysThroughTheReal3DView)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost view3d(3, 300, 300);
    vorl::ImageDatasetPtr data = sketch_test::phantom();
    view3d.show(data.get());
    view3d.frame();
    SketchRaycaster caster;
    caster.setDataset(data.get());
    caster.setViewport(view3d.viewport);
    EXPECT_GT(caster.sampleStep(), 0);
    auto f = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    f->scalarOpacity()->AddPoint(0, 0);
    f->scalarOpacity()->AddPoint(300, 0);
    f->scalarOpacity()->AddPoint(400, 1);
    f->scalarOpacity()->AddPoint(1000, 1);
    caster.setTransferFunction(f);
    vtkRenderer* r = view3d.viewport->mainRenderer();
    r->SetWorldPoint(c, c, c, 1.0);
    r->WorldToDisplay();
    double d[3];
    r->GetDisplayPoint(d);
    caster.setStroke(SketchStroke{{d[0] - 3, d[1] - 3}, {d[0] + 3, d[1] + 3}});
    double lower = 0, upper = 0, centre = 0;
    ASSERT_TRUE(caster.analyzeStroke3D(lower, upper, centre));
    // Within the shell's values (500 +- 20), clear of the background and the core.
    EXPECT_GT(lower, 460);
    EXPECT_LT(upper, 540);
    EXPECT_LT(lower, upper);

    // A stroke beside the volume misses it.
    caster.setStroke(SketchStroke{{2, 2}, {6, 2}});
    EXPECT_FALSE(caster.analyzeStroke3D(lower, upper, centre));
}

// Shift + right drag in the 3D view scales the opacity (down raises it) and
// leaves the moves to the camera; a right press while waiting for the outer
// region stroke does not cancel, a double click does.
TEST(SketchToolViews, OpacityDragAndWaitingState)
{
    if (skipWithoutDisplay())
        return;
    ViewportHost view3d(3, 300, 300), axial(0, 300, 300);
    vorl::ImageDatasetPtr data = sketch_test::phantom();
    view3d.show(data.get());
    axial.show(data.get());
    MaterialSketchTool tool;
    tool.setInputDataset(data.get());
    std::unique_ptr<ToolWidget> panel(tool.createWidget(nullptr));
    tool.setMaterial(nullptr);
    auto* view = static_cast<MaterialSketchToolView*>(tool.createView(2));
    auto* slices = static_cast<MaterialSketchToolView*>(tool.createView(1));
    view3d.viewport->setToolView(view);
    axial.viewport->setToolView(slices);
    view3d.frame();
    axial.frame();
    auto peak = [&] {
        int index = -1;
        double value = 0, alpha = 0;
        tool.material()->maxOpacityPoint(index, value, alpha);
        return alpha;
    };
    const double before = peak();
    ASSERT_GT(before, 0);
    EXPECT_TRUE(send(view, QEvent::MouseButtonPress, QPoint(150, 150), Qt::RightButton));
    EXPECT_FALSE(send(view, QEvent::MouseMove, QPoint(150, 180), Qt::NoButton));
    EXPECT_GT(peak(), before);
    EXPECT_TRUE(send(view, QEvent::MouseButtonRelease, QPoint(150, 180), Qt::RightButton));
    // Not in a 2D view.
    EXPECT_FALSE(send(slices, QEvent::MouseButtonPress, QPoint(150, 150), Qt::RightButton));

    tool.enableSeparateSketching(true);
    const QPoint a = toWidget(axial, c + 12, c - 3, slice), b = toWidget(axial, c + 12, c + 3, slice);
    send(slices, QEvent::MouseButtonPress, a, Qt::LeftButton);
    send(slices, QEvent::MouseMove, b, Qt::NoButton);
    send(slices, QEvent::MouseButtonRelease, b, Qt::LeftButton);
    EXPECT_EQ(tool.state(), 4);
    EXPECT_FALSE(send(slices, QEvent::MouseButtonPress, a, Qt::RightButton, Qt::NoModifier));
    EXPECT_EQ(tool.state(), 4);
    send(slices, QEvent::MouseButtonDblClick, a, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(tool.state(), 0);
    view3d.viewport->setToolView(nullptr);
    axial.viewport->setToolView(nullptr);
}
