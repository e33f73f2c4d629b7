/*
 * Feeds hand-made touch, mouse and timer events to the gesture recognizers and checks the state
 * each one returns. Most tests create a recognizer and its gesture, then call recognize()
 * directly, so the order of events and the fields left in the gesture are fully under the test's
 * control. The logger test reads back the file it wrote. The last test instead sends touch
 * sequences through a shown RenderWidget, so that the filter, the handler, the layout control and
 * a view work together.
 */
#include "renderwidget/GestureHandler.h"
#include "renderwidget/GestureLogger.h"
#include "renderwidget/GestureRecognizers.h"
#include "renderwidget/InteractionEventFilterRoot.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View2D.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchDevice>
#include <QTouchEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "RenderWidgetTestApp.h"

namespace {

using R = QGestureRecognizer;

// Made at the first call and then shared; the tests that use it call renderwidgettest::app()
// beforehand.
QTouchDevice* device()
{
    static QTouchDevice* d = QTest::createTouchDevice();
    return d;
}

// A touch update with points moved from their start (screen = widget positions here).
QTouchEvent touch(QEvent::Type type, const QList<std::pair<QPointF, QPointF>>& startAndNow,
                  const QList<QPointF>& last = {}, Qt::TouchPointState state = Qt::TouchPointMoved)
{
    QList<QTouchEvent::TouchPoint> points;
    // The index serves as the touch point's id, so a finger must keep its place in the list from
    // one event to the next to stay the same finger.
    for (int i = 0; i < startAndNow.size(); ++i) {
        QTouchEvent::TouchPoint p(i);
        p.setStartScreenPos(startAndNow[i].first);
        p.setStartPos(startAndNow[i].first);
        p.setScreenPos(startAndNow[i].second);
        p.setPos(startAndNow[i].second);
        // Without a last position for this finger its start is used, so the latest move then
        // equals the whole move.
        p.setLastScreenPos(i < last.size() ? last[i] : startAndNow[i].first);
        p.setState(state);
        points.append(p);
    }
    return QTouchEvent(type, device(), Qt::NoModifier, state, points);
}

TEST(GestureRecognizers, SwipeTakesFourFingersAndKeepsItsFirstDirection)
{
    renderwidgettest::app();
    QWidget target;
    krv::SwipeGestureRecognizer recognizer;
    std::unique_ptr<QGesture> g(recognizer.create(&target));
    // The cast relies on create() returning the recognizer's own gesture type; the fields checked
    // below exist only there.
    auto* swipe = static_cast<krv::SwipeGesture*>(g.get());
    // Four fingers in a row, 20 pixels apart, all shifted sideways by dx from starts that stay the
    // same in each event.
    auto four = [](double dx) {
        QList<std::pair<QPointF, QPointF>> pts;
        for (int i = 0; i < 4; ++i)
            pts.append({QPointF(100 + 20 * i, 100), QPointF(100 + 20 * i + dx, 100)});
        return pts;
    };
    auto begin = touch(QEvent::TouchBegin, four(0));
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &begin), R::MayBeGesture);
    // Three of the fingers, already 50 pixels along, give Ignore and not a cancel, so the gesture
    // can still trigger when the fourth is back in the next event.
    auto three = touch(QEvent::TouchUpdate, four(50).mid(0, 3));
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &three), R::Ignore);
    auto right = touch(QEvent::TouchUpdate, four(50));
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &right), R::TriggerGesture);
    EXPECT_EQ(swipe->horizontalDirection, int(QSwipeGesture::Right));
    EXPECT_NEAR(swipe->swipeAngle, 0, 1e-9);
    // The fingers are now 20 pixels left of their starts. A direction worked out afresh would be
    // Left, but the one found at the trigger is kept.
    auto left = touch(QEvent::TouchUpdate, four(-20));
    recognizer.recognize(g.get(), &target, &left);
    EXPECT_EQ(swipe->horizontalDirection, int(QSwipeGesture::Right));
    auto five = four(0);
    // The extra finger doesn't move, so the cancel comes from the number of fingers alone.
    five.append({QPointF(300, 300), QPointF(300, 300)});
    auto fifth = touch(QEvent::TouchUpdate, five);
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &fifth), R::CancelGesture);
}

TEST(GestureRecognizers, PinchScalesTurnsAndNeverDividesByZero)
{
    renderwidgettest::app();
    QWidget target;
    krv::PinchGestureRecognizer recognizer;
    std::unique_ptr<QGesture> g(recognizer.create(&target));
    // A reference into the gesture, so it shows the values of the latest recognize() call without
    // being fetched again.
    const QPinchGesture& p = static_cast<krv::PinchGesture*>(g.get())->pinch;
    struct Step {
        QPointF a, b, lastA, lastB;
        double scale, angle;
        bool scaleFlag;
    };
    // The rows run in order on one gesture. In the third, 17.6327 over 100 is the tangent of 10
    // degrees, so the line between the fingers goes from 350 to 10 degrees: the turn must come out
    // as 20, not -340, and the equal lengths leave the scale at 1. In the last two the earlier
    // distance is 0, where a plain quotient would be NaN or infinite.
    const Step steps[] = {
        {{0, 0}, {100, 0}, {0, 0}, {100, 0}, 1.0, 0, false},     // first update: a new sequence
        {{0, 0}, {110, 0}, {0, 0}, {100, 0}, 1.1, 0, true},      // 100 -> 110 pixels apart
        {{0, 0}, {100, -17.6327}, {0, 0}, {100, 17.6327}, 1.0, 20, false},  // 350 -> 10 degrees
        {{50, 50}, {50, 50}, {50, 50}, {50, 50}, 1.0, 0, false}, // fingers on one spot
        {{0, 0}, {100, 0}, {50, 50}, {50, 50}, 1.0, 0, false},   // from one spot: no scale
    };
    for (const Step& s : steps) {
        // Each finger's last position is passed as its start as well, so every row describes one
        // move from last to now.
        auto e = touch(QEvent::TouchUpdate, {{s.lastA, s.a}, {s.lastB, s.b}}, {s.lastA, s.lastB});
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &e), R::TriggerGesture);
        EXPECT_NEAR(p.scaleFactor(), s.scale, 1e-3);
        // Checked after each row, because a NaN or infinite factor multiplied into a total would
        // stay there.
        EXPECT_TRUE(std::isfinite(p.totalScaleFactor()));
        EXPECT_NEAR(p.rotationAngle(), s.angle, 1e-2);
        EXPECT_EQ(bool(p.changeFlags() & QPinchGesture::ScaleFactorChanged), s.scaleFlag);
    }
    // With one finger left there is no pair to centre on, so the hot spot of the earlier updates
    // must be gone.
    auto one = touch(QEvent::TouchUpdate, {{{0, 0}, {0, 0}}});
    recognizer.recognize(g.get(), &target, &one);
    EXPECT_FALSE(g->hasHotSpot());
}

TEST(GestureRecognizers, ConflationWindowLevelAndTapAndHold)
{
    renderwidgettest::app();
    QWidget target;
    {
        krv::ConflationGestureRecognizer recognizer;
        std::unique_ptr<QGesture> g(recognizer.create(&target));
        // Five points spread 1000 in Manhattan length around (0, 0), scaled by k.
        auto five = [](double k, Qt::TouchPointState state) {
            QList<std::pair<QPointF, QPointF>> pts;
            const QPointF at[5] = {{100, 0}, {-100, 0}, {0, 200}, {0, -200}, {0, 0}};
            // spread = 100 + 100 + 200 + 200 + 0 = 600 at k = 1
            for (const QPointF& a : at)
                pts.append({a * k, a * k});
            return touch(QEvent::TouchUpdate, pts, {}, state);
        };
        // Four fingers are one short, but they keep the gesture possible.
        auto four = touch(QEvent::TouchUpdate, {{{0, 0}, {0, 0}}, {{1, 1}, {1, 1}}, {{2, 2}, {2, 2}}, {{3, 3}, {3, 3}}});
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &four), R::MayBeGesture);
        auto placed = five(1.0, Qt::TouchPointPressed);
        // Zero is none of the recognizer states, not even Ignore, which has a bit of its own in
        // Qt; hence the comparison as a number.
        EXPECT_EQ(int(recognizer.recognize(g.get(), &target, &placed)), 0);
        // Scaled by 0.7 the spread is 420, down from 600: closer, but not close enough to finish.
        auto closer = five(0.7, Qt::TouchPointMoved);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &closer), R::MayBeGesture);
        // Scaled by 0.49 the spread is 294, just under half of 600, and the gesture finishes.
        auto together = five(0.49, Qt::TouchPointMoved);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &together), R::FinishGesture);
        auto wider = five(1.0, Qt::TouchPointMoved);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &wider), R::CancelGesture);
    }
    {
        krv::WindowLevelGestureRecognizer recognizer;
        std::unique_ptr<QGesture> g(recognizer.create(&target));
        // The starts stay fixed and dx is the distance from them, so successive calls give
        // positions and not steps to be added up.
        auto three = [](double dx) {
            return touch(QEvent::TouchUpdate,
                         {{{10, 10}, {10 + dx, 10}}, {{20, 10}, {20 + dx, 10}}, {{30, 10}, {30 + dx, 10}}});
        };
        auto first = three(0);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &first), R::TriggerGesture);
        // A move of 4 pixels is ignored and one of 5 triggers, so the smallest move that counts
        // lies above 4 and at most at 5.
        auto four = three(4);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &four), R::Ignore);
        auto five = three(5);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &five), R::TriggerGesture);
    }
    {
        krv::TapAndHoldGestureRecognizer recognizer;
        std::unique_ptr<QGesture> g(recognizer.create(&target));
        auto* hold = static_cast<krv::TapAndHoldGesture*>(g.get());
        auto begin = touch(QEvent::TouchBegin, {{{10, 10}, {10, 10}}}, {}, Qt::TouchPointPressed);
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &begin), R::MayBeGesture);
        EXPECT_NE(hold->timerId, 0);
        // A shift of (20, 20) has a Manhattan length of 40 and still counts as holding still; the
        // (30, 11) further down has 41 and cancels.
        auto still = touch(QEvent::TouchUpdate, {{{10, 10}, {30, 30}}});
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &still), R::MayBeGesture);
        // The loop free again since before the hold's wait ended.
        QTimerEvent probe(hold->probeId);
        // The gesture itself is passed as the watched object, since the timer events are its own.
        // The probe decides nothing about the hold and gives Ignore.
        EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &probe), R::Ignore);
        // qSleep() blocks without handling events, so the real timers can't deliver anything
        // meanwhile and the hand-made timer event is the one that counts.
        QTest::qSleep(krv::TapAndHoldGestureRecognizer::graceAfterLate + 20);
        QTimerEvent timeout(hold->timerId);
        EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &timeout), R::FinishGesture | R::ConsumeEventHint);
        // One gesture serves several rounds; the reset clears the finished hold so that the next
        // begin starts afresh.
        recognizer.reset(g.get());
        recognizer.recognize(g.get(), &target, &begin);
        auto far = touch(QEvent::TouchUpdate, {{{10, 10}, {40, 21}}});
        EXPECT_EQ(recognizer.recognize(g.get(), &target, &far), R::CancelGesture);
        recognizer.reset(g.get());
        recognizer.recognize(g.get(), &target, &begin);
        // The second finger's own result is left open. What counts is that the timeout after it
        // cancels and doesn't report a hold.
        auto second = touch(QEvent::TouchUpdate, {{{10, 10}, {10, 10}}, {{50, 50}, {50, 50}}});
        recognizer.recognize(g.get(), &target, &second);
        QTimerEvent late(hold->timerId);
        EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &late), R::CancelGesture);
    }
}

// A click whose press took longer than the hold to handle: the hold's
// timer fires late, with the release still to come, and must not turn the
// click into a hold (a Shift click would place a second point). A timer on
// time still finishes the hold.
TEST(GestureRecognizers, TapAndHoldHeldUpByABusyLoopWaitsForTheRelease)
{
    renderwidgettest::app();
    QWidget target;
    krv::TapAndHoldGestureRecognizer recognizer;
    std::unique_ptr<QGesture> g(recognizer.create(&target));
    auto* hold = static_cast<krv::TapAndHoldGesture*>(g.get());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                        Qt::ShiftModifier);

    // The loop gets free again once the press is handled.
    auto loopFree = [&] {
        ASSERT_NE(hold->probeId, 0);
        QTimerEvent probe(hold->probeId);
        EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &probe), R::Ignore);
    };
    ASSERT_EQ(recognizer.recognize(g.get(), &target, &press), R::MayBeGesture);
    loopFree();
    // Overshoots the hold by twice lateBy with the loop already free, so the timer event counts as
    // late although nothing else is unusual.
    QTest::qSleep(krv::TapAndHoldGestureRecognizer::timeout + 2 * krv::TapAndHoldGestureRecognizer::lateBy);
    const int first = hold->timerId;
    QTimerEvent late(first);
    // A late timer leaves the gesture undecided and starts another wait, which gives a release
    // still in the queue the chance to arrive.
    EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &late), R::MayBeGesture);
    EXPECT_NE(hold->timerId, 0) << "no second wait for the release";
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &release), R::CancelGesture);

    // A press that took the program most of the second to handle: the
    // timer fires on time, but as soon as the loop is free, when the
    // release may be queued already.
    recognizer.reset(g.get());
    ASSERT_EQ(recognizer.recognize(g.get(), &target, &press), R::MayBeGesture);
    // The overshoot is only half of lateBy, so lateness alone would not hold the gesture back. The
    // probe comes after the sleep here, not before it as above, and that order is what makes the
    // loop free only just now.
    QTest::qSleep(krv::TapAndHoldGestureRecognizer::timeout + krv::TapAndHoldGestureRecognizer::lateBy / 2);
    loopFree();
    QTimerEvent justFree(hold->timerId);
    EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &justFree), R::MayBeGesture);
    EXPECT_NE(hold->timerId, 0) << "no second wait for the release";
    EXPECT_EQ(recognizer.recognize(g.get(), &target, &release), R::CancelGesture);

    recognizer.reset(g.get());
    ASSERT_EQ(recognizer.recognize(g.get(), &target, &press), R::MayBeGesture);
    loopFree();
    // Held through the second wait too, on time: a hold.
    QTest::qSleep(krv::TapAndHoldGestureRecognizer::timeout + 2 * krv::TapAndHoldGestureRecognizer::lateBy);
    QTimerEvent again(hold->timerId);
    EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &again), R::MayBeGesture);
    // The id is read again because the second wait may run on a new timer. No sleep comes before
    // this event, so it isn't late and finishes the hold.
    QTimerEvent onTime(hold->timerId);
    EXPECT_EQ(recognizer.recognize(g.get(), g.get(), &onTime), R::FinishGesture | R::ConsumeEventHint);
    recognizer.reset(g.get());
}

TEST(GestureLogger, WritesOwnerOnlyLinesAndStopsAtItsCap)
{
    renderwidgettest::app();
    QTemporaryDir dir;
    // The new temporary directory has no "logs" folder, so the logger has to create it before it
    // can open the file.
    const QString path = QDir(dir.path()).filePath("logs/gesture_events.log");
    {
        krv::GestureLogger logger(path, 200);
        ASSERT_TRUE(logger.isWriting());
        QEvent user(QEvent::Type(1000));
        // The logger only watches: it returns Ignore, and it must cope with a null gesture and a
        // null target.
        EXPECT_EQ(logger.recognize(nullptr, nullptr, &user), R::Ignore);
        auto begin = touch(QEvent::TouchBegin, {{{1, 1}, {1, 1}}, {{2, 2}, {2, 2}}}, {}, Qt::TouchPointPressed);
        logger.recognize(nullptr, nullptr, &begin);
        // Each of these lines takes 42 characters and a line break, 860 bytes in all, so they run
        // well past the cap of 200. The block then ends and destroys the logger before the file is
        // read.
        for (int i = 0; i < 20; ++i)
            logger.recognize(nullptr, nullptr, &user);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Guards the indexing of the first three lines below.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" Event: type = 1000")) << lines[0].toStdString();
    // A prefix of 23 characters, a space and the 18 of "Event: type = 1000".
    EXPECT_EQ(lines[0].size(), 23 + 1 + 18);
    EXPECT_TRUE(lines[1].endsWith("Event: type = TouchBegin"));
    // Detail lines are indented by 24, the prefix and its space, so they line up under the event's
    // text.
    EXPECT_EQ(lines[2], QByteArray(24, ' ') + "touch points: 2");
    EXPECT_LE(file.size(), 200);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A planted link is not followed: nothing is written through it.
    const QString victim = QDir(dir.path()).filePath("victim");
    // Creates the link's target as an empty file, so an open that followed the link would succeed
    // and isWriting() would be true.
    QFile(victim).open(QIODevice::WriteOnly);
    const QString link = QDir(dir.path()).filePath("link.log");
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(link).constData()), 0);
    krv::GestureLogger linked(link);
    EXPECT_FALSE(linked.isWriting());
}

TEST(GestureHandler, SwipesCycleLayoutsAndPinchZooms)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the views need an X display");
    krv::RenderWidget widget;
    widget.resize(800, 600);
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
    // The layout is applied only once all four viewports are there, so the swipes need the full
    // set.
    for (int i = 0; i < 4; ++i)
        widget.setViewport(i, new krv::KRVViewport(i));
    krv::GestureHandler* handler = widget.interactionEventFilter()->gestureHandler();
    // Pinch, window/level, swipe, conflation, tap-and-hold; no log without log-debug.
    EXPECT_EQ(handler->gestureTypes().size(), 5);
    auto* layout = widget.layoutAnimationControl();

    // Plays a whole four-finger swipe: press, three moves of a third each, release. A delta of
    // -150 gives -50, -100 and -150.
    auto swipeBy = [&](QPoint centre, QPoint delta) {
        QList<QPoint> start;
        for (int i = 0; i < 4; ++i)
            start.append(centre + QPoint(15 * i, 0));
        auto seq = QTest::touchEvent(&widget, device());
        for (int i = 0; i < 4; ++i)
            seq.press(i, start[i], &widget);
        seq.commit();
        for (int step = 1; step <= 3; ++step) {
            auto move = QTest::touchEvent(&widget, device());
            for (int i = 0; i < 4; ++i)
                move.move(i, start[i] + delta * step / 3, &widget);
            move.commit();
        }
        auto end = QTest::touchEvent(&widget, device());
        for (int i = 0; i < 4; ++i)
            end.release(i, start[i] + delta, &widget);
        end.commit();
        // Ends the layout animation at once, so the mode read afterwards is settled and the next
        // swipe starts on a layout at rest.
        layout->finishImmediately();
    };
    swipeBy({200, 200}, {-150, 0});  // left: next layout
    EXPECT_EQ(layout->currentMode(), 4);
    swipeBy({200, 200}, {150, 0});  // right: back
    EXPECT_EQ(layout->currentMode(), 3);
    // The fingers start at x 500 to 545 and y 100. In the 800 x 600 grid that is right of 400 and
    // above 300, hence viewport 1 as the focus.
    swipeBy({500, 100}, {0, 150});  // down over viewport 1: maximised
    EXPECT_EQ(layout->currentMode(), 0);
    EXPECT_EQ(layout->currentFocus(), 1);
    swipeBy({500, 300}, {0, -150});  // up: restored
    EXPECT_EQ(layout->currentMode(), 3);

    krv::View2D* view = widget.viewport(0)->view2D();
    // Read only now, with the grid restored, so that the layout changes above have no part in the
    // comparison.
    const double before = view->parallelScale();
    auto seq = QTest::touchEvent(&widget, device());
    seq.press(0, {150, 150}, &widget).press(1, {250, 150}, &widget);
    seq.commit();
    for (int step = 1; step <= 3; ++step) {
        auto move = QTest::touchEvent(&widget, device());
        // The fingers start 100 pixels apart and each step adds 40, giving 140, 180 and 220, all
        // within viewport 0.
        move.move(0, QPoint(150 - 20 * step, 150), &widget).move(1, QPoint(250 + 20 * step, 150), &widget);
        move.commit();
    }
    auto end = QTest::touchEvent(&widget, device());
    end.release(0, {90, 150}, &widget).release(1, {310, 150}, &widget);
    end.commit();
    // In VTK the parallel scale is half the height of the visible scene, so a smaller value means
    // a larger picture.
    EXPECT_LT(view->parallelScale(), before) << "spreading fingers zoom in";
}

}  // namespace
