/*
 * Gives the fixed-size vector attributes their serialised type names, text form and component
 * handling. Writing borrows the scalar traits for each component, while reading uses a stream and
 * writes straight into the stored array, so a short text changes only the leading components.
 */
#include "kernel/ITGenericVectorAttribute.h"

#include "kernel/ITGenericAttribute.h"

#include <locale>
#include <sstream>
#include <utility>

namespace kernel {

const char* ITVectorAttributeTraits<int, 4>::typeName() { return "ITVec4iAttribute"; }
const char* ITVectorAttributeTraits<double, 2>::typeName() { return "ITVec2fAttribute"; }
const char* ITVectorAttributeTraits<double, 3>::typeName() { return "ITVec3dAttribute"; }
const char* ITVectorAttributeTraits<double, 4>::typeName() { return "ITVec4dAttribute"; }
const char* ITVectorAttributeTraits<double, 6>::typeName() { return "ITVec6fAttribute"; }
const char* ITVectorAttributeTraits<double, 16>::typeName() { return "ITVec16dAttribute"; }

template <class T, std::size_t N>
ITGenericVectorAttribute<T, N>::ITGenericVectorAttribute(std::string name, bool transient)
    : InformationTreeAttribute(std::move(name), transient)
{
}

template <class T, std::size_t N>
ITGenericVectorAttribute<T, N>::~ITGenericVectorAttribute() = default;

template <class T, std::size_t N>
std::string ITGenericVectorAttribute<T, N>::getTypeName() const
{
    return ITVectorAttributeTraits<T, N>::typeName();
}

template <class T, std::size_t N>
std::string ITGenericVectorAttribute<T, N>::toString() const
{
    // Components in the same text form as the scalar kinds.
    using Scalar = ITAttributeTraits<std::conditional_t<std::is_same_v<T, int>, int, double>>;
    std::string text;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            text += ' ';
        // Doubles therefore carry 17 significant digits and a "." whatever the process locale: 1.5
        // and 2 give "1.5 2".
        text += Scalar::toText(m_value[i]);
    }
    return text;
}

template <class T, std::size_t N>
void ITGenericVectorAttribute<T, N>::fromText(const std::string& text)
{
    std::istringstream stream(text);
    // Keeps "." as the decimal point even when the global locale uses another one.
    stream.imbue(std::locale::classic());
    for (std::size_t i = 0; i < N; ++i) {
        // A failed extraction may overwrite its target with 0, so each number is read into a local
        // first. With three doubles, "7 8 abc" sets the first two and leaves the third alone.
        T component{};
        if (!(stream >> component))
            break;
        m_value[i] = component;
    }
}

template <class T, std::size_t N>
void ITGenericVectorAttribute<T, N>::clear()
{
    m_value.fill(T());
}

// The pointer must lead to at least N readable components; neither null nor the length is checked.
template <class T, std::size_t N>
void ITGenericVectorAttribute<T, N>::setValue(const T* components)
{
    for (std::size_t i = 0; i < N; ++i)
        m_value[i] = components[i];
}

// The member templates are defined only in this source file, so a size or component type not
// listed here would fail to link.
template class ITGenericVectorAttribute<int, 4>;
template class ITGenericVectorAttribute<double, 2>;
template class ITGenericVectorAttribute<double, 3>;
template class ITGenericVectorAttribute<double, 4>;
template class ITGenericVectorAttribute<double, 6>;
template class ITGenericVectorAttribute<double, 16>;

}  // namespace kernel
