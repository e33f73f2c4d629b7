#pragma once

#include <cassert>
#include <cstdint>
#include <iosfwd>

namespace vorl {

// A short vector of at most five int or double components kept inside the
// object: the common base of voxel and world coordinates, vectors and the
// quaternion. Copied freely by value; nothing here touches the heap.
//
// Two kinds of assignment exist: the plain operator= adopts the source's
// component count, copyFrom (and the assignments of the fixed-size derived
// types) keeps the own count, copies the shared components and zero-fills
// the rest.
template <typename T>
class Coordinates {
public:
    static constexpr int maxComponentCount = 5;

    // count is clamped into 0..5 so that no count can reach past the inline
    // storage; unused slots are zero.
    explicit Coordinates(int count = 1) : components{}, componentCount(clampCount(count)) {}
    Coordinates(const Coordinates<T>& other) : components{}, componentCount(other.componentCount)
    {
        for (int i = 0; i < componentCount; ++i)
            components[i] = other.components[i];
    }
    Coordinates(int count, const Coordinates<T>& source)
        : components{}, componentCount(clampCount(count))
    {
        copyFrom(source);
    }
    Coordinates(int count, const T* values) : components{}, componentCount(clampCount(count))
    {
        for (int i = 0; i < componentCount; ++i)
            components[i] = values[i];
    }
    virtual ~Coordinates();

    // Count-adopting assignment.
    virtual Coordinates<T>& operator=(const Coordinates<T>& other);

    // Always inlined: sanitizer builds at -Og would otherwise call it out of
    // line for every component of every voxel position.
    __attribute__((always_inline)) T& operator[](int i)
    {
        assert(i >= 0 && i < componentCount);
        return components[i];
    }
    __attribute__((always_inline)) T operator[](int i) const
    {
        assert(i >= 0 && i < componentCount);
        return components[i];
    }

    int getComponentCount() const { return componentCount; }
    const T* data() const { return components; }

    // Fixed-count assignment: own count stays, min(n, m) components are
    // copied and the remaining own components become 0.
    void copyFrom(const Coordinates<T>& source)
    {
        if (this != &source)
            assignFixedCount(source);
    }

    // False for different counts; otherwise |a[i] - b[i]| <= tolerance for
    // every component, computed in double.
    static bool areSimilarWithTolerance(const Coordinates<T>& a, const Coordinates<T>& b,
                                        double tolerance);

protected:
    // Sets the used components to 0; the argument is kept for interface
    // compatibility and ignored.
    void initializeComponents(int unused = 0);
    virtual void finalizeComponents();

    // Copies min(own count, source count) components and zero-fills the rest
    // of the own ones; shared by all fixed-count assignments.
    template <typename S>
    void assignFixedCount(const Coordinates<S>& source)
    {
        const int n = componentCount;
        const int m = source.getComponentCount();
        const int k = n < m ? n : m;
        const S* src = source.data();
        for (int i = 0; i < k; ++i)
            components[i] = static_cast<T>(src[i]);
        for (int i = k; i < n; ++i)
            components[i] = T(0);
    }

    // Count-adopting assignment from another element type.
    template <typename S>
    void assignAdoptingCount(const Coordinates<S>& source)
    {
        componentCount = source.getComponentCount();
        const S* src = source.data();
        for (int i = 0; i < componentCount; ++i)
            components[i] = static_cast<T>(src[i]);
    }

    static int clampCount(int count)
    {
        return count < 0 ? 0 : (count > maxComponentCount ? maxComponentCount : count);
    }

    T components[maxComponentCount];
    std::int32_t componentCount;
};

// Components in order, separated by one blank, with the stream's formatting.
template <typename T>
std::ostream& operator<<(std::ostream& os, const Coordinates<T>& c);

// Equal counts and equal stored bytes of the used components.
template <typename T>
bool operator==(const Coordinates<T>& a, const Coordinates<T>& b);
template <typename T>
bool operator!=(const Coordinates<T>& a, const Coordinates<T>& b);

// Fewer components order first; equal counts compare lexicographically.
// This is the key order of every ordered container of coordinates.
template <typename T>
bool operator<(const Coordinates<T>& a, const Coordinates<T>& b);
template <typename T>
bool operator>(const Coordinates<T>& a, const Coordinates<T>& b);
template <typename T>
bool operator<=(const Coordinates<T>& a, const Coordinates<T>& b);
template <typename T>
bool operator>=(const Coordinates<T>& a, const Coordinates<T>& b);

extern template class Coordinates<int>;
extern template class Coordinates<double>;

}  // namespace vorl
