/*
 * Checks how a render widget's transition control moves viewports to a target state, both over
 * real time and tick by tick. A rig builds a shown widget with four viewports; the tests start
 * transitions through its control, then read the viewport state back and count signals with spies.
 * Targets for the 3D camera are captured before it is turned away, so each such transition leads
 * back to the starting pose.
 */
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"
#include "support/EventLoopWait.h"
#include "support/HeldDataset.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <memory>

#include "RenderWidgetTestApp.h"

namespace {

struct TransitionRig {
    // Must stay the first member: members initialise in declaration order, and a widget can't be
    // constructed before the QApplication exists.
    QApplication* application = renderwidgettest::app();
    std::unique_ptr<krv::RenderWidget> widget = std::make_unique<krv::RenderWidget>();
    krv::ViewportStateTransitionControl* control = nullptr;

    TransitionRig()
    {
        widget->resize(600, 400);
        widget->show();
        (void)QTest::qWaitForWindowExposed(widget.get());
        for (int i = 0; i < 4; ++i)
            widget->setViewport(i, new krv::KRVViewport(i));
        control = widget->viewportStateTransitionControl();
    }
    vtkCamera* camera3D() const { return widget->viewport(3)->view3D()->renderer()->GetActiveCamera(); }
};

// Compares per axis, so a position off by 1e-6 on one axis already fails.
bool near(const krv::ViewportState::Vec3& a, const krv::ViewportState::Vec3& b)
{
    return std::abs(a[0] - b[0]) < 1e-9 && std::abs(a[1] - b[1]) < 1e-9 && std::abs(a[2] - b[2]) < 1e-9;
}

TEST(ViewportStateTransition, TimedTransitionEndsExactlyOnTheTarget)
{
    renderwidgettest::app();
    // Checked before the rig is built, since its constructor shows a window.
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the viewports need an X display");
    TransitionRig rig;
    ASSERT_NE(rig.control, nullptr);
    const krv::ViewportState target = rig.widget->viewport(3)->viewportState();
    rig.camera3D()->Azimuth(70);
    rig.camera3D()->Elevation(20);
    rig.camera3D()->OrthogonalizeViewUp();
    QSignalSpy finished(rig.control, &krv::ViewportStateTransitionControl::viewStateAnimationFinished);
    rig.control->animateTo(3, target, {0, 400});
    // Replaced half-way: the new one starts where the first got to.
    QTest::qWait(120);
    const krv::ViewportState halfWay = rig.widget->viewport(3)->viewportState();
    EXPECT_FALSE(near(halfWay.camPos, target.camPos));
    rig.control->animateTo(3, target, {0, 150});
    // The wait ends at the first finished signal. Had the replaced transition reported one too,
    // the wait could end early, with the camera still short of the target.
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::seconds(3), [&] { return finished.count(); }, 1));
    EXPECT_TRUE(near(rig.widget->viewport(3)->viewportState().camPos, target.camPos));
}

TEST(ViewportStateTransition, SteppedTransitionAppliesOneBlendPerTick)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the viewports need an X display");
    TransitionRig rig;
    const krv::ViewportState target = rig.widget->viewport(3)->viewportState();
    rig.camera3D()->Azimuth(40);
    QSignalSpy frames(rig.control, &krv::ViewportStateTransitionControl::viewStateFrameReady);
    QSignalSpy finished(rig.control, &krv::ViewportStateTransitionControl::viewStateAnimationFinished);
    rig.control->animateTo(3, target, {1, 10});
    auto* anim = rig.control->animation(3);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(frames.count(), 1);  // starting is the first tick
    // Time is set by hand without running the event loop, which keeps the count exact: one frame
    // from starting plus nine from ticks 2 to 10 makes ten.
    for (int tick = 2; tick <= 10; ++tick)
        anim->setCurrentTime(tick);
    // Ten blends, the tenth the exact target: a video recorded from the
    // ticks holds no state twice.
    EXPECT_EQ(frames.count(), 10);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(near(rig.widget->viewport(3)->viewportState().camPos, target.camPos));
}

TEST(ViewportStateTransition, SliceJumpEndsOnTheSliceAndCameraResetLeavesSliceViews)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the viewports need an X display");
    TransitionRig rig;
    vorl::test::HeldDataset data(vorl::test::volume<std::int16_t>(24, 20, 16));
    krv::KRVViewport* axial = rig.widget->viewport(0);
    // Slices are the shared crosshair's.
    krv::ViewPlaneControl planes({}, {rig.widget->viewport(0), rig.widget->viewport(1), rig.widget->viewport(2),
                                      rig.widget->viewport(3)});
    axial->setInput(data.get(), true);
    planes.setDataset(data.get());
    rig.control->captureInitialStates(false);
    rig.control->resetCameras(true, false);
    EXPECT_EQ(rig.control->animation(0), nullptr);  // slice views untouched
    EXPECT_NE(rig.control->animation(3), nullptr);
    // Going to 12 and then back to 3 covers both directions; the animation is fetched again after
    // each start.
    for (int target : {12, 3}) {
        rig.control->animateToSlice(target, 0);
        auto* anim = rig.control->animation(0);
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::seconds(3), [&] { return anim->state(); }, QAbstractAnimation::Stopped));
        EXPECT_EQ(axial->viewportState().slice, target);
    }
    // The camera reset may still be animating viewport 3, so it is stopped before teardown.
    rig.control->stopAnimations();
    // Locals are destroyed in reverse order, so the dataset goes before the rig's viewports. The
    // input is cleared while both still exist.
    axial->setInput(nullptr, false);
}

}  // namespace
