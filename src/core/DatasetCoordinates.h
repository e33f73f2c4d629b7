#pragma once

#include <cstdint>

#include "core/Coordinates.h"

namespace vorl {

// Integer voxel position or extent: x, y, z, t and the fifth index. Always
// five components; assignments from other integer coordinates are
// fixed-count. The small members are inline because voxel loops build and
// add these per element.
class DatasetCoordinates : public Coordinates<int> {
public:
    // Components are zero (callers may not rely on any value).
    DatasetCoordinates() : Coordinates<int>(5) {}
    DatasetCoordinates(int x, int y, int z, int t, int fifth) : Coordinates<int>(5)
    {
        components[0] = x;
        components[1] = y;
        components[2] = z;
        components[3] = t;
        components[4] = fifth;
    }
    explicit DatasetCoordinates(const int* values) : Coordinates<int>(5, values) {}
    DatasetCoordinates(const Coordinates<int>& source) : Coordinates<int>(5)
    {
        assignFixedCount(source);
    }
    DatasetCoordinates(const DatasetCoordinates& other) : Coordinates<int>(5)
    {
        for (int i = 0; i < 5; ++i)
            components[i] = other.components[i];
    }
    ~DatasetCoordinates() override;

    DatasetCoordinates& operator=(const DatasetCoordinates& other)
    {
        for (int i = 0; i < 5; ++i)
            components[i] = other.components[i];
        return *this;
    }
    DatasetCoordinates& operator=(const Coordinates<int>& other) override;

    // Sums and differences wrap in two's complement like the 32-bit platform
    // did, rather than overflowing.
    DatasetCoordinates& operator+=(const DatasetCoordinates& other)
    {
        for (int i = 0; i < 5; ++i)
            components[i] = wrapAdd(components[i], other.components[i]);
        return *this;
    }
    DatasetCoordinates& operator-=(const DatasetCoordinates& other)
    {
        for (int i = 0; i < 5; ++i)
            components[i] = wrapSub(components[i], other.components[i]);
        return *this;
    }

private:
    static int wrapAdd(int a, int b)
    {
        return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    }
    static int wrapSub(int a, int b)
    {
        return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }
};

// Always inlined, as the component access is: loops compare positions per voxel.
__attribute__((always_inline)) inline bool operator==(const DatasetCoordinates& a, const DatasetCoordinates& b)
{
    for (int i = 0; i < 5; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

__attribute__((always_inline)) inline bool operator!=(const DatasetCoordinates& a, const DatasetCoordinates& b)
{
    return !(a == b);
}

inline DatasetCoordinates operator+(const DatasetCoordinates& a, const DatasetCoordinates& b)
{
    DatasetCoordinates r(a);
    r += b;
    return r;
}

inline DatasetCoordinates operator-(const DatasetCoordinates& a, const DatasetCoordinates& b)
{
    DatasetCoordinates r(a);
    r -= b;
    return r;
}

inline DatasetCoordinates operator+(const DatasetCoordinates& a)
{
    return a;
}

inline DatasetCoordinates operator-(const DatasetCoordinates& a)
{
    return DatasetCoordinates(0, 0, 0, 0, 0) - a;
}

}  // namespace vorl
