/*
 * Keeps two descriptions of a grid's placement in agreement: the parts (origin, spacing,
 * orientation) and the voxel-to-world matrix with its inverse. Changing a part rebuilds the
 * matrix, while setting a matrix derives the parts from it; both paths end by recomputing the
 * inverse. The conversions then merely apply one of the two stored matrices to a copy of the
 * position.
 */
#include "dataset/DatasetWorldEmbedding.h"

#include "core/Mathematics.h"

namespace vorl {

namespace {

Vector3D xyz(const WorldCoordinates& c)
{
    return Vector3D(c[0], c[1], c[2]);
}

}  // namespace

DatasetWorldEmbedding::DatasetWorldEmbedding()
    : datasetOrigin(0.0, 0.0, 0.0, 0.0), voxelSpacing(1.0, 1.0, 1.0, 1.0)
{
    sync_trafo_from_parts();
}

DatasetWorldEmbedding::DatasetWorldEmbedding(const WorldCoordinates& origin,
                                             const WorldCoordinates& spacing)
    : datasetOrigin(origin), voxelSpacing(spacing)
{
    sync_trafo_from_parts();
}

DatasetWorldEmbedding::DatasetWorldEmbedding(const WorldCoordinates& origin,
                                             const WorldCoordinates& spacing,
                                             const TransformationMatrix& newOrientation)
    : datasetOrigin(origin), voxelSpacing(spacing), orientation(newOrientation)
{
    sync_trafo_from_parts();
}

DatasetWorldEmbedding::DatasetWorldEmbedding(const WorldCoordinates& origin,
                                             const WorldCoordinates& spacing,
                                             const Vector3D& rowDirection,
                                             const Vector3D& columnDirection)
    : datasetOrigin(origin), voxelSpacing(spacing)
{
    // The directions are used at their given length, which therefore multiplies the spacing: a row
    // direction (2, 0, 0) with x spacing 1.5 makes one voxel step 3 world units long.
    orientation.makeRotation(rowDirection, columnDirection);
    sync_trafo_from_parts();
}

void DatasetWorldEmbedding::getDirectionCosines(Vector3D& row, Vector3D& column) const
{
    row = Vector3D(orientation(0, 0), orientation(1, 0), orientation(2, 0));
    column = Vector3D(orientation(0, 1), orientation(1, 1), orientation(2, 1));
}

bool DatasetWorldEmbedding::operator==(const DatasetWorldEmbedding& other) const
{
    // Embeddings with different parts can be equal: spacing 2 with unit columns matches spacing 1
    // with columns of length 2. The t components of origin and spacing are not compared either.
    return voxel2World == other.voxel2World;
}

void DatasetWorldEmbedding::setDatasetOrigin(const WorldCoordinates& origin)
{
    datasetOrigin = origin;
    sync_trafo_from_parts();
}

void DatasetWorldEmbedding::setVoxelSpacing(const WorldCoordinates& spacing)
{
    voxelSpacing = spacing;
    sync_trafo_from_parts();
}

void DatasetWorldEmbedding::setOrientation(const TransformationMatrix& newOrientation)
{
    orientation = newOrientation;
    sync_trafo_from_parts();
}

void DatasetWorldEmbedding::setDirectionCosines(const Vector3D& row, const Vector3D& column)
{
    orientation.makeRotation(row, column);
    sync_trafo_from_parts();
}

void DatasetWorldEmbedding::setVoxel2WorldMatrix(const TransformationMatrix& m)
{
    // The given matrix is kept as it is, not rebuilt from the derived parts, so no rounding enters
    // it until a later setter changes a part.
    voxel2World = m;
    sync_parts_from_trafo();
}

void DatasetWorldEmbedding::reset()
{
    datasetOrigin = WorldCoordinates(0.0, 0.0, 0.0, 0.0);
    voxelSpacing = WorldCoordinates(1.0, 1.0, 1.0, 1.0);
    orientation = TransformationMatrix();
    sync_trafo_from_parts();
}

WorldCoordinates DatasetWorldEmbedding::voxelToWorld(const DatasetCoordinates& v) const
{
    // The fourth index travels along as t; the fifth has no place in world coordinates and is
    // dropped.
    WorldCoordinates p(v[0], v[1], v[2], v[3]);
    voxel2World.transform(p);
    return p;
}

WorldCoordinates DatasetWorldEmbedding::exactVoxelToWorld(const WorldCoordinates& v) const
{
    WorldCoordinates p(v);
    voxel2World.transform(p);
    return p;
}

WorldCoordinates DatasetWorldEmbedding::worldToExactVoxel(const WorldCoordinates& w) const
{
    WorldCoordinates p(w);
    world2Voxel.transform(p);
    return p;
}

DatasetCoordinates DatasetWorldEmbedding::worldToVoxel(const WorldCoordinates& w) const
{
    WorldCoordinates p(w);
    world2Voxel.transform(p);
    // Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
    return DatasetCoordinates(Mathematics::round(p[0]), Mathematics::round(p[1]),
                              Mathematics::round(p[2]), Mathematics::round(p[3]), 0);
}

void DatasetWorldEmbedding::sync_trafo_from_parts()
{
    // Concatenation starts from the identity and applies scaling first, then orientation, then
    // translation. Another order would scale or rotate the origin as well. With spacing 2,
    // identity orientation and origin 10, voxel 3 lands at 3 * 2 + 10 = 16.
    voxel2World = TransformationMatrix();
    TransformationMatrix scaling;
    scaling.makeScaling(xyz(voxelSpacing));
    voxel2World.concatenate(scaling);
    voxel2World.concatenate(orientation);
    TransformationMatrix translation;
    translation.makeTranslation(xyz(datasetOrigin));
    voxel2World.concatenate(translation);
    invertVoxel2World();
}

void DatasetWorldEmbedding::sync_parts_from_trafo()
{
    const TransformationMatrix& m = voxel2World;
    // Column 3 is the image of voxel (0, 0, 0). A matrix carries no t origin or t spacing, so
    // earlier values of both are replaced by 0.
    datasetOrigin = WorldCoordinates(m(0, 3), m(1, 3), m(2, 3), 0.0);

    Vector3D columns[3];
    for (int i = 0; i < 3; ++i) {
        // The image of a unit axis is the world step of one voxel along it. This relies on
        // transform leaving the translation out of a Vector3D; otherwise the origin would leak
        // into the spacing.
        Vector3D axis(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
        m.transform(axis);
        columns[i] = axis;
    }
    // Lengths must be taken before the columns are normalised below. A column (0, 3, 4) gives
    // spacing 5 and direction (0, 0.6, 0.8).
    voxelSpacing = WorldCoordinates(columns[0].getLength(), columns[1].getLength(),
                                    columns[2].getLength(), 0.0);

    orientation = TransformationMatrix();
    for (int i = 0; i < 3; ++i) {
        columns[i].normalize();
        for (int r = 0; r < 3; ++r)
            orientation(r, i) = columns[i][r];
    }
    invertVoxel2World();
}

void DatasetWorldEmbedding::invertVoxel2World()
{
    // The inversion tests singularity at the scale of the elements, so fine
    // grids (spacing well below a millimetre) still get their true inverse.
    // A singular matrix leaves the copy of M in place, as before.
    world2Voxel = voxel2World;
    invertible = world2Voxel.makeInverse();
}

}  // namespace vorl
