#pragma once

#include "tools/sketch/SketchViewGeometry.h"

namespace krv {
class ToolViewport;
}

// The geometry of a program viewport: its main renderer's camera, the 3D
// view's clipping box and volume renderer, the 2D view's picks.
class ViewportSketchGeometry : public SketchViewGeometry {
public:
    explicit ViewportSketchGeometry(krv::ToolViewport* viewport) : viewport(viewport) {}

    int viewKind() const override;
    bool displayToWorld(const double display[2], double depth, double world[3]) const override;
    bool clippingBoxCorners(double corners[8][3]) const override;
    bool pickVoxel(const double display[2], int voxel[3]) const override;
    double sampleDistance() const override;

private:
    krv::ToolViewport* viewport;
};
