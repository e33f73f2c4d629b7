#pragma once

#include <vector>

#include "core/TransformationMatrix.h"
#include "dataset/DatasetWorldEmbedding.h"

// Blending of voxel-to-world matrices and snapping of orientations to the
// nearest axis-aligned rotation.
namespace ImageDatasetOps {

// Blends two voxel-to-world matrices at t: spacing and origin linearly
// (extrapolated beyond [0, 1]), orientation along the shorter arc between
// their rotations (the end rotation itself from t = 1 on). The end matrix's
// mirror is kept, the start matrix's is not; shear is lost. A singular end
// matrix, or equal matrices, give the end matrix.
void interpolateTransformation(const vorl::TransformationMatrix& from, const vorl::TransformationMatrix& to,
                               double t, vorl::TransformationMatrix& result);
// The same on row-major arrays of 16 doubles.
void interpolateTransformationMatrix(const double from[16], const double to[16], double t, double result[16]);

// A copy of the embedding whose orientation is the nearest of the 24
// axis-aligned rotations (mirrored back when the orientation is mirrored);
// origin and spacing stay.
vorl::DatasetWorldEmbedding snapToAxisAlignedOrientation(const vorl::DatasetWorldEmbedding& embedding);

// Builds the list of the 24 axis-aligned rotations once (safe to call from
// any thread); later calls do nothing.
void buildAxisAlignedRotations();
// The list, in the order ties are decided in.
const std::vector<vorl::TransformationMatrix>& axisAlignedRotations();

}  // namespace ImageDatasetOps
