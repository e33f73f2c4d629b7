#include "renderwidget/InteractionEventFilterRoot.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/StereoObserver.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "viewport/KRVViewport.h"
#include "views/RenderWindow.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QOpenGLWindow>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkOpenGLGPUVolumeRayCastMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtkPixelBufferObject.h>
#include <vtkTextureObject.h>
#include <vtkPlaneSource.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include <memory>

#include "RenderWidgetFrames.h"
#include "RenderWidgetTestApp.h"
#include "support/RenderedFrame.h"

namespace {

// Counts the VTK events each interactor sees, by event id.
struct EventLog {
    std::map<std::pair<int, unsigned long>, int> counts;
    vtkSmartPointer<vtkCallbackCommand> command = vtkSmartPointer<vtkCallbackCommand>::New();
    std::map<vtkObject*, int> index;

    EventLog()
    {
        command->SetClientData(this);
        command->SetCallback([](vtkObject* caller, unsigned long id, void* client, void*) {
            auto* self = static_cast<EventLog*>(client);
            ++self->counts[{self->index[caller], id}];
        });
    }
    void watch(int i, vtkRenderWindowInteractor* iren)
    {
        index[iren] = i;
        for (unsigned long id : {vtkCommand::KeyPressEvent, vtkCommand::KeyReleaseEvent, vtkCommand::CharEvent,
                                 vtkCommand::MouseMoveEvent, vtkCommand::LeftButtonPressEvent,
                                 vtkCommand::LeftButtonReleaseEvent, vtkCommand::EnterEvent, vtkCommand::LeaveEvent,
                                 vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent})
            iren->AddObserver(id, command, 2.0f);
    }
    int count(int viewport, unsigned long id) const
    {
        const auto it = counts.find({viewport, id});
        return it == counts.end() ? 0 : it->second;
    }
};

struct WidgetRig {
    QApplication* application = renderwidgettest::app();
    std::unique_ptr<krv::RenderWidget> widget;
    EventLog log;

    explicit WidgetRig(int adopt = 4)
    {
        widget = std::make_unique<krv::RenderWidget>();
        widget->resize(800, 600);
        widget->show();
        (void)QTest::qWaitForWindowExposed(widget.get());
        for (int i = 0; i < adopt; ++i) {
            widget->setViewport(i, new krv::KRVViewport(i));
            log.watch(i, widget->viewport(i)->interactor());
        }
    }
    krv::KRVViewport* vp(int i) const { return widget->viewport(i); }
    void send(QEvent* e) { QCoreApplication::sendEvent(widget.get(), e); }
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, p, widget->mapToGlobal(p), button, buttons, mods);
        send(&e);
    }
    void key(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        send(&press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        send(&release);
    }
};

#define NEEDS_GL()                                                                                 \
    do {                                                                                           \
        renderwidgettest::app();                                                                   \
        VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the render widget needs an X display");    \
    } while (0)

TEST(RenderWidget, LayoutWaitsForTheFourthViewport)
{
    NEEDS_GL();
    WidgetRig rig(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.vp(i)->geometry().isNull()) << i;
    rig.widget->setViewport(3, new krv::KRVViewport(3));
    EXPECT_EQ(rig.vp(0)->geometry(), QRect(QPoint(1, 1), QPoint(399, 299)));
    EXPECT_EQ(rig.vp(3)->geometry(), QRect(QPoint(401, 301), QPoint(798, 598)));

    // A second 3D viewport replaces the first and its stereo observer.
    QPointer<krv::KRVViewport> old = rig.vp(3);
    QPointer<krv::StereoObserver> firstObserver = rig.widget->stereoObserver();
    rig.widget->setViewport(3, new krv::KRVViewport(3));
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(firstObserver.isNull());
    // One deleted elsewhere is forgotten; the layout waits for a new one.
    delete rig.vp(1);
    EXPECT_EQ(rig.vp(1), nullptr);
    rig.widget->layoutAnimationControl()->setViewportLayout(4, 0, krv::LayoutTransition{0, 0});
    EXPECT_EQ(rig.vp(0)->geometry(), QRect(QPoint(1, 1), QPoint(399, 299)));
    rig.widget->setViewport(1, new krv::KRVViewport(1));
    EXPECT_EQ(rig.vp(0)->geometry(), QRect(QPoint(1, 1), QPoint(533, 598)));
    EXPECT_NE(rig.widget->stereoObserver(), nullptr);

    // Maximising hides the others; the grid shows them again.
    rig.widget->layoutAnimationControl()->setViewportLayout(0, 3, krv::LayoutTransition{0, 0});
    EXPECT_FALSE(rig.vp(0)->isVisible());
    EXPECT_TRUE(rig.vp(3)->isVisible());
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rig.vp(i)->isVisible()) << i;
}

TEST(RenderWidget, OneKeyPressReachesEachInteractorOnce)
{
    NEEDS_GL();
    WidgetRig rig;
    QSignalSpy stop(rig.widget.get(), &krv::RenderWidget::stopPresentationMode);
    rig.key(Qt::Key_J, "j");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.log.count(i, vtkCommand::KeyPressEvent), 1) << i;
        EXPECT_EQ(rig.log.count(i, vtkCommand::CharEvent), 1) << i;
        EXPECT_EQ(rig.log.count(i, vtkCommand::KeyReleaseEvent), 1) << i;
    }
    EXPECT_STREQ(rig.vp(2)->interactor()->GetKeySym(), "j");
    rig.key(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(stop.count(), 1);
    EXPECT_EQ(rig.log.count(0, vtkCommand::KeyPressEvent), 1);
    // Shift stands for the alt flag of key events.
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_1, Qt::ShiftModifier, "!");
    rig.send(&shifted);
    EXPECT_STREQ(rig.vp(1)->interactor()->GetKeySym(), "exclam");
    EXPECT_EQ(rig.vp(1)->interactor()->GetShiftKey(), 1);
    EXPECT_EQ(rig.vp(1)->interactor()->GetAltKey(), 1);
}

TEST(RenderWidget, PressGrabsTheViewportUntilRelease)
{
    NEEDS_GL();
    WidgetRig rig;
    rig.mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(rig.log.count(0, vtkCommand::EnterEvent), 1);
    rig.mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    rig.mouse(QEvent::MouseMove, {600, 450}, Qt::NoButton, Qt::LeftButton);
    rig.mouse(QEvent::MouseButtonRelease, {600, 450}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(rig.log.count(0, vtkCommand::LeftButtonPressEvent), 1);
    EXPECT_EQ(rig.log.count(0, vtkCommand::MouseMoveEvent), 2);
    EXPECT_EQ(rig.log.count(0, vtkCommand::LeftButtonReleaseEvent), 1);
    EXPECT_EQ(rig.log.count(3, vtkCommand::MouseMoveEvent), 0);
    EXPECT_EQ(rig.log.count(3, vtkCommand::LeftButtonReleaseEvent), 0);
    // The hover moves on only at the release.
    EXPECT_EQ(rig.log.count(0, vtkCommand::LeaveEvent), 1);
    EXPECT_EQ(rig.log.count(3, vtkCommand::EnterEvent), 1);
    QEvent leave(QEvent::Leave);
    rig.send(&leave);
    EXPECT_EQ(rig.log.count(3, vtkCommand::LeaveEvent), 1);
}

TEST(RenderWidget, WheelInversionFollowsTheViewKind)
{
    NEEDS_GL();
    WidgetRig rig;
    QSettings().setValue("controls/invert_wheel_2d", true);
    auto wheel = [&](QPoint p, int delta) {
        QWheelEvent e(p, rig.widget->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        rig.send(&e);
    };
    wheel({100, 100}, 120);
    wheel({600, 450}, 120);
    QSettings().remove("controls/invert_wheel_2d");
    wheel({100, 100}, 120);
    EXPECT_EQ(rig.log.count(0, vtkCommand::MouseWheelBackwardEvent), 1);
    EXPECT_EQ(rig.log.count(0, vtkCommand::MouseWheelForwardEvent), 1);
    EXPECT_EQ(rig.log.count(3, vtkCommand::MouseWheelForwardEvent), 1);
}

// A wheel notch reaches the view at the position a mouse move at the same
// place gives (the view picks the voxel under the mouse again after the
// slice step), in every viewport of the grid.
TEST(RenderWidget, WheelCarriesTheMousePositionOfItsViewport)
{
    NEEDS_GL();
    WidgetRig rig;
    const struct {
        QPoint at;
        int viewport;
    } cases[] = {{{100, 100}, 0}, {{600, 100}, 1}, {{100, 450}, 2}, {{600, 450}, 3}, {{399, 299}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewport);
        rig.mouse(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        const int* moved = rig.vp(c.viewport)->interactor()->GetEventPosition();
        const int expected[2] = {moved[0], moved[1]};
        // The widget does not size the interactors (in the program they stay 0 x 0).
        rig.vp(c.viewport)->interactor()->SetSize(0, 0);
        QWheelEvent e(c.at, rig.widget->mapToGlobal(c.at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        rig.send(&e);
        const int* wheeled = rig.vp(c.viewport)->interactor()->GetEventPosition();
        EXPECT_EQ(wheeled[0], expected[0]);
        EXPECT_EQ(wheeled[1], expected[1]);
    }
}

TEST(RenderWidget, CtrlDoubleClickMaximisesAndRestores)
{
    NEEDS_GL();
    WidgetRig rig;
    auto* layout = rig.widget->layoutAnimationControl();
    rig.mouse(QEvent::MouseButtonDblClick, {100, 400}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(layout->targetMode(), 3);
    rig.mouse(QEvent::MouseButtonDblClick, {100, 400}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    layout->finishImmediately();
    EXPECT_EQ(layout->currentMode(), 0);
    EXPECT_EQ(layout->currentFocus(), 2);
    rig.mouse(QEvent::MouseButtonDblClick, {100, 400}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    layout->finishImmediately();
    EXPECT_EQ(layout->currentMode(), 3);
}

TEST(RenderWidget, HorizontalSlicingDragStepsThePerspective)
{
    NEEDS_GL();
    for (auto [mods, expected] : {std::pair{Qt::KeyboardModifiers(Qt::NoModifier), 2},
                                  std::pair{Qt::KeyboardModifiers(Qt::ShiftModifier), 0}}) {
        WidgetRig rig;
        QSignalSpy steps(rig.vp(0), &krv::KRVViewport::viewPerspectiveChanged);
        rig.mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton, Qt::LeftButton, mods);
        // Viewport 0 is 399 wide: a step needs more than 99 pixels.
        for (int x : {109, 110, 150, 211, 300})
            rig.mouse(QEvent::MouseMove, {x, 100}, Qt::NoButton, Qt::LeftButton, mods);
        rig.mouse(QEvent::MouseButtonRelease, {300, 100}, Qt::LeftButton, Qt::NoButton, mods);
        EXPECT_EQ(steps.count(), expected);
    }
}

TEST(RenderWidget, GrabbedFramesAndStereoPairs)
{
    NEEDS_GL();
    WidgetRig empty(0);
    const QImage none = empty.widget->grabFrame(320, 200);
    EXPECT_EQ(none.size(), QSize(800, 600));
    EXPECT_EQ(qAlpha(none.pixel(5, 5)), 0);

    WidgetRig rig;
    krv::RenderWindow* window = rig.widget->renderWindow();
    const int type = window->GetStereoType();
    const bool on = window->GetStereoRender();
    for (auto [side, stacked] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        const QImage frame = rig.widget->grabFrame(640, 360, side, stacked);
        EXPECT_EQ(frame.size(), QSize(640, 360));
        EXPECT_EQ(window->GetStereoType(), type);
        EXPECT_EQ(bool(window->GetStereoRender()), on);
    }
}

TEST(InteractionEventFilter, KeySymbolsFollowX11Names)
{
    struct Case {
        int key;
        char character;
        const char* symbol;
    };
    const Case cases[] = {
        {Qt::Key_J, 'j', "j"},        {Qt::Key_1, '!', "exclam"},     {Qt::Key_PageUp, 0, "None"},
        {Qt::Key_Left, 0, "Left"},    {Qt::Key_F12, 0, "F12"},        {Qt::Key_Space, ' ', "space"},
        {Qt::Key_Return, 13, "Return"}, {Qt::Key_Apostrophe, '\'', "quoteright"}, {Qt::Key_QuoteLeft, '`', "quoteleft"},
        {Qt::Key_AsciiTilde, '~', "asciitilde"}, {Qt::Key_Shift, 0, "Shift_L"}, {Qt::Key_A, 0, "a"},
        {Qt::Key_Tab, 9, "Tab"},      {Qt::Key_SysReq, 0, "Snapshot"}, {Qt::Key_Backspace, 8, "BackSpace"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(krv::InteractionEventFilterRoot::keySymbol(c.key, c.character).toStdString(), c.symbol) << c.key;
}

TEST(RenderWidget, ManyRenderRequestsInOneTurnGiveOneRender)
{
    NEEDS_GL();
    WidgetRig rig;
    QCoreApplication::processEvents();
    const int before = rig.widget->renderWindow()->renderCount();
    for (int i = 0; i < 1000; ++i)
        rig.widget->requestRenderTargetUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.widget->renderWindow()->renderCount() - before, 1);
}

// Each viewport's scene in a colour of its own: a frame shows where every
// viewport lies in each layout, and a missing or misplaced one fails.
TEST(RenderWidget, FramesShowEveryViewportWhereItsLayoutPutsIt)
{
    NEEDS_GL();
    WidgetRig rig;
    renderwidgettest::colourViews(rig.widget.get());
    const QColor* colours = renderwidgettest::viewColours;
    struct Probe {
        int x, y, viewport;  // widget position and the viewport expected there
    };
    struct Layout {
        int mode, focus;
        const char* name;
        std::vector<Probe> probes;
    };
    const Layout layouts[] = {
        {3, 0, "grid", {{200, 150, 0}, {600, 150, 1}, {200, 450, 2}, {600, 450, 3}}},
        {4, 0, "large2d", {{260, 300, 0}, {660, 100, 1}, {660, 300, 2}, {660, 500, 3}}},
        {5, 0, "large3d", {{260, 300, 3}, {660, 100, 0}, {660, 300, 1}, {660, 500, 2}}},
        {0, 3, "maximised3d", {{100, 100, 3}, {700, 500, 3}, {400, 300, 3}}},
    };
    for (const Layout& l : layouts) {
        rig.widget->layoutAnimationControl()->setViewportLayout(l.mode, l.focus, krv::LayoutTransition{0, 0});
        const QImage frame = rig.widget->grabFrame(800, 600);
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
            frame.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/layout_" + l.name + ".png");
        for (const Probe& p : l.probes)
            EXPECT_TRUE(renderwidgettest::nearColour(frame.pixel(p.x, p.y), colours[p.viewport]))
                << l.name << " at " << p.x << "," << p.y << ": " << std::hex << frame.pixel(p.x, p.y);
    }
}


// A text drawn for the first time makes the context current again within the
// frame, which set GL's viewport to the whole window behind VTK's back: the
// props its renderer drew after it came out stretched over the window. A
// rectangle drawn after a new text lies where the viewport puts it, in a
// viewport away from the window's corner, in the frame that first drew the
// text and in the next.
TEST(RenderWidget, PropsDrawnAfterANewTextStayInTheirViewport)
{
    NEEDS_GL();
    WidgetRig rig;
    renderwidgettest::colourViews(rig.widget.get());
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    // The grid's upper right viewport: widget x 400..800, y 0..300.
    vtkRenderer* renderer = rig.vp(1)->view()->renderer();
    (void)rig.widget->grabFrame(800, 600);

    vtkNew<vtkTextMapper> textMapper;
    textMapper->SetInput("mm 10");
    textMapper->GetTextProperty()->SetFontSize(18);
    vtkNew<vtkActor2D> text;
    text->SetMapper(textMapper);
    text->SetPosition(300, 250);
    renderer->AddViewProp(text);
    // In the renderer's own pixels: x 40..160, y 30..120 from its lower left.
    // (Named corners: pointers into temporary arrays would dangle in the loop.)
    const double squareCorners[4][3] = {{40, 30, 0}, {160, 30, 0}, {160, 120, 0}, {40, 120, 0}};
    vtkNew<vtkPoints> points;
    for (const double* p : squareCorners)
        points->InsertNextPoint(p);
    vtkNew<vtkCellArray> cells;
    const vtkIdType corners[4] = {0, 1, 2, 3};
    cells->InsertNextCell(4, corners);
    vtkNew<vtkPolyData> square;
    square->SetPoints(points);
    square->SetPolys(cells);
    vtkNew<vtkPolyDataMapper2D> squareMapper;
    squareMapper->SetInputData(square);
    vtkNew<vtkActor2D> rectangle;
    rectangle->SetMapper(squareMapper);
    rectangle->GetProperty()->SetColor(1, 0, 1);
    renderer->AddViewProp(rectangle);

    const QColor magenta(255, 0, 255);
    const QColor& background = renderwidgettest::viewColours[1];
    for (const char* frameName : {"first", "second"}) {
        rig.widget->requestRenderTargetUpdate();
        const QImage frame = rig.widget->grabFrame(800, 600);
        // Widget rows run down from the top: the viewport's row y is 300 - y.
        struct Probe {
            int x, y;
            const QColor& colour;
        };
        const Probe probes[] = {
            {400 + 100, 300 - 75, magenta},     // inside the rectangle
            {400 + 45, 300 - 35, magenta},      // near its lower left corner
            {400 + 155, 300 - 115, magenta},    // near its upper right corner
            {400 + 200, 300 - 200, background}, // above it, where a stretched one lay
            {400 + 250, 300 - 60, background},  // right of it
            {400 + 20, 300 - 75, background},   // left of it
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(renderwidgettest::nearColour(frame.pixel(p.x, p.y), p.colour))
                << frameName << " frame at " << p.x << "," << p.y << ": " << std::hex << frame.pixel(p.x, p.y);
    }
    renderer->RemoveViewProp(text);
    renderer->RemoveViewProp(rectangle);
}

// What the native window's paint puts on screen: VTK's display buffer as
// the paint copies it, read from a buffer of our own (the window's back
// buffer holds an older frame after a swap).
QImage shownImage(krv::RenderWindow* window)
{
    window->MakeCurrent();
    const int* size = window->GetSize();
    vtkNew<vtkOpenGLFramebufferObject> target;
    target->SetContext(window);
    target->PopulateFramebuffer(size[0], size[1], true, 1, VTK_UNSIGNED_CHAR, false, 0, 0);
    vtkOpenGLState* state = window->GetState();
    state->PushFramebufferBindings();
    constexpr unsigned drawFramebuffer = 0x8CA9, colourBit = 0x4000, nearest = 0x2600;  // GL's
    target->Bind(drawFramebuffer);
    target->ActivateDrawBuffer(0);
    window->BlitDisplayFramebuffer(0, 0, 0, size[0], size[1], 0, 0, size[0], size[1], colourBit, nearest);
    state->PopFramebufferBindings();
    vtkSmartPointer<vtkPixelBufferObject> pixels =
        vtkSmartPointer<vtkPixelBufferObject>::Take(target->GetColorAttachmentAsTextureObject(0)->Download());
    QImage image(size[0], size[1], QImage::Format_RGBA8888);
    const auto* bytes = static_cast<const uchar*>(pixels->MapPackedBuffer());
    for (int y = 0; y < size[1]; ++y)
        std::memcpy(image.scanLine(y), bytes + std::size_t(y) * size[0] * 4, std::size_t(size[0]) * 4);
    pixels->UnmapPackedBuffer();
    return image.mirrored();
}

void drawRequestedFrame(WidgetRig& rig)
{
    renderwidgettest::drawRequestedFrame(rig.widget.get());
}

// A frame that keeps some views copies only the views it drew to the buffer
// the native window shows: what it shows after each change, one view or
// two, equals what it shows after a frame drawing every view afresh.
TEST(RenderWidget, TheShownFrameOfAPartlyDrawnFrameEqualsAFreshOne)
{
    NEEDS_GL();
    WidgetRig rig;
    int draws[4] = {0, 0, 0, 0};
    vtkNew<vtkCallbackCommand> counts[4];
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> ball;
    ball->SetMapper(mapper);
    for (int i = 0; i < 4; ++i) {
        vtkRenderer* r = rig.vp(i)->view()->renderer();
        r->GradientBackgroundOff();
        r->SetBackground(0.2 * i, 0.3, 0.9 - 0.2 * i);
        counts[i]->SetClientData(&draws[i]);
        counts[i]->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
        r->AddObserver(vtkCommand::StartEvent, counts[i]);
    }
    rig.vp(3)->view()->renderer()->AddActor(ball);
    rig.vp(3)->view()->renderer()->ResetCamera();
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    krv::RenderWindow* window = rig.widget->renderWindow();
    const auto frame = [&] {
        drawRequestedFrame(rig);
        return shownImage(window);
    };
    frame();
    frame();
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> drawn;
        bool keepsAView;  // the frame must keep one view at least
    };
    const std::vector<Step> steps = {
        {"the ball moved", [&] { ball->AddPosition(0.3, 0, 0); }, {3}, true},
        {"first view's background", [&] { rig.vp(0)->view()->renderer()->SetBackground(1, 1, 0); }, {0}, true},
        {"two views", [&] {
             rig.vp(0)->view()->renderer()->SetBackground(0, 1, 0);
             ball->AddPosition(0, 0.3, 0);
         }, {0, 3}, false},
        // Drawn after the 3D view and the first view, neither of which they
        // clear: two separate rectangles go to the display buffer, two stay.
        {"two separate views", [&] {
             rig.vp(1)->view()->renderer()->SetBackground(1, 0, 1);
             rig.vp(2)->view()->renderer()->SetBackground(0, 1, 1);
         }, {1, 2}, true},
    };
    for (const Step& step : steps) {
        const int before[4] = {draws[0], draws[1], draws[2], draws[3]};
        step.change();
        const QImage after = frame();
        // The changed views are drawn; a view beside them may be drawn for
        // their shared seam.
        int kept = 0;
        for (int i = 0; i < 4; ++i) {
            const bool changed = std::find(step.drawn.begin(), step.drawn.end(), i) != step.drawn.end();
            if (changed)
                EXPECT_GT(draws[i], before[i]) << step.what << ": view " << i;
            kept += draws[i] == before[i] ? 1 : 0;
        }
        if (step.keepsAView)
            EXPECT_GT(kept, 0) << step.what;
        window->forgetKeptRegions();
        const QImage fresh = frame();
        EXPECT_EQ(after.size(), fresh.size());
        EXPECT_TRUE(after == fresh) << step.what << ": shown as a fresh frame shows it";
    }
}

// Depth read back from the window (as picking reads it) after a frame that
// kept some views is the depth a fresh frame leaves: the display buffer
// gets only the drawn views' colours, so the read must not depend on it.
TEST(RenderWidget, DepthReadBackOfAPartlyDrawnFrameEqualsAFreshOne)
{
    NEEDS_GL();
    WidgetRig rig;
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> ball;
    ball->SetMapper(mapper);
    vtkRenderer* scene = rig.vp(3)->view()->renderer();
    scene->AddActor(ball);
    scene->ResetCamera();
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    krv::RenderWindow* window = rig.widget->renderWindow();
    const auto frame = [&] { drawRequestedFrame(rig); };
    // Depths down a column through the 3D view's ball and across the first view.
    const auto depths = [&] {
        std::vector<float> z;
        for (int i : {3, 0}) {
            vtkRenderer* r = rig.vp(i)->view()->renderer();
            const int* origin = r->GetOrigin();
            const int* size = r->GetSize();
            for (int k = 1; k < 8; ++k)
                z.push_back(window->GetZbufferDataAtPoint(origin[0] + size[0] / 2, origin[1] + size[1] * k / 8));
        }
        return z;
    };
    frame();
    frame();
    ASSERT_LT(depths()[3], 1.0f) << "the ball is not under the 3D view's centre";
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the ball came nearer", [&] { ball->AddPosition(0, 0.1, 0.3); }},
        {"the first view's background, the 3D view kept", [&] {
             rig.vp(0)->view()->renderer()->SetBackground(1, 1, 0);
         }},
        {"the ball went back", [&] { ball->AddPosition(0, -0.2, -0.5); }},
    };
    for (const Step& step : steps) {
        step.change();
        frame();
        const std::vector<float> after = depths();
        window->forgetKeptRegions();
        frame();
        EXPECT_EQ(after, depths()) << step.what;
    }
}

// The window system hands input to the native GL window, not to the widget:
// each kind still goes through the interaction filter once, mouse input to
// the interactor of the viewport under the pointer, keys to every one.
TEST(RenderWidget, InputOfTheNativeWindowReachesTheViewportUnderIt)
{
    NEEDS_GL();
    WidgetRig rig;
    QWindow* window = rig.widget->frameWindow();
    ASSERT_TRUE(window);
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    QCoreApplication::processEvents();
    const QPoint inFirst(200, 150);
    ASSERT_TRUE(rig.vp(0)->geometry().contains(inFirst));
    // As the window system hands them over: to the window, in its coordinates.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, window->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    };
    struct Case {
        const char* name;
        std::function<void()> send;
        unsigned long vtkEvent;
        bool everyViewport = false;
    };
    const Case cases[] = {
        {"press", [&] { mouse(QEvent::MouseButtonPress, inFirst, Qt::LeftButton, Qt::LeftButton); },
         vtkCommand::LeftButtonPressEvent},
        {"move", [&] { mouse(QEvent::MouseMove, inFirst + QPoint(3, 2), Qt::NoButton, Qt::LeftButton); },
         vtkCommand::MouseMoveEvent},
        {"release", [&] { mouse(QEvent::MouseButtonRelease, inFirst, Qt::LeftButton, Qt::NoButton); },
         vtkCommand::LeftButtonReleaseEvent},
        {"key",
         [&] {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, "j");
             QCoreApplication::sendEvent(window, &e);
         },
         vtkCommand::KeyPressEvent, true},
    };
    for (const Case& c : cases) {
        int before[4];
        for (int i = 0; i < 4; ++i)
            before[i] = rig.log.count(i, c.vtkEvent);
        c.send();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rig.log.count(i, c.vtkEvent) - before[i], i == 0 || c.everyViewport ? 1 : 0)
                << c.name << " in viewport " << i;
    }
}

// The native window shows the cursor the widget would show: its own, or one
// set on an ancestor, also after the widget moves to another parent.
TEST(RenderWidget, TheNativeWindowShowsTheWidgetsCursor)
{
    NEEDS_GL();
    QWidget outer;
    auto* area = new krv::RenderWidget(&outer);
    outer.resize(300, 200);
    area->resize(300, 200);
    outer.show();
    (void)QTest::qWaitForWindowExposed(&outer);
    QWindow* window = area->frameWindow();
    ASSERT_TRUE(window);
    outer.setCursor(Qt::WaitCursor);
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor) << "set on the parent";
    area->setCursor(Qt::CrossCursor);
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor) << "set on the widget";
    area->unsetCursor();
    EXPECT_EQ(window->cursor().shape(), Qt::WaitCursor) << "the parent's again";
    QWidget other;
    other.resize(300, 200);
    area->setParent(&other);
    area->show();
    other.show();
    (void)QTest::qWaitForWindowExposed(&other);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor) << "the new parent has none";
    other.setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor) << "the new parent's";
    outer.setCursor(Qt::BusyCursor);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor) << "the old parent no longer counts";
}

// A translucent volume between the camera and an opaque red plane: the
// frame shows the volume over the plane, and the plane alone where the
// volume lies behind it. A depth buffer read back as zeros hides the volume
// everywhere; one left unread draws it over the plane in both.
TEST(RenderWidget, AVolumeMixesWithTheSceneByDepth)
{
    NEEDS_GL();
    WidgetRig rig;
    rig.widget->layoutAnimationControl()->setViewportLayout(0, 3, krv::LayoutTransition{0, 0});
    QCoreApplication::processEvents();
    vtkRenderer* renderer = rig.vp(3)->view()->renderer();
    renderer->GradientBackgroundOff();
    renderer->SetBackground(0, 0, 0);

    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(-10, -10, 0);
    plane->SetPoint1(10, -10, 0);
    plane->SetPoint2(-10, 10, 0);
    vtkNew<vtkPolyDataMapper> planeMapper;
    planeMapper->SetInputConnection(plane->GetOutputPort());
    vtkNew<vtkActor> planeActor;
    planeActor->SetMapper(planeMapper);
    planeActor->GetProperty()->SetColor(1, 0, 0);
    planeActor->GetProperty()->LightingOff();
    renderer->AddActor(planeActor);

    vtkNew<vtkImageData> block;
    block->SetDimensions(16, 16, 16);
    block->SetOrigin(-7.5, -7.5, 1);
    block->SetSpacing(1, 1, 0.5);
    block->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    std::fill_n(static_cast<unsigned char*>(block->GetScalarPointer()), 16 * 16 * 16, 200);
    vtkNew<vtkOpenGLGPUVolumeRayCastMapper> volumeMapper;
    volumeMapper->SetInputData(block);
    vtkNew<vtkColorTransferFunction> colours;
    colours->AddRGBPoint(0, 0, 0, 0);
    colours->AddRGBPoint(255, 1, 1, 1);
    vtkNew<vtkPiecewiseFunction> opacity;
    opacity->AddPoint(0, 0);
    opacity->AddPoint(255, 0.5);
    vtkNew<vtkVolume> volume;
    volume->SetMapper(volumeMapper);
    volume->GetProperty()->SetColor(colours);
    volume->GetProperty()->SetScalarOpacity(opacity);
    volume->GetProperty()->ShadeOff();
    renderer->AddVolume(volume);

    vtkCamera* camera = renderer->GetActiveCamera();
    struct Case {
        const char* name;
        double cameraZ;
        bool volumeShows;
    };
    const Case cases[] = {{"volume in front", 60, true}, {"volume behind", -60, false}};
    for (const Case& c : cases) {
        camera->SetFocalPoint(0, 0, 0);
        camera->SetPosition(0, 0, c.cameraZ);
        camera->SetViewUp(0, 1, 0);
        renderer->ResetCameraClippingRange();
        const QImage frame = rig.widget->grabFrame(800, 600);
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR"))
            frame.save(QString::fromLocal8Bit(qgetenv("QV_SCREENSHOT_DIR")) + "/volume_and_plane_" +
                       (c.volumeShows ? "front" : "behind") + ".png");
        const QRgb centre = frame.pixel(400, 300);
        EXPECT_GT(qRed(centre), 150) << c.name << ": the plane shows at all " << std::hex << centre;
        if (c.volumeShows)
            EXPECT_GT(qGreen(centre), 60) << c.name << ": the volume whitens the plane " << std::hex << centre;
        else
            EXPECT_LT(qGreen(centre), 30) << c.name << ": the plane is in front " << std::hex << centre;
    }
    renderer->RemoveVolume(volume);
    renderer->RemoveActor(planeActor);
}

}  // namespace

namespace {

// A render widget still hidden in a shown top-level window, its four
// viewports coloured and a ball in the 3D view.
struct HiddenWidgetRig {
    QApplication* application = renderwidgettest::app();
    std::unique_ptr<QWidget> top = std::make_unique<QWidget>();
    krv::RenderWidget* widget = new krv::RenderWidget(top.get());
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkActor> ball;

    HiddenWidgetRig()
    {
        auto* layout = new QVBoxLayout(top.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        widget->hide();
        for (int i = 0; i < 4; ++i)
            widget->setViewport(i, new krv::KRVViewport(i));
        renderwidgettest::colourViews(widget);
        mapper->SetInputConnection(sphere->GetOutputPort());
        ball->SetMapper(mapper);
        widget->viewport(3)->view()->renderer()->AddActor(ball);
        widget->viewport(3)->view()->renderer()->ResetCamera();
        top->resize(800, 600);
        top->show();
        (void)QTest::qWaitForWindowExposed(top.get());
    }
};

}  // namespace

// The GL warmed unseen in a hidden widget: a context then exists, nothing
// is shown, its frame buffers have the size it is warmed at, and the first
// frame once the widget shows equals the first frame of a widget never
// warmed. A shown or warmed widget is not warmed, nor at an empty size.
TEST(RenderWidget, AWarmUpWhileHiddenLeavesTheFirstShownFrameAsItIs)
{
    NEEDS_GL();
    QImage first[2];
    for (bool warm : {false, true}) {
        SCOPED_TRACE(warm ? "warmed" : "not warmed");
        HiddenWidgetRig rig;
        if (warm) {
            EXPECT_FALSE(rig.widget->glContext());
            EXPECT_FALSE(rig.widget->warmUpGL(QSize())) << "an empty size";
            // The widget fills the top-level once shown.
            ASSERT_TRUE(rig.widget->warmUpGL(rig.top->size()));
            EXPECT_TRUE(rig.widget->glContext());
            EXPECT_FALSE(rig.widget->frameWindow()->isExposed());
            const double dpr = rig.widget->devicePixelRatioF();
            int warmed[2] = {0, 0};
            rig.widget->renderWindow()->GetRenderFramebuffer()->GetLastSize(warmed);
            EXPECT_EQ(QSize(warmed[0], warmed[1]), rig.top->size() * dpr) << "the frame buffers' size";
            EXPECT_FALSE(rig.widget->warmUpGL(rig.top->size())) << "warmed once only";
            // Changed after the warm-up: the first frame must show it.
            rig.ball->AddPosition(0.4, 0, 0);
        } else {
            rig.ball->AddPosition(0.4, 0, 0);
        }
        rig.widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.widget->frameWindow()));
        EXPECT_FALSE(rig.widget->warmUpGL(rig.top->size())) << "shown";
        renderwidgettest::drawRequestedFrame(rig.widget);
        first[warm] = shownImage(rig.widget->renderWindow());
        ASSERT_FALSE(first[warm].isNull());
        EXPECT_TRUE(renderwidgettest::nearColour(first[warm].pixel(100, 100),
                                                 renderwidgettest::viewColours[0]));
    }
    EXPECT_EQ(first[0].size(), first[1].size());
    EXPECT_TRUE(first[0] == first[1]) << "the warm-up changed the first frame";
}
