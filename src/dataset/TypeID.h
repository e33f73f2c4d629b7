#pragma once

#include <cstdint>

namespace vorl {

// Element types of image datasets and buffers. 1 to 11 are the voxel types
// every typed operation dispatches over; 0 means no type, 12 has a name only.
enum TypeID : std::int32_t {
    TYPE_NONE = 0,
    TYPE_BOOL = 1,
    TYPE_INT8 = 2,
    TYPE_UINT8 = 3,
    TYPE_INT16 = 4,
    TYPE_UINT16 = 5,
    TYPE_INT32 = 6,
    TYPE_UINT32 = 7,
    TYPE_INT64 = 8,
    TYPE_UINT64 = 9,
    TYPE_FLOAT = 10,
    TYPE_DOUBLE = 11,
    TYPE_RGB8 = 12
};

// "null", "bool", "int8_t", ... "rgb8_t"; "???" outside 0 to 12.
const char* typeIdName(TypeID id);

}  // namespace vorl
