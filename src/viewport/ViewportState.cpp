/*
 * Moves what a viewport shows between a case record node, plain values and a blend of two such
 * values. Reading starts from the defaults and takes over a stored value only if it passes its
 * check, so a damaged field costs that field or its group, not the whole state. Blending treats
 * two 2D viewports, two 3D viewports and a mixed pair differently. For 3D, each camera becomes a
 * quaternion and a distance, these are blended, and the result is turned back into a position and
 * a view-up.
 */
#include "viewport/ViewportState.h"

#include "datasetops/OrientationSnapping.h"
#include "kernel/CRViewportState.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkQuaternion.h>
#include <vtkQuaternionInterpolator.h>

#include <cmath>

namespace krv {

namespace {

using Vec3 = ViewportState::Vec3;

bool finite3(const double* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The length limit is the one cameraOrientation applies to the viewing distance, so both judge a
// very short vector alike.
bool usableDirection(const Vec3& v)
{
    return finite3(v.data()) && vtkMath::Norm(v.data()) > 1e-12;
}

// Takes a vector whole or not at all: a null attribute or one component that is NaN or infinite
// leaves out as it was, which during a read is the default. Mixing stored and default components
// would give a point that neither side meant.
template <class A>
void readVec3(A* attribute, double out[3])
{
    if (!attribute)
        return;
    const auto& v = attribute->getValue();
    if (finite3(v.data()))
        for (int i = 0; i < 3; ++i)
            out[i] = v[i];
}

// Determinant of the upper left 3x3 block of a row-major 4x4 matrix. The translation in elements
// 3, 7 and 11 and the bottom row play no part in it.
double determinant3(const double m[16])
{
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

Vec3 blend(const Vec3& a, const Vec3& b, double s, double t)
{
    return {{s * a[0] + t * b[0], s * a[1] + t * b[1], s * a[2] + t * b[2]}};
}

}  // namespace

// Resets the whole object first, so nothing from an earlier read survives where the node has no
// usable value. The viewport mode has to be read before the camera, because the camera check
// depends on it.
void ViewportState::readFromNode(const kernel::CRViewportState& constNode)
{
    // The typed accessors create a missing attribute with its default.
    auto* node = const_cast<kernel::CRViewportState*>(&constNode);
    *this = ViewportState();
    if (auto* a = kernel::getViewportMode(node))
        viewportMode = (a->getValue() == 1 || a->getValue() == 2) ? int(a->getValue()) : 0;
    if (auto* a = kernel::getColorWindow(node); a && std::isfinite(a->getValue()))
        colorWindow = a->getValue();
    if (auto* a = kernel::getColorLevel(node); a && std::isfinite(a->getValue()))
        colorLevel = a->getValue();
    // Stored one higher; 0 (no perspective) and values past the free planes
    // keep the axial default rather than indexing beyond the perspectives.
    if (auto* a = kernel::getViewMode(node); a && a->getValue() >= 1 && a->getValue() <= 5)
        viewMode = int(a->getValue()) - 1;
    // The record holds an unsigned number; one above the largest int would not fit the cast.
    if (auto* a = kernel::getSlice(node); a && a->getValue() <= 0x7fffffffu)
        slice = int(a->getValue());
    if (auto* a = kernel::getZoom(node); a && std::isfinite(a->getValue()) && a->getValue() > 0)
        zoom = a->getValue();
    if (auto* a = kernel::getZoomFactor(node); a && std::isfinite(a->getValue()) && a->getValue() > 0)
        zoomFactor = a->getValue();
    readVec3(kernel::getCamPos(node), camPos.data());
    readVec3(kernel::getLookAt(node), lookAt.data());
    readVec3(kernel::getUp(node), up.data());
    // A camera on its own focal point, or with a view-up along its viewing
    // direction, has no orientation: the camera part stays at its defaults.
    const Vec3 dir{{camPos[0] - lookAt[0], camPos[1] - lookAt[1], camPos[2] - lookAt[2]}};
    // Only the 3D viewport needs a full orientation, so only there does a bad view-up clear all
    // three vectors; the other modes need just a direction and keep up as read. In 3D, position
    // (0, 0, 5), focal point (0, 0, 0) and view-up (0, 0, 1) are parallel, so cameraOrientation
    // fails and all three become zero.
    double q[4], distance = 0;
    const bool anyCamera = usableDirection(dir) || usableDirection(up);
    if (anyCamera && viewportMode == 2 && !cameraOrientation(camPos, lookAt, up, q, distance)) {
        camPos = lookAt = up = Vec3{{0, 0, 0}};
    } else if (viewportMode != 2 && !usableDirection(dir)) {
        camPos = lookAt = Vec3{{0, 0, 0}};
    }
    if (auto* a = kernel::getViewAngle(node); a && std::isfinite(a->getValue()) && a->getValue() > 0 &&
                                              a->getValue() < 180)
        viewAngle = a->getValue();
    readVec3(kernel::getPlaneFreeCenter(node), freePlaneCenter[0]);
    readVec3(kernel::getPlaneFreePoint1(node), freePlanePoint1[0]);
    readVec3(kernel::getPlaneFreePoint2(node), freePlanePoint2[0]);
    readVec3(kernel::getPlaneFree2Center(node), freePlaneCenter[1]);
    readVec3(kernel::getPlaneFree2Point1(node), freePlanePoint1[1]);
    readVec3(kernel::getPlaneFree2Point2(node), freePlanePoint2[1]);
    // Deducing the pair turns the member arrays into pointers, so out writes straight into
    // planeWindow and planeLevel. Unlike the vectors, each entry is checked alone: {400, NaN, 300,
    // 200} changes entries 0, 2 and 3 and leaves entry 1 at its default.
    for (auto [attribute, out] : {std::pair{kernel::getView3DPlanesWindow(node), planeWindow},
                                  std::pair{kernel::getView3DPlanesLevel(node), planeLevel}}) {
        if (!attribute)
            continue;
        const auto& v = attribute->getValue();
        for (int i = 0; i < 4; ++i)
            if (std::isfinite(v[i]))
                out[i] = v[i];
    }
    if (auto* a = kernel::getClippingPlaneTransform(node)) {
        const auto& v = a->getValue();
        bool ok = true;
        for (double x : v)
            ok = ok && std::isfinite(x);
        // The matrix is copied only as a whole, once all 16 numbers are finite and its 3x3 part
        // does not flatten space.
        if (ok && std::fabs(determinant3(v.data())) > 1e-12)
            for (int i = 0; i < 16; ++i)
                clippingTransform[i] = v[i];
    }
}

void ViewportState::writeToNode(kernel::CRViewportState& node) const
{
    // Negative numbers are raised to 0 before the cast, here and below, since they would wrap to
    // huge unsigned ones.
    kernel::getViewportMode(&node)->setValue(unsigned(std::max(0, viewportMode)));
    kernel::getColorWindow(&node)->setValue(colorWindow);
    kernel::getColorLevel(&node)->setValue(colorLevel);
    // Clamped before the shift: -1 is stored as 1 and 2 as 3; readFromNode takes the 1 off again.
    kernel::getViewMode(&node)->setValue(unsigned(std::max(0, viewMode) + 1));
    kernel::getSlice(&node)->setValue(unsigned(std::max(0, slice)));
    kernel::getZoom(&node)->setValue(zoom);
    kernel::getZoomFactor(&node)->setValue(zoomFactor);
    kernel::getCamPos(&node)->setValue(camPos.data());
    kernel::getLookAt(&node)->setValue(lookAt.data());
    kernel::getUp(&node)->setValue(up.data());
    kernel::getViewAngle(&node)->setValue(viewAngle);
    kernel::getPlaneFreeCenter(&node)->setValue(freePlaneCenter[0]);
    kernel::getPlaneFreePoint1(&node)->setValue(freePlanePoint1[0]);
    kernel::getPlaneFreePoint2(&node)->setValue(freePlanePoint2[0]);
    kernel::getPlaneFree2Center(&node)->setValue(freePlaneCenter[1]);
    kernel::getPlaneFree2Point1(&node)->setValue(freePlanePoint1[1]);
    kernel::getPlaneFree2Point2(&node)->setValue(freePlanePoint2[1]);
    kernel::getView3DPlanesWindow(&node)->setValue(planeWindow);
    kernel::getView3DPlanesLevel(&node)->setValue(planeLevel);
    kernel::getClippingPlaneTransform(&node)->setValue(clippingTransform);
}

bool ViewportState::cameraOrientation(const Vec3& camPos, const Vec3& lookAt, const Vec3& up, double q[4],
                                      double& distance)
{
    // Set before the checks, so that both early returns leave defined outputs.
    q[0] = 1;
    q[1] = q[2] = q[3] = 0;
    distance = 0;
    double f[3] = {camPos[0] - lookAt[0], camPos[1] - lookAt[1], camPos[2] - lookAt[2]};
    const double d = vtkMath::Norm(f);
    if (!std::isfinite(d) || d <= 1e-12 || !finite3(up.data()))
        return false;
    for (double& c : f)
        c /= d;
    const double fu = vtkMath::Dot(f, up.data());
    // Takes away the part of up that lies along f, so a tilted view-up still gives a right angle.
    // With the camera at (0, 0, 10) looking at the origin and up (0, 1, 1), f is (0, 0, 1), fu is
    // 1 and u becomes (0, 1, 0).
    double u[3] = {up[0] - fu * f[0], up[1] - fu * f[1], up[2] - fu * f[2]};
    const double un = vtkMath::Norm(u);
    // Nothing is left of a zero view-up or one parallel to f, and dividing by that length would
    // give NaN or noise.
    if (un <= 1e-12)
        return false;
    for (double& c : u)
        c /= un;
    double r[3];
    vtkMath::Cross(f, u, r);
    // With r = f x u the rows are a right-handed set of determinant +1, which a quaternion can
    // express; swapping the factors would give a mirror image. applyCameraOrientation takes
    // forward from row 1 and up from row 2, so the row order must stay the same in both.
    double m[3][3] = {{r[0], r[1], r[2]}, {f[0], f[1], f[2]}, {u[0], u[1], u[2]}};
    vtkMath::Matrix3x3ToQuaternion(m, q);
    distance = d;
    return true;
}

// Undoes cameraOrientation around a given focal point. The view-up comes back with length 1 and at
// a right angle to the viewing direction, even if the one put in was tilted.
void ViewportState::applyCameraOrientation(const double q[4], const Vec3& lookAt, double distance, Vec3& camPos,
                                           Vec3& up)
{
    double m[3][3];
    vtkMath::QuaternionToMatrix3x3(q, m);
    double forward[3] = {m[1][0], m[1][1], m[1][2]};
    double u[3] = {m[2][0], m[2][1], m[2][2]};
    vtkMath::Normalize(forward);
    vtkMath::Normalize(u);
    up = {{u[0], u[1], u[2]}};
    camPos = {{lookAt[0] + distance * forward[0], lookAt[1] + distance * forward[1],
               lookAt[2] + distance * forward[2]}};
}

ViewportState ViewportState::interpolate(const ViewportState& from, const ViewportState& to, double t)
{
    // The ends are returned as they are, which keeps the camera free of rounding and keeps the
    // fields that a blend leaves at their defaults.
    if (t >= 1)
        return to;
    if (t <= 0)
        return from;
    const double s = 1 - t;
    ViewportState r;
    // Fields that do not blend take the target's value at once. Window and level do so too unless
    // both states have the same mode, 1 or 2; camera and plane fields that no branch below sets
    // stay at their defaults.
    r.viewportMode = to.viewportMode;
    r.viewMode = to.viewMode;
    r.slice = to.slice;
    r.colorWindow = to.colorWindow;
    r.colorLevel = to.colorLevel;
    r.zoom = t * to.zoom + s * from.zoom;
    const double f = from.zoomFactor > 0 ? from.zoomFactor : 1.0;
    const double g = to.zoomFactor > 0 ? to.zoomFactor : 1.0;
    r.zoomFactor = s * f + t * g;
    r.viewAngle = t * to.viewAngle + s * from.viewAngle;

    if (from.viewportMode == 1 && to.viewportMode == 1) {
        r.colorWindow = s * from.colorWindow + t * to.colorWindow;
        r.colorLevel = s * from.colorLevel + t * to.colorLevel;
        // Slices blend only within one perspective, as numbers from two perspectives count along
        // different axes. From 10 to 13 at t = 0.5, 11.5 + 0.5 is floored to 12.
        if (from.viewMode == to.viewMode && from.slice != to.slice)
            r.slice = int(std::floor(s * from.slice + t * to.slice + 0.5));
        r.camPos = blend(from.camPos, to.camPos, s, t);
        r.lookAt = blend(from.lookAt, to.lookAt, s, t);
    } else if (from.viewportMode == 2 && to.viewportMode == 2) {
        r.colorWindow = s * from.colorWindow + t * to.colorWindow;
        r.colorLevel = s * from.colorLevel + t * to.colorLevel;
        // The focal point moves on a straight line while orientation and distance blend apart from
        // it, so the camera swings around it. Blending the positions of two opposite cameras would
        // lead through the focal point.
        r.lookAt = blend(from.lookAt, to.lookAt, s, t);
        double q0[4], q1[4], d0 = 0, d1 = 0;
        const bool ok0 = cameraOrientation(from.camPos, from.lookAt, from.up, q0, d0);
        const bool ok1 = cameraOrientation(to.camPos, to.lookAt, to.up, q1, d1);
        if (ok0 && ok1) {
            // Scalar part of q1 * conj(q0): negative means the longer arc.
            const double w = q1[0] * q0[0] + q1[1] * q0[1] + q1[2] * q0[2] + q1[3] * q0[3];
            // q and -q are the same rotation, so flipping all four signs changes only the way
            // taken, not the end reached.
            if (w < 0)
                for (double& c : q1)
                    c = -c;
            vtkNew<vtkQuaternionInterpolator> interpolator;
            interpolator->AddQuaternion(0.0, vtkQuaterniond(q0));
            interpolator->AddQuaternion(1.0, vtkQuaterniond(q1));
            vtkQuaterniond q;
            interpolator->InterpolateQuaternion(t, q);
            q.Normalize();
            double qq[4] = {q.GetW(), q.GetX(), q.GetY(), q.GetZ()};
            // Distances of 100 and 200 at t = 0.25 give 0.75 * 100 + 0.25 * 200 = 125.
            applyCameraOrientation(qq, r.lookAt, s * d0 + t * d1, r.camPos, r.up);
        } else {
            // A camera without orientation: positions blend linearly.
            r.camPos = blend(from.camPos, to.camPos, s, t);
            r.up = ok1 ? to.up : from.up;
        }
        for (int p = 0; p < 2; ++p)
            for (int i = 0; i < 3; ++i) {
                r.freePlaneCenter[p][i] = s * from.freePlaneCenter[p][i] + t * to.freePlaneCenter[p][i];
                r.freePlanePoint1[p][i] = s * from.freePlanePoint1[p][i] + t * to.freePlanePoint1[p][i];
                r.freePlanePoint2[p][i] = s * from.freePlanePoint2[p][i] + t * to.freePlanePoint2[p][i];
            }
        for (int i = 0; i < 4; ++i) {
            r.planeWindow[i] = s * from.planeWindow[i] + t * to.planeWindow[i];
            r.planeLevel[i] = s * from.planeLevel[i] + t * to.planeLevel[i];
        }
    }
    // Runs for every pair of modes, even a mixed one.
    ImageDatasetOps::interpolateTransformationMatrix(from.clippingTransform, to.clippingTransform, t,
                                                     r.clippingTransform);
    return r;
}

}  // namespace krv
