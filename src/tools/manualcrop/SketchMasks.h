#pragma once

#include <QVector>

#include <memory>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"

class vtkViewport;
namespace orv {
class Curve;
}
namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
class Progress;
}  // namespace vorl
namespace krv::crop {
class ClipBox;
}

// Bool masks that say which voxels an outline drawn by the user keeps. A 2D
// outline is a polygon in its slice, extruded along the slice axis; a 3D
// outline is a bundle of viewing rays, cut with every slice along the rays'
// dominant axis and filled inside the 3D view's clip box only. Voxel centres
// are inside by the even-odd rule over crossings taken half-open: a centre
// on a left edge is outside, on a right edge inside, and a row through a
// horizontal edge gets no crossing from it. All coordinates here are the
// input dataset's continuous voxel coordinates (voxel centres at integers).
namespace krv::manualcrop {

struct SketchRay {
    double nearPoint[3];
    double farPoint[3];
};

using CurvePtr = std::shared_ptr<orv::Curve>;

// World <-> display conversions of the view an outline was drawn in; the
// renderer adapter below is the real one, tests give their own.
class SketchProjection {
public:
    virtual ~SketchProjection() = default;
    virtual vorl::WorldCoordinates worldToDisplay(const vorl::WorldCoordinates& world) const = 0;
    virtual vorl::WorldCoordinates displayToWorld(double x, double y, double depth) const = 0;
};

// True when the curve's control points can enclose an area: at least three
// finite points that are not all on one line. Anything else is no outline.
bool isUsableOutline(orv::Curve& curve);

// The outline in voxel coordinates with the slice-axis component 0, closed,
// straight segments. Non-finite points are dropped.
CurvePtr makeSliceSketch(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding, int axis);

// One ray per control point through its screen position (display depths 0
// and 5); the picked depth does not matter. Non-finite results are dropped.
QVector<SketchRay> makeSketchRays(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding,
                                  const SketchProjection& projection, vorl::Progress* progress = nullptr);
QVector<SketchRay> makeSketchRays(orv::Curve& sketch, const vorl::DatasetWorldEmbedding& embedding,
                                  vtkViewport* renderer, vorl::Progress* progress = nullptr);

// The cross-sections of the ray bundle with every slice along the dominant
// axis of the first ray (ties go to the later axis); index = slice.
std::vector<CurvePtr> sliceSketchRays(const QVector<SketchRay>& rays, const vorl::ImageDataset* input, int& axis);

// The curve's voxel rectangle in one slice, clamped to `clamp`; the slice
// axis takes position[axis].
vorl::DatasetBoundingBox sketchBoundingBox(const vorl::DatasetBoundingBox& clamp, orv::Curve& curve, int axis,
                                           const vorl::DatasetCoordinates& position);

// A new bool mask of the reference's size and embedding, every voxel = value.
vorl::ImageDatasetPtr createFilledMask(const vorl::ImageDataset* reference, bool value, vorl::Progress* progress,
                                       double from = 0.0, double to = 1.0);

// 2D outline: with positive the inside of the outline extruded over the step
// box along the axis is set and the rest clear; otherwise the reverse. Null
// when cancelled.
vorl::ImageDatasetPtr buildSliceSketchMask(orv::Curve& sliceCurve, const vorl::ImageDataset* input,
                                           const vorl::DatasetBoundingBox& stepBox, int axis, bool positive,
                                           const vorl::DatasetCoordinates& position, vorl::Progress* progress);

// 3D outline: all set, then inside the clip box the voxels that project
// outside the outline (positive) or inside it (negative) are cleared. With
// an invalid clip box nothing is cleared. Partial when cancelled (the caller
// checks its progress and drops it).
vorl::ImageDatasetPtr buildViewSketchMask(const QVector<SketchRay>& rays, const vorl::ImageDataset* input,
                                          const krv::crop::ClipBox& clipBox, bool positive,
                                          const vorl::DatasetCoordinates& position, vorl::Progress* progress);

// The scan conversions the builders use, on a mask of their making.
void fillExtrudedPolygon(vorl::ImageDataset* mask, const vorl::DatasetBoundingBox& rect,
                         const vorl::DatasetBoundingBox& rangeBox, orv::Curve& curve, bool value, int axis,
                         vorl::Progress* progress, double from = 0.0, double to = 1.0);
void rasterizeSketchSlices(std::vector<CurvePtr>& curves, vorl::ImageDataset* mask, const krv::crop::ClipBox& clipBox,
                           const vorl::DatasetBoundingBox& box, int axis, bool negative,
                           const vorl::DatasetCoordinates& position, vorl::Progress* progress, double from = 0.0,
                           double to = 1.0);
void fillClippedSlicePolygon(vorl::ImageDataset* mask, const krv::crop::ClipBox& clipBox,
                             const vorl::DatasetBoundingBox& region, const vorl::DatasetBoundingBox& box,
                             orv::Curve& curve, bool negative, bool value, int axis, int slice);

}  // namespace krv::manualcrop
