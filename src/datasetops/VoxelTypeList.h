#pragma once

#include "dataset/VoxelTypes.h"

// The eleven voxel types in TypeID order, as one X-macro list: every typed
// dispatcher and every explicit instantiation of this folder is generated from
// it. X(id, type, suffix) gets the TypeID number, the element type of
// vorl::TImageDataset and a name part for generated identifiers.
#define VORL_VOXEL_TYPES(X)                   \
    X(1, bool, bool)                          \
    X(2, vorl::VoxelTypeOf<vorl::TYPE_INT8>, int8)     \
    X(3, vorl::VoxelTypeOf<vorl::TYPE_UINT8>, uint8)   \
    X(4, vorl::VoxelTypeOf<vorl::TYPE_INT16>, int16)   \
    X(5, vorl::VoxelTypeOf<vorl::TYPE_UINT16>, uint16) \
    X(6, vorl::VoxelTypeOf<vorl::TYPE_INT32>, int32)   \
    X(7, vorl::VoxelTypeOf<vorl::TYPE_UINT32>, uint32) \
    X(8, vorl::VoxelTypeOf<vorl::TYPE_INT64>, int64)   \
    X(9, vorl::VoxelTypeOf<vorl::TYPE_UINT64>, uint64) \
    X(10, float, float)                       \
    X(11, double, double)

// The same list with an extra argument passed through to X(arg, id, type,
// suffix); used to expand pairs (outer type fixed by arg).
#define VORL_VOXEL_TYPES_WITH(X, arg)                  \
    X(arg, 1, bool, bool)                              \
    X(arg, 2, vorl::VoxelTypeOf<vorl::TYPE_INT8>, int8)     \
    X(arg, 3, vorl::VoxelTypeOf<vorl::TYPE_UINT8>, uint8)   \
    X(arg, 4, vorl::VoxelTypeOf<vorl::TYPE_INT16>, int16)   \
    X(arg, 5, vorl::VoxelTypeOf<vorl::TYPE_UINT16>, uint16) \
    X(arg, 6, vorl::VoxelTypeOf<vorl::TYPE_INT32>, int32)   \
    X(arg, 7, vorl::VoxelTypeOf<vorl::TYPE_UINT32>, uint32) \
    X(arg, 8, vorl::VoxelTypeOf<vorl::TYPE_INT64>, int64)   \
    X(arg, 9, vorl::VoxelTypeOf<vorl::TYPE_UINT64>, uint64) \
    X(arg, 10, float, float)                           \
    X(arg, 11, double, double)
