/*
 * Compares, prints and assigns short coordinate vectors with int or double elements. Loops and the
 * byte comparison stop at the component count, because a count-adopting assignment can leave old
 * values in the slots past it. Equality looks at stored bytes, whereas the four ordering operators
 * share compareCoordinates and look at numeric values, so the two can disagree: 0.0 and -0.0 are
 * unequal although neither orders before the other.
 */
#include "core/Coordinates.h"

#include <cstring>
#include <ostream>

#include "core/Mathematics.h"

namespace vorl {

template <typename T>
Coordinates<T>::~Coordinates() = default;

template <typename T>
Coordinates<T>& Coordinates<T>::operator=(const Coordinates<T>& other)
{
    // A three-component target given a two-component source ends with count 2; its third slot
    // keeps the old value but no longer counts as used.
    if (this != &other)
        assignAdoptingCount(other);
    return *this;
}

template <typename T>
bool Coordinates<T>::areSimilarWithTolerance(const Coordinates<T>& a, const Coordinates<T>& b,
                                             double tolerance)
{
    if (a.componentCount != b.componentCount)
        return false;
    for (int i = 0; i < a.componentCount; ++i) {
        if (!Mathematics::areSimilarWithTolerance(static_cast<double>(a.components[i]),
                                                  static_cast<double>(b.components[i]), tolerance))
            return false;
    }
    return true;
}

template <typename T>
void Coordinates<T>::initializeComponents(int)
{
    for (int i = 0; i < componentCount; ++i)
        components[i] = T(0);
}

template <typename T>
void Coordinates<T>::finalizeComponents()
{
}

template <typename T>
std::ostream& operator<<(std::ostream& os, const Coordinates<T>& c)
{
    const int n = c.getComponentCount();
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            os << ' ';
        os << c[i];
    }
    return os;
}

template <typename T>
bool operator==(const Coordinates<T>& a, const Coordinates<T>& b)
{
    const int n = a.getComponentCount();
    // Must come before the byte comparison, which reads n components from both sides.
    if (n != b.getComponentCount())
        return false;
    // Stored representations, not numeric values: -0.0 != 0.0 and a NaN
    // equals the same NaN.
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n) * sizeof(T)) == 0;
}

template <typename T>
bool operator!=(const Coordinates<T>& a, const Coordinates<T>& b)
{
    return !(a == b);
}

namespace {

// -1 when a orders before b, 1 after, 0 when neither (equal, or a NaN pair
// ends the scan).
template <typename T>
int compareCoordinates(const Coordinates<T>& a, const Coordinates<T>& b)
{
    const int n = a.getComponentCount();
    const int m = b.getComponentCount();
    // The count decides before any value is read, so (9) orders before (0, 0). It also keeps the
    // loop within the used slots of both.
    if (n != m)
        return n < m ? -1 : 1;
    const T* pa = a.data();
    const T* pb = b.data();
    for (int i = 0; i < n; ++i) {
        // The first differing pair decides: for (1, 5) against (1, 3) the first pair passes all
        // three tests and the second returns 1.
        if (pa[i] < pb[i])
            return -1;
        if (pb[i] < pa[i])
            return 1;
        if (!(pa[i] == pb[i]))
            return 0;  // unordered (NaN)
    }
    return 0;
}

}  // namespace

template <typename T>
bool operator<(const Coordinates<T>& a, const Coordinates<T>& b)
{
    return compareCoordinates(a, b) < 0;
}

template <typename T>
bool operator>(const Coordinates<T>& a, const Coordinates<T>& b)
{
    return compareCoordinates(a, b) > 0;
}

template <typename T>
bool operator<=(const Coordinates<T>& a, const Coordinates<T>& b)
{
    // Also true when a NaN pair makes compareCoordinates return 0; then <= and >= both hold while
    // < and > do not.
    return !(a > b);
}

template <typename T>
bool operator>=(const Coordinates<T>& a, const Coordinates<T>& b)
{
    return !(a < b);
}

// The template bodies live in this source file, so other files link against the instantiations
// made here. The operators are free functions that instantiating the class does not cover, hence
// the separate entries.
#define VORL_INSTANTIATE_COORDINATES(T)                                               \
    template class Coordinates<T>;                                                    \
    template std::ostream& operator<<(std::ostream&, const Coordinates<T>&);          \
    template bool operator==(const Coordinates<T>&, const Coordinates<T>&);           \
    template bool operator!=(const Coordinates<T>&, const Coordinates<T>&);           \
    template bool operator<(const Coordinates<T>&, const Coordinates<T>&);            \
    template bool operator>(const Coordinates<T>&, const Coordinates<T>&);            \
    template bool operator<=(const Coordinates<T>&, const Coordinates<T>&);           \
    template bool operator>=(const Coordinates<T>&, const Coordinates<T>&);

VORL_INSTANTIATE_COORDINATES(int)
VORL_INSTANTIATE_COORDINATES(double)

#undef VORL_INSTANTIATE_COORDINATES

}  // namespace vorl
