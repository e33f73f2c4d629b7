// Frames of the render window that need the X display's GL: the GPU ray
// caster and 2D image actors draw nothing under Qt's offscreen platform.

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCallbackCommand.h>
#include <vtkColorTransferFunction.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "KeptRegions.h"
#include "ViewsTestApp.h"
#include "actors/DistanceActor.h"
#include "actors/View3DTextActor.h"
#include "support/DisplayRequirement.h"
#include "views/RenderWindow.h"
#include "views/ToolDisplay.h"

using viewstest::KeptRegions;

namespace {

vtkSmartPointer<vtkImageData> icon(unsigned char red)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(12, 12, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* p = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int i = 0; i < 12 * 12; ++i) {
        p[3 * i] = red;
        p[3 * i + 1] = static_cast<unsigned char>(20 * (i % 12));
        p[3 * i + 2] = 200;
    }
    return image;
}

}  // namespace

// The 3D distance, the 3D text and the tool icon draw parts of their own;
// their region is kept while none of it changes, and each change of what
// they show is drawn in the next frame as a fresh frame shows it.
TEST(RenderWindowKeptRegions, MeasurementTextAndToolIconAreKeptUntilTheyChange)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    KeptRegions w(320, 320);
    vtkNew<krv::DistanceActor> distance;
    distance->setStartPoint(-0.3, -0.45, 0);
    distance->setEndPoint(0.3, -0.45, 0);
    distance->setText("length");
    vtkNew<krv::View3DTextActor> text;
    text->setText("note");
    text->setStartPoint(0, 0.15, 0);
    vtkNew<krv::ToolDisplay> tool;
    vtkSmartPointer<vtkImageData> picture = icon(255);
    tool->setIcon(picture);
    w.top->AddActor(distance);
    w.top->AddActor(text);
    w.top->AddViewProp(tool);
    w.top->ResetCamera();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"distance end moved", [&] { distance->setEndPoint(0.35, -0.35, 0); }},
        {"distance colour", [&] { distance->setColor(1, 0, 0); }},
        {"distance label", [&] { distance->setText("other"); }},
        {"distance label hidden", [&] { distance->setLabelVisible(false); }},
        {"distance ball", [&] { distance->setShapeMode(1); }},
        {"text changed", [&] { text->setText("changed"); }},
        {"text moved", [&] { text->setStartPoint(-0.1, 0.05, 0); }},
        {"text label moved", [&] { text->setEndPoint(0.1, 0.25, 0); }},
        {"text colour", [&] { text->setColor(1, 0, 1); }},
        {"text font", [&] { text->setFontSize(24); }},
        {"text marker", [&] { text->setPointMode(true); }},
        {"icon pixels", [&] {
             static_cast<unsigned char*>(picture->GetScalarPointer())[0] = 0;
             picture->Modified();
         }},
        {"icon removed", [&] { tool->setIcon(nullptr); }},
        {"icon shown", [&] { tool->setIcon(icon(60)); }},
    };
    w.frame();
    for (const auto& [what, change] : changes) {
        const QImage before = KeptRegions::topHalf(w.frame());
        const int draws = w.topDraws;
        EXPECT_EQ(KeptRegions::topHalf(w.frame()), before) << what;
        EXPECT_EQ(w.topDraws, draws) << what << ": kept while unchanged";
        change();
        const QImage after = KeptRegions::topHalf(w.frame());
        EXPECT_EQ(w.topDraws, draws + 1) << what;
        EXPECT_NE(after, before) << what << ": the change shows";
        EXPECT_EQ(after, KeptRegions::topHalf(w.fullFrame())) << what << ": as a fresh frame shows it";
    }
}

namespace {

// Counts the volume's ray casts.
class CountedVolume : public vtkVolume {
public:
    static CountedVolume* New();
    vtkTypeMacro(CountedVolume, vtkVolume);
    int RenderVolumetricGeometry(vtkViewport* viewport) override
    {
        ++casts;
        return vtkVolume::RenderVolumetricGeometry(viewport);
    }
    int casts = 0;
};
vtkStandardNewMacro(CountedVolume);

}  // namespace

// A volume whose samples are all fully transparent is left out of the
// frame: no ray cast, and the pixels of drawing it. Anything not known to
// draw nothing is cast.
TEST(RenderWindowKeptRegions, AVolumeThatDrawsNothingCostsNoRayCastAndChangesNoPixel)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    struct Case {
        const char* what;
        std::function<void(vtkVolumeProperty*, vtkVolumeMapper*)> setUp;
        bool cast;
    };
    const auto opacity = [](std::initializer_list<std::pair<double, double>> nodes) {
        auto f = vtkSmartPointer<vtkPiecewiseFunction>::New();
        for (auto [x, y] : nodes)
            f->AddPoint(x, y);
        return f;
    };
    const std::vector<Case> cases = {
        {"transparent", [&](vtkVolumeProperty* p, vtkVolumeMapper*) { p->SetScalarOpacity(opacity({{0, 0}, {255, 0}})); },
         false},
        {"opaque at the top", [&](vtkVolumeProperty* p, vtkVolumeMapper*) { p->SetScalarOpacity(opacity({{0, 0}, {255, 0.8}})); },
         true},
        {"opacity never set", [](vtkVolumeProperty*, vtkVolumeMapper*) {}, true},
        {"transparent, maximum intensity",
         [&](vtkVolumeProperty* p, vtkVolumeMapper* m) {
             p->SetScalarOpacity(opacity({{0, 0}, {255, 0}}));
             m->SetBlendModeToMaximumIntensity();
         },
         true},
    };
    for (const Case& c : cases) {
        KeptRegions w;
        vtkNew<vtkImageData> image;
        image->SetDimensions(16, 16, 16);
        image->SetSpacing(0.04, 0.04, 0.04);
        image->SetOrigin(-0.3, -0.3, -0.3);
        image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        auto* voxels = static_cast<unsigned char*>(image->GetScalarPointer());
        for (int i = 0; i < 16 * 16 * 16; ++i)
            voxels[i] = static_cast<unsigned char>(i % 256);
        vtkNew<vtkGPUVolumeRayCastMapper> mapper;
        mapper->SetInputData(image);
        vtkNew<CountedVolume> volume;
        volume->SetMapper(mapper);
        vtkNew<vtkColorTransferFunction> colours;
        colours->AddRGBPoint(0, 1, 1, 0);
        colours->AddRGBPoint(255, 0, 1, 1);
        volume->GetProperty()->SetColor(colours);
        c.setUp(volume->GetProperty(), mapper);
        w.top->AddVolume(volume);
        w.window->setSkipVolumesDrawingNothing(false);
        const QImage drawn = w.fullFrame();
        const int castsDrawn = volume->casts;
        EXPECT_GT(castsDrawn, 0) << c.what;
        w.window->setSkipVolumesDrawingNothing(true);
        const QImage frame = w.fullFrame();
        EXPECT_EQ(volume->casts > castsDrawn, c.cast) << c.what;
        EXPECT_EQ(frame, drawn) << c.what << ": the pixels of casting it";
        // Left out, it keeps its region like any volume.
        const int draws = w.topDraws;
        w.frame();
        EXPECT_EQ(w.topDraws, draws) << c.what;
        EXPECT_TRUE(volume->GetVisibility()) << c.what;
        if (!c.cast) {
            // Made visible, it is cast in the next frame.
            volume->GetProperty()->GetScalarOpacity()->AddPoint(255, 0.8);
            const int casts = volume->casts;
            const QImage shown = w.frame();
            EXPECT_GT(volume->casts, casts) << c.what;
            EXPECT_NE(shown, frame) << c.what;
            EXPECT_EQ(shown, w.fullFrame()) << c.what;
        }
    }
}

// A renderer above the scene's layer (the views' overlays: tool icon, logo,
// texts) changes while the scene does not: the scene is not drawn again, and
// every frame shows what a fresh frame shows. A change of the scene itself,
// or of the region beside it is drawn as before.
TEST(RenderWindowKeptRegions, AnOverlayChangeKeepsTheSceneBelowIt)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    KeptRegions w(320, 320);
    // As the program's render widget sets it: copies need a single-sampled
    // frame buffer.
    w.window->SetMultiSamples(0);
    w.window->SetNumberOfLayers(2);
    vtkNew<vtkRenderer> overlay;
    overlay->SetLayer(1);
    overlay->InteractiveOff();
    overlay->PreserveDepthBufferOn();
    overlay->SetViewport(0, 0.5, 1, 1);
    w.window->AddRenderer(overlay);
    vtkNew<krv::ToolDisplay> tool;
    tool->setIcon(icon(255));
    vtkNew<vtkTextMapper> text;
    text->SetInput("overlay");
    text->GetTextProperty()->SetFontSize(18);
    vtkNew<vtkActor2D> label;
    label->SetMapper(text);
    label->SetPosition(120, 60);
    overlay->AddViewProp(label);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool sceneDrawn;
    };
    const std::vector<Step> steps = {
        {"icon shown", [&] { overlay->AddViewProp(tool); }, false},
        {"icon changed", [&] { tool->setIcon(icon(40)); }, false},
        {"text moved", [&] { label->SetPosition(40, 100); }, false},
        {"text changed", [&] { text->SetInput("other"); }, false},
        {"icon removed", [&] { overlay->RemoveViewProp(tool); }, false},
        {"scene moved", [&] { w.actor->SetPosition(0.1, 0, 0); }, true},
        {"scene moved back", [&] { w.actor->SetPosition(0, 0, 0); }, true},
        {"text after the scene moved", [&] { text->SetInput("again"); }, false},
        {"the region beside changed", [&] { w.bottom->SetBackground(0, 1, 0); }, false},
        {"text and scene together", [&] {
             text->SetInput("both");
             w.actor->SetPosition(-0.1, 0.2, 0);
         }, true},
    };
    // Frames a second apart: a scene drawn again at an animation's rate
    // keeps no copy (below).
    std::int64_t now = 0;
    w.window->setClock([&] { return now += 1000; });
    w.frame();
    for (const Step& step : steps) {
        // A frame drawn afresh keeps no copy; the next one that draws the
        // scene takes it.
        w.actor->SetPosition(0, 0.01 * w.topDraws, 0);
        w.frame();
        const QImage before = w.frame();
        const int draws = w.topDraws;
        step.change();
        const QImage after = w.frame();
        EXPECT_EQ(w.topDraws, draws + (step.sceneDrawn ? 1 : 0)) << step.what;
        EXPECT_NE(after, before) << step.what << ": the change shows";
        EXPECT_EQ(after, w.fullFrame()) << step.what << ": as a fresh frame shows it";
    }
    // An animated scene, drawn 20 ms apart, is not copied: the text changed
    // after its last frame draws it again.
    w.window->setClock([&] { return now += 20; });
    for (int i = 0; i < 3; ++i) {
        w.actor->SetPosition(0.05 * i, 0, 0);
        w.frame();
    }
    const QImage before = w.frame();
    const int draws = w.topDraws;
    text->SetInput("after the animation");
    const QImage after = w.frame();
    EXPECT_EQ(w.topDraws, draws + 1);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, w.fullFrame());
    // Once more a second later: the scene is copied again.
    w.window->setClock([&] { return now += 1000; });
    w.actor->SetPosition(0, 0, 0);
    w.frame();
    text->SetInput("later");
    const int later = w.topDraws;
    const QImage last = w.frame();
    EXPECT_EQ(w.topDraws, later);
    EXPECT_EQ(last, w.fullFrame());
    w.window->setClock(nullptr);
}

namespace {

// Three regions side by side, each a sphere over its own background, the
// first with a text above its scene; neighbours share a seam of one pixel
// column, as the program's views do.
struct SideBySide {
    QVTKOpenGLNativeWidget widget;
    vtkSmartPointer<krv::RenderWindow> window = vtkSmartPointer<krv::RenderWindow>::Take(krv::RenderWindow::New());
    vtkNew<vtkRenderer> scenes[3];
    vtkNew<vtkRenderer> overlay;
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkActor> actors[3];
    vtkNew<vtkTextMapper> text;
    vtkNew<vtkActor2D> label;
    vtkNew<vtkCallbackCommand> counts[3];
    int draws[3] = {0, 0, 0};

    SideBySide()
    {
        widget.setRenderWindow(window.Get());
        window->SetMultiSamples(0);
        window->SetNumberOfLayers(2);
        sphere->SetRadius(0.4);
        mapper->SetInputConnection(sphere->GetOutputPort());
        for (int i = 0; i < 3; ++i) {
            const double x0 = (100.0 * i) / 300, x1 = std::min(1.0, (100.0 * i + 101) / 300);
            scenes[i]->SetViewport(x0, 0, x1, 1);
            scenes[i]->SetBackground(0.3 * i, 0.2, 0.9 - 0.3 * i);
            actors[i]->SetMapper(mapper);
            actors[i]->GetProperty()->SetColor(1, 0.5 * i, 0);
            scenes[i]->AddActor(actors[i]);
            scenes[i]->ResetCamera();
            window->AddRenderer(scenes[i]);
            counts[i]->SetClientData(&draws[i]);
            counts[i]->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
            scenes[i]->AddObserver(vtkCommand::StartEvent, counts[i]);
        }
        overlay->SetLayer(1);
        overlay->InteractiveOff();
        overlay->SetViewport(scenes[0]->GetViewport());
        text->SetInput("over");
        text->GetTextProperty()->SetFontSize(18);
        label->SetMapper(text);
        label->SetPosition(10, 10);
        overlay->AddViewProp(label);
        window->AddRenderer(overlay);
        widget.resize(300, 100);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    QImage frame()
    {
        window->RenderImmediately();
        return KeptRegions::readBack(window);
    }
    QImage fullFrame()
    {
        window->forgetKeptRegions();
        return frame();
    }
};

}  // namespace

// A change in one region draws that region alone, wherever it lies in the
// draw order, although its clear paints the seams of the neighbours drawn
// after it; every frame equals a fresh one, seams included. A change of what
// the neighbour draws above its scene reaches the seam: the region beside is
// drawn again.
TEST(RenderWindowKeptRegions, ARegionBesideAChangedOneIsKeptSeamsIncluded)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    viewstest::app();
    SideBySide w;
    ASSERT_EQ(w.window->GetSize()[0], 300);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::array<bool, 3> drawn;
    };
    const std::vector<Step> steps = {
        {"first region's scene", [&] { w.actors[0]->AddPosition(0.05, 0, 0); }, {true, false, false}},
        {"first region's background", [&] { w.scenes[0]->SetBackground(1, 1, 0); }, {true, false, false}},
        {"middle region", [&] { w.scenes[1]->SetBackground(0, 1, 0); }, {false, true, false}},
        {"last region", [&] { w.actors[2]->AddPosition(0, 0.05, 0); }, {false, false, true}},
        {"first and last", [&] {
             w.scenes[0]->SetBackground(1, 0, 1);
             w.scenes[2]->SetBackground(0, 1, 1);
         }, {true, false, true}},
        {"text over the first moved to the seam", [&] { w.label->SetPosition(70, 10); }, {false, true, false}},
        {"first region and the text over it", [&] {
             w.scenes[0]->SetBackground(0.5, 0.5, 0.5);
             w.text->SetInput("over the seam");
         }, {true, true, false}},
    };
    // Frames a second apart, as in a user's session (an animated scene keeps no copy).
    std::int64_t now = 0;
    w.window->setClock([&] { return now += 1000; });
    w.frame();
    for (const Step& step : steps) {
        // A fresh frame keeps no copy of the scene below the text; a frame
        // drawing the first region takes it.
        w.actors[0]->AddPosition(0, 0.01, 0);
        w.frame();
        w.frame();
        const int before[3] = {w.draws[0], w.draws[1], w.draws[2]};
        step.change();
        const QImage after = w.frame();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(w.draws[i] - before[i], step.drawn[i] ? 1 : 0) << step.what << ": region " << i;
        EXPECT_EQ(after, w.fullFrame()) << step.what << ": as a fresh frame shows it";
    }
    w.window->setClock(nullptr);
}
