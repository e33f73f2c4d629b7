/*
 * Checks how progress values are stored, signalled, scaled through sub-ranges, cancelled and fed
 * from VTK events. An update reaches listeners only when its rounded percent differs from the
 * stored one; a sub-progress scales its value into its parent's range and leaves the signalling to
 * the root. Cancelling travels down from a progress to the sub-progresses it has, not up. The VTK
 * callback joins both paths: it passes a filter's progress on and asks the filter to abort once
 * the progress is cancelled.
 */
#include "tasks/ThreadProgress.h"

#include <QSignalSpy>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

namespace {

// Each row: the value stored before, the update, and what is signalled (no
// signal when `emits` is false) and stored afterwards.
struct RoundingCase {
    double before;
    double update;
    bool emits;
    int expectedPercent;
    double storedAfter;
};

TEST(ThreadProgress, SignalsOnlyWhenTheRoundedPercentChanges)
{
    // Percents are compared after rounding: 0.004 is still 0 percent, 0.006 becomes 1, and 0.996
    // already counts as 100, so 1.0 brings no signal. A silent update is not stored either, which
    // leaves 0.996 in place. Values outside 0 to 1 are not clamped: 1.7 gives 170 and -0.2 gives
    // -20.
    const RoundingCase cases[] = {
        {0.0, 0.004, false, 0, 0.0},     {0.0, 0.006, true, 1, 0.006}, {0.10, 0.104, false, 0, 0.10},
        {0.996, 1.0, false, 0, 0.996},   {0.99, 1.0, true, 100, 1.0},  {0.0, 1.7, true, 170, 1.7},
        {0.0, -0.2, true, -20, -0.2},
    };
    for (const RoundingCase& c : cases) {
        ThreadProgress p;
        // Sets the starting value before the spies are attached, so a signal from this step is not
        // counted.
        p.update(c.before);
        QSignalSpy doubles(&p, qOverload<double>(&ThreadProgress::progressUpdated));
        QSignalSpy ints(&p, qOverload<int>(&ThreadProgress::progressUpdated));
        std::vector<int> order;
        QObject::connect(&p, qOverload<double>(&ThreadProgress::progressUpdated), [&] { order.push_back(0); });
        QObject::connect(&p, qOverload<int>(&ThreadProgress::progressUpdated), [&] { order.push_back(1); });
        p.update(c.update);
        SCOPED_TRACE(c.update);
        if (!c.emits) {
            EXPECT_EQ(doubles.count(), 0);
            EXPECT_EQ(ints.count(), 0);
        } else {
            ASSERT_EQ(ints.count(), 1);
            EXPECT_EQ(doubles.at(0).at(0).toDouble(), c.update);
            EXPECT_EQ(ints.at(0).at(0).toInt(), c.expectedPercent);
            // The double overload has to be signalled before the int one.
            EXPECT_EQ(order, (std::vector<int>{0, 1}));
        }
        EXPECT_DOUBLE_EQ(p.getValue(), c.storedAfter);
    }
}

TEST(ThreadProgress, SubRangesComposeAndStaySilent)
{
    ThreadProgress root;
    ThreadSubProgress* half = root.createSubProgress(0.5, 1.0);
    QSignalSpy rootInts(&root, qOverload<int>(&ThreadProgress::progressUpdated));
    QSignalSpy subInts(half, qOverload<int>(&ThreadProgress::progressUpdated));
    // Half of the range 0.5 to 1.0 is 0.5 + 0.5 * 0.5 = 0.75, so the root signals 75. The
    // sub-progress keeps no value of its own and stays at 0.
    half->update(0.5);
    ASSERT_EQ(rootInts.count(), 1);
    EXPECT_EQ(rootInts.at(0).at(0).toInt(), 75);
    EXPECT_EQ(subInts.count(), 0);
    EXPECT_EQ(half->getValue(), 0.0);

    ThreadProgress root2;
    ThreadSubProgress* inner = root2.createSubProgress(0.5, 1.0)->createSubProgress(0.0, 0.5);
    // The ranges apply from the inside out: 1.0 becomes 0.5 in the outer sub-range, and that
    // becomes 0.5 + 0.5 * 0.5 = 0.75 in the root.
    inner->update(1.0);
    EXPECT_DOUBLE_EQ(root2.getValue(), 0.75);
}

TEST(ThreadProgress, CancelReachesEverySubProgressAndResetClearsThem)
{
    ThreadProgress root;
    ThreadSubProgress* a = root.createSubProgress(0, 0.5);
    ThreadSubProgress* b = root.createSubProgress(0.5, 1);
    ThreadSubProgress* c = b->createSubProgress(0, 1);
    a->cancel();
    EXPECT_FALSE(root.canceled());  // a child does not cancel its parent
    // Clears the child's own cancel, so that the check below can only pass through the root's.
    a->resetCancel();
    root.cancel();
    // The casts give the list a single element type. The list includes a grandchild, so the cancel
    // must go down more than one level.
    for (ThreadProgress* p : {static_cast<ThreadProgress*>(&root), static_cast<ThreadProgress*>(a),
                              static_cast<ThreadProgress*>(b), static_cast<ThreadProgress*>(c)})
        EXPECT_TRUE(p->canceled());
    // A sub-progress made after the cancel starts out not cancelled: the state is not taken over
    // from the parent at creation.
    EXPECT_FALSE(root.createSubProgress(0, 1)->canceled());
    root.resetCancel();
    for (ThreadProgress* p : {static_cast<ThreadProgress*>(&root), static_cast<ThreadProgress*>(a),
                              static_cast<ThreadProgress*>(b), static_cast<ThreadProgress*>(c)})
        EXPECT_FALSE(p->canceled());
}

TEST(ThreadProgress, NullSafeHelpers)
{
    ThreadProgress* none = nullptr;
    // Code that was given no progress can call these helpers without a check: a null parent yields
    // a null sub-progress, which can be passed on in the same way.
    EXPECT_EQ(ThreadProgress::createSubProgressOf(none, 0, 1), nullptr);
    EXPECT_FALSE(ThreadProgress::canceledOf(none));
    ThreadProgress::updateOf(none, 0.5);  // nothing happens
    ThreadProgress p;
    ThreadProgress* some = &p;
    ThreadProgress::updateOf(some, 0.5);
    EXPECT_DOUBLE_EQ(p.getValue(), 0.5);
}

TEST(ThreadProgress, VtkCallbackForwardsProgressAndAbortsWhenCancelled)
{
    ThreadProgress p;
    ThreadProgress* pp = &p;
    auto command = ThreadProgress::createVtkProgressCallback(pp);
    vtkNew<vtkSphereSource> algorithm;
    double v = 0.3;
    // Another event with a valid value, and a progress event without data, must both leave the
    // value at 0.
    command->Execute(algorithm.GetPointer(), vtkCommand::StartEvent, &v);
    command->Execute(algorithm.GetPointer(), vtkCommand::ProgressEvent, nullptr);
    EXPECT_EQ(p.getValue(), 0.0);
    command->Execute(algorithm.GetPointer(), vtkCommand::ProgressEvent, &v);
    EXPECT_DOUBLE_EQ(p.getValue(), 0.3);
    EXPECT_FALSE(algorithm->GetAbortExecute());

    p.cancel();
    v = 0.6;
    // A cancel does not stop the forwarding: the value still moves to 0.6 while the filter is
    // asked to abort.
    command->Execute(algorithm.GetPointer(), vtkCommand::ProgressEvent, &v);
    EXPECT_TRUE(algorithm->GetAbortExecute());
    EXPECT_DOUBLE_EQ(p.getValue(), 0.6);

    vtkNew<vtkPolyData> notAnAlgorithm;
    v = 0.9;
    // The caller is a data object, not an algorithm, so there is no abort flag to set, but its
    // value is forwarded all the same.
    command->Execute(notAnAlgorithm.GetPointer(), vtkCommand::ProgressEvent, &v);  // no abort asked of it
    EXPECT_DOUBLE_EQ(p.getValue(), 0.9);

    // A real pipeline run: the observer gets the filter's own events.
    ThreadProgress live;
    ThreadProgress* lp = &live;
    vtkNew<vtkSphereSource> sphere;
    auto observer = ThreadProgress::createVtkProgressCallback(lp);
    sphere->AddObserver(vtkCommand::ProgressEvent, observer.GetPointer());
    // Update() runs the filter on this thread and calls the observer directly, so the value is
    // there on return without an event loop.
    sphere->Update();
    EXPECT_GT(live.getValue(), 0.0);
}

}  // namespace
