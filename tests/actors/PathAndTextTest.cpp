// Path actors (points added, moved, removed and picked; the part off the
// slice faint), the text annotation actors, and the bounds on what every
// actor that draws an annotation's text gives its text actor.
#include <gtest/gtest.h>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkTextActor.h>
#include <vtkTextMapper.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ActorScene.h"
#include "actors/DistanceActor.h"
#include "actors/MeasurementLabels.h"
#include "actors/View2DAngleMeasurementActor.h"
#include "actors/View2DAreaMeasurementActor.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DMarkerActor.h"
#include "actors/View2DPathActor.h"
#include "actors/View3DAreaMeasurementActor.h"
#include "actors/View3DMarkerActor.h"
#include "actors/View2DPolyDataClippingActor.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "vtkAddons/vtkKrvTextActor.h"

using actorstest::ActorScene;
using actorstest::peakAround;

// Both path kinds go through the same calls by way of their common base. addPoint(),
// setStartPoint() and setEndPoint() each append one point here, and addPoint() returns the new
// count: 1 after the first call, then 4 once the start and end points at x = 1 and x = 2 have gone
// in between.
TEST(PathActor, PointsAreAppendedReplacedAndRemovedByIndex)
{
    auto p2 = vtkSmartPointer<View2DPathActor>::New();
    auto p3 = vtkSmartPointer<View3DPathActor>::New();
    for (AnnotationActor* p : {static_cast<AnnotationActor*>(p2), static_cast<AnnotationActor*>(p3)}) {
        EXPECT_EQ(p->addPoint(0, 0, 0), 1);
        p->setStartPoint(1, 0, 0);
        p->setEndPoint(2, 0, 0);
        EXPECT_EQ(p->addPoint(3, 0, 0), 4);
        EXPECT_EQ(p->annotationType(), Path);
        p->setText("ignored");
    }
    const double moved[3] = {7, 8, 9};
    // With four points the valid indices are 0 to 3, so -1 and 4 are the nearest ones outside on
    // either side. Removing or replacing there must change nothing, and getPoint() answers such an
    // index with a null pointer, so its result needs a check before coordinates are read.
    for (int bad : {-1, 4}) {
        p2->removePointAt(bad);
        p3->removePointAt(bad);
        p2->setPointAt(bad, moved);
        p3->setPointAt(bad, moved);
    }
    EXPECT_EQ(p2->getPointCount(), 4);
    EXPECT_EQ(p3->getPointCount(), 4);
    EXPECT_EQ(p3->getPoint(4), nullptr);
    EXPECT_EQ(p3->getPoint(-1), nullptr);
    // Replacing keeps the count and the order, removal shifts what follows. The points now stand
    // at x = 7, 1, 2, 3, so taking out index 1 brings x = 2 to that index.
    p3->setPointAt(0, moved);
    EXPECT_EQ(p3->getPoint(0)[2], 9);
    p3->removePointAt(1);  // the middle joins its neighbours
    ASSERT_EQ(p3->getPointCount(), 3);
    EXPECT_EQ(p3->getPoint(1)[0], 2);
    // p2 still has its original first point, since its setPointAt() calls all had bad indices.
    // After this removal it holds x = 0, 2, 3, which gives bounds from 0 to 3.
    p2->removePointAt(1);
    const double* b = p2->GetBounds();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);

    auto empty = vtkSmartPointer<View2DPathActor>::New();
    const double* e = empty->GetBounds();
    EXPECT_GT(e[0], e[1]) << "no points: bounds stay inverted";
}

// Picking depends on a finished render: before the first frame even a query exactly on a point
// finds nothing. The drawing checks and the pick cases therefore share one rendered path.
TEST(PathActor, PicksTheNearestPointWithinTheToleranceAndFadesOffTheSlice)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;  // 2 px per mm: the tolerance of 10 px is 5 mm
    auto path = vtkSmartPointer<View2DPathActor>::New();
    const double q0[3] = {0, 0, 0};
    path->addPoint(-40, 0, 0);
    path->addPoint(0, 0, 0);
    path->addPoint(40, 0, 20);  // leaves the slice towards the camera
    EXPECT_EQ(path->pickPointIndex(q0), -1) << "before the first render";
    path->setColor(1, 0, 0);
    path->setLineWidth(3);
    s.renderer->AddViewProp(path);
    const auto f = s.frame("path-crossing-slices.png");
    EXPECT_GT(peakAround(f, ActorScene::px(-20), 100, 1).r, 250);
    // Halfway along the second segment x = 20 lies at z = 10, well off the slice. Full red at
    // opacity 0.2 comes to about 0.2 * 255 = 51, and the limits of 30 and 80 leave room around
    // that.
    const int faint = peakAround(f, ActorScene::px(20), 100, 1).r;
    EXPECT_GT(faint, 30);
    EXPECT_LT(faint, 80);  // outside opacity 0.2

    struct Case {
        double x, y;
        int index;
    };
    // Queries near the points at x = -40 and x = 0, in mm. The tolerance itself still counts: -35
    // is 5 mm or 10 px from point 0 and picks it, while -34.9 is 10.2 px away and picks nothing.
    // The third point is out of reach of all of them.
    const Case cases[] = {{0, 0, 1}, {-37, 0, 0}, {-35, 0, 0}, {-34.9, 0, -1}, {0, 4.99, 1}, {0, 5.1, -1}};
    for (const Case& c : cases) {
        const double q[3] = {c.x, c.y, 0};
        EXPECT_EQ(path->pickPointIndex(q), c.index) << c.x << "," << c.y;
    }
    // Two points at the same distance: the lower index.
    auto twin = vtkSmartPointer<View2DPathActor>::New();
    // Both points are 4 px from the query at the origin, one on each side, so distance alone
    // cannot decide. This actor needs a frame of its own before it can be picked.
    twin->addPoint(-2, 0, 0);
    twin->addPoint(2, 0, 0);
    s.renderer->AddViewProp(twin);
    s.frame();
    EXPECT_EQ(twin->pickPointIndex(q0), 0);

    // One point draws nothing; a path wholly in front of the slab neither.
    auto single = vtkSmartPointer<View2DPathActor>::New();
    single->addPoint(0, 0, 0);
    // Called directly, without adding the actor to the scene, because the return value tells
    // whether anything was drawn.
    EXPECT_EQ(single->RenderOverlay(s.renderer), 0);
    auto ahead = vtkSmartPointer<View2DPathActor>::New();
    ahead->addPoint(0, 0, 5);
    ahead->addPoint(10, 0, 6);
    EXPECT_EQ(ahead->RenderOverlay(s.renderer), 0);
}

// The actor holds two positions, the marked point and its label. The label shares the point's
// position until setEndPoint() places it. From then on moving the point leaves it alone: the
// anchor is still at x = 10 after the second setStartPoint().
TEST(TextActor, LabelFollowsThePointUntilPlacedAndKindFollowsPointMode)
{
    auto t = vtkSmartPointer<krv::View2DTextActor>::New();
    EXPECT_EQ(t->annotationType(), Text);
    t->setPointMode(true);
    EXPECT_EQ(t->annotationType(), Point) << "reported before any redraw";
    t->setStartPoint(1, 2, 3);
    EXPECT_DOUBLE_EQ(t->labelAnchor()->GetValue()[0], 1);
    t->setEndPoint(10, 20, 30);
    t->setStartPoint(4, 5, 6);
    EXPECT_DOUBLE_EQ(t->labelAnchor()->GetValue()[0], 10) << "the placed label stays";
    // The bounds span the point at x = 4 and the label at x = 10, so a label placed far from its
    // point widens them.
    const double* b = t->GetBounds();
    EXPECT_DOUBLE_EQ(b[0], 4);
    EXPECT_DOUBLE_EQ(b[1], 10);
    // Zero and negative sizes do not reach the text property, which stays at 14, while a positive
    // size such as 20 does.
    for (int bad : {0, -3}) {
        t->setFontSize(bad);
        EXPECT_EQ(t->labelActor()->GetTextProperty()->GetFontSize(), 14);
    }
    t->setFontSize(20);
    EXPECT_EQ(t->labelActor()->GetTextProperty()->GetFontSize(), 20);
    t->setColor(1, 0, 0);
    EXPECT_DOUBLE_EQ(t->markerColor()[0], 1);
    // IsA() compares class names as strings up the chain of base classes, so renaming a base
    // breaks such checks without a compile error.
    EXPECT_TRUE(t->IsA("ViewTextActor"));
    EXPECT_TRUE(t->IsA("AnnotationActor"));
    auto t3 = vtkSmartPointer<krv::View3DTextActor>::New();
    EXPECT_TRUE(t3->IsA("ViewTextActor"));
    EXPECT_EQ(t3->addPoint(1, 1, 1), 1);
}

TEST(TextActor, DrawsMarkerAndLabelOnlyWhenOnTheSlabAndGiven)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    struct Case {
        const char* name;
        bool pointMode;
        const char* text;
        double zPoint, zLabel;
        bool marker, label;
    };
    // The last two rows fix the slab rule. With point and label both in front nothing is drawn,
    // but with one at depth 3 and the other at -3 the pair straddles the slab and both show,
    // though neither lies on it. Apart from depth, the marker needs point mode and the label a
    // text that is not empty.
    const Case cases[] = {
        {"point with label", true, "Apex", 0, 0, true, true},
        {"text only", false, "Apex", 0, 0, false, true},
        {"point without text", true, "", 0, 0, true, false},
        {"text mode, empty", false, "", 0, 0, false, false},
        {"both in front", true, "Apex", 3, 4, false, false},
        {"one in front, one behind", true, "Apex", 3, -3, true, true},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty renderer, so that pixels of an earlier actor cannot
        // satisfy its checks.
        s.renderer->RemoveAllViewProps();
        auto t = vtkSmartPointer<krv::View2DTextActor>::New();
        t->setPointMode(c.pointMode);
        t->setColor(1, 0, 0);
        t->setStartPoint(0, 0, c.zPoint);
        t->setEndPoint(0, -20, c.zLabel);
        t->setText(c.text);
        s.renderer->AddViewProp(t);
        // Only the first case passes a picture name: point mode, depth 0 and a text that is not
        // empty come together in no other row.
        const auto f = s.frame(c.pointMode && c.zPoint == 0 && *c.text ? "text-point-annotation.png" : nullptr);
        EXPECT_EQ(peakAround(f, 100, 100, 1).r > 200, c.marker) << c.name;
        // In point mode the label sits a font height above the label position.
        const int labelY = ActorScene::px(-20) + (c.pointMode ? 14 : 0) + 4 + 6;
        // The label position of -20 mm is pixel 60, so the window of 6 px is centred on y = 84 in
        // point mode (60 + 14 + 4 + 6) and on y = 70 in text mode.
        EXPECT_EQ(peakAround(f, 100, labelY, 6).r > 150, c.label) << c.name;
    }
}

using namespace krv;

namespace {

// Counts the characters of a UTF-8 string by skipping continuation bytes, those of the form
// 10xxxxxx. Of the two bytes C3 A4 the first counts and the second does not, which gives one
// character. The label limit is in characters, so size() would count too many.
std::size_t codePoints(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// A string without a newline is one line, even when empty, and a trailing newline opens another,
// so "a\n" counts as two.
std::size_t lineCount(const std::string& s)
{
    return std::size_t(std::count(s.begin(), s.end(), '\n')) + 1;
}

// The polyline of the 3D path as (point, id) pairs.
std::vector<double> drawnLine(View3DPathActor* path)
{
    auto* data = vtkPolyData::SafeDownCast(path->lineActor()->GetMapper()->GetInput());
    std::vector<double> out;
    vtkNew<vtkIdList> ids;
    // The cell array keeps the traversal position itself, so it is rewound before each read.
    // Points come out cell by cell, and one shared by two cells comes out twice: 500 points drawn
    // as 499 separate segments would give 998. Equality with the input therefore also shows that
    // the path is a single polyline.
    data->GetLines()->InitTraversal();
    while (data->GetLines()->GetNextCell(ids))
        for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i) {
            // Copied at once, since the returned pointer may refer to a buffer that the next
            // GetPoint() call overwrites.
            const double* p = data->GetPoint(ids->GetId(i));
            out.insert(out.end(), p, p + 3);
        }
    return out;
}

}  // namespace

TEST(PathActor, PointsSetAtOnceGiveThePointByPointLineInLinearTime)
{
    // Flat x, y, z triples, the layout setPoints() reads. Its second argument counts points and
    // not numbers, hence the division by 3 below.
    std::vector<double> xyz;
    for (int i = 0; i < 500; ++i)
        xyz.insert(xyz.end(), {double(i), double(i % 7), -0.5 * i});
    auto stepwise = vtkSmartPointer<View3DPathActor>::New();
    for (std::size_t i = 0; i < xyz.size(); i += 3)
        stepwise->addPoint(xyz[i], xyz[i + 1], xyz[i + 2]);
    auto atOnce = vtkSmartPointer<View3DPathActor>::New();
    atOnce->addPoint(99, 99, 99);  // replaced, not kept
    atOnce->setPoints(xyz.data(), xyz.size() / 3);
    EXPECT_EQ(atOnce->getPointCount(), 500);
    EXPECT_EQ(drawnLine(atOnce), drawnLine(stepwise));
    EXPECT_EQ(drawnLine(atOnce), xyz);

    // Rebuilding the line per point made a file's 200,000 points take minutes.
    const std::size_t n = 200000;
    std::vector<double> big(3 * n);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = double(i % 1000);
    auto p2 = vtkSmartPointer<View2DPathActor>::New();
    auto p3 = vtkSmartPointer<View3DPathActor>::New();
    // One clock covers both actors. The limit of 10 s is far above what linear work on 200,000
    // points takes, so a slow machine still passes, while a rebuild per point would copy some 2 *
    // 10^10 points for each actor.
    const auto start = std::chrono::steady_clock::now();
    p2->setPoints(big.data(), n);
    p3->setPoints(big.data(), n);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(p2->getPointCount(), int(n));
    EXPECT_EQ(p3->getPointCount(), int(n));
    // The last number is 599999 % 1000 = 999, so this also shows that the end of the array was
    // read.
    EXPECT_EQ(p3->getPoint(int(n) - 1)[2], big[3 * n - 1]);
}

// First drawnLabel() is checked alone, right at its limits, then each actor gets huge texts to
// show that its text actor receives the bounded form.
TEST(AnnotationLabels, AnyTextIsDrawnBoundedWhileTheActorKeepsItWhole)
{
    // The drawn text is cut at a character, never inside one, and ends in
    // an ellipsis only when something was cut.
    struct Cut {
        std::string text;
        std::string drawn;
    };
    const std::string ellipsis = "\xe2\x80\xa6";
    const std::string lines31(31, '\n');
    const Cut cuts[] = {
        {"", ""},
        {"12 mm", "12 mm"},
        {std::string(maxLabelCharacters, 'x'), std::string(maxLabelCharacters, 'x')},
        {std::string(maxLabelCharacters + 1, 'x'), std::string(maxLabelCharacters, 'x') + ellipsis},
        {lines31 + "last", lines31 + "last"},
        {lines31 + "last\nmore", lines31 + "last" + ellipsis},
    };
    for (const Cut& c : cuts)
        EXPECT_EQ(drawnLabel(c.text), c.drawn) << c.text.size() << " bytes";
    std::string umlauts;
    for (int i = 0; i < 600; ++i)
        umlauts += "\xc3\xa4";
    // Each of these characters takes two bytes, so the cut must fall after 2 * maxLabelCharacters
    // bytes. A limit counted in bytes would keep half as many.
    EXPECT_EQ(drawnLabel(umlauts), umlauts.substr(0, 2 * maxLabelCharacters) + ellipsis);

    // A 2 MB text from a file took all memory: one image per viewport of it.
    const std::string longLine(200000, 'X');
    std::string manyLines;
    for (int i = 0; i < 50000; ++i)
        manyLines += "line\n";
    // One row for each text actor, with the access wrapped in functions because the classes name
    // their getters differently. The lambdas refer to the local smart pointers below, which must
    // outlive the table. The 2D line has two rows, since one setText() fills both its upper label
    // and its caption.
    struct Drawer {
        const char* name;
        vtkSmartPointer<PointsActor> actor;
        // What its text actor is given to draw, and what it keeps (empty:
        // the actor does not tell).
        std::function<std::string()> drawn;
        std::function<std::string()> kept;
    };
    auto text2 = vtkSmartPointer<View2DTextActor>::New();
    auto text3 = vtkSmartPointer<View3DTextActor>::New();
    auto area2 = vtkSmartPointer<View2DAreaMeasurementActor>::New();
    auto area3 = vtkSmartPointer<View3DAreaMeasurementActor>::New();
    auto line2 = vtkSmartPointer<View2DDistanceMeasurementActor>::New();
    auto line3 = vtkSmartPointer<DistanceActor>::New();
    auto angle2 = vtkSmartPointer<View2DAngleMeasurementActor>::New();
    auto marker2 = vtkSmartPointer<View2DMarkerActor>::New();
    auto marker3 = vtkSmartPointer<View3DMarkerActor>::New();
    const Drawer drawers[] = {
        {"2D text", text2, [&] { return std::string(text2->labelActor()->GetInput()); }, [&] { return text2->text(); }},
        {"3D text", text3, [&] { return std::string(text3->labelActor()->GetInput()); }, [&] { return text3->text(); }},
        {"2D area", area2, [&] { return std::string(area2->label()->GetInput()); }, [&] { return area2->text(); }},
        {"3D area", area3, [&] { return std::string(area3->label()->GetInput()); }, [&] { return area3->text(); }},
        {"2D line", line2, [&] { return std::string(line2->upperLabel()->GetInput()); },
         [&] { return line2->label(); }},
        {"2D line caption", line2, [&] { return std::string(line2->caption()->GetInput()); }, nullptr},
        {"3D line", line3, [&] { return line3->labelText(); }, nullptr},
        {"2D angle", angle2, [&] { return std::string(angle2->labelActor()->GetInput()); },
         [&] { return angle2->labelText(); }},
        {"2D marker", marker2, [&] { return std::string(marker2->labelActor()->GetInput()); },
         [&] { return marker2->label(); }},
        {"3D marker", marker3, [&] { return std::string(marker3->labelActor()->GetInput()); }, nullptr},
    };
    // The two texts meet different limits: the single line is cut by its length, the five-byte
    // lines by their number, at 32 lines or about 160 characters.
    for (const std::string* text : std::vector<const std::string*>{&longLine, &manyLines}) {
        for (const Drawer& d : drawers) {
            SCOPED_TRACE(d.name);
            d.actor->setText(*text);
            const std::string drawn = d.drawn();
            // The one extra character is the ellipsis. It joins the last line kept, so the line
            // limit needs no such allowance.
            EXPECT_LE(codePoints(drawn), maxLabelCharacters + 1);
            EXPECT_LE(lineCount(drawn), maxLabelLines);
            EXPECT_EQ(drawn.substr(0, 40), text->substr(0, 40));
            // Compared inside EXPECT_TRUE so that a failure does not print two texts of 200,000
            // characters or more.
            if (d.kept)
                EXPECT_TRUE(d.kept() == *text) << "the annotation keeps its whole text";
        }
    }
}

TEST(AnnotationLabels, TheImageOfALongTextStaysSmall)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    ActorScene s;
    auto text = vtkSmartPointer<View2DTextActor>::New();
    text->setFontSize(30);
    text->setText(std::string(100000, 'X'));
    s.renderer->AddViewProp(text);
    s.window->Render();
    auto* mapper = vtkTextMapper::SafeDownCast(text->labelActor()->GetMapper());
    ASSERT_NE(mapper, nullptr);
    int size[2] = {0, 0};
    // Asks the mapper for the label's pixel size as laid out for this renderer. The lower limit
    // shows that a label exists at all, and the upper ones fail if the uncut 100,000 characters
    // get through.
    mapper->GetSize(s.renderer, size);
    // 500 characters of 30 points: some ten thousand pixels, not millions.
    EXPECT_GT(size[0], 1000);
    EXPECT_LT(size[0], 20000);
    EXPECT_LT(size[1], 200);
}
