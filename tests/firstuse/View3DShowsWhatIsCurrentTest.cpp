// The 3D view on the screen shows what is current without being clicked or
// turned: the volume right after it opens, a tool's preview while it is
// made and after it is applied, and the slice planes with their slices.
// Each time the screen is read as the window last drew it and compared with
// a frame rendered afresh. With the components tool and then the drawing
// tool active on a bone mask, the 3D view shows the mask, not an empty view.
#include "FirstUseFrames.h"

#include "ShownBlocks.h"
#include "views/VolumeRendering.h"

#include "tools/bases/ToolHistogram.h"
#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/components/ui/ConnectedComponentsRegistration.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"

#include <QCheckBox>

#include <gtest/gtest.h>

using namespace firstuse;

namespace {

struct Shown3D : Road {
    krv::View3D* view() { return window->getView3D(); }
    QImage shown() { return shownFrame(*window, view()->renderer()); }
    QImage fresh() { return mainwindowtest::rendererFrame(window->viewContainer(), view()->renderer()); }
    // The screen once it has stopped changing, read without forcing a
    // render: the volume chain idle and the screen the same for one and a
    // half seconds (the chain starts on a timer, and a loaded machine draws
    // its last result late). A view that never redraws stays on its old
    // frame and fails the comparison with a frame rendered now.
    QImage settledScreen()
    {
        settle();
        QImage last = shown();
        int quiet = 0;
        for (int i = 0; i < 40 && quiet < 3; ++i) {
            QTest::qWait(500);
            const bool computing = view()->volumeRendering()->isComputing();
            QImage next = shown();
            quiet = !computing && differingShare(last, next) == 0 ? quiet + 1 : 0;
            last = next;
        }
        return last;
    }
    void expectCurrent(const char* what)
    {
        const QImage before = settledScreen();
        const QImage now = fresh();
        keep(before, (std::string("firstuse-3d-") + what).c_str());
        keep(now, (std::string("firstuse-3d-") + what + "-fresh").c_str());
        keep(screenOf(*window), (std::string("firstuse-3d-") + what + "-window").c_str());
        EXPECT_LT(differingShare(before, now), 0.01) << what << ": the screen shows an old frame";
    }
};

}  // namespace

TEST(View3DShowsWhatIsCurrent, AfterOpeningDuringPreviewsAndWithItsPlanes)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Shown3D r;
    const QString volume = writeVolume(r.dir);
    ASSERT_TRUE(r.open(volume, MainWindow::OpenProject | MainWindow::OpenImage));
    // A flat background: the stored gradient's rows are blended differently
    // from one frame to the next, which the comparison would count.
    r.window->setViewportBackground3D(krv::Background3D::Black);
    r.expectCurrent("opened");
    EXPECT_GT(nonBackgroundShare(r.shown()), 0.05) << "the volume is not drawn";
    // The soft tissue window, then the View menu's planes, outline and box:
    // the planes show the tissue's grey.
    r.window->windowLevelMenu()->setProfile(0);
    QAction* soft = nullptr;
    for (QAction* a : r.window->windowLevelMenu()->actions())
        if (a->text() == QLatin1String("Soft Tissue") && a->isVisible())
            soft = a;
    ASSERT_TRUE(soft);
    soft->trigger();
    view3dtest::showViewHelpers(*r.window);
    r.expectCurrent("planes");
    EXPECT_GT(greyShare(r.shown()), 0.05) << "the planes show no slice";
    // The threshold's preview: its upper range button sets the range.
    ToolWidget* panel = r.startTool(29);
    ASSERT_TRUE(panel);
    QToolButton* upper = nullptr;
    for (QToolButton* b : panel->findChildren<QToolButton*>())
        if (b->property("Name").toString() == QLatin1String("upperOtsuThresholdButton"))
            upper = b;
    click(upper);
    ASSERT_TRUE(r.idle());
    r.expectCurrent("threshold-preview");
    r.apply(panel, true);
    r.expectCurrent("threshold-applied");

    // Interactive region growing from a Shift click on the first blob.
    panel = r.startTool(31);
    auto* grow = r.activeTool<InteractiveRegionGrowingTool>();
    auto* growPanel = dynamic_cast<InteractiveRegionGrowingParameterWidget*>(panel);
    ASSERT_TRUE(grow && growPanel);
    if (!growPanel->startOnSeedBox()->isChecked())
        click(growPanel->startOnSeedBox());
    if (growPanel->animatedBox()->isChecked())
        click(growPanel->animatedBox());
    growPanel->histogram()->setValue(boneLower, boneUpper);
    QSignalSpy finished(grow->getController(), &InteractiveRegionGrowingController::finishedComputation);
    QTest::mouseClick(r.window->viewContainer()->renderWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      r.axialWidgetPoint(seed[0], seed[1], slice));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return finished.count() > 0; }, 240000));
    r.expectCurrent("grown");
    r.apply(panel, true);
    r.expectCurrent("grown-applied");

    // Drawing on the axial slice, a Ctrl+Shift outline around the seed
    // that takes the square off the mask: while the outline is drawn and
    // after it.
    panel = r.startTool(27);
    ASSERT_TRUE(panel);
    QWidget* widget = r.window->viewContainer()->renderWidget();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(at), button, held,
                          Qt::ShiftModifier | Qt::ControlModifier);
        QApplication::sendEvent(widget, &event);
        QTest::qWait(10);
    };
    constexpr int h = 10;
    const int x0 = seed[0] - h, x1 = seed[0] + h, y0 = seed[1] - h, y1 = seed[1] + h;
    send(QEvent::MouseButtonPress, r.axialWidgetPoint(x0, y0, slice), Qt::LeftButton, Qt::LeftButton);
    for (const auto& p : std::vector<std::array<int, 2>>{{x1, y0}, {x1, y1}, {x0, y1}})
        send(QEvent::MouseMove, r.axialWidgetPoint(p[0], p[1], slice), Qt::NoButton, Qt::LeftButton);
    r.expectCurrent("drawing");
    send(QEvent::MouseMove, r.axialWidgetPoint(x0, y0, slice), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, r.axialWidgetPoint(x0, y0, slice), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(r.idle());
    r.expectCurrent("drawn");
}

// The scene's single bright voxels lie on a lattice with the short step
// (2, 2, 1): the threshold takes them, so the mask's 3D picture shows them
// as diagonal rows of dots beside the blobs, which is the data.
TEST(View3DShowsWhatIsCurrent, WithTheComponentsAndDrawingToolsActive)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Shown3D r;
    ToolRegistry::instance().registerTools({&registerConnectedComponentsTool});
    ASSERT_TRUE(r.open(writeVolume(r.dir), MainWindow::OpenProject | MainWindow::OpenImage));
    r.window->setViewportBackground3D(krv::Background3D::Black);
    r.thresholdMask(boneLower, boneUpper);
    r.settle();
    const double opened = nonBackgroundShare(r.shown());

    ToolWidget* panel = r.startTool(34);
    auto* components = r.activeTool<ConnectedComponentsAnalysisTool>();
    ASSERT_TRUE(panel && components);
    QSignalSpy computed(components, &ConnectedComponentsAnalysisTool::resultComputed);
    ASSERT_TRUE(computed.count() > 0 || computed.wait(120000)) << "the components are found";
    ASSERT_TRUE(r.idle());
    r.expectCurrent("components");
    EXPECT_GT(nonBackgroundShare(r.shown()), 0.5 * opened) << "the components' preview is drawn";

    panel = r.startTool(27);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(r.idle());
    r.expectCurrent("draw");
    EXPECT_GT(nonBackgroundShare(r.shown()), 0.5 * opened) << "the mask is drawn while drawing";
}
