#pragma once

#include "core/DatasetCoordinates.h"
#include "core/TransformationMatrix.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"

namespace vorl {

// Placement of a voxel grid in world space: origin of voxel (0, 0, 0),
// spacing along the grid axes and the orientation whose columns 0..2 are the
// world directions of the grid axes. The voxel-to-world matrix
// M = Translation(origin) * orientation * Scaling(spacing) and its inverse
// are kept in step with these parts by every change. The t components of
// origin and spacing take no part in the matrices; the t of a position
// passes through every conversion unchanged.
class DatasetWorldEmbedding {
public:
    // Origin 0, spacing 1, identity orientation.
    DatasetWorldEmbedding();
    DatasetWorldEmbedding(const WorldCoordinates& origin, const WorldCoordinates& spacing);
    DatasetWorldEmbedding(const WorldCoordinates& origin, const WorldCoordinates& spacing,
                          const TransformationMatrix& orientation);
    // Orientation columns: row direction, column direction and their cross
    // product, none normalised.
    DatasetWorldEmbedding(const WorldCoordinates& origin, const WorldCoordinates& spacing,
                          const Vector3D& rowDirection, const Vector3D& columnDirection);
    DatasetWorldEmbedding(const DatasetWorldEmbedding& other) = default;
    DatasetWorldEmbedding& operator=(const DatasetWorldEmbedding& other) = default;
    ~DatasetWorldEmbedding() = default;

    const WorldCoordinates& getDatasetOrigin() const { return datasetOrigin; }
    const WorldCoordinates& getVoxelSpacing() const { return voxelSpacing; }
    const TransformationMatrix& getVoxel2WorldMatrix() const { return voxel2World; }
    const TransformationMatrix& getWorld2VoxelMatrix() const { return world2Voxel; }
    TransformationMatrix getOrientation() const { return orientation; }
    // Columns 0 and 1 of the orientation: world directions of grid x and y.
    void getDirectionCosines(Vector3D& row, Vector3D& column) const;
    // False when the voxel-to-world matrix could not be inverted (a
    // degenerate grid); the world-to-voxel matrix then is a copy of it and
    // world-to-voxel results are meaningless.
    bool hasInverse() const { return invertible; }

    // Compares the voxel-to-world matrices element by element only.
    bool operator==(const DatasetWorldEmbedding& other) const;
    bool operator!=(const DatasetWorldEmbedding& other) const { return !(*this == other); }

    void setDatasetOrigin(const WorldCoordinates& origin);
    void setVoxelSpacing(const WorldCoordinates& spacing);
    void setOrientation(const TransformationMatrix& newOrientation);
    void setDirectionCosines(const Vector3D& row, const Vector3D& column);
    // Takes m as the voxel-to-world matrix and derives the parts from it;
    // row 3 is expected to be (0, 0, 0, 1).
    void setVoxel2WorldMatrix(const TransformationMatrix& m);
    void reset();

    // No check that a position lies inside a dataset.
    WorldCoordinates voxelToWorld(const DatasetCoordinates& v) const;
    WorldCoordinates exactVoxelToWorld(const WorldCoordinates& v) const;
    WorldCoordinates worldToExactVoxel(const WorldCoordinates& w) const;
    // Rounded with Mathematics::round (halves go up); fifth component 0.
    DatasetCoordinates worldToVoxel(const WorldCoordinates& w) const;

protected:
    void sync_trafo_from_parts();
    void sync_parts_from_trafo();

private:
    void invertVoxel2World();

    TransformationMatrix voxel2World;
    TransformationMatrix world2Voxel;
    WorldCoordinates datasetOrigin;
    WorldCoordinates voxelSpacing;
    TransformationMatrix orientation;
    bool invertible = true;
};

}  // namespace vorl
