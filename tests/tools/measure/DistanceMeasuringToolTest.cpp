/*
 * Plays the part of the views: the tests place, move and release points on the distance tool and
 * check its state, length, signals and result records. A first point takes the tool from Idle to
 * Placing, a second one to Complete; moving on to the next measurement stores a complete one.
 * Results join the stored measurements with the current one if it is complete, which is why counts
 * do not change when the current one is stored. The panel tests run the same steps with the
 * parameter widget attached and read its labels and buttons.
 */
#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/DistanceMeasuringToolParameterWidget.h"
#include "tools/measure/MeasuringResults.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Point = DistanceMeasuringTool::Point;

// Voxel to world on a phantom grid with anisotropic spacing.
Point voxel(double i, double j, double k)
{
    // Different steps per axis expose a length computed in voxels: ten steps along i are 7 mm, ten
    // along j 13 mm, and five along k 12.5 mm. The origin cancels out in a length.
    const double spacing[3] = {0.7, 1.3, 2.5};
    const double origin[3] = {-10, 4, 1};
    return {{origin[0] + i * spacing[0], origin[1] + j * spacing[1], origin[2] + k * spacing[2]}};
}

// What the views are told: ids created and removed, last positions.
struct ActorLog {
    // Records the signals sent after its construction, so it has to be connected before the first
    // point is placed.
    explicit ActorLog(DistanceMeasuringTool& tool)
    {
        QObject::connect(&tool, &AnalysisTool::actorCreated, &context, [this](int id, AnnotationType) { created.push_back(id); });
        QObject::connect(&tool, &AnalysisTool::actorWithIdRemoved, &context, [this](int id) { removed.push_back(id); });
        QObject::connect(&tool, &AnalysisTool::actorPositionChanged, &context, [this](int id, const double* a, const double* b) {
            lastId = id;
            // Copies the coordinates at once instead of keeping the pointers that came with the
            // signal.
            start = {{a[0], a[1], a[2]}};
            end = {{b[0], b[1], b[2]}};
        });
        QObject::connect(&tool, &DistanceMeasuringTool::measuringCompleted, &context, [this] { ++completed; });
    }
    QObject context;  // disconnects when the log goes before the tool
    std::vector<int> created, removed;
    int lastId = -1, completed = 0;
    Point start{}, end{};
};

// Asks the tool for its results anew on every call, as an Apply would.
QList<AnnotationsData> records(DistanceMeasuringTool& tool)
{
    QList<AnnotationsData> list;
    for (const ToolResult& r : tool.results()) {
        EXPECT_NE(r.as<AnnotationResult>(), nullptr);
        // EXPECT_NE notes a failure but carries on, so this second check keeps a wrong result type
        // from being dereferenced.
        if (r.as<AnnotationResult>())
            list.append(r.as<AnnotationResult>()->record);
    }
    return list;
}

// Places both ends with -1, meaning that no existing end is grabbed. A failing ASSERT leaves this
// helper alone; the calling test goes on.
void measure(DistanceMeasuringTool& tool, const Point& a, const Point& b)
{
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    ASSERT_TRUE(tool.placePoint(b.data(), -1));
}

TEST(DistanceMeasuring, TwoClicksGiveTheAnalyticLengthOnAnAnisotropicGrid)
{
    struct Case {
        Point a, b;
        double expected;
        const char* text;
    };
    // The oblique case spans 3 * 0.7 = 2.1 and 4 * 1.3 = 5.2 mm, about 5.61 mm in all, and reads
    // "6 mm". The record's text is rounded to whole millimetres, while getDistance() keeps the
    // full value.
    const Case cases[] = {
        {voxel(0, 0, 0), voxel(10, 0, 0), 7.0, "7 mm"},
        {voxel(0, 0, 0), voxel(0, 10, 0), 13.0, "13 mm"},
        {voxel(0, 0, 0), voxel(0, 0, 5), 12.5, "13 mm"},  // halves round up
        {voxel(1, 2, 3), voxel(4, 6, 3), std::hypot(3 * 0.7, 4 * 1.3), "6 mm"},
        {voxel(2, 2, 2), voxel(2, 2, 2), 0.0, "0 mm"},  // coincident points: 0, not NaN
        {{{0, 0, 0}}, {{12.46, 0, 0}}, 12.46, "12 mm"},
    };
    for (const Case& c : cases) {
        DistanceMeasuringTool tool;
        ActorLog log(tool);
        // No length can be negative, so a signal that never arrives leaves a value that fails the
        // check.
        double shown = -1;
        QObject::connect(&tool, &DistanceMeasuringTool::distanceChanged, [&](double d) { shown = d; });
        measure(tool, c.a, c.b);
        EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
        EXPECT_NEAR(tool.getDistance(), c.expected, 1e-9);
        EXPECT_NEAR(shown, c.expected, 1e-9);
        // Two clicks create one actor, and a new tool starts numbering at 0.
        EXPECT_EQ(log.created, std::vector<int>{0});
        EXPECT_EQ(log.completed, 1);
        EXPECT_EQ(log.end, c.b);
        const QList<AnnotationsData> list = records(tool);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(list[0].name, "Length");
        EXPECT_FALSE(list[0].nameFromText);
        EXPECT_EQ(list[0].type, Distance);
        // Compared exactly: the points must be stored as they were given, without any conversion.
        EXPECT_EQ(list[0].startPoint, c.a);
        EXPECT_EQ(list[0].endPoint, c.b);
        EXPECT_EQ(list[0].viewports, (std::array<bool, 4>{{true, true, true, true}}));
    }
}

TEST(DistanceMeasuring, EndFollowsTheMouseAndBadPointsChangeNothing)
{
    DistanceMeasuringTool tool;
    // Three steps of 0.7 mm, hence the 2.1 expected below.
    const Point a = voxel(0, 0, 0), b = voxel(3, 0, 0);
    // One coordinate that is not a number is enough to have the whole point refused.
    const double nan[3] = {std::nan(""), 0, 0};
    EXPECT_FALSE(tool.movePoint(a.data(), false));  // nothing placed yet
    EXPECT_FALSE(tool.placePoint(nullptr, -1));
    EXPECT_FALSE(tool.placePoint(nan, -1));
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Idle);
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    // Between the two clicks the end follows without a button held, unlike the dragging of a
    // finished end.
    EXPECT_TRUE(tool.movePoint(b.data(), false));
    EXPECT_NEAR(tool.getDistance(), 2.1, 1e-9);
    EXPECT_FALSE(tool.movePoint(nan, false));
    EXPECT_NEAR(tool.getDistance(), 2.1, 1e-9);
    ASSERT_TRUE(tool.placePoint(b.data(), -1));
    // A complete measurement ignores clicks away from its ends.
    const Point away = voxel(9, 9, 9);
    EXPECT_FALSE(tool.placePoint(away.data(), -1));
    EXPECT_FALSE(tool.movePoint(away.data(), false));
    EXPECT_NEAR(tool.getDistance(), 2.1, 1e-9);
}

TEST(DistanceMeasuring, DraggingAnEndMovesItAndAnUnmovedPressKeepsTheMeasurement)
{
    struct Case {
        int handle;
        bool moveIt;
        Point expectedStart, expectedEnd;
    };
    // The three points form a right angle at b, so moving either end to c gives a different
    // segment.
    const Point a = voxel(0, 0, 0), b = voxel(10, 0, 0), c = voxel(10, 10, 0);
    const Case cases[] = {
        {1, true, a, c},
        {0, true, c, b},
        {1, false, a, b},
    };
    for (const Case& k : cases) {
        DistanceMeasuringTool tool;
        measure(tool, a, b);
        const Point pressAt = k.handle == 0 ? a : b;
        // On a complete measurement a press with handle 0 or 1 grabs the start or the end instead
        // of placing a new point.
        ASSERT_TRUE(tool.placePoint(pressAt.data(), k.handle));
        EXPECT_TRUE(tool.isDragging());
        if (k.moveIt) {
            EXPECT_FALSE(tool.movePoint(c.data(), false));  // no button: no drag
            EXPECT_TRUE(tool.movePoint(c.data(), true));
        }
        // The second argument says that the release happened where the press was. The call returns
        // true only if the end was moved, and in both cases the drag is over and the measurement
        // complete.
        EXPECT_EQ(tool.releasePoint(k.moveIt ? c.data() : pressAt.data(), !k.moveIt), k.moveIt);
        EXPECT_FALSE(tool.isDragging());
        EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
        const QList<AnnotationsData> list = records(tool);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].startPoint, k.expectedStart) << k.handle;
        EXPECT_EQ(list[0].endPoint, k.expectedEnd) << k.handle;
    }
}

TEST(DistanceMeasuring, ChainsCloseBackToTheStartOnceAndResetDropsOnlyTheCurrent)
{
    DistanceMeasuringTool tool;
    ActorLog log(tool);
    const Point a = voxel(0, 0, 0), b = voxel(10, 0, 0), c = voxel(10, 10, 0);
    // The chain's first segment, id 0. Its start is the point that closing has to return to.
    measure(tool, a, b);
    tool.increaseDistanceMeasurment(true);  // connected: starts at b
    EXPECT_EQ(tool.getCurrentId(), 1);
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Placing);
    ASSERT_TRUE(tool.placePoint(c.data(), -1));  // one click completes it
    // Keeps b to c and adds c to a as a complete measurement of its own with id 2, without another
    // click.
    tool.closeDistanceMeasurement();
    EXPECT_EQ(tool.getCurrentId(), 2);
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
    EXPECT_EQ(log.start, c);
    EXPECT_EQ(log.end, a);
    QList<AnnotationsData> list = records(tool);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].startPoint, b);
    EXPECT_EQ(list[2].startPoint, c);
    EXPECT_EQ(list[2].endPoint, a);
    EXPECT_EQ(list[2].text, "15 mm");  // hypot(7, 13) = 14.76

    tool.closeDistanceMeasurement();  // already closed: stores the closing segment only
    EXPECT_EQ(tool.storedMeasurements().size(), 3u);
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Idle);
    // With nothing current and the chain closed, another call must not add a second closing
    // segment.
    tool.closeDistanceMeasurement();
    EXPECT_EQ(tool.storedMeasurements().size(), 3u);

    measure(tool, a, c);
    tool.deleteCurrentDistanceMeasuring();
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Idle);
    EXPECT_EQ(records(tool).size(), 3);
    // Dropping a measurement removes its actor, but the current id stays the same.
    EXPECT_EQ(log.removed.back(), tool.getCurrentId());
}

TEST(DistanceMeasuring, ApplyAskedTwiceGivesNoDuplicates)
{
    DistanceMeasuringTool tool;
    measure(tool, voxel(0, 0, 0), voxel(10, 0, 0));
    // Stores the first measurement and leaves the tool ready for a free start, whereas true would
    // begin at the last end.
    tool.increaseDistanceMeasurment(false);
    measure(tool, voxel(0, 0, 0), voxel(0, 10, 0));
    EXPECT_EQ(records(tool).size(), 2);
    EXPECT_EQ(records(tool).size(), 2);  // a refused Apply changed nothing
    // The second measurement moves from current to stored. It must be counted once before and once
    // after.
    tool.increaseDistanceMeasurment(false);
    EXPECT_EQ(records(tool).size(), 2);
    EXPECT_EQ(tool.storedMeasurements().size(), 2u);
}

TEST(DistanceMeasuring, DestroyingTheToolRemovesEveryActor)
{
    // Lives outside the block because it is filled while the tool is being destroyed.
    std::vector<int> removed;
    {
        DistanceMeasuringTool tool;
        measure(tool, voxel(0, 0, 0), voxel(1, 0, 0));
        tool.increaseDistanceMeasurment(false);
        measure(tool, voxel(0, 0, 0), voxel(2, 0, 0));
        // Connected after both measurements exist, so the list holds just the removals made by the
        // destructor: the stored id 0 first, then the current id 1.
        QObject::connect(&tool, &AnalysisTool::actorWithIdRemoved, [&](int id) { removed.push_back(id); });
    }
    EXPECT_EQ(removed, (std::vector<int>{0, 1}));
}

// The views' calls for Shift and the left button pressed, the end carried
// with the button held, and the button released away from the press: the
// last length arrives while the end is still being carried, and only the
// release completes the measurement.
TEST(DistanceMeasuringPanel, ADragFromThePressToTheReleaseCanBeKept)
{
    DistanceMeasuringTool tool;
    // Declared after the tool it points to, so it is destroyed before it.
    DistanceMeasuringToolParameterWidget panel(&tool);
    const Point a{{0, 0, 0}}, b{{22.95, 0, 0}};
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    // Ten moves carry the end from 2.295 to 22.95 mm with the button held. Moves alone must not
    // complete the measurement.
    for (int i = 1; i <= 10; ++i) {
        const Point p{{b[0] * i / 10, 0, 0}};
        EXPECT_TRUE(tool.movePoint(p.data(), true));
    }
    EXPECT_FALSE(panel.applyPushButton()->isEnabled());  // still being drawn
    EXPECT_TRUE(tool.releasePoint(b.data(), false));
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
    // The label shows three decimals, while the record's text below rounds the same 22.95 to 23
    // mm.
    EXPECT_EQ(panel.lengthLabel()->text(), "22.950 mm");
    EXPECT_TRUE(panel.applyPushButton()->isEnabled());
    const QList<AnnotationsData> list = records(tool);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].endPoint, b);
    EXPECT_EQ(list[0].text, "23 mm");

    // A click, the end moved without a button, a second click: as before.
    panel.nextButton()->click();
    const Point c{{0, 7, 0}};
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    // A release on the spot of the press makes it a plain click: the first point stays and the end
    // is still open.
    EXPECT_FALSE(tool.releasePoint(a.data(), true));
    EXPECT_TRUE(tool.movePoint(c.data(), false));
    EXPECT_FALSE(tool.releasePoint(c.data(), false));  // no button was held: the end keeps following
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Placing);
    ASSERT_TRUE(tool.placePoint(c.data(), -1));
    EXPECT_EQ(tool.getState(), DistanceMeasuringTool::Complete);
    EXPECT_EQ(records(tool).size(), 2);
}

TEST(DistanceMeasuringPanel, LabelsFollowTheMeasurementsAsTheUserSeesThem)
{
    DistanceMeasuringTool tool;
    DistanceMeasuringToolParameterWidget panel(&tool);
    bool applied = false;
    // Applied becomes true only if Apply hands over exactly one result.
    QObject::connect(&tool, &Tool::rewriteMaskToCaseRecordClicked, [&](QList<ToolResult> r) { applied = r.size() == 1; });
    EXPECT_EQ(panel.lengthLabel()->text(), "not measured");
    EXPECT_EQ(panel.totalLabel()->text(), "not measured");
    EXPECT_FALSE(panel.applyPushButton()->isEnabled());
    EXPECT_FALSE(panel.closeChainButton()->isEnabled());

    measure(tool, {{0, 0, 0}}, {{10, 0, 0}});
    EXPECT_EQ(panel.lengthLabel()->text(), "10.000 mm");
    EXPECT_EQ(panel.totalLabel()->text(), "10.000 mm");
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        panel.grab().save(QString::fromLocal8Bit(dir) + "/length_panel.png");
    EXPECT_TRUE(panel.applyPushButton()->isEnabled());
    panel.applyPushButton()->click();
    EXPECT_TRUE(applied);

    panel.nextButton()->click();
    EXPECT_EQ(panel.lengthLabel()->text(), "not measured");
    // With no current measurement the total shows the stored sum without a unit; the unit returns
    // once a length is being measured.
    EXPECT_EQ(panel.totalLabel()->text(), "10.000");
    panel.seriesButton()->click();  // starts at the last end; one click completes it
    // The series starts at (10, 0, 0), so this point gives a leg of 5 mm and a total of 10 + 5 =
    // 15 mm.
    const Point next{{10, 5, 0}};
    ASSERT_TRUE(tool.placePoint(next.data(), -1));
    EXPECT_EQ(panel.lengthLabel()->text(), "5.000 mm");
    EXPECT_EQ(panel.totalLabel()->text(), "15.000 mm");
    EXPECT_TRUE(panel.closeChainButton()->isEnabled());
    // Drops the 5 mm leg, while the stored 10 mm stay in the total.
    panel.resetButton()->click();
    EXPECT_EQ(panel.lengthLabel()->text(), "not measured");
    EXPECT_EQ(panel.totalLabel()->text(), "10.000");
    EXPECT_TRUE(panel.applyPushButton()->isEnabled());  // a stored measurement remains
    struct Shortcut {
        QPushButton* button;
        const char* keys;
    };
    // toString() gives the portable form by default, so the key names do not depend on the
    // language.
    for (const Shortcut& s : {Shortcut{panel.resetButton(), "Ctrl+R"}, Shortcut{panel.nextButton(), "Ctrl+Shift+N"},
                              Shortcut{panel.seriesButton(), "Ctrl+Shift+A"},
                              Shortcut{panel.closeChainButton(), "Ctrl+Shift+C"}})
        EXPECT_EQ(s.button->shortcut().toString().toStdString(), s.keys);
}

TEST(DistanceMeasuringPanel, TheTotalIsTheSumOfTheKeptMeasurements)
{
    DistanceMeasuringTool tool;
    DistanceMeasuringToolParameterWidget panel(&tool);
    measure(tool, {{0, 0, 0}}, {{10, 0, 0}});
    panel.seriesButton()->click();
    const Point next{{10, 5, 0}};
    ASSERT_TRUE(tool.placePoint(next.data(), -1));
    // Closing keeps the 5 mm leg and adds the way back to the start.
    panel.closeChainButton()->click();
    ASSERT_EQ(records(tool).size(), 3);
    // The way back from (10, 5) to (0, 0) is sqrt(125) = 11.180 mm, and 10 + 5 + 11.180 gives the
    // total of 26.180 mm.
    EXPECT_EQ(panel.lengthLabel()->text(), "11.180 mm");
    EXPECT_EQ(panel.totalLabel()->text(), "26.180 mm");

    // A measurement dropped while its end still follows the mouse adds nothing.
    panel.nextButton()->click();
    EXPECT_EQ(panel.totalLabel()->text(), "26.180");
    // The floating end lies 3 mm from its start. While it is open it counts in the total, 26.180 +
    // 3 = 29.180, and the next click on the button takes it out again.
    const Point a{{0, 20, 0}}, floating{{3, 20, 0}};
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    ASSERT_TRUE(tool.movePoint(floating.data(), false));
    EXPECT_EQ(panel.totalLabel()->text(), "29.180 mm");
    panel.nextButton()->click();
    EXPECT_EQ(panel.totalLabel()->text(), "26.180");
    // The unfinished measurement must be missing from the records as well as from the total.
    EXPECT_EQ(records(tool).size(), 3);
}

}  // namespace
