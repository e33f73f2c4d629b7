// The analysis roads' oracles, over voxels on the road's grid (each voxel
// a cube of the grid's spacing around its centre), and a panel's value.
#pragma once

#include "RoadFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace road {

// The text of a value label in a tool's panel.
inline QString valueOf(ToolWidget* panel, const char* name)
{
    auto* l = panel->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

// Distance from a world point to the nearest voxel cube of the mask.
inline double distanceToMask(const Voxels& mask, const double* p)
{
    double best = std::numeric_limits<double>::max();
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                if (!mask[indexOf(x, y, z)])
                    continue;
                const std::array<double, 3> c = world(x, y, z);
                double s = 0;
                for (int k = 0; k < 3; ++k) {
                    const double d = std::max(0.0, std::fabs(p[k] - c[k]) - spacing / 2);
                    s += d * d;
                }
                best = std::min(best, s);
            }
    return std::sqrt(best);
}

// The least distance within axial slice z between the voxel squares of
// two masks that do not meet there.
inline double inSliceFaceDistance(const Voxels& a, const Voxels& b, int z)
{
    std::vector<std::array<int, 2>> first, second;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (a[indexOf(x, y, z)])
                first.push_back({x, y});
            if (b[indexOf(x, y, z)])
                second.push_back({x, y});
        }
    double best = std::numeric_limits<double>::max();
    for (const auto& p : first)
        for (const auto& q : second) {
            const double dx = std::max(0, std::abs(p[0] - q[0]) - 1) * spacing;
            const double dy = std::max(0, std::abs(p[1] - q[1]) - 1) * spacing;
            best = std::min(best, dx * dx + dy * dy);
        }
    return std::sqrt(best);
}

}  // namespace road
