#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/CRViewportState.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "viewport/ViewportState.h"

using krv::ViewportState;

namespace {

ViewportState state2D(int perspective, int slice, double zoomFactor = 1.0)
{
    ViewportState s;
    s.viewportMode = 1;
    s.viewMode = perspective;
    s.slice = slice;
    s.zoomFactor = zoomFactor;
    s.colorWindow = 100;
    s.colorLevel = 50;
    s.camPos = {{0, 0, 10}};
    s.lookAt = {{0, 0, 0}};
    return s;
}

ViewportState state3D(const ViewportState::Vec3& pos, const ViewportState::Vec3& up)
{
    ViewportState s;
    s.viewportMode = 2;
    s.camPos = pos;
    s.lookAt = {{0, 0, 0}};
    s.up = up;
    return s;
}

bool allFinite(const ViewportState& s)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s.camPos[i]) || !std::isfinite(s.lookAt[i]) || !std::isfinite(s.up[i]))
            return false;
    return std::isfinite(s.zoom) && std::isfinite(s.zoomFactor) && std::isfinite(s.viewAngle);
}

}  // namespace

TEST(ViewportStateInterpolate, EndsReturnTheEndStatesExactly)
{
    ViewportState a = state2D(0, 10), b = state3D({{5, 0, 0}}, {{0, 0, 1}});
    a.zoom = 7;
    b.clippingTransform[3] = 4;
    const ViewportState at0 = ViewportState::interpolate(a, b, 0.0);
    const ViewportState at1 = ViewportState::interpolate(a, b, 1.0);
    EXPECT_EQ(at0.zoom, 7);
    EXPECT_EQ(at0.slice, 10);
    EXPECT_EQ(at1.viewportMode, 2);
    EXPECT_EQ(at1.clippingTransform[3], 4);
    EXPECT_EQ(at1.camPos, b.camPos);
}

TEST(ViewportStateInterpolate, SlicesRoundHalvesUpwardOnlyInOnePerspective)
{
    struct Case {
        int fromPerspective, fromSlice, toPerspective, toSlice;
        double t;
        int slice;
    } cases[] = {
        {0, 10, 0, 13, 0.4, 11},  // 11.2
        {0, 10, 0, 13, 0.5, 12},  // 11.5 rounds up
        {0, -3, 0, -2, 0.5, -2},  // -2.5 rounds up too
        {0, 10, 1, 13, 0.4, 13},  // other perspective: the target's slice
    };
    for (const Case& c : cases) {
        const ViewportState r = ViewportState::interpolate(state2D(c.fromPerspective, c.fromSlice),
                                                           state2D(c.toPerspective, c.toSlice), c.t);
        EXPECT_EQ(r.slice, c.slice) << c.fromSlice << " -> " << c.toSlice << " at " << c.t;
    }
}

TEST(ViewportStateInterpolate, ZoomFactorsOfZeroCountAsOne)
{
    const ViewportState r = ViewportState::interpolate(state2D(0, 0, 0.0), state2D(0, 0, 4.0), 0.5);
    EXPECT_DOUBLE_EQ(r.zoomFactor, 2.5);
    EXPECT_DOUBLE_EQ(r.colorWindow, 100);
}

TEST(ViewportStateInterpolate, OppositeCamerasTurnThroughTheShorterArcAtBlendedDistance)
{
    // Looking at the origin from +x (distance 4) and from -x (distance 8).
    const ViewportState a = state3D({{4, 0, 0}}, {{0, 0, 1}});
    const ViewportState b = state3D({{-8, 0.001, 0}}, {{0, 0, 1}});
    const ViewportState r = ViewportState::interpolate(a, b, 0.5);
    const double d = std::sqrt(r.camPos[0] * r.camPos[0] + r.camPos[1] * r.camPos[1] + r.camPos[2] * r.camPos[2]);
    EXPECT_NEAR(d, 6.0, 1e-6);
    // Half way round the z axis: the camera stands on the y axis, up stays z.
    EXPECT_NEAR(std::fabs(r.camPos[1]), 6.0, 1e-2);
    EXPECT_NEAR(r.up[2], 1.0, 1e-6);
    // A quarter turn is really a quarter of the way.
    const ViewportState c = ViewportState::interpolate(a, state3D({{0, 4, 0}}, {{0, 0, 1}}), 0.5);
    EXPECT_NEAR(c.camPos[0], 4 * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(c.camPos[1], 4 * std::sqrt(0.5), 1e-6);
}

TEST(ViewportStateInterpolate, MixedKindsGiveDefaultCameraAndPlanesInBetween)
{
    ViewportState b = state3D({{5, 0, 0}}, {{0, 0, 1}});
    b.planeWindow[0] = 9;
    const ViewportState r = ViewportState::interpolate(state2D(0, 3), b, 0.5);
    EXPECT_EQ(r.camPos, (ViewportState::Vec3{{0, 0, 0}}));
    EXPECT_EQ(r.up, (ViewportState::Vec3{{0, 0, 0}}));
    EXPECT_EQ(r.planeWindow[0], 0);
}

TEST(ViewportStateInterpolate, DegenerateCamerasStayFinite)
{
    // A camera on its focal point has no orientation; the blend must not turn NaN.
    const ViewportState a = state3D({{0, 0, 0}}, {{0, 0, 0}});
    const ViewportState b = state3D({{5, 0, 0}}, {{1, 0, 0}});
    for (double t : {0.25, 0.5, 0.75})
        EXPECT_TRUE(allFinite(ViewportState::interpolate(a, b, t))) << t;
}

TEST(ViewportStateNode, WritesAndReadsBackEveryFieldWithViewModeStoredOneHigher)
{
    ViewportState s = state3D({{1, 2, 3}}, {{0, 1, 0}});
    s.viewMode = 2;
    s.slice = 17;
    s.zoom = 3.5;
    s.zoomFactor = 1.25;
    s.viewAngle = 25;
    s.freePlanePoint2[1][2] = 6;
    s.planeLevel[3] = 40;
    s.clippingTransform[3] = 12;
    kernel::CRViewportState node;
    s.writeToNode(node);
    EXPECT_EQ(kernel::getViewMode(&node)->getValue(), 3u);
    ViewportState r;
    r.readFromNode(node);
    EXPECT_EQ(r.viewportMode, 2);
    EXPECT_EQ(r.viewMode, 2);
    EXPECT_EQ(r.slice, 17);
    EXPECT_EQ(r.zoom, 3.5);
    EXPECT_EQ(r.zoomFactor, 1.25);
    EXPECT_EQ(r.camPos, s.camPos);
    EXPECT_EQ(r.up, s.up);
    EXPECT_EQ(r.viewAngle, 25);
    EXPECT_EQ(r.freePlanePoint2[1][2], 6);
    EXPECT_EQ(r.planeLevel[3], 40);
    EXPECT_EQ(r.clippingTransform[3], 12);
}

TEST(ViewportStateNode, CorruptValuesFallBackToDefaults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        void (*corrupt)(kernel::CRViewportState&);
        void (*check)(const ViewportState&);
    } cases[] = {
        {"ViewMode 0", [](kernel::CRViewportState& n) { kernel::getViewMode(&n)->setValue(0u); },
         [](const ViewportState& s) { EXPECT_EQ(s.viewMode, 0); }},
        {"ViewMode 6", [](kernel::CRViewportState& n) { kernel::getViewMode(&n)->setValue(6u); },
         [](const ViewportState& s) { EXPECT_EQ(s.viewMode, 0); }},
        {"Zoom 0", [](kernel::CRViewportState& n) { kernel::getZoom(&n)->setValue(0.0); },
         [](const ViewportState& s) { EXPECT_EQ(s.zoom, 1.0); }},
        {"Zoom NaN", [](kernel::CRViewportState& n) { kernel::getZoom(&n)->setValue(std::nan("")); },
         [](const ViewportState& s) { EXPECT_EQ(s.zoom, 1.0); }},
        {"ZoomFactor -2", [](kernel::CRViewportState& n) { kernel::getZoomFactor(&n)->setValue(-2.0); },
         [](const ViewportState& s) { EXPECT_EQ(s.zoomFactor, 1.0); }},
        {"Up zero", [](kernel::CRViewportState& n) { kernel::getUp(&n)->setValue({{0, 0, 0}}); },
         [](const ViewportState& s) { EXPECT_EQ(s.camPos, (ViewportState::Vec3{{0, 0, 0}})); }},
        {"CamPos NaN",
         [](kernel::CRViewportState& n) {
             const double v[3] = {std::nan(""), 0, 0};
             kernel::getCamPos(&n)->setValue(v);
         },
         [](const ViewportState& s) { EXPECT_TRUE(std::isfinite(s.camPos[0])); }},
        {"singular clipping transform",
         [](kernel::CRViewportState& n) { kernel::getClippingPlaneTransform(&n)->setValue(std::array<double, 16>{}); },
         [](const ViewportState& s) { EXPECT_EQ(s.clippingTransform[0], 1); }},
    };
    (void)nan;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewportState good = state3D({{0, -5, 0}}, {{0, 0, 1}});
        kernel::CRViewportState node;
        good.writeToNode(node);
        c.corrupt(node);
        ViewportState read;
        read.readFromNode(node);
        c.check(read);
        EXPECT_TRUE(allFinite(read));
        // Whatever was read blends without NaN.
        EXPECT_TRUE(allFinite(ViewportState::interpolate(read, good, 0.5)));
    }
}
