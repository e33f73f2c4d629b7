#pragma once

#include <cmath>
#include <cstdint>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/sketch/SketchViewGeometry.h"

namespace sketch_test {

// Three nested classes around the centre of an n^3 int16 volume: the
// background near 100, a shell near 500 (radius < n/3) and a core near 900
// (radius < n/6), each with a deterministic +-20 texture.
constexpr int phantomEdge = 48;
inline int phantomClass(int x, int y, int z, int n = phantomEdge)
{
    const double c = (n - 1) / 2.0;
    const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
    return r < n / 6.0 ? 2 : (r < n / 3.0 ? 1 : 0);
}
inline std::int16_t phantomValue(int x, int y, int z, int n = phantomEdge)
{
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(z) * 83492791u;
    const int texture = int(h % 41u) - 20;
    return std::int16_t(100 + 400 * phantomClass(x, y, z, n) + texture);
}
inline vorl::ImageDatasetPtr phantom(int n = phantomEdge)
{
    auto* d = new vorl::TImageDataset<std::int16_t, 3>();
    const std::size_t dims[3] = {std::size_t(n), std::size_t(n), std::size_t(n)};
    d->setDimensions(dims);
    std::size_t i = 0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                d->blocks[0].voxels[i++] = phantomValue(x, y, z, n);
    return vorl::ImageDatasetPtr(d);
}

// A view with identity voxel-to-world geometry: display (x, y) looks down
// +z (3D, from z = -50 to z = n + 50) or picks voxel (x, y, slice) (2D).
class FakeGeometry : public SketchViewGeometry {
public:
    FakeGeometry(int kind, int n = phantomEdge, int slice = phantomEdge / 2) : kind(kind), n(n), slice(slice)
    {
        setBox(0, n - 1, 0, n - 1, 0, n - 1);
    }
    void setBox(double x0, double x1, double y0, double y1, double z0, double z1)
    {
        const double c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1},
            {x1, y1, z1}, {x0, y1, z1}};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
                corners[i][j] = c[i][j];
    }
    int viewKind() const override { return kind; }
    bool displayToWorld(const double display[2], double depth, double world[3]) const override
    {
        world[0] = display[0];
        world[1] = display[1];
        world[2] = depth == 0 ? -50.0 : n + 50.0;
        return true;
    }
    bool clippingBoxCorners(double out[8][3]) const override
    {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
                out[i][j] = corners[i][j];
        return true;
    }
    bool pickVoxel(const double display[2], int voxel[3]) const override
    {
        voxel[0] = int(std::lround(display[0]));
        voxel[1] = int(std::lround(display[1]));
        voxel[2] = slice;
        return true;
    }
    double sampleDistance() const override { return distance; }

    int kind;
    int n;
    int slice;
    double distance = 1.0;
    double corners[8][3];
};

}  // namespace sketch_test
