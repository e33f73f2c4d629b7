// On 0/1 masks padded by one unset voxel, the surface must be the one of
// VTK's vtkDiscreteMarchingCubes with the label 1: same points, same
// triangles with the same orientation.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <vtkDiscreteMarchingCubes.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>

#include "MarchingCubesFixtures.h"
#include "vtk/MarchingCubesTriangleCount.h"

using namespace mcfixture;

namespace {

using Shape = std::function<bool(int x, int y, int z)>;

// Inner size n^3 plus one unset voxel on every side.
template <typename T>
vorl::TImageDataset<T, 3>* paddedMask(int n, const Shape& inside, T setValue)
{
    auto* d = volume<T>(n + 2, n + 2, n + 2);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (inside(x, y, z))
                    put<T>(d, x + 1, y + 1, z + 1, setValue);
    return d;
}

vtkSmartPointer<vtkPolyData> vtkSurface(int n, const Shape& inside, double origin = 0.0)
{
    vtkNew<vtkImageData> image;
    image->SetOrigin(origin, origin, origin);
    image->SetDimensions(n + 2, n + 2, n + 2);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* s = static_cast<unsigned char*>(image->GetScalarPointer());
    const int p = n + 2;
    for (int i = 0; i < p * p * p; ++i)
        s[i] = 0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (inside(x, y, z))
                    s[(x + 1) + p * ((y + 1) + p * (z + 1))] = 1;
    vtkNew<vtkDiscreteMarchingCubes> mc;
    mc->SetInputData(image);
    mc->SetValue(0, 1);
    mc->ComputeScalarsOff();
    mc->Update();
    return mc->GetOutput();
}

struct NamedShape {
    std::string name;
    int n;
    Shape inside;
};

std::vector<NamedShape> shapes()
{
    std::vector<NamedShape> out;
    out.push_back({"sphere", 20, [](int x, int y, int z) {
                       const double c = 9.3;
                       return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= 7.4 * 7.4;
                   }});
    out.push_back({"thin plates", 17, [](int x, int y, int z) { return z == 4 || (x == 11 && y > 2) || (y == 8 && x < 5); }});
    for (double p : {0.5, 0.15}) {
        auto bits = std::make_shared<std::vector<bool>>();
        std::mt19937 rng(p < 0.2 ? 7 : 11);
        std::bernoulli_distribution coin(p);
        constexpr int n = 14;
        for (int i = 0; i < n * n * n; ++i)
            bits->push_back(coin(rng));
        out.push_back({"random " + std::to_string(p), n,
                       [bits](int x, int y, int z) { return (*bits)[x + n * (y + n * z)]; }});
    }
    // Wider than a 64-bit row word, so that row words join.
    out.push_back({"wide slab", 70, [](int x, int y, int z) { return y > 1 && y < 4 && z == 2 && x > 2 && x != 63; }});
    return out;
}

template <typename M>
void expectSameAsVtk(const NamedShape& s, vorl::ImageDataset* values = nullptr)
{
    Held mask(paddedMask<M>(s.n, s.inside, M(1)));
    Extraction run = extract(mask.get(), values);
    vtkSmartPointer<vtkPolyData> ref = vtkSurface(s.n, s.inside);
    vtkPolyData* ours = run.mesh();
    ASSERT_GT(ref->GetNumberOfPolys(), 0);
    EXPECT_EQ(ours->GetNumberOfPoints(), ref->GetNumberOfPoints());
    EXPECT_EQ(ours->GetNumberOfPolys(), ref->GetNumberOfPolys());
    EXPECT_TRUE(pointSet(ours) == pointSet(ref));
    EXPECT_TRUE(triangleSet(ours) == triangleSet(ref));
    // The padding keeps every point off the border; 0/1 values cross 0.5.
    EXPECT_EQ(run.filter->GetBorderPointIds()->GetNumberOfIds(), 0);
    EXPECT_EQ(run.filter->GetNonCrossingPointIds()->GetNumberOfIds(), 0);
}

TEST(MarchingCubesVersusVtk, BoolMasks)
{
    for (const auto& s : shapes()) {
        SCOPED_TRACE(s.name);
        expectSameAsVtk<bool>(s);
    }
}

TEST(MarchingCubesVersusVtk, ByteAndFloatMasks)
{
    for (const auto& s : shapes()) {
        SCOPED_TRACE(s.name);
        expectSameAsVtk<std::uint8_t>(s);
        expectSameAsVtk<float>(s);
    }
}

// A mask of one type with a 0/1 value dataset of another.
TEST(MarchingCubesVersusVtk, MaskAndValueTypesDiffer)
{
    for (const auto& s : shapes()) {
        SCOPED_TRACE(s.name);
        Held values(paddedMask<std::int32_t>(s.n, s.inside, 1));
        expectSameAsVtk<std::uint16_t>(s, values.get());
        Held doubles(paddedMask<double>(s.n, s.inside, 1.0));
        expectSameAsVtk<long long>(s, doubles.get());
    }
}

// Without padding the walk's margin stands in for it: masks that touch
// every face of the volume (full, plates, random) give VTK's surface of the
// padded image, shifted by one voxel, with the margin points as border points.
TEST(MarchingCubesVersusVtk, UnpaddedMasksTouchingTheBorder)
{
    std::vector<NamedShape> all = shapes();
    all.push_back({"full", 9, [](int, int, int) { return true; }});
    all.push_back({"faces only", 66, [](int x, int y, int z) { return x == 0 || y == 65 || z == 0; }});
    // The last x face's cubes at bit 62, 63 and 0 of a row word: the cubes
    // past a row's end are cut from its last word.
    for (int n : {62, 63, 64})
        all.push_back({"last x face " + std::to_string(n), n,
                       [n](int x, int y, int z) { return x == n - 1 && y > 0 && (z < n - 2 || y == 5); }});
    for (const auto& s : all) {
        SCOPED_TRACE(s.name);
        auto* raw = volume<std::int32_t>(s.n, s.n, s.n);
        for (int z = 0; z < s.n; ++z)
            for (int y = 0; y < s.n; ++y)
                for (int x = 0; x < s.n; ++x)
                    if (s.inside(x, y, z))
                        put<std::int32_t>(raw, x, y, z, 1);
        Held mask(raw);
        Extraction run = extract(mask.get());
        vtkSmartPointer<vtkPolyData> ref = vtkSurface(s.n, s.inside, -1.0);
        EXPECT_EQ(run.mesh()->GetNumberOfPolys(), ref->GetNumberOfPolys());
        EXPECT_TRUE(pointSet(run.mesh()) == pointSet(ref));
        EXPECT_TRUE(triangleSet(run.mesh()) == triangleSet(ref));
        EXPECT_TRUE(isClosedOriented(run.mesh()));
        // The triangle estimate counts the same cubes without building them.
        MaskTriangleCounter counter;
        counter.setMaskDataset(mask.get());
        EXPECT_EQ(counter.countTriangles(), run.mesh()->GetNumberOfPolys());
    }
}

}  // namespace
