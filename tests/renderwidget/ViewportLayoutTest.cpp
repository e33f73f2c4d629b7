/*
 * Checks how four viewports are placed in a widget: the final rectangles of the layout modes, the
 * key rectangles of a change between two modes, and the control that applies them at once, over
 * time or by counted frames. Rig ties four fake viewports to a ViewportLayoutAnimationControl,
 * which fetches them through a callback. Tests set a mode and focus, then read geometry, mode,
 * state or signal counts. An animated change has to be waited for, stepped, finished or cut short
 * by a resize before its target holds.
 */
#include "renderwidget/ViewportLayout.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "viewport/Viewport.h"
#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "RenderWidgetTestApp.h"

#include <memory>

namespace {

using krv::layout::keyValues;

// Both corners are inclusive, as in QRect: r(1, 1, 399, 299) is 399 wide and 299 high.
QRect r(int l, int t, int rt, int b)
{
    return QRect(QPoint(l, t), QPoint(rt, b));
}

// A viewport with nothing to draw: only its geometry matters here.
class FakeViewport : public krv::Viewport {
public:
    vtkRenderWindowInteractor* interactor() override { return nullptr; }
    bool handleVtkEvent(vtkObject*, unsigned long, void*) override { return false; }
    bool pickWorldPosition(const double*, double*) override { return false; }
    bool pickPropPosition(const double*, double*) override { return false; }
    vtkProp* pickedProp() override { return nullptr; }
    void updateCamera3d() override {}
};

// The control is declared last and so destroyed first, while the widget and the viewports its
// callback points to still exist.
struct Rig {
    QApplication* application = renderwidgettest::app();
    QWidget widget;
    FakeViewport viewports[4];
    // The callback reads this on each call, so a test can lower it after construction; the entries
    // beyond it then stay null.
    int present = 4;
    std::unique_ptr<krv::ViewportLayoutAnimationControl> control;

    Rig()
    {
        widget.resize(800, 600);
        control = std::make_unique<krv::ViewportLayoutAnimationControl>(
            [this] {
                krv::ViewportArray a{};
                for (int i = 0; i < present; ++i)
                    a[std::size_t(i)] = &viewports[i];
                return a;
            },
            &widget);
        // The control was handed the widget at construction; clearing the parent leaves the
        // unique_ptr as its only owner.
        control->setParent(nullptr);
        widget.show();  // resize events reach the control only from a shown widget
        control->updateLayout({0, 0});
    }
    std::array<QRect, 4> rects() const
    {
        return {viewports[0].geometry(), viewports[1].geometry(), viewports[2].geometry(), viewports[3].geometry()};
    }
    void waitForTarget()
    {
        // Being stopped is not enough, the target must be reached too. On a timeout ASSERT_TRUE
        // leaves only this function, so the calling test goes on to its own checks.
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(5), [&] {
            return control->state() == QAbstractAnimation::Stopped && control->atTarget();
        }));
    }
};

// A default QRect has zero width and height, so isValid() is false for it.
constexpr QRect invalid;

TEST(ViewportLayout, RectanglesOfEveryLayoutIn800By600)
{
    struct Case {
        int mode, focus;
        std::array<QRect, 4> expected;  // an invalid QRect: the viewport is hidden
    };
    // One pixel stays free at the edges and between neighbours. In mode 3 the columns run 1 to 399
    // and 401 to 798, leaving 0, 400 and 799; in mode 4 the large view ends at 533 and the three
    // small ones start at 535.
    const Case cases[] = {
        {3, 0, {r(1, 1, 399, 299), r(401, 1, 798, 299), r(1, 301, 399, 598), r(401, 301, 798, 598)}},
        {4, 0, {r(1, 1, 533, 598), r(535, 1, 798, 199), r(535, 201, 798, 399), r(535, 401, 798, 598)}},
        {5, 0, {r(535, 1, 798, 199), r(535, 201, 798, 399), r(535, 401, 798, 598), r(1, 1, 533, 598)}},
        {1, 0, {r(1, 1, 399, 598), invalid, invalid, r(401, 1, 798, 598)}},
        {2, 0, {r(1, 1, 798, 299), invalid, invalid, r(1, 301, 798, 598)}},
        {0, 2, {invalid, invalid, r(1, 1, 798, 598), invalid}},
        {0, 3, {invalid, invalid, invalid, r(1, 1, 798, 598)}},
        {0, 1, {invalid, r(1, 1, 798, 598), invalid, invalid}},
    };
    for (const Case& c : cases) {
        // A new rig for each case keeps the result independent of the layout tested before it.
        Rig rig;
        ASSERT_TRUE(rig.control->setViewportLayout(c.mode, c.focus, krv::LayoutTransition{0, 0}));
        for (int i = 0; i < 4; ++i) {
            const QRect got = rig.viewports[i].geometry();
            if (c.expected[std::size_t(i)].isValid())
                EXPECT_EQ(got, c.expected[std::size_t(i)]) << "layout " << c.mode << " viewport " << i;
            else
                EXPECT_FALSE(got.isValid()) << "layout " << c.mode << "/" << c.focus << " viewport " << i;
        }
    }
}

TEST(ViewportLayout, KeyValuesPassThroughOneMaximisedPicture)
{
    const QSize area(800, 600);
    // 2 x 2 grid to 3D large: half-way viewport 3 fills the widget in both
    // families, so the change of family does not show.
    for (int i = 0; i < 4; ++i) {
        // The four keys are the start, the pair at 0.4999 and 0.5, and the end. The pair lies so
        // close together that a switch of family between them takes practically no time.
        const auto keys = keyValues(i, area, 3, 0, 5, 3, QRect());
        ASSERT_EQ(keys.size(), 4);
        EXPECT_EQ(keys[1].first, 0.4999);
        EXPECT_EQ(keys[2].first, 0.5);
        const QRect before = keys[1].second.toRect(), after = keys[2].second.toRect();
        EXPECT_EQ(before.isValid(), after.isValid()) << i;
        if (i == 3) {
            EXPECT_EQ(before, r(1, 1, 798, 598));
            EXPECT_EQ(after, r(1, 1, 798, 598));
        }
        EXPECT_EQ(keys.last().second.toRect(), krv::layout::targetRect(i, area, 3, 5, 3));
    }
    // Pairs without an intermediate have two keys; 1 <-> 4 one more near an end.
    EXPECT_EQ(keyValues(0, area, 3, 0, 1, 0, QRect()).size(), 2);
    // The extra key sits just after the start from 1 to 4 and just before the end from 4 to 1, so
    // the two directions mirror each other.
    EXPECT_EQ(keyValues(0, area, 1, 0, 4, 0, QRect()).at(1).first, 0.0001);
    EXPECT_EQ(keyValues(0, area, 4, 0, 1, 0, QRect()).at(1).first, 0.9999);
    // From a split to a grid no family fits: the start is where the viewport is.
    EXPECT_EQ(keyValues(2, area, 4, 0, 3, 0, r(5, 6, 7, 8)).first().second.toRect(), r(5, 6, 7, 8));
}

TEST(ViewportLayoutControl, RefusesUnknownCodesAndIgnoresTheSameTarget)
{
    Rig rig;
    QSignalSpy changed(rig.control.get(), &krv::ViewportLayoutAnimationControl::viewSplittingChanged);
    // Each pair is one step outside what is accepted, modes 0 to 5 and focus -1 to 3, and both
    // overloads must refuse it.
    for (auto [mode, focus] : {std::pair{-1, 0}, {6, 0}, {0, -2}, {0, 4}}) {
        EXPECT_FALSE(rig.control->setViewportLayout(mode, focus, krv::LayoutTransition{0, 0})) << mode << "/" << focus;
        EXPECT_FALSE(rig.control->setViewportLayout(mode, focus, QSet<int>{})) << mode << "/" << focus;
    }
    // Mode 3 with focus 0 is where the rig already stands, so the call succeeds without a signal
    // or an animation.
    EXPECT_TRUE(rig.control->setViewportLayout(3, 0, QSet<int>{}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rig.control->state(), QAbstractAnimation::Stopped);

    // Focus -1 keeps a maximised 2D viewport, but restores lastFocus from 3D maximised.
    rig.control->setViewportLayout(0, 1, krv::LayoutTransition{0, 0});
    rig.control->setViewportLayout(0, -1, krv::LayoutTransition{0, 0});
    EXPECT_EQ(rig.control->currentFocus(), 1);
    rig.control->setViewportLayout(0, 3, krv::LayoutTransition{0, 0});
    rig.control->setViewportLayout(0, -1, krv::LayoutTransition{0, 0});
    EXPECT_EQ(rig.control->currentFocus(), 1);
    // Four calls give three signals: focus 1 is a change, -1 then resolves to the same 1 and is
    // silent, 3 is a change, and the last -1 goes back to 1.
    EXPECT_EQ(changed.count(), 3);
}

TEST(ViewportLayoutControl, NothingMovesWithFewerThanFourViewports)
{
    Rig rig;
    // Lowered only after the rig has laid out all four, so the rectangles saved next are real
    // ones. An instant change, an animated one, an update and a resize must then all leave them
    // alone.
    rig.present = 3;
    const auto before = rig.rects();
    rig.control->setViewportLayout(4, 0, krv::LayoutTransition{0, 0});
    rig.control->setViewportLayout(1, 0);
    rig.control->updateLayout({0, 0});
    rig.widget.resize(640, 480);
    EXPECT_EQ(rig.rects(), before);
}

TEST(ViewportLayoutControl, OftenRedirectedAnimationEndsAtTheLastTarget)
{
    Rig rig;
    rig.control->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    QSignalSpy renders(rig.control.get(), &krv::ViewportLayoutAnimationControl::requestRenderTargetUpdate);
    rig.control->setViewportLayout(4, 0);
    ASSERT_EQ(rig.control->state(), QAbstractAnimation::Running);
    // No event loop runs between these calls, so each one redirects an animation still under way.
    // Mode 0 names viewport 2 to maximise; the others pass -1 for the focus.
    for (int mode : {1, 2, 5, 0, 3, 2})
        rig.control->setViewportLayout(mode, mode == 0 ? 2 : -1);
    // The target changes with the call, while the current mode is checked only after the animation
    // has arrived.
    EXPECT_EQ(rig.control->targetMode(), 2);
    rig.waitForTarget();
    EXPECT_EQ(rig.control->currentMode(), 2);
    EXPECT_EQ(rig.viewports[0].geometry(), r(1, 1, 798, 299));
    EXPECT_EQ(rig.viewports[3].geometry(), r(1, 301, 798, 598));
    EXPECT_GT(renders.count(), 2);
}

TEST(ViewportLayoutControl, FrameCountedChangeEndsAfterItsFrames)
{
    for (int frames : {1, 25}) {
        Rig rig;
        rig.control->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
        rig.control->setViewportLayout(5, 3, krv::LayoutTransition{1, frames});
        ASSERT_EQ(rig.control->animationCount(), 4);
        auto* anim = qobject_cast<krv::ViewportLayoutTransitionFramebasedAnimation*>(rig.control->animationAt(3));
        ASSERT_NE(anim, nullptr);
        rig.control->pause();  // the ticks below are the only ones
        int ticks = anim->frame();  // starting shows the first frame
        EXPECT_EQ(ticks, 1);
        // With 1 frame the first one already shows the target and the loop is skipped; with 25 it
        // runs 24 times, taking ticks from 1 to 25. The limit of 100 ends the loop if the target
        // is never reached.
        while (rig.viewports[3].geometry() != r(1, 1, 533, 598) && ticks < 100) {
            anim->setCurrentTime(ticks + 1);
            ++ticks;
        }
        EXPECT_EQ(ticks, frames);
        EXPECT_EQ(anim->frame(), frames);
        rig.control->resume();
        rig.waitForTarget();
        EXPECT_EQ(rig.control->currentMode(), 5);
    }
    Rig rig;
    // Zero frames leave nothing to animate, so the change is complete when the call returns.
    rig.control->setViewportLayout(5, 3, krv::LayoutTransition{1, 0});
    EXPECT_EQ(rig.control->currentMode(), 5);
    EXPECT_EQ(rig.control->state(), QAbstractAnimation::Stopped);
}

TEST(ViewportLayoutControl, ResizeAppliesTheTargetAndKeepsTheLayoutToRestore)
{
    Rig rig;
    rig.control->setViewportLayout(4, 0, krv::LayoutTransition{0, 0});
    rig.control->setViewportLayout(0, 3);
    rig.widget.resize(1000, 700);  // during the animation: the target at once
    EXPECT_EQ(rig.control->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(rig.control->currentMode(), 0);
    EXPECT_EQ(rig.viewports[3].geometry(), r(1, 1, 998, 698));
    // A second resize, now with no animation running, must not replace the remembered mode 4 with
    // the maximised mode 0.
    rig.widget.resize(900, 650);
    // Restoring a maximised viewport returns to the user's layout, not the grid.
    EXPECT_EQ(rig.control->previousMode(), 4);
    EXPECT_EQ(rig.control->currentMode(), 0);
}

TEST(ViewportLayoutControl, LayoutCycleOfSwipes)
{
    Rig rig;
    rig.control->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    using Step = std::pair<int, int>;  // mode, focus
    // Mode 0 appears twice, with focus 0 and then 3; viewports 1 and 2 are not maximised by the
    // cycle. The seventh step is back at the grid, which is where the backward walk starts.
    const Step forward[] = {{4, 0}, {5, 0}, {0, 0}, {0, 3}, {2, 0}, {1, 0}, {3, 0}};
    for (Step expected : forward) {
        rig.control->nextLayout();
        // The current mode and focus are compared right away, so the animation must not be left
        // running.
        rig.control->finishImmediately();
        EXPECT_EQ(Step(rig.control->currentMode(), rig.control->currentFocus()), expected);
    }
    const Step backward[] = {{1, 0}, {2, 0}, {0, 3}, {0, 0}, {5, 0}, {4, 0}, {3, 0}};
    for (Step expected : backward) {
        rig.control->previousLayout();
        rig.control->finishImmediately();
        EXPECT_EQ(Step(rig.control->currentMode(), rig.control->currentFocus()), expected);
    }
}

}  // namespace
