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

// The two ends of such a blend taken apart once, for an animation that
// blends the same pair at every tick; blending it at t gives what
// interpolateTransformation gives.
struct TransformationBlend {
    // A singular end matrix or equal ends: the end matrix at every t.
    bool endOnly = true;
    bool mirrored = false;
    vorl::TransformationMatrix to;
    double spacingFrom[3] = {1, 1, 1}, spacingTo[3] = {1, 1, 1};
    double originFrom[3] = {0, 0, 0}, originTo[3] = {0, 0, 0};
    // Unit quaternions, the end one on the shorter arc from the start one.
    double rotationFrom[4] = {1, 0, 0, 0}, rotationTo[4] = {1, 0, 0, 0};
};
TransformationBlend prepareTransformationBlend(const vorl::TransformationMatrix& from,
                                               const vorl::TransformationMatrix& to);
TransformationBlend prepareTransformationBlend(const double from[16], const double to[16]);
void blendTransformation(const TransformationBlend& blend, double t, vorl::TransformationMatrix& result);
void blendTransformation(const TransformationBlend& blend, double t, double result[16]);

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
