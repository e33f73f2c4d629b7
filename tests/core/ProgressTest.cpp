/*
 * Checks that a cancellation stays set, travels with copies and assignments, and can be passed on
 * by a subclass. One helper stores reported fractions, the other forwards cancel to a second
 * progress object.
 */
#include "core/Progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingProgress : public vorl::Progress {
public:
    void report(double fraction) override { reports.push_back(fraction); }
    std::vector<double> reports;
};

// A derived progress that passes a cancellation on to a sub-task.
class ForwardingProgress : public vorl::Progress {
public:
    explicit ForwardingProgress(vorl::Progress& sub) : sub(sub) {}
    void report(double) override {}
    void cancel() override
    {
        // Sets this object's own flag; without it only sub would count as canceled.
        Progress::cancel();
        sub.cancel();
    }
    vorl::Progress& sub;
};

}  // namespace

TEST(Progress, CancelIsStickyAndCopied)
{
    RecordingProgress p;
    EXPECT_FALSE(p.canceled());
    // Copied before the cancellation, so it must stay unaffected by it.
    RecordingProgress before(p);
    p.cancel();
    EXPECT_TRUE(p.canceled());
    EXPECT_FALSE(before.canceled());

    RecordingProgress after(p);
    EXPECT_TRUE(after.canceled());
    before = p;
    EXPECT_TRUE(before.canceled());

    p.report(0.25);
    p.report(1.0);
    EXPECT_EQ(p.reports, (std::vector<double>{0.25, 1.0}));
}

TEST(Progress, OverriddenCancelReachesSubTasks)
{
    RecordingProgress sub;
    ForwardingProgress top(sub);
    vorl::Progress& base = top;
    base.cancel();
    EXPECT_TRUE(base.canceled());
    EXPECT_TRUE(sub.canceled());
}
