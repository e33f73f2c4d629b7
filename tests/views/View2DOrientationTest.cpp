// How a 2D view presents a CT as radiologists read it: the patient's front,
// right side and head where the convention puts them, the orientation
// letters saying so, the whole slice in view in wide and narrow viewports,
// and lower corner texts that keep apart in a narrow one.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>

#include <array>
#include <string>
#include <vector>

#include "View2DHost.h"
#include "support/RenderedFrame.h"
#include "views/Annotations2D.h"
#include "views/View2DCamera.h"
#include "vtkAddons/View2DDicomOrientationActor.h"
#include "vtkAddons/vtkPatchedCornerAnnotation.h"
#include "support/DisplayRequirement.h"

using viewstest::View2DHost;
using vorl::test::HeldDataset;
using vorl::test::RenderedFrame;

namespace {

constexpr int nx = 16, ny = 12, nz = 8;

// A CT as its series reader lays it out (voxel x to the patient's left, y to
// the back, z to the head): the first rows (anterior) at 1000, the first
// columns (patient right) at 600, the top slices (head) at 300, else 0.
vorl::TImageDataset<short, 3>* markedCt()
{
    auto* d = vorl::test::volume<short>(nx, ny, nz);
    auto& v = d->blocks[0].voxels;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                v[(std::size_t(z) * ny + y) * nx + x] = y < 2 ? 1000 : x < 3 ? 600 : z >= nz - 2 ? 300 : 0;
    return d;
}

// The marked CT with a scanner's origin and spacing, shown as the corner
// text tests read it: profile 0, window 1000 / level 500.
HeldDataset showScannedCt(View2DHost& host)
{
    HeldDataset ct(markedCt());
    ct->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(-120.5, -98.25, 40, 0),
                                                     vorl::WorldCoordinates(0.781, 0.781, 1.25, 0));
    host.view->setProfile(0);
    host.show(ct.get());
    host.view->setWindowLevel(1000, 500);
    return ct;
}

enum Side { Absent, Top, Bottom, Left };

// Where the pixels of one grey band lie in the frame.
Side sideOf(const RenderedFrame& f, int lo, int hi)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.r(x, y) >= lo && f.r(x, y) <= hi) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n < 20)
        return Absent;
    const double cx = sx / n - f.width / 2.0, cy = sy / n - f.height / 2.0;  // y up
    if (std::fabs(cx) > std::fabs(cy))
        return cx < 0 ? Left : Absent;
    return cy > 0 ? Top : Bottom;
}

const char* sideName(Side s)
{
    static const char* const names[] = {"absent", "top", "bottom", "left"};
    return names[s];
}

}  // namespace

struct Presentation {
    int perspective, profile;
    Side anterior, right, head;
    const char* leftLetter;
    const char* topLetter;
};

class View2DPresentation : public ::testing::TestWithParam<Presentation> {};

// The profile arrives after the input, as it does in the main window.
TEST_P(View2DPresentation, MarkersAndLettersWhereTheConventionPutsThem)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    const Presentation p = GetParam();
    View2DHost host;
    HeldDataset ct(markedCt());
    host.view->setVoxelInterpolation(0);
    host.show(ct.get());
    host.view->setProfile(p.profile);
    host.view->setViewPerspective(p.perspective);
    host.view->setWindowLevel(1000, 500);

    // The image alone, texts and ruler off, so that only voxels are bright.
    krv::Annotations2D* texts = host.view->annotations();
    texts->setTextVisible(false);
    texts->setOrientationShown(false);
    host.view->setDisplayAnnotations(false);
    const RenderedFrame f = vorl::test::renderAndCapture(host.window);
    EXPECT_STREQ(sideName(sideOf(f, 235, 255)), sideName(p.anterior)) << "anterior";
    EXPECT_STREQ(sideName(sideOf(f, 135, 170)), sideName(p.right)) << "patient right";
    EXPECT_STREQ(sideName(sideOf(f, 60, 95)), sideName(p.head)) << "head";

    texts->setOrientationShown(true);
    vorl::test::renderAndCapture(host.window);
    krv::View2DDicomOrientationActor* letters = texts->orientationActor();
    EXPECT_EQ(letters->letter(0), p.leftLetter);
    EXPECT_EQ(letters->letter(3), p.topLetter);
    // The left letter at the left edge half-way up, the top one at the top, centred.
    const double* left = letters->letterActor(0)->GetPosition();
    const double* top = letters->letterActor(3)->GetPosition();
    EXPECT_EQ(left[0], 5);
    EXPECT_GT(left[1], host.height / 3.0);
    EXPECT_LT(left[1], host.height * 2 / 3.0);
    EXPECT_GT(top[1], host.height * 0.8);
    EXPECT_GT(top[0], host.width / 3.0);
    EXPECT_LT(top[0], host.width * 2 / 3.0);
    EXPECT_TRUE(letters->letterActor(0)->GetVisibility());
    host.view->imageActor()->ReleaseGraphicsResources(host.window);
    letters->ReleaseGraphicsResources(host.window);
}

INSTANTIATE_TEST_SUITE_P(Perspectives, View2DPresentation,
                         ::testing::Values(Presentation{0, 0, Top, Left, Absent, "R", "A"},
                                           Presentation{1, 0, Left, Absent, Top, "A", "H"},
                                           Presentation{2, 0, Absent, Left, Top, "R", "H"},
                                           Presentation{0, 1, Bottom, Left, Absent, "R", "P"}));

// A profile change after the fit turns the axial camera both ways.
TEST(View2DPresentationChange, AxialViewTurnsWithTheProfile)
{
    View2DHost host;
    HeldDataset ct(markedCt());
    host.show(ct.get());
    double up[3];
    for (int profile : {0, 1, 0, 2}) {
        host.view->setProfile(profile);
        host.view->camera()->GetViewUp(up);
        EXPECT_NEAR(up[1], profile == 0 ? -1 : 1, 1e-9) << profile;
        EXPECT_EQ(host.view->annotations()->orientationActor()->letter(3), profile == 0 ? "A" : "P");
    }
}

// After a load, after a zoom and pan and a camera reset, and after the
// viewport changed, the whole slice is in view and fills it in one direction.
TEST(View2DFit, WholeSliceInWideAndNarrowViewports)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    const double spacing[3] = {0.5, 0.8, 2.0};
    const int dims[3] = {40, 24, 12};
    // In-plane axes (right, up) per perspective.
    const int axes[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{400, 150}, {150, 400}, {200, 200}};
    for (int perspective = 0; perspective < 3; ++perspective) {
        for (const Size& s : sizes) {
            View2DHost host(s.w, s.h);
            HeldDataset d(vorl::test::volume<short>(dims[0], dims[1], dims[2]));
            d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(0, 0, 0, 0),
                                                            vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0));
            host.view->setProfile(0);
            host.view->setViewPerspective(perspective);
            host.show(d.get());
            const double halfWidth = dims[axes[perspective][0]] * spacing[axes[perspective][0]] / 2;
            const double halfHeight = dims[axes[perspective][1]] * spacing[axes[perspective][1]] / 2;
            auto expectWhole = [&](int w, int h, const char* when) {
                const double scale = host.view->parallelScale();
                const double shownWidth = scale * w / h;
                EXPECT_GE(shownWidth, halfWidth) << when << ", perspective " << perspective << ", " << w << "x" << h;
                EXPECT_GE(scale, halfHeight) << when << ", perspective " << perspective << ", " << w << "x" << h;
                EXPECT_LT(std::min(shownWidth / halfWidth, scale / halfHeight), 1.05)
                    << when << ", perspective " << perspective << ", " << w << "x" << h;
            };
            expectWhole(s.w, s.h, "after the load");
            double focal[3], position[3];
            host.view->cameraPlacement(position, focal);

            const double centre[2] = {s.w / 2.0, s.h / 2.0}, to[2] = {s.w / 2.0 + 30, s.h / 2.0 + 10};
            host.view->zoomGesture(centre, 3);
            host.view->panGesture(centre, to);
            host.view->resetPanZoom();
            expectWhole(s.w, s.h, "after a reset");
            double focal2[3], position2[3];
            host.view->cameraPlacement(position2, focal2);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(focal2[i], focal[i], 1e-9);

            // The viewport turned from wide to narrow or back.
            const double rect[4] = {0, 0, double(s.h), double(s.w)}, size[2] = {double(s.h), double(s.w)};
            host.view->setViewportGeometry(rect, size);
            host.view->resetPanZoom();
            expectWhole(s.h, s.w, "after a new viewport size");
        }
    }
}

// A narrow view of a CT with the mouse over the image: the geometry and
// mouse texts keep apart, whole.
TEST(View2DCornerTexts, LowerCornersKeepApartInANarrowView)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    View2DHost host(170, 500);
    const HeldDataset ct = showScannedCt(host);
    host.mouse(vtkCommand::MouseMoveEvent, 85, 250);
    vorl::test::renderAndCapture(host.window);
    krv::Annotations2D* texts = host.view->annotations();
    ASSERT_TRUE(texts->cornerText(0).contains("Spacing: (0.781 0.781 1.250)"));
    ASSERT_TRUE(texts->cornerText(1).contains("Position: ("));
    ASSERT_TRUE(texts->cornerText(1).contains("Window / Level: 1000.000 / 500.000"));
    int left[4], right[4];
    vtkPatchedCornerAnnotation* corners = texts->cornerAnnotation();
    ASSERT_TRUE(corners->GetTextBox(host.view->overlayRenderer(), 0, left));
    ASSERT_TRUE(corners->GetTextBox(host.view->overlayRenderer(), 1, right));
    EXPECT_TRUE(left[1] <= right[0] || right[1] <= left[0] || left[3] <= right[2] || right[3] <= left[2])
        << "lower left x " << left[0] << "-" << left[1] << " y " << left[2] << "-" << left[3] << ", lower right x "
        << right[0] << "-" << right[1] << " y " << right[2] << "-" << right[3];
    // Both stay inside the view.
    EXPECT_LE(right[3], host.height);
    EXPECT_GE(left[0], 0);
    host.view->imageActor()->ReleaseGraphicsResources(host.window);
    corners->ReleaseGraphicsResources(host.window);
}

// Corner texts in views from wide to narrow, with every text there is
// (patient and study, the mouse over the image, world coordinates) and the
// ruler: none touches the letters, the pixels the ruler draws or another
// corner, all stay in their corners, and none reaches further into the
// image than in the widest view.
TEST(View2DCornerTexts, NeverOverTheLettersOrTheRulerAtAnySize)
{
    VORL_NEEDS_DISPLAY(viewstest::haveDisplay(), "no X display");
    using Box = std::array<int, 4>;
    auto meet = [](const Box& a, const Box& b) { return a[0] < b[1] && b[0] < a[1] && a[2] < b[3] && b[2] < a[3]; };
    auto text = [](const Box& b) {
        return "x " + std::to_string(b[0]) + "-" + std::to_string(b[1]) + " y " + std::to_string(b[2]) + "-" +
               std::to_string(b[3]);
    };
    const struct {
        int w, h;
        bool shortened;  // lines must be left out
    } sizes[] = {{900, 700, false}, {480, 420, false}, {350, 300, true},
                 {300, 250, true},  {250, 320, true},  {200, 200, true}};
    int wideReach[4] = {0, 0, 0, 0};  // how far each corner reaches into the image in the widest view
    for (const auto& s : sizes) {
        View2DHost host(s.w, s.h);
        const HeldDataset ct = showScannedCt(host);
        krv::Annotations2D* texts = host.view->annotations();
        texts->setDisplayWorldCoordinates(true);
        texts->setDicomTexts("Doe^Jane", "19700101", "F", "General Hospital", "Dr. Who", "CT Thorax", "CT");
        host.mouse(vtkCommand::MouseMoveEvent, s.w / 2, s.h / 2);
        const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
        const RenderedFrame withRuler =
            vorl::test::renderAndCapture(host.window, viewstest::screenshotPath(("corners_" + at + ".png").c_str()));
        vtkRenderer* overlay = host.view->overlayRenderer();
        vtkPatchedCornerAnnotation* corners = texts->cornerAnnotation();

        // The ruler's pixels: what it adds to the frame without the texts
        // and letters (which would move when it goes).
        krv::View2DDicomOrientationActor* orientation = texts->orientationActor();
        overlay->RemoveViewProp(corners);
        overlay->RemoveViewProp(orientation);
        const RenderedFrame rulerOnly = vorl::test::renderAndCapture(host.window);
        overlay->RemoveViewProp(host.view->getRuler());
        const RenderedFrame without = vorl::test::renderAndCapture(host.window);
        Box ruler = {1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (rulerOnly.r(x, y) != without.r(x, y) || rulerOnly.g(x, y) != without.g(x, y))
                    ruler = {std::min(ruler[0], x), std::max(ruler[1], x + 1), std::min(ruler[2], y),
                             std::max(ruler[3], y + 1)};
        ASSERT_LT(ruler[0], ruler[1]) << at << ": the ruler draws";
        overlay->AddViewProp(host.view->getRuler());
        texts->updateProps();
        const RenderedFrame again = vorl::test::renderAndCapture(host.window);
        EXPECT_EQ(again.rgba, withRuler.rgba) << at << ": the same frame once all is back";

        std::vector<Box> letters;
        for (int i = 0; i < 6; ++i) {
            if (orientation->letter(i).empty() || !orientation->letterActor(i)->GetVisibility())
                continue;
            int e[2];
            orientation->letterMapper(i)->GetSize(overlay, e);
            const double* p = orientation->letterActor(i)->GetPosition();
            letters.push_back({int(p[0]), int(p[0]) + e[0], int(p[1]), int(p[1]) + e[1]});
        }
        ASSERT_EQ(letters.size(), 2u) << at;
        bool shortened = false;
        for (int c = 0; c < 4; ++c) {
            // Padding that cannot show may go; a line left out counts.
            shortened = shortened || texts->shownCornerText(c).count('\n') < texts->cornerText(c).count('\n');
            Box b;
            if (!corners->GetTextBox(overlay, c, b.data()))
                continue;
            const std::string where = at + " corner " + std::to_string(c) + " " + text(b);
            EXPECT_FALSE(meet(b, ruler)) << where << ", ruler " << text(ruler);
            for (const Box& l : letters)
                EXPECT_FALSE(meet(b, l)) << where << ", letter " << text(l);
            for (int o = c + 1; o < 4; ++o) {
                Box other;
                if (corners->GetTextBox(overlay, o, other.data()))
                    EXPECT_FALSE(meet(b, other)) << where << ", corner " << o << " " << text(other);
            }
            EXPECT_TRUE(b[0] >= 0 && b[1] <= s.w && b[2] >= 0 && b[3] <= s.h) << where;
            const int reach = c < 2 ? b[3] : s.h - b[2];
            if (&s == &sizes[0])
                wideReach[c] = reach;
            else
                EXPECT_LE(reach, wideReach[c]) << where;
        }
        EXPECT_EQ(shortened, s.shortened) << at;
        // The most important lines stay as long as their corner shows any.
        if (!texts->shownCornerText(0).isEmpty())
            EXPECT_TRUE(texts->shownCornerText(0).contains("Slice: ")) << at;
        if (!texts->shownCornerText(1).isEmpty())
            EXPECT_TRUE(texts->shownCornerText(1).contains("Value: ")) << at;
        host.view->imageActor()->ReleaseGraphicsResources(host.window);
        corners->ReleaseGraphicsResources(host.window);
    }
}
