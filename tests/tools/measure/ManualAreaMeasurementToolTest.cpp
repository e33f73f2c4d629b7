/*
 * Drives the manual area tool by emitting its own signals, with no real mouse events, and checks
 * what comes out in three places: the figures the views hold, the panel's labels and buttons, and
 * the records the tool hands over for "Apply". A shared rig ties one tool to a slice view, a 3D
 * view and a panel, and gives it a working plane before the first click. Clicks then place a
 * circle, rectangle or polygon, drags reshape it, and finishing, resetting or switching mode
 * decides whether it is kept. Resets also clear the plane, so tests propose it again before they
 * draw the next figure. The remaining tests cover which stored points make a usable figure, how
 * loaded ones are rebuilt, and the tool's registry entry.
 */
#include "tools/measure/ManualAreaMeasurementTool.h"
#include "tools/measure/ManualAreaMeasurementToolViews.h"
#include "tools/measure/ManualAreaMeasurementToolWidget.h"
#include "tools/measure/MeasuringResults.h"
#include "tools/measure/MeasuringTools.h"
#include "tools/framework/ToolSet.h"

#include "kernel/CRAnnotationLeaf.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using Point = AnnotationsData::Point;
constexpr double pi = 3.14159265358979323846;

// Voxel to world on a phantom grid with anisotropic spacing; the figures lie
// on the axial slice k = 3.
Point voxel(double i, double j)
{
    // Steps are 0.7 mm along i and 1.3 mm along j, and k = 3 fixes z at 1 + 3 * 2.5 = 8.5. So
    // voxel(0, 0) is (-10, 4, 8.5), and voxel(20, 0) lies 14 mm from it along x.
    return {{-10 + i * 0.7, 4 + j * 1.3, 1 + 3 * 2.5}};
}

// The tool with a slice view, the 3D view and the panel, on the axial plane,
// driven by the relayed steps a view sends on Shift+clicks.
struct AreaRig {
    AreaRig()
    {
        // The plane is proposed before the connection is made, so `ready` reflects only what the
        // tool announces once a test starts acting.
        plane();
        QObject::connect(&tool, &ManualAreaMeasurementTool::resultReady, &context, [this](bool r) { ready = r; });
    }
    // What a press on the axial slice proposes first.
    void plane()
    {
        const double normal[3] = {0, 0, 1};
        const Point origin = voxel(0, 0);
        tool.proposeWorkingPlane(normal, origin.data(), 1);
    }
    // Drags control point `index` along its axis to `length` from the
    // opposite point `opposite`, which stays.
    void dragAxis(int index, int opposite, double length, const Point& offset = {{0, 0, 0}})
    {
        // Copies: the figure hands out one shared buffer.
        const Point p = measuring::toPoint(view2D->figure()->point(index));
        // The two control points must lie apart, because the direction of the axis comes from
        // dividing their difference by its length.
        const Point q = measuring::toPoint(view2D->figure()->point(opposite));
        const double d = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        // The target lies on the line from q through p, `length` away from q, less the grab
        // offset, because the figure adds that offset back to the mouse position. With the points
        // 14 mm apart and a length of 10, the dragged point ends 10/14 of the way from q to its
        // old place.
        Point to;
        for (int k = 0; k < 3; ++k)
            to[std::size_t(k)] = q[std::size_t(k)] + (p[std::size_t(k)] - q[std::size_t(k)]) * length / d - offset[std::size_t(k)];
        drag(index, to, offset);
    }
    // Only a pointer travels with the signal, and the point may be a temporary, so receivers have
    // to read it while the emit is still running.
    void click(const Point& p) { emit tool.mousePressed(p.data()); }
    void move(const Point& p) { emit tool.mouseMoved(p.data()); }
    // Grabs control point `index` with the mouse `offset` away and drops it
    // with the mouse at `to`.
    void drag(int index, const Point& to, const Point& offset = {{0, 0, 0}})
    {
        // The pick has to come first: it turns the following move into a drag of that point, and
        // the closing click lets the point go instead of placing a new one.
        emit tool.pointPicked(index, offset.data());
        move(to);
        click(to);
    }
    // Looks the label up by its object name. The result is used unchecked, so the name must exist
    // in the panel.
    QString value(const char* name) const { return panel->findChild<QLabel*>(QLatin1String(name))->text(); }
    template <class W>
    W* child(const char* name) const
    {
        return panel->findChild<W*>(QLatin1String(name));
    }

    // Declared first because the views and the panel are created from it. Members go in reverse
    // order, so these are deleted while the tool still exists.
    ManualAreaMeasurementTool tool;
    std::unique_ptr<ManualAreaMeasurementToolViewBase> view2D{
        static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(1))};
    std::unique_ptr<ManualAreaMeasurementToolViewBase> view3D{
        static_cast<ManualAreaMeasurementToolViewBase*>(tool.createView(2))};
    std::unique_ptr<ManualAreaMeasurementToolWidget> panel{
        static_cast<ManualAreaMeasurementToolWidget*>(tool.createWidget(nullptr))};
    // Receiver of the resultReady connection. Being declared after the panel and the views, it is
    // destroyed before them, which cuts the connection before their teardown could reach the
    // lambda.
    QObject context;
    bool ready = false;
};

TEST(AreaMeasuring, TwoClicksDrawACircleThatDraggingTheSecondAxisMakesAnEllipse)
{
    AreaRig rig;
    ASSERT_TRUE(dynamic_cast<ManualAreaMeasurementToolView2D*>(rig.view2D.get()));
    ASSERT_TRUE(dynamic_cast<ManualAreaMeasurementToolView3D*>(rig.view3D.get()));
    const Point a = voxel(0, 0), b = voxel(20, 0);  // 14 mm apart
    rig.click(a);
    EXPECT_TRUE(rig.view2D->isPlacing());
    EXPECT_FALSE(rig.ready);
    // The mouse rests half way, at 7 mm, before the second click at 14 mm. The sizes below come
    // out at 14, so the click's own position counts and not the last move.
    rig.move(voxel(10, 0));
    rig.click(b);
    ASSERT_TRUE(rig.view2D->figureComplete());
    EXPECT_TRUE(rig.ready);
    EXPECT_TRUE(rig.child<QPushButton>("pushButtonApply")->isEnabled());
    for (auto* view : {rig.view2D.get(), rig.view3D.get()}) {
        const krv::AreaGeometryParameters g = view->figure()->geometryParameters();
        EXPECT_NEAR(g.area, pi * 14 * 14 / 4, 1e-6);
        EXPECT_NEAR(g.perimeter, pi * 14, 1e-6);
        EXPECT_NEAR(g.largestExtent, 14, 1e-9);
        // An ellipse has no vertices to count and reports -1; a polygon gives its real number.
        EXPECT_EQ(g.pointCount, -1);
    }
    // The area is pi * 7 * 7 = 153.938 and the perimeter pi * 14 = 43.982. The axis label gives
    // the full 14 mm axis, not the half-axis.
    EXPECT_EQ(rig.value("labelAreaValue"), QString::fromUtf8("153.938 mm²"));
    EXPECT_EQ(rig.value("labelSemimajorValue"), "14.000 mm");
    EXPECT_EQ(rig.view3D->figure()->text(), "153.938 mm²\n43.982 mm");

    // Dragging an end of the second axis (grabbed beside it) shortens that
    // axis to 10 mm; the opposite end stays.
    rig.dragAxis(2, 3, 10, {{0.25, -0.5, 0}});
    // The click that ends the drag has released the point, so later moves no longer pull it.
    EXPECT_EQ(rig.view2D->grabbedPoint(), -1);
    for (auto* view : {rig.view2D.get(), rig.view3D.get()}) {
        // Points 0 and 1 end the first axis, reported as width, and points 2 and 3 the second,
        // reported as height. Only the second was dragged, so the area falls to pi * 7 * 5 =
        // 109.956.
        const krv::AreaGeometryParameters g = view->figure()->geometryParameters();
        EXPECT_NEAR(g.area, pi * 14 * 10 / 4, 1e-6);
        EXPECT_NEAR(g.width, 14, 1e-9);
        EXPECT_NEAR(g.height, 10, 1e-9);
        // Ramanujan's perimeter of the 7 x 5 mm half-axes, within the
        // figure's own approximation.
        const double h = (7.0 - 5) * (7.0 - 5) / ((7.0 + 5) * (7.0 + 5));
        // Here h = 4 / 144 = 0.0278, which gives a perimeter of about 37.96 mm; the one percent
        // tolerance is then roughly 0.38 mm.
        EXPECT_NEAR(g.perimeter, pi * 12 * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))), 0.01 * g.perimeter);
    }
    EXPECT_TRUE(rig.ready);

    const QList<AnnotationsData> records = rig.tool.annotationData();
    ASSERT_EQ(records.size(), 1);  // the views hold copies; it is reported once
    EXPECT_EQ(records[0].type, EllipseArea);
    EXPECT_EQ(records[0].name, "Ellipse");
    EXPECT_FALSE(records[0].nameFromText);
    EXPECT_EQ(records[0].textSize, 14);
    EXPECT_EQ(records[0].areaPoints.size(), 4);
    EXPECT_EQ(records[0].text, QString::fromStdString(rig.view2D->figure()->text()));
    EXPECT_EQ(records[0].viewports, (std::array<bool, 4>{{true, true, true, true}}));
    const QList<ToolResult> results = rig.tool.results();
    ASSERT_EQ(results.size(), 1);
    ASSERT_NE(results[0].as<AnnotationResult>(), nullptr);
    EXPECT_EQ(results[0].as<AnnotationResult>()->record.type, EllipseArea);
    // Asking again (an "Apply" after a refused one) gives the same, no more.
    EXPECT_EQ(rig.tool.results().size(), 1);
}

TEST(AreaMeasuring, RectanglePanelShowsItsFigures)
{
    AreaRig rig;
    rig.child<QRadioButton>("radioButtonRectangle")->click();
    EXPECT_EQ(rig.tool.areaMode(), ManualAreaMeasurementTool::Rectangle);
    EXPECT_EQ(rig.tool.workingPlaneState(), 0);  // the mode change reset the figure
    // The mode change also dropped the working plane proposed by the rig, so the clicks need a new
    // one.
    rig.plane();
    // The two clicks are opposite corners of the rectangle drawn, whichever
    // way the mouse went: a 20 x 10 mm rectangle.
    rig.click({{20, 10, 0}});
    // Both clicks are at z = 0 while the working plane passes through z = 8.5. The tool has to
    // bring them onto the plane, which the z check further down confirms.
    rig.click({{0, 0, 0}});
    // The perimeter is 2 * (20 + 10) = 60 and the diagonal sqrt(400 + 100) = 22.361.
    EXPECT_EQ(rig.value("labelAreaValue"), QString::fromUtf8("200.000 mm²"));
    EXPECT_EQ(rig.value("labelExtentValue"), "60.000 mm");
    EXPECT_EQ(rig.value("labelDiameterValue"), "22.361 mm");
    EXPECT_EQ(rig.value("labelSideLengthAValue"), "20.000 mm");
    EXPECT_EQ(rig.value("labelSideLengthBValue"), "10.000 mm");
    EXPECT_EQ(rig.value("labelSemimajorValue"), "n/a");  // other modes keep their texts
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))  // a picture to look at
        rig.panel->grab().save(QString::fromLocal8Bit(dir) + "/area_panel.png");
    EXPECT_EQ(rig.tool.annotationData().value(0).name, "Rectangle");
    // Its corners are where the user clicked, on the slice.
    const QVector<Point> corners = rig.tool.annotationData().value(0).areaPoints;
    ASSERT_EQ(corners.size(), 4);
    // A bounding box makes the check independent of the order of the points. Corners and side
    // middles of this rectangle give the same box, 0 to 20 by 0 to 10, so it pins the extent and
    // the slice but not which four points are stored.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const Point& c : corners)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    EXPECT_NEAR(lo[0], 0, 1e-9);
    EXPECT_NEAR(hi[0], 20, 1e-9);
    EXPECT_NEAR(lo[1], 0, 1e-9);
    EXPECT_NEAR(hi[1], 10, 1e-9);
    EXPECT_NEAR(lo[2], voxel(0, 0)[2], 1e-9);  // on the slice
    EXPECT_NEAR(hi[2], lo[2], 1e-9);

    // Afterwards the second pair of sides moves in to 5 mm apart.
    rig.dragAxis(2, 3, 5);
    // Points 2 and 3 are the middles of opposite sides. Bringing them from 10 to 5 mm apart leaves
    // the 20 mm side alone, so the area is 20 * 5.
    EXPECT_EQ(rig.value("labelAreaValue"), QString::fromUtf8("100.000 mm²"));
}

TEST(AreaMeasuring, ASquareDrawnCornerToCornerHasItsOwnArea)
{
    AreaRig rig;
    rig.child<QRadioButton>("radioButtonRectangle")->click();
    rig.plane();
    // A square of about 9,729 mm², read as twice that when the clicks were
    // taken for the middles of two sides.
    const double side = std::sqrt(9729.0);
    rig.click({{0, 0, 0}});
    rig.click({{side, side, 0}});
    // The side is about 98.636 mm. Taking the clicks for side middles would turn the diagonal,
    // about 139.492 mm, into a side length and so double the area.
    EXPECT_EQ(rig.value("labelAreaValue"), QString::number(side * side, 'f', 3) + QString::fromUtf8(" mm²"));
    EXPECT_EQ(rig.value("labelSideLengthAValue"), QString::number(side, 'f', 3) + " mm");
    EXPECT_EQ(rig.value("labelSideLengthBValue"), QString::number(side, 'f', 3) + " mm");
}

TEST(AreaMeasuring, PolygonFinishesAndLosesVerticesDownToTwo)
{
    AreaRig rig;
    rig.child<QRadioButton>("radioButtonPolygon")->click();
    rig.plane();
    EXPECT_EQ(rig.tool.helpLineItems(), (QList<int>{28, 30}));
    // Five vertices despite the name: a 10 x 10 square with a triangle of base 10 and height 5 on
    // its left side, hence the area 100 + 25 = 125 expected below.
    const Point square[] = {{{0, 0, 0}}, {{10, 0, 0}}, {{10, 10, 0}}, {{0, 10, 0}}, {{-5, 5, 0}}};
    for (const Point& p : square)
        rig.click(p);
    rig.move({{3, 3, 0}});  // the floating point under the mouse
    EXPECT_EQ(rig.view3D->figure()->geometryParameters().pointCount, 6);
    EXPECT_FALSE(rig.ready);
    // The first finish drops the floating point, leaving the five clicked vertices, and only now
    // is there a result to apply.
    emit rig.tool.polygonPlacementFinished();
    EXPECT_TRUE(rig.ready);
    ASSERT_TRUE(rig.view2D->figureComplete());
    krv::AreaGeometryParameters g = rig.view2D->figure()->geometryParameters();
    EXPECT_EQ(g.pointCount, 5);
    EXPECT_NEAR(g.area, 125, 1e-9);
    EXPECT_EQ(rig.value("labelVertexCountValue"), "5");
    // Once the polygon is complete, the same signal takes away one vertex at a time. The repeated
    // 2 shows that it stops there.
    const int expected[] = {4, 3, 2, 2};
    for (int count : expected) {
        emit rig.tool.polygonPlacementFinished();
        EXPECT_EQ(rig.view3D->figure()->numberOfPoints(), count);
    }
    g = rig.view2D->figure()->geometryParameters();
    // Two vertices enclose nothing, so area and perimeter both read 0, yet the figure stays and is
    // still reported as a polygon.
    EXPECT_EQ(g.area, 0);
    EXPECT_EQ(g.perimeter, 0);
    EXPECT_EQ(rig.tool.annotationData().value(0).type, PolygonArea);
}

TEST(AreaMeasuring, NextKeepsCompleteFiguresAndResetDropsTheCurrent)
{
    AreaRig rig;
    rig.click(voxel(0, 0));
    rig.child<QPushButton>("pushButtonNewMeasurement")->click();  // incomplete: dropped
    EXPECT_FALSE(rig.view2D->figure());
    EXPECT_EQ(rig.view2D->finishedFigureCount(), 0);
    EXPECT_EQ(rig.tool.workingPlaneState(), 0);
    EXPECT_EQ(rig.value("labelAreaValue"), "n/a");

    for (int i = 0; i < 2; ++i) {
        // Each new measurement clears the working plane, so every round proposes it again. The
        // circles are 7 mm wide and their rows 5.2 mm apart.
        rig.plane();
        rig.click(voxel(0, 4 * i));
        rig.click(voxel(10, 4 * i));
        rig.panel->requestNewMeasurement();
    }
    EXPECT_EQ(rig.view2D->finishedFigureCount(), 2);
    EXPECT_EQ(rig.view3D->finishedFigureCount(), 2);
    EXPECT_TRUE(rig.ready);
    rig.plane();
    rig.click(voxel(0, 20));
    rig.click(voxel(5, 20));
    // Two kept figures and the current one, which counts without "New measurement" being pressed
    // because it is complete.
    EXPECT_EQ(rig.tool.results().size(), 3);
    rig.child<QPushButton>("pushButtonReset")->click();
    EXPECT_FALSE(rig.view3D->figure());
    EXPECT_TRUE(rig.ready);  // the kept figures still go with "Apply"
    EXPECT_EQ(rig.tool.results().size(), 2);
}

TEST(AreaMeasuring, ModeAndTextSwitchesFromThePanel)
{
    AreaRig rig;
    QList<int> flags;
    int resets = 0;
    QObject::connect(&rig.tool, &ManualAreaMeasurementTool::annotationTextChanged, [&](int f) { flags << f; });
    QObject::connect(&rig.tool, &ManualAreaMeasurementTool::resetCurrentMeasurementSignal, [&] { ++resets; });
    rig.click({{0, 0, 0}});
    rig.click({{10, 0, 0}});
    rig.child<QRadioButton>("radioButtonEllipse")->click();  // the current mode: nothing happens
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(rig.view2D->figure());

    rig.child<QCheckBox>("checkBoxArea")->setChecked(false);
    // With the area switched off only the perimeter is left, pi * 10 = 31.416 for the 10 mm
    // circle.
    EXPECT_EQ(rig.view2D->figure()->text(), "31.416 mm");
    rig.child<QCheckBox>("checkBoxExtent")->setChecked(false);
    EXPECT_EQ(rig.view2D->figure()->text(), "");
    // The signal carries what is still shown: 2 while only the perimeter remains, 0 with neither.
    // It comes once per change of a check box.
    EXPECT_EQ(flags, (QList<int>{2, 0}));

    rig.child<QRadioButton>("radioButtonPolygon")->click();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(rig.view2D->figure());
    EXPECT_EQ(rig.tool.areaMode(), ManualAreaMeasurementTool::Polygon);
    // The rig does not show the panel, so isVisible() would be false for any frame; isHidden()
    // tells which one the mode has hidden.
    EXPECT_FALSE(rig.child<QFrame>("framePolygonMeasurements")->isHidden());
    EXPECT_TRUE(rig.child<QFrame>("frameEllipseMeasurements")->isHidden());
    EXPECT_TRUE(rig.child<QFrame>("frameRectangleMeasurements")->isHidden());
    EXPECT_EQ(rig.value("labelAreaValue"), "n/a");
    EXPECT_FALSE(rig.child<QPushButton>("pushButtonApply")->isEnabled());
    // The tool switching mode (a loaded annotation) moves the panel along.
    rig.tool.setAreaMode(ManualAreaMeasurementTool::Rectangle);
    EXPECT_TRUE(rig.child<QRadioButton>("radioButtonRectangle")->isChecked());
    EXPECT_FALSE(rig.child<QFrame>("frameRectangleMeasurements")->isHidden());
    EXPECT_EQ(rig.tool.helpLineItems(), (QList<int>{28, 29}));
    EXPECT_EQ(rig.child<QPushButton>("pushButtonNewMeasurement")->toolTip(), "Ctrl+Shift+N");
    EXPECT_EQ(rig.child<QCheckBox>("checkBoxExtent")->text(), "Perimeter");
}

TEST(AreaMeasuring, StoredFiguresNeedEnoughPointsOnAPlane)
{
    const Point o{{0, 0, 0}}, x{{1, 0, 0}}, y{{0, 2, 0}}, xy{{1, 2, 0}}, far{{3, 0, 0}};
    const double nan = std::nan("");
    struct Case {
        AnnotationType kind;
        QVector<Point> points;
        bool usable;
    };
    const Case cases[] = {
        {EllipseArea, {o, x, y, xy}, true},
        {RectangleArea, {o, x, y, xy}, true},
        {PolygonArea, {o, x, y}, true},
        {EllipseArea, {o, x, y}, false},       // an ellipse has four points
        {RectangleArea, {o, x, y, xy, o}, false},
        {PolygonArea, {o, x}, false},          // too few
        {PolygonArea, {}, false},
        {PolygonArea, {o, x, far}, false},     // collinear: no plane
        {PolygonArea, {o, o, o}, false},       // coincident
        {PolygonArea, {o, x, {{nan, 0, 0}}}, false},
        {Distance, {o, x, y}, false},
    };
    for (const Case& c : cases) {
        double normal[3] = {0, 0, 0};
        // Ellipses and rectangles need exactly four points, polygons at least three, and the
        // points must be finite and span a plane.
        EXPECT_EQ(usableAreaPoints(c.kind, c.points, normal), c.usable) << int(c.kind) << " " << c.points.size();
        if (c.usable) {
            // The points lie in the xy plane, so the normal runs along z; either direction is
            // accepted.
            EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-12);
        }
    }
}

TEST(AreaMeasuring, LoadedFiguresAreRebuiltInEveryView)
{
    AreaRig rig;
    rig.tool.setAreaMode(ManualAreaMeasurementTool::Rectangle);
    // The middles of the sides of a 20 x 10 mm rectangle, opposite ones in pairs.
    const Point pts[] = {{{0, 5, 0}}, {{20, 5, 0}}, {{10, 0, 0}}, {{10, 10, 0}}};
    const double normal[3] = {0, 0, 1};
    // The plane is announced before the points, so that the figure is built on it.
    emit rig.tool.workingPlaneChanged(normal, pts[0].data(), true);
    emit rig.tool.predefinedActorLoaded({pts[0].data(), pts[1].data(), pts[2].data(), pts[3].data()});
    for (auto* view : {rig.view2D.get(), rig.view3D.get()}) {
        ASSERT_TRUE(view->figureComplete());
        EXPECT_NEAR(view->figure()->geometryParameters().area, 200, 1e-9);
    }
    EXPECT_TRUE(rig.ready);
    // Side A is the distance between the first pair of middles, 20 mm, and side B that of the
    // second pair, 10 mm.
    EXPECT_EQ(rig.value("labelSideLengthAValue"), "20.000 mm");
    const QList<AnnotationsData> records = rig.tool.annotationData();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].type, RectangleArea);
    EXPECT_EQ(records[0].areaPoints.size(), 4);

    // A loaded polygon keeps every vertex and goes with "Apply" as it is.
    rig.panel->requestNewMeasurement();
    // The rectangle was set aside by the new measurement first; a mode change on its own resets
    // the current figure, and the count of 2 at the end would then be missed.
    rig.tool.setAreaMode(ManualAreaMeasurementTool::Polygon);
    const Point tri[] = {{{0, 0, 0}}, {{6, 0, 0}}, {{0, 4, 0}}};
    emit rig.tool.workingPlaneChanged(normal, tri[0].data(), true);
    emit rig.tool.predefinedActorLoaded({tri[0].data(), tri[1].data(), tri[2].data()});
    ASSERT_TRUE(rig.view3D->figureComplete());
    EXPECT_EQ(rig.view3D->figure()->numberOfPoints(), 3);
    // A right triangle with legs 6 and 4 has the area 12. All three vertices stay because a loaded
    // polygon has no floating point to drop.
    EXPECT_NEAR(rig.view3D->figure()->geometryParameters().area, 12, 1e-9);
    EXPECT_EQ(rig.tool.annotationData().size(), 2);
}

// Builds an annotation leaf as it would be stored: the type as text and the points, in order, as
// entries named Point0, Point1 and so on. The caller owns the returned leaf.
kernel::CRAnnotationLeaf* areaLeaf(const char* type, const QVector<Point>& points)
{
    auto* leaf = new kernel::CRAnnotationLeaf();
    leaf->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(type);
    auto* list = leaf->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
    for (int i = 0; i < points.size(); ++i) {
        auto* p = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
        p->setValue(points[i]);
        list->getEntries()->setChild(p);
    }
    return leaf;
}

TEST(AreaMeasuring, StoredAnnotationsAreTakenOnlyWhenTheyMakeAFigure)
{
    const Point o{{0, 5, 2}}, a{{20, 5, 2}}, b{{10, 0, 2}}, c{{10, 10, 2}}, far{{40, 5, 2}};
    struct Case {
        const char* type;
        QVector<Point> points;
        bool taken;
    };
    const Case cases[] = {
        {"RectangleArea", {o, a, b, c}, true},
        {"RectangleArea", {o, a, b}, false},  // too few
        {"EllipseArea", {o, a, far, o}, false},  // on one line
        {"PolygonArea", {o, a}, false},
        {"Distance", {o, a, b, c}, false},  // not an area
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type + std::to_string(k.points.size()));
        AreaRig rig;
        // Clears the plane the rig proposed, so that a state of 1 afterwards can only come from
        // the annotation.
        rig.tool.resetCurrentMeasurement();
        std::unique_ptr<kernel::CRAnnotationLeaf> leaf(areaLeaf(k.type, k.points));
        rig.tool.setInputAnnotation(leaf.get());
        // A refused annotation must leave the tool untouched: still in its starting ellipse mode,
        // without plane or figure. The one accepted case is a rectangle given by its side middles,
        // 20 x 10 mm.
        EXPECT_EQ(rig.tool.areaMode(), k.taken ? ManualAreaMeasurementTool::Rectangle : ManualAreaMeasurementTool::Ellipse);
        EXPECT_EQ(rig.tool.workingPlaneState(), k.taken ? 1 : 0);
        EXPECT_EQ(rig.view2D->figureComplete(), k.taken);
        if (k.taken) {
            EXPECT_NEAR(rig.view3D->figure()->geometryParameters().area, 200, 1e-9);
            EXPECT_TRUE(rig.child<QRadioButton>("radioButtonRectangle")->isChecked());
        }
    }
}

TEST(MeasuringTools, RegistryMakesTheAreaTool)
{
    registerMeasuringTools(ToolRegistry::instance());
    const std::shared_ptr<ToolInfo> area = ToolRegistry::instance().createToolInfo(11);
    // Stops the test here if nothing is registered under 11, since the checks below dereference
    // the entry.
    ASSERT_TRUE(area);
    EXPECT_EQ(area->identifier(), "flaeche");
    EXPECT_EQ(area->displayName(), "Area");
    EXPECT_EQ(area->group(), 5);
    EXPECT_TRUE(dynamic_cast<ManualAreaMeasurementTool*>(ToolRegistry::instance().createTool(11).get()));
}

}  // namespace
