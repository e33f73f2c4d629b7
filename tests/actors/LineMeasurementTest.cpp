// The 2D line measurement: label text, draw order and opacities on and off
// the slice, picking, the picture's opacity, and bad points.
#include <limits>

#include <gtest/gtest.h>

#include <QImage>
#include <vtkActor2D.h>
#include <vtkGlyphSource2D.h>
#include <vtkImageData.h>
#include <vtkMapper2D.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkUnsignedCharArray.h>

#include "ActorScene.h"
#include "actors/View2DDistanceMeasurementActor.h"

using actorstest::ActorScene;
using actorstest::peakAround;
using krv::View2DDistanceMeasurementActor;

namespace {
// Builds an actor that is in no renderer yet. A test that asks for the draw order or picks a part
// has to add it and render a frame first.
vtkSmartPointer<View2DDistanceMeasurementActor> measurement(const double a[3], const double b[3])
{
    auto m = vtkSmartPointer<View2DDistanceMeasurementActor>::New();
    m->setStartPoint(a);
    m->setEndPoint(b);
    return m;
}
}  // namespace

TEST(LineMeasurement, LabelSignAndRounding)
{
    struct Case {
        double length;
        bool inverted;
        const char* custom;
        const char* label;
    };
    // The inverted rows fix the rounding of negative values: -0.5 becomes 0 but -0.6 becomes -1,
    // as rounding halves upwards gives. A result of zero shows no minus sign, as with 0.4.
    const Case cases[] = {
        {12.6, false, "", "13 mm"}, {12.6, true, "", "-13 mm"}, {0.4, true, "", "0 mm"},
        {0.5, true, "", "0 mm"},    {0.6, true, "", "-1 mm"},   {0, false, "", "0 mm"},
        {12.6, true, "Lesion", "Lesion"},
    };
    for (const Case& c : cases) {
        // The ends differ in y alone, so their distance is the wanted length, and the start away
        // from the origin shows that the label depends on the difference and not on the position.
        const double a[3] = {1, 2, 3}, b[3] = {1, 2 + c.length, 3};
        auto m = measurement(a, b);
        m->setInvertedValue(c.inverted);
        m->setText(c.custom);
        EXPECT_EQ(m->label(), c.label) << c.length;
        EXPECT_STREQ(m->upperLabel()->GetInput(), c.label);
    }
    // Clearing the custom text brings the length back.
    const double a[3] = {0, 0, 0}, b[3] = {12.6, 0, 0};
    auto m = measurement(a, b);
    m->setText("x");
    m->setText("");
    EXPECT_EQ(m->label(), "13 mm");
    EXPECT_EQ(m->annotationType(), Distance);
    EXPECT_TRUE(m->IsA("AnnotationActor"));
    EXPECT_TRUE(m->IsA("PointsActor"));
}

TEST(LineMeasurement, GlyphScalesFollowMarkerTypeAndLineWidth)
{
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    auto m = measurement(a, b);
    struct Case {
        int type;
        unsigned width;
        int glyph;
        double scale;
    };
    // Types 1 and 2 use the circle, types 0 and 3 the edge arrow, and the unlisted type -1 also
    // ends up with the arrow.
    const Case cases[] = {
        {0, 1, VTK_EDGEARROW_GLYPH, 10}, {1, 1, VTK_CIRCLE_GLYPH, 5},   {2, 3, VTK_CIRCLE_GLYPH, 11},
        {3, 3, VTK_EDGEARROW_GLYPH, 16}, {-1, 2, VTK_EDGEARROW_GLYPH, 13},
    };
    for (const Case& c : cases) {
        m->setLineWidth(c.width);
        // The order of these two calls matters, because each setter works out the scale by its own
        // formula and the last one counts. Here an arrow at width 3 gets 2 * 2.5 + 10 = 15,
        // whereas calling setLineWidth last gives 3 * 3 + 7 = 16. At width 1 both agree on 10.
        m->setEndMarkerType(c.type);
        EXPECT_EQ(m->glyphSource()->GetGlyphType(), c.glyph) << c.type;
        EXPECT_DOUBLE_EQ(m->glyphSource()->GetScale(), (c.width - 1) * 2.5 + (c.glyph == VTK_CIRCLE_GLYPH ? 5 : 10));
    }
    m->setEndMarkerType(0);
    m->setLineWidth(3);
    EXPECT_DOUBLE_EQ(m->glyphSource()->GetScale(), 16);  // 3w + 7
    m->setEndMarkerType(1);
    // The width is 3 already, but the call must still recompute the scale: the marker type change
    // left it at 2 * 2.5 + 5 = 10, and 11 is expected. An early return for an unchanged width
    // would break this.
    m->setLineWidth(3);
    EXPECT_DOUBLE_EQ(m->glyphSource()->GetScale(), 11);  // 3w + 2
    EXPECT_DOUBLE_EQ(m->getLineWidth(), 3);
    // A size of 0 is not passed on to the text; the label has to end up at 14.
    m->setFontSize(0);
    EXPECT_EQ(m->upperLabel()->GetTextProperty()->GetFontSize(), 14);
    m->setFontSize(12);
    EXPECT_EQ(m->caption()->GetTextProperty()->GetFontSize(), 12);
}

TEST(LineMeasurement, DrawOrderAndOpacitiesOnAndOffTheSlice)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    struct Case {
        const char* name;
        double z1, z2;
        bool ignoreDepth;
        // The parts in the order they are drawn, later ones covering earlier ones: a and b are the
        // end markers, l the line, t the text. A marker on the slice comes before the line and one
        // off the slice after it, so a first end at z = 0 and a second at z = 5 give "albt".
        const char* order;
        // Expected marker opacities: 1 on the slice and 0.2 off it. They are compared only when
        // something is drawn.
        double opacity1, opacity2;
    };
    // With both ends on the same side of the slice nothing is drawn, unless depth is ignored. Ends
    // on opposite sides, such as 5 and -5, still show the measurement, with both markers faded.
    const Case cases[] = {
        {"both on", 0, 0, false, "ablt", 1, 1},
        {"first on", 0, 5, false, "albt", 1, 0.2},
        {"second on", -5, 0, false, "blat", 0.2, 1},
        {"crossing the slice", 5, -5, false, "labt", 0.2, 0.2},
        {"both in front", 5, 6, false, "", 0, 0},
        {"both behind", -5, -6, false, "", 0, 0},
        {"both in front, depth ignored", 5, 6, true, "labt", 0.2, 0.2},
    };
    ActorScene s;
    for (const Case& c : cases) {
        s.renderer->RemoveAllViewProps();
        const double a[3] = {-30, 0, c.z1}, b[3] = {30, 0, c.z2};
        auto m = measurement(a, b);
        m->setIgnoreDepth(c.ignoreDepth);
        s.renderer->AddViewProp(m);
        // The draw order is recorded while rendering, so a frame has to come before it is read.
        s.frame();
        std::string expected = c.order;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(m->lastDrawOrder(), expected) << c.name;
        if (!expected.empty()) {
            EXPECT_DOUBLE_EQ(m->endMarker(0)->GetProperty()->GetOpacity(), c.opacity1) << c.name;
            EXPECT_DOUBLE_EQ(m->endMarker(1)->GetProperty()->GetOpacity(), c.opacity2) << c.name;
        }
    }
    // Type 2 hides the line; hidden markers are not drawn.
    s.renderer->RemoveAllViewProps();
    const double a[3] = {-30, 0, 0}, b[3] = {30, 0, 0};
    auto m = measurement(a, b);
    m->setEndMarkerType(2);
    m->setFirstMarkerVisible(false);
    s.renderer->AddViewProp(m);
    s.frame();
    EXPECT_EQ(m->lastDrawOrder(), "bt");
}

TEST(LineMeasurement, PickingPrefersTheNearerEndWithinTheTolerance)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm, tolerance 10 px = 5 mm
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
    auto m = measurement(a, b);
    const double q[3] = {1, 0, 0};
    // Before the first frame there is no view to measure pixels in, so even a point 1 mm from an
    // end picks nothing.
    EXPECT_EQ(m->pickPart(q), 0) << "no viewport yet";
    s.renderer->AddViewProp(m);
    s.frame();
    struct Case {
        double x, y;
        int part;
    };
    // The answer is 1 or 2 for the nearer end and 0 for none. At x = 2 both ends are 2 mm away and
    // the second one wins. The tolerance is exclusive: 4.9 mm is 9.8 pixels and hits, exactly 5 mm
    // does not. The point (2, 6) is about 6.3 mm from both ends and misses.
    const Case cases[] = {{1, 0, 1}, {3, 0, 2}, {2, 0, 2}, {-4.9, 0, 1}, {8.9, 0, 2}, {-5, 0, 0}, {2, 6, 0}};
    for (const Case& c : cases) {
        const double p[3] = {c.x, c.y, 0};
        EXPECT_EQ(m->pickPart(p), c.part) << c.x << "," << c.y;
    }
}

TEST(LineMeasurement, PictureOpacityKeepsTheOriginalAlpha)
{
    QImage picture(4, 2, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30, 200));
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    auto m = measurement(a, b);
    m->setImage(&picture);
    ASSERT_TRUE(m->image());
    auto alpha = [&] {
        // The picture has four components per pixel, so index 3 is the alpha of the first pixel;
        // the uniform fill makes it stand for all the others.
        auto* s = vtkUnsignedCharArray::SafeDownCast(m->image()->GetPointData()->GetScalars());
        return int(s->GetValue(3));
    };
    // The order of the values matters. Alpha must be worked out from the original 200 each time:
    // after opacity 0 has written zeros, 0.5 still has to give 100, which scaling the current
    // bytes could not do.
    for (auto [opacity, expected] : {std::pair{0.0, 0}, {0.5, 100}, {1.0, 200}, {0.25, 50}})
    {
        m->setOpacity(opacity);
        EXPECT_EQ(alpha(), expected) << opacity;
    }

    // A picture without alpha: nothing written past its three components.
    vtkNew<vtkImageData> rgb;
    rgb->SetDimensions(3, 3, 1);
    rgb->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    m->setImageData(rgb);
    // The pixel values are not compared, as AllocateScalars leaves them unset. The calls go down,
    // to zero and back up on a buffer of 3 * 3 * 3 = 27 bytes, where stepping four bytes per pixel
    // would run past the end.
    m->setOpacity(0.5);
    m->setOpacity(0);
    m->setOpacity(1);
    m->setImage(nullptr);
    EXPECT_EQ(m->image(), nullptr);
}

TEST(LineMeasurement, BadPointsNeverGiveNaNAndHideTheActor)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double a[3], b[3];
        bool drawn;
    };
    // Coincident ends have no direction to normalise, yet the actor must still be drawn. The two
    // far pairs off the slice are hidden because both ends lie on one side. Comparisons with NaN
    // are false, so a plain range check does not catch the last case.
    const Case cases[] = {
        {"coincident", {5, 5, 0}, {5, 5, 0}, true},
        {"far apart on the slice", {-1e9, 0, 0}, {1e9, 0, 0}, true},
        {"far in front", {0, 0, 1e9}, {1, 0, 1e9}, false},
        {"far behind", {0, 0, -1e9}, {1, 0, -1e9}, false},
        {"not a number", {nan, 0, 0}, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        s.renderer->RemoveAllViewProps();
        auto m = measurement(c.a, c.b);
        s.renderer->AddViewProp(m);
        s.frame();
        EXPECT_EQ(!m->lastDrawOrder().empty(), c.drawn) << c.name;
        // The line ends are checked only for measurements that are drawn; hidden ones are judged
        // by their empty draw order alone.
        if (c.drawn) {
            double e1[3], e2[3];
            m->lineEnds(e1, e2);
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(std::isnan(e1[i]) || std::isnan(e2[i])) << c.name;
        }
    }
}

// Empty, very long and non-Latin labels draw without fault.
TEST(LineMeasurement, AnyLabelTextDraws)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    for (const std::string& text : {std::string(), std::string(100000, 'W'), std::string("Größe Ωμέγα 测量")}) {
        s.renderer->RemoveAllViewProps();
        const double a[3] = {-10, 0, 0}, b[3] = {10, 0, 0};
        auto m = measurement(a, b);
        m->setText(text);
        s.renderer->AddViewProp(m);
        s.frame();
        // Both ends lie on the slice, so the order is the same whatever the text. The message
        // prints the length, because the text itself can be 100000 characters long.
        EXPECT_EQ(m->lastDrawOrder(), "ablt") << text.size();
    }
}

// The arrowheads are placed in pixels by the actor itself: they must follow a
// pan and a zoom, yet a slice step, which moves nothing on the screen, must
// leave their geometry (and so the graphics buffers behind it) untouched.
TEST(LineMeasurement, ArrowheadsFollowPanAndZoomButNotASliceStep)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    const double a[3] = {-30, 0, 0}, b[3] = {30, 0, 0};
    auto m = measurement(a, b);
    // Hidden so that label pixels cannot be counted along with the line and the arrowheads.
    m->setUpperLabelVisible(false);
    s.renderer->AddViewProp(m);
    // Green pixels in column x within 8 rows of the middle row.
    auto greenRun = [](const vorl::test::RenderedFrame& f, int x) {
        int n = 0;
        // Covers 17 rows centred on row 100, enough to tell an arrowhead from the thin line but
        // not the whole column.
        for (int y = 92; y <= 108; ++y)
            n += f.g(x, y) > 150 ? 1 : 0;
        return n;
    };
    // Arrowheads (taller than the 1-pixel line) reaching about 9 pixels in
    // from the ends at
    // world x = +-30 mm, after shifting the view by `pan` mm at `zoom`.
    auto expectArrowheads = [&](const vorl::test::RenderedFrame& f, double pan, double zoom, const char* what) {
        // Zoom is in pixels per millimetre and column 100 is the middle of the view. The ends fall
        // on columns 40 and 160 in the first frame, 20 and 140 after the pan of 10 mm, and 60 and
        // 120 after the zoom.
        const int x1 = int(std::lround(100 + zoom * (-30 - pan))), x2 = int(std::lround(100 + zoom * (30 - pan)));
        EXPECT_GE(greenRun(f, x1 + 7), 3) << what << ": first arrowhead";
        EXPECT_GE(greenRun(f, x2 - 7), 3) << what << ": second arrowhead";
        EXPECT_LE(greenRun(f, (x1 + x2) / 2), 2) << what << ": only the line between them";
    };
    expectArrowheads(s.frame("line-measurement-arrowheads.png"), 0, 2, "first frame");
    vtkPolyData* shape = vtkPolyData::SafeDownCast(m->endMarker(0)->GetMapper()->GetInputDataObject(0, 0));
    ASSERT_NE(shape, nullptr);
    // Remembers when the marker geometry last changed; an equal time after the slice step proves
    // that it was left alone.
    const vtkMTimeType placed = shape->GetMTime();

    // The step is small enough for the ends at z = 0 to count as on the slice. With a larger one
    // both would lie on the same side and the actor would disappear.
    s.sliceAt(0.25);
    expectArrowheads(s.frame(), 0, 2, "slice step");
    EXPECT_EQ(shape->GetMTime(), placed) << "a slice step rebuilt the arrowheads";

    vtkCamera* c = s.camera();
    // Focal point and camera move by the same 10 mm, so the view direction stays and the picture
    // only shifts. Their z values keep the slice at 0.25.
    c->SetFocalPoint(10, 0, 0.25);
    c->SetPosition(10, 0, 100.25);
    expectArrowheads(s.frame(), 10, 2, "pan");
    // This column held the first arrowhead before the pan. Now only the line crosses it, so more
    // than one green pixel would mean old geometry.
    EXPECT_LE(greenRun(s.frame(), ActorScene::px(-30) + 7), 1) << "an arrowhead stayed behind after the pan";

    // The parallel scale is half the height of the view in world units, so 200 pixels now show 200
    // mm. The arrowheads keep their size in pixels, which is why the same offset of 7 pixels from
    // the ends still finds them.
    c->SetParallelScale(100);  // 1 pixel per millimetre
    expectArrowheads(s.frame(), 10, 1, "zoom");
}
