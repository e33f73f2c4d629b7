#pragma once

#include "core/DatasetBoundingBox.h"
#include "core/WorldCoordinates.h"

class vtkBoxRepresentation;
namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
class Progress;
}

namespace krv::crop {

// A box widget of the 3D view in the continuous voxel coordinates of one
// dataset (voxel centres at integers): six half-spaces whose planes are moved
// half a voxel footprint outward, the eight corners and a validity flag. A
// voxel is inside when its unit cube reaches the inner side of every face,
// i.e. when its centre lies on the inner side of every moved plane. A copy
// is a plain value, so background edits take one along to their thread.
class ClipBox {
public:
    // The invalid box: nothing is inside.
    ClipBox() = default;
    // From the widget's representation (null or unusable: invalid).
    ClipBox(vtkBoxRepresentation* representation, const vorl::DatasetWorldEmbedding& embedding);

    // The core of the widget form, from its 15 points (8 corners, the 6 face
    // centres in the order -x, +x, -y, +y, -z, +z, then the centre) and its 6
    // face planes, all in world coordinates. A box flat on some axis, or with
    // a non-finite point, gives the invalid box.
    static ClipBox fromGeometry(const double points[15][3], const double planeNormals[6][3],
                                const double planeOrigins[6][3], const vorl::DatasetWorldEmbedding& embedding);

    bool isValid() const { return valid; }
    bool isInside(double x, double y, double z) const;

    // The voxel rectangle of the box's cross-section with the slice `slice`
    // along `axis`, clamped to `box`; empty (lower 0, upper -1 in both
    // in-plane axes) for an invalid box or a slice the box misses.
    vorl::DatasetBoundingBox sliceBoundingBox(const vorl::DatasetBoundingBox& box, int axis, int slice) const;
    // The voxels of one row of that slice (row index along the row axis)
    // that are inside, along the column axis; exactly the voxels the inside
    // test accepts. Empty (lower 1, upper 0 along the line) when none is.
    vorl::DatasetBoundingBox lineBoundingBox(const vorl::DatasetBoundingBox& box, int axis, int slice, int row) const;

    vorl::WorldCoordinates planeOrigins[6];
    vorl::WorldCoordinates planeNormals[6];
    vorl::WorldCoordinates corners[8];
    bool valid = false;

private:
    // The corners of the moved planes: the solid whose voxel centres are the
    // inside voxels, so slice rectangles never miss one.
    vorl::WorldCoordinates reachCorners[8];
};

// In-plane axes of a slice along `axis`: x slices rows y, columns z; y
// slices rows z, columns x; z slices rows y, columns x.
int clipColumnAxis(int axis);
int clipRowAxis(int axis);

// Sets to zero every voxel that is inside the clip box (inside true) or
// outside it (inside false); one progress step per slice, cancel tested
// before each slice (slices not reached keep their values).
void stampOutVoxels(vorl::ImageDataset* dataset, const ClipBox& clipBox, bool inside, vorl::Progress* progress);

}  // namespace krv::crop
