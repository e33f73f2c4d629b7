#pragma once

#include <array>

namespace kernel {
class CRViewportState;
}

namespace krv {

// What one viewport shows: for a 2D viewport its perspective, slice, zoom,
// pan and window/level; for the 3D viewport its camera, the two free planes,
// the window/level of the plane images and the clipping box. A value type;
// snapshots keep it in a "PRViewportState" node of the case record.
struct ViewportState {
    using Vec3 = std::array<double, 3>;

    int viewportMode = 0;  // 1 a 2D viewport, 2 the 3D viewport; 0 not set
    double colorWindow = 0.0;
    double colorLevel = 0.5;
    int viewMode = 0;  // 2D perspective
    int slice = 0;
    double zoom = 1.0;  // 2D parallel scale
    double zoomFactor = 1.0;
    Vec3 camPos{{0, 0, 0}};
    Vec3 lookAt{{0, 0, 0}};
    Vec3 up{{0, 0, 0}};
    double viewAngle = 30.0;
    double freePlaneCenter[2][3] = {{0, 0, 0}, {0, 0, 0}};
    double freePlanePoint1[2][3] = {{0, 0, 0}, {0, 0, 0}};
    double freePlanePoint2[2][3] = {{0, 0, 0}, {0, 0, 0}};
    double planeWindow[4] = {0, 0, 0, 0};
    double planeLevel[4] = {0, 0, 0, 0};
    double clippingTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Reads every field. A project file is outside input: a perspective out
    // of 0..4, a zoom that is not a positive finite number, camera vectors
    // that are zero or not finite, a view angle outside (0, 180) and a
    // clipping transform that is singular or not finite keep their defaults,
    // so no camera built from the record can turn NaN.
    void readFromNode(const kernel::CRViewportState& node);
    // Writes every field; "ViewMode" is stored one higher than the perspective.
    void writeToNode(kernel::CRViewportState& node) const;

    // The blend of two states at t (0 gives from, 1 gives to): windows,
    // levels, zooms and positions linearly, slices rounded, 3D cameras by a
    // quaternion along the shorter arc.
    static ViewportState interpolate(const ViewportState& from, const ViewportState& to, double t);

    // Camera orientation as a quaternion (scalar first) of the rotation with
    // rows right, forward (focal point to camera), up, and the camera's
    // distance. False, with the identity and distance 0, for a zero viewing
    // direction or a view-up along it.
    static bool cameraOrientation(const Vec3& camPos, const Vec3& lookAt, const Vec3& up, double q[4],
                                  double& distance);
    static void applyCameraOrientation(const double q[4], const Vec3& lookAt, double distance, Vec3& camPos,
                                       Vec3& up);
};

}  // namespace krv
