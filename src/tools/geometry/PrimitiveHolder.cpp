/*
 * Turns the class held by a PrimitiveHolder into readable text by visiting the variant for its
 * type_info and demangling that name through the C++ ABI.
 */
#include "tools/geometry/PrimitiveHolder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace geometry {

std::string PrimitiveHolder::typeName() const
{
    const std::type_info& info =
        std::visit([](const auto& v) -> const std::type_info& {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same<V, std::monostate>::value)
                return typeid(void);
            else
                return typeid(V);
        }, value);
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so the deleter has to be std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(info.name());
}

}  // namespace geometry
