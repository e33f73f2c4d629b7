#pragma once

#include "kernel/InformationTreeAttribute.h"

#include <array>
#include <cstddef>
#include <string>

namespace kernel {

// Serialised type name of the vector kind with N components of type T.
template <class T, std::size_t N>
struct ITVectorAttributeTraits;

template <> struct ITVectorAttributeTraits<int, 4> { static const char* typeName(); };
template <> struct ITVectorAttributeTraits<double, 2> { static const char* typeName(); };
template <> struct ITVectorAttributeTraits<double, 3> { static const char* typeName(); };
template <> struct ITVectorAttributeTraits<double, 4> { static const char* typeName(); };
template <> struct ITVectorAttributeTraits<double, 6> { static const char* typeName(); };
template <> struct ITVectorAttributeTraits<double, 16> { static const char* typeName(); };

// A leaf holding N numbers: colours (4 ints), points and placements
// (2, 3, 4, 6 or 16 doubles). Text form: the numbers separated by one blank.
template <class T, std::size_t N>
class ITGenericVectorAttribute : public InformationTreeAttribute {
public:
    using ValueType = std::array<T, N>;
    static constexpr std::size_t Size = N;

    explicit ITGenericVectorAttribute(std::string name = std::string(), bool transient = false);
    ~ITGenericVectorAttribute() override;

    std::string getTypeName() const override;
    std::string toString() const override;
    // Reads up to N numbers; reading stops at the first text that is not a
    // number and the components not read keep their values.
    void fromText(const std::string& text) override;
    virtual void clear();

    ValueType& getValue() { return m_value; }
    const ValueType& getValue() const { return m_value; }
    void setValue(const ValueType& components) { m_value = components; }
    // Copies N components from the array.
    void setValue(const T* components);

private:
    ValueType m_value{};
};

extern template class ITGenericVectorAttribute<int, 4>;
extern template class ITGenericVectorAttribute<double, 2>;
extern template class ITGenericVectorAttribute<double, 3>;
extern template class ITGenericVectorAttribute<double, 4>;
extern template class ITGenericVectorAttribute<double, 6>;
extern template class ITGenericVectorAttribute<double, 16>;

using ITVec4iAttribute = ITGenericVectorAttribute<int, 4>;
using ITVec2fAttribute = ITGenericVectorAttribute<double, 2>;
using ITVec3dAttribute = ITGenericVectorAttribute<double, 3>;
using ITVec4dAttribute = ITGenericVectorAttribute<double, 4>;
using ITVec6fAttribute = ITGenericVectorAttribute<double, 6>;
using ITVec16dAttribute = ITGenericVectorAttribute<double, 16>;

}  // namespace kernel
