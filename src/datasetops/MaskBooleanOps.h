#pragma once

#include "dataset/VoxelTypes.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Boolean operations on masks of any voxel type whose world embeddings have
// the same spacing and orientation (origins and sizes may differ). The
// result must be a bool dataset; its grid, embedding and voxels are replaced
// and its cached range becomes 0..1. Embeddings that do not fit, a mask that
// juts out of the dataset (NOT) or a result that is not bool throw
// std::invalid_argument before anything is changed. A cancel seen between
// stages returns early, leaving the result partly written.
namespace ImageDatasetOps {

// Intersection, on the grid of the overlap (2 x 2 x 2 zeros without one).
void maskAnd(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to);
// Union, on the grid of the smallest box holding both.
void maskOr(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
            vorl::Progress* progress, double from, double to);
// a without b, on a's grid.
void maskDifference(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
                    vorl::Progress* progress, double from, double to);
// Complement of the mask within the dataset's grid; the mask must lie inside.
void maskNot(const vorl::ImageDataset* mask, const vorl::ImageDataset* dataset, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to);

namespace detail {

enum class MaskCombination { And, Or, Difference, Not };

// The word-wise voxel pass behind the kernels below, built once for all
// voxel types: each input's set tests are read as bit words by a reader of
// its own voxel type (firstType, secondType are TypeIDs; second is null for
// Not), then the words are combined.
void combineMasks(const vorl::ImageDataset* first, vorl::TypeID firstType, const vorl::ImageDataset* second,
                  vorl::TypeID secondType, vorl::ImageDataset* result, vorl::Progress* progress, double from,
                  double to, MaskCombination combination);

}  // namespace detail

// Voxel kernels: inputs and the bool result have the same dimensions (a
// kernel given other sizes does nothing). One report after the pass.
template <typename A, typename B>
void maskAndT(const vorl::ImageDataset* first, const vorl::ImageDataset* second, vorl::ImageDataset* result,
              vorl::Progress* progress, double from, double to)
{
    detail::combineMasks(first, vorl::typeIdOf<A>, second, vorl::typeIdOf<B>, result, progress, from, to,
                         detail::MaskCombination::And);
}
template <typename A, typename B>
void maskOrT(const vorl::ImageDataset* first, const vorl::ImageDataset* second, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to)
{
    detail::combineMasks(first, vorl::typeIdOf<A>, second, vorl::typeIdOf<B>, result, progress, from, to,
                         detail::MaskCombination::Or);
}
template <typename A, typename B>
void maskDifferenceT(const vorl::ImageDataset* first, const vorl::ImageDataset* second,
                     vorl::ImageDataset* result, vorl::Progress* progress, double from, double to)
{
    detail::combineMasks(first, vorl::typeIdOf<A>, second, vorl::typeIdOf<B>, result, progress, from, to,
                         detail::MaskCombination::Difference);
}
template <typename A>
void maskNotT(const vorl::ImageDataset* input, vorl::ImageDataset* result, vorl::Progress* progress,
              double from, double to)
{
    detail::combineMasks(input, vorl::typeIdOf<A>, nullptr, vorl::TYPE_BOOL, result, progress, from, to,
                         detail::MaskCombination::Not);
}

namespace detail {

// Copies the size[0] x size[1] x size[2] block of `source` at srcLower into
// the bool `target` at dstLower (non-zero gives a set bit), clipped to both
// datasets. Progress per slice; stops when cancelled.
template <typename S>
void copyRegionToBool(const vorl::ImageDataset* source, const long long srcLower[3],
                      vorl::ImageDataset* target, const long long dstLower[3], const long long size[3],
                      vorl::Progress* progress, double from, double to);

}  // namespace detail

}  // namespace ImageDatasetOps
