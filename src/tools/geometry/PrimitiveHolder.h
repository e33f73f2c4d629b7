#pragma once

#include <string>
#include <variant>

#include "tools/geometry/GeometryKernel.h"

namespace geometry {

// One primitive whose kind shows only at run time, or nothing: the way a
// primitive crosses an interface whose signature does not fix its kind (pair
// results). A value type; copies are independent.
class PrimitiveHolder {
public:
    PrimitiveHolder() = default;
    template <typename K>
    explicit PrimitiveHolder(const K& primitive) : value(primitive)
    {
    }

    bool empty() const { return std::holds_alternative<std::monostate>(value); }
    // The kind test: true and a copy in `out` when it holds a K.
    template <typename K>
    bool holds(K& out) const
    {
        if (const K* p = std::get_if<K>(&value)) {
            out = *p;
            return true;
        }
        return false;
    }
    template <typename K>
    bool holds() const
    {
        return std::holds_alternative<K>(value);
    }
    template <typename K>
    const K* get() const
    {
        return std::get_if<K>(&value);
    }
    // Readable name of the held class ("void" when empty), for debug output.
    std::string typeName() const;

private:
    std::variant<std::monostate, Point3, Segment3, Triangle3, Point2, Segment2> value;
};

}  // namespace geometry
