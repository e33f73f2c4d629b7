/*
 * Drives the angle tool through its point methods as a mouse would: three clicks set the first
 * end, the vertex and the second end, moves between clicks drag the next point along, and a press
 * on an existing point of a complete angle starts a drag. The tests compare the angle, the signals
 * and the records made from the results. The last two look at the parameter panel and at the
 * registry.
 */
#include "tools/measure/AngleMeasuringTool.h"
#include "tools/measure/AngleMeasuringToolParameterWidget.h"
#include "tools/measure/MeasuringResults.h"
#include "tools/measure/MeasuringTools.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Point = AngleMeasuringTool::Point;

// Collects the annotation records the tool would hand over. A result of another kind fails the
// test but is skipped, so the loop never follows a null pointer; ASSERT is not possible here, as
// it needs a function returning void.
QList<AnnotationsData> records(AngleMeasuringTool& tool)
{
    QList<AnnotationsData> list;
    for (const ToolResult& r : tool.results()) {
        EXPECT_NE(r.as<AnnotationResult>(), nullptr);
        if (r.as<AnnotationResult>())
            list.append(r.as<AnnotationResult>()->record);
    }
    return list;
}

// Clicks a complete angle with the vertex second. The index -1 means that the click hit no
// existing point. A failed ASSERT leaves only this helper, not the test that called it.
void measure(AngleMeasuringTool& tool, const Point& a, const Point& v, const Point& b)
{
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    ASSERT_TRUE(tool.placePoint(v.data(), -1));
    ASSERT_TRUE(tool.placePoint(b.data(), -1));
}

TEST(AngleMeasuring, ThreeClicksGiveTheAngleAtTheVertexWithoutNaN)
{
    struct Case {
        Point a, v, b;
        double expected;
        const char* text;
    };
    // The text is rounded to whole degrees: the last case is about 27.47 and reads 27. In the 60
    // degree case the second arm is (0.7, 0.7 * sqrt(3)), whose slope is the tangent of 60. The
    // folded and the zero-length arms are where a cosine slightly above 1 or a division by zero
    // would give NaN.
    const Case cases[] = {
        {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, 90, "90°"},
        {{{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}}, 180, "180°"},  // straight
        {{{1, 1, 1}}, {{0, 0, 0}}, {{2, 2, 2}}, 0, "0°"},       // folded back
        {{{0, 0, 0}}, {{0, 0, 0}}, {{3, 4, 0}}, 0, "0°"},       // zero-length arm
        {{{0.7, 0, 0}}, {{0, 0, 0}}, {{0.7, 1.3 * std::sqrt(3.0) * 0.7 / 1.3, 0}}, 60, "60°"},
        {{{1, 0, 0}}, {{0, 0, 0}}, {{-1, 1, 0}}, 135, "135°"},
        {{{0, 0, 2.5}}, {{0, 0, 0}}, {{0, 1.3, 2.5}}, std::atan2(1.3, 2.5) * 180 / M_PI, "27°"},
    };
    for (const Case& c : cases) {
        AngleMeasuringTool tool;
        // No angle is negative, so -1 would show that the signal never came.
        double shown = -1;
        std::vector<int> added;
        QObject::connect(&tool, &AngleMeasuringTool::angleChanged, [&](double a) { shown = a; });
        QObject::connect(&tool, &AngleMeasuringTool::angleMeasuringAdded,
                         [&](int id, const double*, const double*, const double*) { added.push_back(id); });
        measure(tool, c.a, c.v, c.b);
        EXPECT_EQ(tool.getState(), AngleMeasuringTool::Complete);
        EXPECT_NEAR(tool.getAngle(), c.expected, 1e-6) << c.text;
        EXPECT_NEAR(shown, c.expected, 1e-6);
        // Three clicks announce one angle, and a new tool starts counting at 0.
        EXPECT_EQ(added, std::vector<int>{0});
        const QList<AnnotationsData> list = records(tool);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(list[0].name, "Angle");
        EXPECT_EQ(list[0].type, Angle);
        EXPECT_EQ(list[0].startPoint, c.a);
        EXPECT_EQ(list[0].angularPoint, c.v);
        EXPECT_EQ(list[0].endPoint, c.b);
        EXPECT_EQ(list[0].viewports, (std::array<bool, 4>{{true, true, true, true}}));
    }
}

TEST(AngleMeasuring, DrawnVertexFollowsTheMouseButTheStoredOneIsTheClick)
{
    AngleMeasuringTool tool;
    Point drawnVertex{}, drawnEnd{};
    QObject::connect(&tool, &AngleMeasuringTool::angleMeasuringChanged,
                     [&](int, const double*, const double* v, const double* e) {
                         // The coordinates are copied while the signal runs, so the test does not
                         // rely on the pointers afterwards.
                         drawnVertex = {{v[0], v[1], v[2]}};
                         drawnEnd = {{e[0], e[1], e[2]}};
                     });
    const Point a{{0, 0, 0}}, v{{10, 0, 0}}, hover{{4, 4, 0}}, b{{10, 10, 0}};
    ASSERT_TRUE(tool.placePoint(a.data(), -1));
    EXPECT_TRUE(tool.movePoint(hover.data(), false));
    // After the first click the vertex is drawn at the mouse. The next click then lands elsewhere,
    // and the vertex has to take the clicked place.
    EXPECT_EQ(drawnVertex, hover);
    ASSERT_TRUE(tool.placePoint(v.data(), -1));
    EXPECT_TRUE(tool.movePoint(hover.data(), false));  // now the end follows
    EXPECT_EQ(drawnVertex, v);
    EXPECT_EQ(drawnEnd, hover);
    ASSERT_TRUE(tool.placePoint(b.data(), -1));
    EXPECT_NEAR(tool.getAngle(), 90, 1e-9);
    EXPECT_FALSE(tool.placePoint(hover.data(), -1));  // away from the points
    EXPECT_FALSE(tool.movePoint(hover.data(), false));
    const double nan[3] = {std::nan(""), 0, 0};
    // Index 1 would start a drag of the vertex, so here it is the NaN coordinate alone that gets
    // the click refused.
    EXPECT_FALSE(tool.placePoint(nan, 1));
    EXPECT_NEAR(tool.getAngle(), 90, 1e-9);
}

TEST(AngleMeasuring, DraggingAPointUpdatesLiveAndAnUnmovedPressChangesNothing)
{
    const Point a{{0, 0, 0}}, v{{10, 0, 0}}, b{{10, 10, 0}}, v2{{10, -10, 0}};
    {
        AngleMeasuringTool tool;
        measure(tool, a, v, b);
        // The points are numbered in click order, so 1 is the vertex and 2 the second end.
        ASSERT_TRUE(tool.placePoint(v.data(), 1));
        EXPECT_TRUE(tool.isDragging());
        EXPECT_TRUE(tool.movePoint(v2.data(), true));
        // From the vertex (10, -10) the arms are (-10, 10) and (0, 20), which enclose 45 degrees.
        EXPECT_NEAR(tool.getAngle(), 45, 1e-9);
        EXPECT_TRUE(tool.releasePoint(v2.data(), false));
        EXPECT_EQ(tool.getState(), AngleMeasuringTool::Complete);
        EXPECT_EQ(records(tool)[0].angularPoint, v2);
    }
    {
        AngleMeasuringTool tool;
        measure(tool, a, v, b);
        ASSERT_TRUE(tool.placePoint(b.data(), 2));
        // The flag says that the mouse did not move since the press; such a release ends the drag
        // and returns false because nothing changed.
        EXPECT_FALSE(tool.releasePoint(b.data(), true));
        EXPECT_FALSE(tool.isDragging());
        EXPECT_EQ(tool.getState(), AngleMeasuringTool::Complete);
        EXPECT_NEAR(tool.getAngle(), 90, 1e-9);
    }
}

TEST(AngleMeasuring, NextKeepsCompleteAnglesDropsUnfinishedOnesAndApplyHasNoDuplicates)
{
    std::vector<int> removed;  // outlives the tool, which reports on its way out
    AngleMeasuringTool tool;
    QObject::connect(&tool, &AngleMeasuringTool::angleMeasuringRemoved, [&](int id) { removed.push_back(id); });
    measure(tool, {{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}});
    tool.increaseAngleMeasurment();
    measure(tool, {{1, 0, 0}}, {{0, 0, 0}}, {{0, 1, 0}});
    tool.increaseAngleMeasurment();
    EXPECT_EQ(tool.getCurrentId(), 2);
    ASSERT_TRUE(tool.placePoint(Point{{5, 5, 5}}.data(), -1));  // unfinished
    tool.increaseAngleMeasurment();
    EXPECT_EQ(tool.getCurrentId(), 2);
    // These are the ids that are current after the three steps: 1, then 2, then 2 again, because
    // the unfinished angle gives its id back. Id 0 is not reported.
    EXPECT_EQ(removed, (std::vector<int>{1, 2, 2}));  // only the unfinished one's actor goes
    measure(tool, {{0, 0, 0}}, {{5, 0, 0}}, {{10, 0, 0}});
    // Two kept angles and the complete current one. Reading the results twice must not add the
    // current one again.
    EXPECT_EQ(records(tool).size(), 3);
    EXPECT_EQ(records(tool).size(), 3);  // a refused Apply changed nothing
    tool.increaseAngleMeasurment();
    const QList<AnnotationsData> list = records(tool);
    // The third angle has moved from current to kept and must be counted once, not twice.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].text, QString::fromUtf8("180°"));
    tool.deleteCurrentAngleMeasuring();
    // The angle deleted was the new, still unmeasured one, so the kept ones stay.
    EXPECT_EQ(records(tool).size(), 3);
}

TEST(AngleMeasuringPanel, ShowsTheAngleWithTheDegreeSignAndEnablesApply)
{
    AngleMeasuringTool tool;
    AngleMeasuringToolParameterWidget panel(&tool);
    EXPECT_EQ(panel.angleLabel()->text(), "not measured");
    EXPECT_FALSE(panel.applyPushButton()->isEnabled());
    ASSERT_TRUE(tool.placePoint(Point{{0, 0, 0}}.data(), -1));
    ASSERT_TRUE(tool.placePoint(Point{{10, 0, 0}}.data(), -1));
    // From here an angle can be computed with the end at the mouse, but Apply has to wait for the
    // third click.
    EXPECT_TRUE(tool.movePoint(Point{{20, 0, 0}}.data(), false));
    EXPECT_FALSE(panel.applyPushButton()->isEnabled());  // not complete yet
    ASSERT_TRUE(tool.placePoint(Point{{10, 10, 0}}.data(), -1));
    // The panel shows three decimals, unlike the record's text in whole degrees.
    EXPECT_EQ(panel.angleLabel()->text(), QString::fromUtf8("90.000°"));
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        panel.grab().save(QString::fromLocal8Bit(dir) + "/angle_panel.png");
    EXPECT_TRUE(panel.applyPushButton()->isEnabled());
    panel.resetButton()->click();
    EXPECT_EQ(panel.angleLabel()->text(), "not measured");
    EXPECT_FALSE(panel.applyPushButton()->isEnabled());
    EXPECT_EQ(panel.resetButton()->toolTip().toStdString(), "Ctrl+R");
    EXPECT_EQ(panel.resetButton()->shortcut().toString().toStdString(), "Ctrl+R");
}

TEST(MeasuringTools, RegistryMakesTheLengthAndAngleTools)
{
    registerMeasuringTools(ToolRegistry::instance());
    const std::shared_ptr<ToolInfo> length = ToolRegistry::instance().createToolInfo(9);
    const std::shared_ptr<ToolInfo> angle = ToolRegistry::instance().createToolInfo(10);
    ASSERT_TRUE(length && angle);
    EXPECT_EQ(length->identifier(), "laenge");
    EXPECT_EQ(length->displayName(), "Length");
    EXPECT_EQ(length->group(), 5);
    EXPECT_EQ(angle->identifier(), "winkel");
    EXPECT_EQ(angle->displayName(), "Angle");
    // Shows that id 10 yields the real angle tool; the names above would not tell it from another
    // class.
    EXPECT_TRUE(dynamic_cast<AngleMeasuringTool*>(ToolRegistry::instance().createTool(10).get()));
}

}  // namespace
