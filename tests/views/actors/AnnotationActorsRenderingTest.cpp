// The scene actors on a real 2D slice view under X: a length line with both
// arrowheads and its label, text and point annotations, a marker and a path
// that leaves the slice, each checked at the pixels where it must show.
// QV_SCREENSHOT_DIR names a folder for the picture.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include "View2DHost.h"
#include "actors/View2DDistanceMeasurementActor.h"
#include "actors/View2DMarkerActor.h"
#include "actors/View2DPathActor.h"
#include "actors/View2DTextActor.h"
#include "support/DisplayRequirement.h"
#include "support/RenderedFrame.h"

using viewstest::View2DHost;
using vorl::test::HeldDataset;
using vorl::test::RenderedFrame;

namespace {

struct Peak {
    int r = 0, g = 0, b = 0;
};
Peak peak(const RenderedFrame& f, int x, int y, int radius)
{
    Peak p;
    for (int j = std::max(0, y - radius); j <= std::min(f.height - 1, y + radius); ++j)
        for (int i = std::max(0, x - radius); i <= std::min(f.width - 1, x + radius); ++i) {
            p.r = std::max(p.r, f.r(i, j));
            p.g = std::max(p.g, f.g(i, j));
            p.b = std::max(p.b, f.b(i, j));
        }
    return p;
}

// Red pixels in the column x within 8 pixels of row y.
int redRun(const RenderedFrame& f, int x, int y)
{
    int n = 0;
    for (int j = y - 8; j <= y + 8; ++j)
        n += f.r(x, j) > 150 && f.g(x, j) < 100 ? 1 : 0;
    return n;
}

// A dark 40 x 40 x 9 volume: everything bright in the frame is an actor.
struct AnnotatedView {
    View2DHost host{400, 400};
    HeldDataset data{vorl::test::volume<short>(40, 40, 9)};
    double z = 0;  // world z of the slice shown

    AnnotatedView()
    {
        host.view->setVoxelInterpolation(0);
        host.show(data.get());
        host.view->setWindowLevel(4000, 2000);
        vorl::WorldCoordinates origin;
        vorl::Vector3D normal;
        host.view->slicePlane(origin, normal);
        z = origin[2];
    }
    void add(vtkProp* p) { host.view->overlayRenderer()->AddViewProp(p); }
    void at(double x, double y, double zz, int& px, int& py) { host.displayOf(x, y, zz, px, py); }
    RenderedFrame frame(const char* name = nullptr)
    {
        return vorl::test::renderAndCapture(host.window, name ? viewstest::screenshotPath(name) : std::string());
    }
};

}  // namespace

TEST(AnnotationActorsOnAView, EveryPartShowsWhereItBelongs)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    AnnotatedView v;
    const double z = v.z;

    // Length 12.6 mm: red, arrowheads at both ends, "13 mm" above the middle.
    auto length = vtkSmartPointer<krv::View2DDistanceMeasurementActor>::New();
    length->setColor(1, 0, 0);
    length->setLineWidth(2);
    length->setStartPoint(8, 8, z);
    length->setEndPoint(20.6, 8, z);
    v.add(length);

    // A point annotation (magenta) and a text annotation (blue).
    auto point = vtkSmartPointer<krv::View2DTextActor>::New();
    point->setPointMode(true);
    point->setColor(1, 0, 1);
    point->setStartPoint(10, 30, z);
    point->setText("Apex");
    v.add(point);
    auto text = vtkSmartPointer<krv::View2DTextActor>::New();
    text->setColor(0, 0, 1);
    text->setStartPoint(30, 30, z);
    text->setText("Note");
    v.add(text);

    // A yellow seed marker.
    auto marker = vtkSmartPointer<krv::View2DMarkerActor>::New();
    marker->setColor(1, 1, 0);
    marker->setLineWidth(2);
    marker->setPosition(30, 8, z);
    marker->setText("Seed");
    v.add(marker);

    // A green path that leaves the slice after its middle point.
    auto path = vtkSmartPointer<View2DPathActor>::New();
    path->setColor(0, 1, 0);
    path->setLineWidth(3);
    path->addPoint(4, 20, z);
    path->addPoint(18, 20, z);
    path->addPoint(36, 20, z + 6);
    v.add(path);

    const RenderedFrame f = v.frame("annotation-actors-2d-view.png");
    EXPECT_EQ(length->label(), "13 mm");

    int x1, y1, x2, y2;
    v.at(8, 8, z, x1, y1);
    v.at(20.6, 8, z, x2, y2);
    const int pixelsPerMm = (x2 - x1) * 10 / 126;
    ASSERT_GT(pixelsPerMm, 3);
    // Arrowheads reach past the line's pulled-in ends, up to the points.
    EXPECT_GT(peak(f, x1 + 2, y1, 1).r, 200) << "first arrowhead";
    EXPECT_GT(peak(f, x2 - 2, y2, 1).r, 200) << "second arrowhead";
    // The arrowheads are taller than the line is thick.
    EXPECT_GE(redRun(f, x1 + 10, y1), 5) << "first arrowhead";
    EXPECT_GE(redRun(f, x2 - 10, y2), 5) << "second arrowhead";
    EXPECT_LE(redRun(f, (x1 + x2) / 2, y1), 3) << "the line between them";
    EXPECT_GT(peak(f, (x1 + x2) / 2, y1, 1).r, 200) << "line";
    EXPECT_GT(peak(f, (x1 + x2) / 2, y1 + 12, 8).r, 200) << "label above the line";
    EXPECT_EQ(peak(f, (x1 + x2) / 2, y1 - 12, 6).r, 0) << "nothing below the line";

    int px, py;
    v.at(10, 30, z, px, py);
    const Peak dot = peak(f, px, py, 1);
    EXPECT_GT(dot.r, 200) << "point marker";
    EXPECT_GT(dot.b, 200) << "point marker";
    EXPECT_GT(peak(f, px, py + 14 + 4 + 7, 8).b, 200) << "point label one font height up";
    v.at(30, 30, z, px, py);
    EXPECT_EQ(peak(f, px, py - 3, 1).b, 0) << "no marker in text mode";
    EXPECT_GT(peak(f, px, py + 4 + 7, 8).b, 200) << "text label";

    v.at(30, 8, z, px, py);
    const Peak seed = peak(f, px, py, 1);
    EXPECT_GT(seed.r, 200);
    EXPECT_GT(seed.g, 200);
    EXPECT_GT(peak(f, px + 9 + 12, py, 6).g, 200) << "marker label to the right";

    int sx, sy, ex, ey;
    v.at(11, 20, z, sx, sy);
    v.at(30, 20, z + 5, ex, ey);
    EXPECT_GT(peak(f, sx, sy, 1).g, 250) << "path on the slice";
    const int faint = peak(f, ex, ey, 1).g;
    EXPECT_GT(faint, 20) << "path off the slice still shows";
    EXPECT_LT(faint, 90) << "path off the slice is faint";

    // A slice step hides what lay only on the old slice and fades the rest.
    v.host.crosshair.setPosition(v.host.view->sliceAxis(), v.host.view->slicePosition() + 2);
    const RenderedFrame g = v.frame("annotation-actors-2d-view-next-slice.png");
    v.at(8, 8, z, x1, y1);
    EXPECT_EQ(peak(g, (x1 + x2) / 2, y1, 2).r, 0) << "length measurement off the slab is not drawn";
}

// Actors dropped while a render is pending, and a view that goes before its
// actors: nothing is read after it is freed (ASan).
TEST(AnnotationActorsOnAView, ActorsAndViewsMayGoInEitherOrder)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    vtkSmartPointer<krv::View2DDistanceMeasurementActor> survivor;
    vtkSmartPointer<View2DPathActor> path;
    vtkSmartPointer<krv::View2DMarkerActor> marker;
    {
        AnnotatedView v;
        survivor = vtkSmartPointer<krv::View2DDistanceMeasurementActor>::New();
        survivor->setStartPoint(5, 5, v.z);
        survivor->setEndPoint(15, 5, v.z);
        path = vtkSmartPointer<View2DPathActor>::New();
        path->addPoint(5, 5, v.z);
        path->addPoint(6, 9, v.z);
        marker = vtkSmartPointer<krv::View2DMarkerActor>::New();
        v.add(survivor);
        v.add(path);
        v.add(marker);
        v.frame();
        {
            auto dropped = vtkSmartPointer<krv::View2DDistanceMeasurementActor>::New();
            v.add(dropped);
            emit v.host.view->requestRenderTargetUpdate();
            v.host.view->overlayRenderer()->RemoveViewProp(dropped);
        }
        v.frame();
    }
    const double p[3] = {5, 5, 0};
    EXPECT_EQ(survivor->pickPart(p), 0);
    EXPECT_EQ(path->pickPointIndex(p), -1);
    marker->setText("after");
}
