#pragma once

#include "core/Coordinates.h"

namespace vorl {

// World position x, y, z (millimetres in the program) and t. Always four
// components; assignments from other real coordinates are fixed-count.
class WorldCoordinates : public Coordinates<double> {
public:
    WorldCoordinates() : Coordinates<double>(4) {}
    WorldCoordinates(double x, double y, double z, double t) : Coordinates<double>(4)
    {
        components[0] = x;
        components[1] = y;
        components[2] = z;
        components[3] = t;
    }
    // The first min(n, 4) values; the rest 0.
    WorldCoordinates(const double* values, int n) : Coordinates<double>(4)
    {
        const int k = n < 4 ? n : 4;
        for (int i = 0; i < k; ++i)
            components[i] = values[i];
    }
    WorldCoordinates(const Coordinates<double>& source) : Coordinates<double>(4)
    {
        assignFixedCount(source);
    }
    WorldCoordinates(const WorldCoordinates& other) : Coordinates<double>(4)
    {
        for (int i = 0; i < 4; ++i)
            components[i] = other.components[i];
    }
    ~WorldCoordinates() override;

    WorldCoordinates& operator=(const Coordinates<double>& other) override;
    virtual WorldCoordinates& operator=(const WorldCoordinates& other);
};

inline WorldCoordinates operator+(const WorldCoordinates& a, const WorldCoordinates& b)
{
    return WorldCoordinates(a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]);
}

inline WorldCoordinates operator-(const WorldCoordinates& a, const WorldCoordinates& b)
{
    return WorldCoordinates(a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]);
}

}  // namespace vorl
