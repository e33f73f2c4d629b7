#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QLoggingCategory>

#include <vtkSmartPointer.h>

#include "dataset/ImageDatasetPtr.h"
#include "tools/geometry/LazyOctreeNode.h"
#include "tools/geometry/PrimitivePair.h"

class vtkPolyData;

// The per-slice diagnostics of the intra-slice distance ("First Type: ...",
// "Point1 = ( ... )"); off unless enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcIntraSliceDistance)

// Slice by slice, in the three orientations of a reference volume, the
// shortest distance between the outline of an input structure and that of a
// target structure, each a mask or a mesh. Free of GUI.
namespace comparison {

// The result of one slice: points x1 y1 z1 (on the input) x2 y2 z2 (on the
// target) in world millimetres, their distance, the slice and its axis. A
// minimum or maximum record that no slice filled has no points.
struct SliceDistanceResult {
    std::vector<double> points;
    double distance = 0.0;
    int slice = 0;
    int axis = 0;
};

// What one run reads. Masks are held datasets of any voxel type (non-zero is
// set), placed by their own origin; meshes are read only. The mask of a side
// wins over its mesh when it has voxels.
struct IntraSliceInputs {
    vorl::ConstImageDatasetPtr reference;
    vorl::ConstImageDatasetPtr inputMask;
    vtkSmartPointer<vtkPolyData> inputMesh;
    vorl::ConstImageDatasetPtr targetMask;
    vtkSmartPointer<vtkPolyData> targetMesh;
};

struct IntraSliceResults {
    // Per axis (0 x, 1 y, 2 z): slice number of the reference to its result.
    // A slice where either side has no outline, or that lies outside a
    // side's mask, has no entry.
    std::map<int, SliceDistanceResult> slices[3];
    // Per axis, the slices of the smallest and largest distance that is not
    // fuzzily zero among the slices 0 to N - 1 of the reference (lowest
    // slice on ties); without points when none qualifies.
    SliceDistanceResult minimum[3];
    SliceDistanceResult maximum[3];

    const SliceDistanceResult* find(int axis, int slice) const;
};

// The nearest pair of segments between two outline octrees (both may be
// empty, neither null): the tree search of the geometry core, which stops
// early once its best squared distance is at or below min(lo, hi).
geometry::PrimitivePair nearestSegmentPair(geometry::SegmentOctree* first, geometry::SegmentOctree* second,
                                           const std::atomic<bool>* stop, double lo = 0.0,
                                           double hi = geometry::noNearestSquaredDistance);

// The slices of the reference each side covers along every axis.
struct SliceRange {
    int first[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
};

// The input's slices: a mask's own voxel counts from its origin's nearest
// reference voxel, a mesh's from the nearest voxels of its cell bounds' two
// corners, both corners included. Nothing without a reference or an input.
SliceRange inputSliceRange(const IntraSliceInputs& inputs);

// One slice: false (no result) when either side has no outline in it or a
// mask does not reach the slice; `stop` is passed to the search.
bool computeSlice(const IntraSliceInputs& inputs, int axis, int slice, const std::atomic<bool>* stop,
                  SliceDistanceResult& out);

// Every slice of the input's range along x, then y, then z, and then the
// minima and maxima. progress(percent) is called on the calling thread with
// 0 to 90 over the slices and 100 at the end. Slices of masks run on up to
// `threads` threads (0: the cores, at most 4) in pieces of fixed slices, so
// the results do not depend on the thread count; meshes run on the calling
// thread (VTK's cutter fills caches of its input). False, with `out`
// cleared, when `stop` was set; a missing input or target gives true and
// empty results.
bool computeIntraSliceDistances(const IntraSliceInputs& inputs, IntraSliceResults& out,
                                const std::atomic<bool>* stop, const std::function<void(int)>& progress,
                                unsigned threads = 0);

// Whether d is zero in the fuzzy sense of a comparison of 1 + d with 1:
// touching or crossing outlines.
bool isFuzzyZero(double d);

}  // namespace comparison
