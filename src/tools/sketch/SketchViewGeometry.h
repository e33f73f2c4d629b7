#pragma once

// What the sketch analysis needs of the viewport a stroke was drawn in. The
// program's viewports answer through ViewportSketchGeometry; tests give a
// camera of their own.
class SketchViewGeometry {
public:
    virtual ~SketchViewGeometry() = default;
    // 1 a 2D slice view, 2 the 3D view.
    virtual int viewKind() const = 0;
    // World point under a display point at depth 0 (near) or 1 (far).
    virtual bool displayToWorld(const double display[2], double depth, double world[3]) const = 0;
    // The eight corners of the 3D clipping box: 0 the origin, 1, 3 and 4 the
    // ends of its three edges. False when the view has no box.
    virtual bool clippingBoxCorners(double corners[8][3]) const = 0;
    // The voxel under a display point on the shown slice (2D).
    virtual bool pickVoxel(const double display[2], int voxel[3]) const = 0;
    // The volume renderer's sample distance in world units.
    virtual double sampleDistance() const = 0;
};
