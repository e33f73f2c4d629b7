/*
 * Turns an element type id into its printable name by table lookup.
 */
#include "dataset/TypeID.h"

namespace vorl {

const char* typeIdName(TypeID id)
{
    // The order must follow the enum values: index 12, for example, is rgb8_t.
    static const char* const names[] = {"null",     "bool",    "int8_t",   "uint8_t", "int16_t",
                                        "uint16_t", "int32_t", "uint32_t", "int64_t", "uint64_t",
                                        "float",    "double",  "rgb8_t"};
    const auto i = static_cast<std::int32_t>(id);
    if (i < 0 || i >= static_cast<std::int32_t>(sizeof(names) / sizeof(names[0])))
        return "???";
    return names[i];
}

}  // namespace vorl
