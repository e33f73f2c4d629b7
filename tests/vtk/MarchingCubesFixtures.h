#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "vtk/MarchingCubes.h"

// Small masks and mesh comparisons for the surface extraction tests.
namespace mcfixture {

using Held = vorl::test::HeldDataset;

using vorl::test::volume;

template <typename T>
void put(vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z, T v)
{
    auto* t = static_cast<vorl::TImageDataset<T, 3>*>(d);
    t->blocks.front().voxels[x + t->extent[0] * (y + t->extent[1] * z)] = v;
}

// A filter run on `mask` (and `values` when given); the output is kept by
// the returned filter.
struct Extraction {
    vtkSmartPointer<krv::MarchingCubes> filter;
    vtkPolyData* mesh() const { return filter->GetOutput(); }
};
inline Extraction extract(vorl::ImageDataset* mask, vorl::ImageDataset* values = nullptr, double lower = 0.5,
                   double upper = 1.5)
{
    Extraction r{vtkSmartPointer<krv::MarchingCubes>::New()};
    r.filter->setMaskDataset(mask);
    if (values != nullptr) {
        r.filter->setValueDataset(values);
        r.filter->setValueRange(lower, upper);
    }
    r.filter->Update();
    return r;
}

using Point = std::array<double, 3>;

inline Point pointOf(vtkPolyData* mesh, vtkIdType id)
{
    Point p;
    mesh->GetPoint(id, p.data());
    return p;
}

inline std::vector<std::array<vtkIdType, 3>> triangles(vtkPolyData* mesh)
{
    std::vector<std::array<vtkIdType, 3>> out;
    vtkCellArray* polys = mesh->GetPolys();
    if (polys == nullptr)
        return out;
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
        if (n == 3)
            out.push_back({ids[0], ids[1], ids[2]});
    return out;
}

// Points as a multiset of coordinates on a 1/2^10 grid, so that the same
// surface compares equal whatever the point order.
using Key = std::array<long long, 3>;
inline Key keyOf(const Point& p)
{
    return {static_cast<long long>(std::llround(p[0] * 1024.0)), static_cast<long long>(std::llround(p[1] * 1024.0)),
            static_cast<long long>(std::llround(p[2] * 1024.0))};
}
inline std::multiset<Key> pointSet(vtkPolyData* mesh)
{
    std::multiset<Key> s;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        s.insert(keyOf(pointOf(mesh, i)));
    return s;
}
// Triangles by their corner coordinates, rotated to start at the smallest
// corner: orientation is kept, the starting corner is not.
inline std::multiset<std::array<Key, 3>> triangleSet(vtkPolyData* mesh)
{
    std::multiset<std::array<Key, 3>> s;
    for (const auto& t : triangles(mesh)) {
        std::array<Key, 3> k = {keyOf(pointOf(mesh, t[0])), keyOf(pointOf(mesh, t[1])), keyOf(pointOf(mesh, t[2]))};
        int first = 0;
        for (int i = 1; i < 3; ++i)
            if (k[i] < k[first])
                first = i;
        s.insert({k[first], k[(first + 1) % 3], k[(first + 2) % 3]});
    }
    return s;
}

// Every triangle edge is met exactly twice, once in each direction: the
// surface is closed and consistently oriented. Also checks that every cell
// refers to existing points.
inline ::testing::AssertionResult isClosedOriented(vtkPolyData* mesh)
{
    std::map<std::pair<vtkIdType, vtkIdType>, int> directed;
    const vtkIdType n = mesh->GetNumberOfPoints();
    for (const auto& t : triangles(mesh)) {
        for (int e = 0; e < 3; ++e) {
            const vtkIdType a = t[e], b = t[(e + 1) % 3];
            if (a < 0 || a >= n || a == b)
                return ::testing::AssertionFailure() << "bad triangle";
            ++directed[{a, b}];
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " used " << count << " times";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace mcfixture
