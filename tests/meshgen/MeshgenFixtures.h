#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include "dataset/TImageDataset.h"
#include "meshgen/DecimateSmooth.h"
#include "meshgen/MeshCreator.h"
#include "support/HeldDataset.h"

namespace meshgenfixture {

using Held = vorl::test::HeldDataset;
using Mask8 = vorl::TImageDataset<unsigned char, 3>;

inline unsigned char* voxelsOf(vorl::ImageDataset* d)
{
    return static_cast<Mask8*>(d)->blocks.front().voxels.data();
}

// A ball of radius r (voxels) around the grid centre; 1 inside, 0 outside.
inline Mask8* sphereMask(std::size_t n, double r)
{
    Mask8* m = vorl::test::volume<unsigned char>(n, n, n);
    unsigned char* v = voxelsOf(m);
    const double c = (static_cast<double>(n) - 1.0) / 2.0;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                const double dx = x - c, dy = y - c, dz = z - c;
                v[x + n * (y + n * z)] = (dx * dx + dy * dy + dz * dz <= r * r) ? 1 : 0;
            }
    return m;
}

// A ball whose surface is ragged by a voxel: tens of thousands of
// triangles from a small grid, enough for several pieces of the parallel
// mesh passes. Nothing on the grid's faces.
inline Mask8* raggedBallMask(std::size_t n)
{
    Mask8* m = vorl::test::volume<unsigned char>(n, n, n);
    unsigned char* v = voxelsOf(m);
    const double c = (static_cast<double>(n) - 1.0) / 2.0, r = c - 3.0;
    std::uint32_t h = 12345;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                h = h * 1664525u + 1013904223u;
                const double wobble = r + double(h >> 24) / 255.0 - 0.5;
                const double dx = x - c, dy = y - c, dz = z - c;
                v[x + n * (y + n * z)] = (dx * dx + dy * dy + dz * dz <= wobble * wobble) ? 1 : 0;
            }
    return m;
}

// VTK's sphere source of radius 0.5 at the given theta and phi resolution.
inline vtkSmartPointer<vtkPolyData> sphere(int resolution)
{
    auto source = vtkSmartPointer<vtkSphereSource>::New();
    source->SetThetaResolution(resolution);
    source->SetPhiResolution(resolution);
    source->Update();
    return source->GetOutput();
}

// The creator's surface of a mask that is its own image.
inline vtkSmartPointer<vtkPolyData> surfaceOf(vorl::ImageDataset* mask, const MeshCreatorParameters& p)
{
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(mask);
    creator.setMask(mask);
    creator.run();
    return creator.polyData();
}

// An axis-aligned closed box, two triangles per face, outward winding.
inline vtkSmartPointer<vtkPolyData> boxMesh(const double lo[3], const double hi[3], bool quads = false)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetDataTypeToDouble();
    for (int c = 0; c < 8; ++c)
        points->InsertNextPoint((c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]);
    const vtkIdType faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    for (const auto& f : faces) {
        if (quads) {
            polys->InsertNextCell(4, f);
        } else {
            const vtkIdType a[3] = {f[0], f[1], f[2]};
            const vtkIdType b[3] = {f[0], f[2], f[3]};
            polys->InsertNextCell(3, a);
            polys->InsertNextCell(3, b);
        }
    }
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    return mesh;
}

inline double dice(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    const auto* ma = static_cast<const Mask8*>(a);
    const auto* mb = static_cast<const Mask8*>(b);
    const std::size_t n = ma->extent[0] * ma->extent[1] * ma->extent[2];
    std::size_t both = 0, ca = 0, cb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool x = ma->blocks.front().voxels[i] != 0;
        const bool y = mb->blocks.front().voxels[i] != 0;
        both += x && y;
        ca += x;
        cb += y;
    }
    return ca + cb == 0 ? 1.0 : 2.0 * both / static_cast<double>(ca + cb);
}

// The mesh with the point normals of VTK's filter as DecimateSmooth sets it up.
inline vtkSmartPointer<vtkPolyData> filterNormals(vtkPolyData* mesh)
{
    auto filter = vtkSmartPointer<vtkPolyDataNormals>::New();
    DecimateSmooth::setUpNormalsFilter(filter);
    filter->SetInputData(mesh);
    filter->Update();
    return filter->GetOutput();
}

}  // namespace meshgenfixture
