// The listener that hands scene events to a tool view, and the tool icon's
// placement.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QObject>
#include <QVTKInteractor.h>
#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "View2DHost.h"
#include "support/RenderedFrame.h"
#include "support/DisplayRequirement.h"
#include "views/ToolDisplay.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

using vorl::test::HeldDataset;

namespace {

// A tool view stand-in: accepts button presses when asked to, counts all.
class FakeToolView : public QObject {
public:
    bool acceptPresses = false;
    int presses = 0;
    int events = 0;
    bool event(QEvent* e) override
    {
        ++events;
        if (e->type() == QEvent::MouseButtonPress) {
            ++presses;
            e->setAccepted(acceptPresses);
            return true;
        }
        e->ignore();
        return false;
    }
};

}  // namespace

TEST(VtkQtEventListener, AcceptedPressesNeverReachTheStyle)
{
    viewstest::View2DHost host;
    HeldDataset data(vorl::test::volume<short>(20, 20, 20));
    host.show(data.get());
    FakeToolView tool;
    krv::ToolViewListener binding(&tool);
    binding.attachToView(host.view);
    EXPECT_TRUE(binding.isAttached());
    EXPECT_TRUE(binding.isAttachedTo2D());
    EXPECT_FLOAT_EQ(binding.listener()->GetPriority(), 0.7f);

    // Accepted: the 2D style does not start slicing, so the drag moves nothing.
    const int start = host.view->currentSlice();
    tool.acceptPresses = true;
    host.mouse(vtkCommand::LeftButtonPressEvent, 50, 50);
    host.mouse(vtkCommand::MouseMoveEvent, 50, 90);
    host.mouse(vtkCommand::LeftButtonReleaseEvent, 50, 90);
    EXPECT_EQ(tool.presses, 1);
    EXPECT_EQ(tool.events, 3);
    EXPECT_EQ(host.view->currentSlice(), start);

    // Ignored: the style slices as usual.
    tool.acceptPresses = false;
    host.mouse(vtkCommand::LeftButtonPressEvent, 50, 50);
    host.mouse(vtkCommand::MouseMoveEvent, 50, 62);
    host.mouse(vtkCommand::LeftButtonReleaseEvent, 50, 62);
    EXPECT_EQ(tool.presses, 2);
    EXPECT_EQ(host.view->currentSlice(), start + 3);

    // Enabling twice registers once; disabling twice is harmless.
    binding.listener()->SetEnabled(1);
    host.mouse(vtkCommand::LeftButtonPressEvent, 50, 50);
    EXPECT_EQ(tool.presses, 3);
    binding.detach();
    binding.detach();
    host.mouse(vtkCommand::LeftButtonReleaseEvent, 50, 50);
    host.mouse(vtkCommand::LeftButtonPressEvent, 50, 50);
    EXPECT_EQ(tool.presses, 3);
    EXPECT_FALSE(binding.isAttached());
    host.mouse(vtkCommand::LeftButtonReleaseEvent, 50, 50);
}

TEST(VtkQtEventListener, NeedsAnInteractorAndARenderer)
{
    viewstest::app();
    auto listener = vtkSmartPointer<vtkQtEventListener>::New();
    listener->GlobalWarningDisplayOff();
    vtkObject::GlobalWarningDisplayOff();
    listener->SetEnabled(1);
    EXPECT_FALSE(listener->GetEnabled());
    // An interactor with no renderer under its last event position.
    auto interactor = vtkSmartPointer<QVTKInteractor>::Take(QVTKInteractor::New());
    vtkNew<vtkRenderWindow> window;
    interactor->SetRenderWindow(window);
    listener->SetInteractor(interactor);
    listener->SetEnabled(1);
    EXPECT_FALSE(listener->GetEnabled());
    vtkObject::GlobalWarningDisplayOn();
}

TEST(ToolDisplay, IconSevenPixelsInFromTheTopLeft)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    window->SetOffScreenRendering(1);
    window->SetMultiSamples(0);
    window->SetSize(120, 100);
    window->AddRenderer(renderer);
    auto tool = vtkSmartPointer<krv::ToolDisplay>::New();
    renderer->AddViewProp(tool);
    // An empty display draws nothing.
    tool->setIcon(nullptr);
    vorl::test::RenderedFrame f = vorl::test::renderAndCapture(window);
    EXPECT_EQ(f.r(10, 90), 0);
    for (int x0 : {0, 3}) {
        auto icon = vtkSmartPointer<vtkImageData>::New();
        icon->SetExtent(x0, x0 + 9, 0, 5, 0, 0);
        icon->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
        auto* p = static_cast<unsigned char*>(icon->GetScalarPointer());
        for (int i = 0; i < 10 * 6; ++i, p += 3) {
            p[0] = 40;
            p[1] = 220;
            p[2] = 90;
        }
        tool->setIcon(icon);
        f = vorl::test::renderAndCapture(window);
        // First column 7 pixels in, the top about 7 below the top edge
        // (y up, row 99 on top; the 6 rows sit at 88 .. 93).
        EXPECT_EQ(f.g(7, 99 - 7), 220) << x0;
        EXPECT_EQ(f.r(7, 99 - 7), 40) << x0;
        EXPECT_EQ(f.g(6, 99 - 7), 0) << x0;
        EXPECT_EQ(f.g(16, 99 - 11), 220) << x0;
        EXPECT_EQ(f.g(17, 99 - 7), 0) << x0;
        EXPECT_EQ(f.g(7, 99 - 12), 0) << x0;
        EXPECT_EQ(f.g(7, 99 - 5), 0) << x0;
    }
    tool->ReleaseGraphicsResources(window);
}
