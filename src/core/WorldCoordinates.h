#pragma once

#include "core/Coordinates.h"

namespace vorl {

// World position x, y, z (millimetres in the program) and t. Always four
// components; assignments from other real coordinates are fixed-count.
class WorldCoordinates : public Coordinates<double> {
public:
    WorldCoordinates();
    WorldCoordinates(double x, double y, double z, double t);
    // The first min(n, 4) values; the rest 0.
    WorldCoordinates(const double* values, int n);
    WorldCoordinates(const Coordinates<double>& source);
    WorldCoordinates(const WorldCoordinates& other);
    ~WorldCoordinates() override;

    Coordinates<double>& operator=(const Coordinates<double>& other) override;
    virtual WorldCoordinates& operator=(const WorldCoordinates& other);
};

WorldCoordinates operator+(const WorldCoordinates& a, const WorldCoordinates& b);
WorldCoordinates operator-(const WorldCoordinates& a, const WorldCoordinates& b);

}  // namespace vorl
