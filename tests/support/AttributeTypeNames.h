#pragma once

// The type names of every value attribute kind of the information tree, for
// the tests and fuzz targets that run the same checks over all of them.

#include <cstddef>

namespace vorl::test {

inline constexpr const char* attributeTypeNames[] = {
    "InformationTreeLinkURI", "ITBoolAttribute",   "ITDateAttribute",    "ITDoubleAttribute",
    "ITSIntAttribute",        "ITSLongAttribute",  "ITStringAttribute",  "ITStringVectorAttribute",
    "ITUIntAttribute",        "ITULongAttribute",  "ITUTCTimeAttribute", "ITVec2fAttribute",
    "ITVec3dAttribute",       "ITVec4dAttribute",  "ITVec4iAttribute",   "ITVec6fAttribute",
    "ITVec16dAttribute",
};
inline constexpr std::size_t attributeTypeCount = sizeof attributeTypeNames / sizeof *attributeTypeNames;

}  // namespace vorl::test
