#pragma once

#include "kernel/InformationTreeAttribute.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kernel {

// What ITGenericAttribute<T> stores for a value class T, its serialised type
// name and its text form. The project file fixes 32-bit values for the "long"
// kinds, so long and unsigned long are tags for 32-bit storage: the classes
// stay apart from the int ones (own type names, own typed access) while
// holding the same range on every platform.
template <class T>
struct ITAttributeTraits;

template <>
struct ITAttributeTraits<int> {
    using ValueType = std::int32_t;
    static const char* typeName();
    static ValueType initial() { return 0; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<unsigned int> {
    using ValueType = std::uint32_t;
    static const char* typeName();
    static ValueType initial() { return 0; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<long> {
    using ValueType = std::int32_t;
    static const char* typeName();
    static ValueType initial() { return 0; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<unsigned long> {
    using ValueType = std::uint32_t;
    static const char* typeName();
    static ValueType initial() { return 0; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<double> {
    using ValueType = double;
    static const char* typeName();
    static ValueType initial() { return 0.0; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<bool> {
    using ValueType = bool;
    static const char* typeName();
    static ValueType initial() { return false; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<std::string> {
    using ValueType = std::string;
    static const char* typeName();
    static ValueType initial() { return {}; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

template <>
struct ITAttributeTraits<std::vector<std::string>> {
    using ValueType = std::vector<std::string>;
    static const char* typeName();
    static ValueType initial() { return {}; }
    static std::string toText(const ValueType& value);
    static void fromText(const std::string& text, ValueType& value);
};

// A leaf of the information tree holding one value of kind T.
template <class T>
class ITGenericAttribute : public InformationTreeAttribute {
public:
    using Traits = ITAttributeTraits<T>;
    using ValueType = typename Traits::ValueType;

    explicit ITGenericAttribute(std::string name = std::string(), bool transient = false)
        : InformationTreeAttribute(std::move(name), transient), m_value(Traits::initial())
    {
    }
    ~ITGenericAttribute() override = default;

    std::string getTypeName() const override { return Traits::typeName(); }
    std::string toString() const override { return Traits::toText(m_value); }
    // A malformed text leaves the kind's failure value (see the traits).
    void fromText(const std::string& text) override
    {
        ValueType value = m_value;
        Traits::fromText(text, value);
        setValue(value);
    }

    virtual ValueType& getValue() { return m_value; }
    // Stores only a value that differs (a NaN always differs).
    virtual void setValue(const ValueType& value)
    {
        if (!(m_value == value))
            m_value = value;
    }
    virtual void clear() { m_value = ValueType(Traits::initial()); }
    virtual ValueType& value() { return getValue(); }
    virtual ITGenericAttribute& assign(const ValueType& value)
    {
        setValue(value);
        return *this;
    }

    const ValueType& getValue() const { return m_value; }

protected:
    ValueType m_value;
};

extern template class ITGenericAttribute<int>;
extern template class ITGenericAttribute<unsigned int>;
extern template class ITGenericAttribute<long>;
extern template class ITGenericAttribute<unsigned long>;
extern template class ITGenericAttribute<double>;
extern template class ITGenericAttribute<bool>;
extern template class ITGenericAttribute<std::string>;
extern template class ITGenericAttribute<std::vector<std::string>>;

using ITSIntAttribute = ITGenericAttribute<int>;
using ITUIntAttribute = ITGenericAttribute<unsigned int>;
using ITSLongAttribute = ITGenericAttribute<long>;
using ITULongAttribute = ITGenericAttribute<unsigned long>;
using ITDoubleAttribute = ITGenericAttribute<double>;
using ITBoolAttribute = ITGenericAttribute<bool>;
using ITStringAttribute = ITGenericAttribute<std::string>;
using ITStringVectorAttribute = ITGenericAttribute<std::vector<std::string>>;

}  // namespace kernel
