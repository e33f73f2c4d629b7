#pragma once

#include <vector>

#include "dataset/DatasetWorldEmbedding.h"
#include "tools/manual/ManualMasks.h"

namespace orv {
class Curve;
}

// One drawn slice of the manual segmentation: its grey-value range and the
// painting of strokes into the tool's shared masks (not owned; the slice
// only writes into them). Strokes come in world coordinates and are
// converted with the embedding copied at construction.
//
// Bad strokes are harmless: points off the slice or the volume are clipped
// by the scan box, NaN or infinite positions count as off the grid, strokes
// of zero or one sample enclose nothing, and nothing is read or written
// outside the masks.
class ManualSlice {
public:
    // The range starts empty (1.0 .. 0.0): painting sets no preview voxel
    // until the tool passes its range.
    ManualSlice(const manualseg::ManualMasks& masks, int axis, int sliceIndex);

    // Paints the region the stroke encloses (fillMode 0 adds, else removes).
    // With `automatic` the stroke is closed first around a uniform region or
    // along the shortest path; when neither works nothing changes.
    void addStroke(orv::Curve& stroke, int fillMode, bool automatic);
    // Clears the drawn bits and both previews of this slice.
    void clearSlice();

    double lowerThreshold() const { return lower; }
    double upperThreshold() const { return upper; }
    void setLowerThreshold(double v) { lower = v; }
    void setUpperThreshold(double v) { upper = v; }
    int sliceIndex() const { return index; }
    int axis() const { return plane.axis; }

    // Scan box of a curve's control points in (row, column): clipped to the
    // slice; empty (lo > hi) when the slice has no voxels.
    struct Box {
        int rowLo, rowHi, colLo, colHi;
    };
    Box strokeBoundingBox(orv::Curve& curve) const;
    // The inside runs of a curve (voxel coordinates) within its scan box.
    std::vector<manualseg::RowSpan> insideSpans(orv::Curve& curve) const;

    // The two automatic closings; on success `fillValue` is the chosen mode
    // (0 adds, 1 removes) and the curve is closed.
    bool closeAroundUniformRegion(orv::Curve& curve, int& fillValue) const;
    bool closeAlongShortestPath(orv::Curve& curve, int& fillValue) const;

private:
    bool drawnAt(long long row, long long col) const;
    // End states of the curve's first and last control points; false when
    // they differ or the curve has no points.
    bool endStates(orv::Curve& curve, bool& state, long long s[2], long long e[2]) const;

    const manualseg::ManualMasks& masks;
    vorl::DatasetWorldEmbedding embedding;
    manualseg::SlicePlane plane;
    int index;
    int rows = 0;
    int cols = 0;
    double lower = 1.0;
    double upper = 0.0;
};
