/*
 * Checks the triangle count of MaskTriangleCounter against VTK's discrete marching cubes and
 * against counts worked out by hand. A Pattern holds a shape as zeros and ones; makeMask turns it
 * into a dataset of a chosen voxel type, vtkTriangleCount turns it into a padded VTK image, and
 * both counts must agree. Held releases the datasets at the end of a scope. The later tests keep
 * one counter through several calls to pin down its cached count, its progress reports and its
 * zero result for a missing mask or an unknown type.
 */
#include <gtest/gtest.h>

#include <vtkDiscreteMarchingCubes.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "vtk/MarchingCubesTriangleCount.h"

namespace {

// A 0/1 voxel pattern, x fastest.
struct Pattern {
    int dims[3];
    std::vector<std::uint8_t> on;

    // Starts all outside. Converting x first makes the whole product std::size_t arithmetic.
    Pattern(int x, int y, int z) : dims{x, y, z}, on(std::size_t(x) * y * z, 0) {}
    // No bounds check: an x equal to dims[0] lands silently on the first voxel of the next row.
    std::uint8_t& at(int x, int y, int z) { return on[std::size_t(x) + std::size_t(dims[0]) * (y + std::size_t(dims[1]) * z)]; }
};

// Holds the creator's reference of a dataset.
struct Held {
    explicit Held(vorl::ImageDataset* d) : p(d) {}
    ~Held() { p->UnRegister(); }
    // A copy would release the same reference a second time in its destructor.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    vorl::ImageDataset* get() const { return p; }
    vorl::ImageDataset* p;
};

// Inside voxels get a different non-zero value now and then (for the integer
// types a bit pattern with the sign bit, for floats NaN), so that the inside
// test cannot rely on the value 1.
template <typename T>
T insideValue(std::size_t i)
{
    // bool needs its own branch because std::make_unsigned_t is ill-formed for it. For a signed
    // 8-bit type, i = 0, 1, 2 give -128, 127 and 1; the unsigned type gives 128, 255 and 1.
    if constexpr (std::is_same<T, bool>::value)
        return true;
    else if constexpr (std::is_floating_point<T>::value)
        return i % 3 == 0 ? std::numeric_limits<T>::quiet_NaN() : (i % 3 == 1 ? T(-0.25) : T(1));
    else
        return i % 3 == 0 ? T(std::make_unsigned_t<T>(1) << (8 * sizeof(T) - 1))
                          : (i % 3 == 1 ? std::numeric_limits<T>::max() : T(1));
}
template <typename T>
T outsideValue()
{
    // Negative zero equals 0 but has its sign bit set, so an inside test on the raw bits would
    // wrongly count it.
    if constexpr (std::is_floating_point<T>::value)
        return -T(0);
    else
        return T(0);
}

// The caller receives the creator's reference of the new dataset and has to release it, which the
// tests do by wrapping the result in Held.
vorl::ImageDataset* makeMask(int typeId, const Pattern& p)
{
    return ImageDatasetOps::dispatchVoxelType(typeId, static_cast<vorl::ImageDataset*>(nullptr), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto* d = new vorl::TImageDataset<T, 3>();
        const std::size_t dims[3] = {std::size_t(p.dims[0]), std::size_t(p.dims[1]), std::size_t(p.dims[2])};
        d->setDimensions(dims);
        auto& v = d->blocks.front().voxels;
        // Pattern and dataset share the same linear order, x fastest, so one index serves both.
        for (std::size_t i = 0; i < p.on.size(); ++i)
            v[i] = p.on[i] ? insideValue<T>(i) : outsideValue<T>();
        return static_cast<vorl::ImageDataset*>(d);
    });
}

// The mask doubles as value dataset. A new counter for each call means no cached count can hide a
// change made to the voxels in between.
std::int32_t countOf(vorl::ImageDataset* mask, vorl::Progress* progress = nullptr)
{
    MaskTriangleCounter counter;
    counter.setValueDataset(mask);
    counter.setMaskDataset(mask);
    counter.setProgress(progress);
    return counter.countTriangles();
}

// Triangles of VTK's discrete marching cubes at value 1 on the pattern padded
// by one outside voxel on every side.
vtkIdType vtkTriangleCount(const Pattern& p)
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(p.dims[0] + 2, p.dims[1] + 2, p.dims[2] + 2);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* s = static_cast<unsigned char*>(image->GetScalarPointer());
    // AllocateScalars leaves the memory uninitialised, and the padding layer is not written by the
    // loop below, so it must be cleared here.
    std::fill_n(s, std::size_t(p.dims[0] + 2) * (p.dims[1] + 2) * (p.dims[2] + 2), 0);
    for (int z = 0; z < p.dims[2]; ++z)
        for (int y = 0; y < p.dims[1]; ++y)
            for (int x = 0; x < p.dims[0]; ++x)
                *static_cast<unsigned char*>(image->GetScalarPointer(x + 1, y + 1, z + 1)) =
                    p.on[std::size_t(x) + std::size_t(p.dims[0]) * (y + std::size_t(p.dims[1]) * z)];
    vtkNew<vtkDiscreteMarchingCubes> mc;
    mc->SetInputData(image);
    // The discrete filter selects voxels equal to the label, which is why the image gets the
    // pattern's plain 1 and not the varied values of insideValue.
    mc->SetValue(0, 1);
    mc->ComputeNormalsOff();
    mc->ComputeGradientsOff();
    mc->ComputeScalarsOff();
    mc->Update();
    return mc->GetOutput()->GetNumberOfPolys();
}

// Keeps the reports in order of arrival, so a test can compare the whole sequence and not just the
// last value.
struct Recorder : vorl::Progress {
    std::vector<double> reports;
    void report(double f) override { reports.push_back(f); }
};

struct NamedPattern {
    std::string name;
    Pattern pattern;
};

Pattern sphere(int n, double r)
{
    Pattern p(n, n, n);
    // The centre lies between voxels when n is even. For n = 20 and r = 7.5 it is 9.5 and the
    // sphere covers 3 to 16 on each axis; for n = 16 and r = 8.2 it covers 0 to 15 and so touches
    // the border.
    const double c = (n - 1) / 2.0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                p.at(x, y, z) = (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r;
    return p;
}

Pattern random(int x, int y, int z, double density, unsigned seed)
{
    Pattern p(x, y, z);
    // The fixed seed makes runs repeatable. Standard libraries may still draw different patterns
    // from it, which does no harm because the expected count is computed from the same pattern.
    std::mt19937 gen(seed);
    std::bernoulli_distribution d(density);
    for (auto& v : p.on)
        v = d(gen);
    return p;
}

Pattern filled(int x, int y, int z, const std::function<bool(int, int, int)>& f)
{
    Pattern p(x, y, z);
    for (int k = 0; k < z; ++k)
        for (int j = 0; j < y; ++j)
            for (int i = 0; i < x; ++i)
                p.at(i, j, k) = f(i, j, k);
    return p;
}

// Shapes that reach every kind of cell: the padding layer, word boundaries of
// packed rows (x extents around 64, 128 and 4096), planes one voxel thick,
// runs of full cells.
std::vector<NamedPattern> patterns()
{
    std::vector<NamedPattern> out;
    out.push_back({"empty", Pattern(5, 4, 3)});
    out.push_back({"full", filled(7, 5, 4, [](int, int, int) { return true; })});
    out.push_back({"fullOneVoxel", filled(1, 1, 1, [](int, int, int) { return true; })});
    out.push_back({"fullRow130", filled(130, 1, 1, [](int, int, int) { return true; })});
    out.push_back({"fullWide65", filled(65, 3, 2, [](int, int, int) { return true; })});
    out.push_back({"sphere", sphere(20, 7.5)});
    out.push_back({"sphereTouchingBorder", sphere(16, 8.2)});
    // The three plates differ in position as well as axis: one lies inside the volume, one on its
    // first layer and one on its last.
    out.push_back({"plateX", filled(9, 12, 11, [](int x, int, int) { return x == 4; })});
    out.push_back({"plateY", filled(9, 12, 11, [](int, int y, int) { return y == 0; })});
    out.push_back({"plateZ", filled(9, 12, 11, [](int, int, int z) { return z == 10; })});
    // Neighbouring voxels here meet only at a corner, and in the checkerboard only along edges,
    // which gives cells with ambiguous diagonals.
    out.push_back({"diagonalLine", filled(12, 12, 12, [](int x, int y, int z) { return x == y && y == z; })});
    out.push_back({"checkerboard", filled(10, 9, 8, [](int x, int y, int z) { return (x + y + z) % 2 == 0; })});
    out.push_back({"hollowBox", filled(12, 10, 8, [](int x, int y, int z) {
                       return x == 0 || y == 0 || z == 0 || x == 11 || y == 9 || z == 7;
                   })});
    out.push_back({"columnsAtWordEdges", filled(129, 4, 3, [](int x, int y, int) {
                       return x == 0 || x == 62 || x == 63 || x == 64 || x == 127 || x == 128 || (y == 2 && x > 60);
                   })});
    out.push_back({"random30", random(17, 13, 11, 0.3, 1)});
    out.push_back({"random50", random(31, 7, 9, 0.5, 2)});
    out.push_back({"random90", random(64, 5, 4, 0.9, 3)});
    out.push_back({"random63", random(63, 6, 5, 0.5, 4)});
    out.push_back({"randomLine", random(100, 1, 1, 0.5, 5)});
    // Rows longer than the walk's 4096-cell segments.
    out.push_back({"randomRow4095", random(4095, 2, 2, 0.5, 8)});
    out.push_back({"randomRow4096", random(4096, 2, 2, 0.5, 9)});
    // 8200 exceeds two full segments of 4096, so the walk has to carry its state over more than
    // one segment boundary.
    out.push_back({"randomRow8200", random(8200, 2, 1, 0.5, 10)});
    out.push_back({"fullRow4160", filled(4160, 2, 2, [](int, int, int) { return true; })});
    out.push_back({"randomColumn", random(1, 1, 37, 0.5, 6)});
    out.push_back({"randomSheet", random(1, 23, 19, 0.4, 7)});
    return out;
}

} // namespace

TEST(MaskTriangleCounter, EqualsVtkDiscreteMarchingCubesForEveryMaskType)
{
    for (const NamedPattern& np : patterns()) {
        const vtkIdType expected = vtkTriangleCount(np.pattern);
        for (int typeId = 1; typeId <= 11; ++typeId) {
            Held mask(makeMask(typeId, np.pattern));
            EXPECT_EQ(countOf(mask.get()), expected) << np.name << " type " << typeId;
        }
    }
}

TEST(MaskTriangleCounter, KnownCounts)
{
    // The formula below sums over cells. The 8 corner cells hold one inside voxel and give 1
    // triangle each, cells along the 12 edges hold two and give 2, and cells on the 6 faces hold
    // four and give 2. For 2x2x2 that is 8 + 24 + 12 = 44.
    struct Box {
        int a, b, c;
        std::int32_t expected;
    };
    // 8 + 8((a-1)+(b-1)+(c-1)) + 4((a-1)(b-1)+(b-1)(c-1)+(c-1)(a-1))
    for (const Box& box : {Box{1, 1, 1, 8}, Box{2, 1, 1, 16}, Box{2, 2, 2, 44}, Box{4, 3, 2, 100},
                           Box{3, 3, 3, 104}}) {
        // Offset 0 puts the box against the border, offset 3 leaves three outside voxels on every
        // side. Both must give the same count, since the border is treated as outside.
        for (const int offset : {0, 3}) {
            Pattern p(box.a + 6, box.b + 6, box.c + 6);
            for (int z = 0; z < box.c; ++z)
                for (int y = 0; y < box.b; ++y)
                    for (int x = 0; x < box.a; ++x)
                        p.at(x + offset, y + offset, z + offset) = 1;
            Held mask(makeMask(1, p));
            EXPECT_EQ(countOf(mask.get()), box.expected) << box.a << "x" << box.b << "x" << box.c;
        }
    }
    // Inner cell of case 205.
    Pattern p(2, 2, 2);
    // The 26 cells around the inner one give 33 triangles: 5 at the corners, 15 along the edges
    // and 13 on the faces. The inner cell adds 3, which makes 36.
    p.at(0, 0, 0) = p.at(0, 1, 0) = p.at(1, 1, 0) = p.at(0, 1, 1) = p.at(1, 1, 1) = 1;
    Held mask(makeMask(5, p));
    EXPECT_EQ(countOf(mask.get()), 36);
}

TEST(MaskTriangleCounter, SingleVoxelAnywhereCountsEight)
{
    // A voxel is a corner of eight cells, each contributing one triangle. The x values cover both
    // ends of the row and both sides of the boundary at 64.
    for (const int x : {0, 1, 63, 64, 69})
        for (const int y : {0, 2})
            for (const int z : {0, 3}) {
                Pattern p(70, 3, 4);
                p.at(x, y, z) = 1;
                for (const int typeId : {1, 3, 10}) {
                    Held mask(makeMask(typeId, p));
                    EXPECT_EQ(countOf(mask.get()), 8) << x << " " << y << " " << z << " type " << typeId;
                }
            }
}

TEST(MaskTriangleCounter, FloatInsideTest)
{
    for (const int typeId : {10, 11}) {
        Pattern p(3, 3, 3);
        Held mask(makeMask(typeId, p));
        // Index 13 is the centre voxel, 1 + 3 * (1 + 3 * 1). The cast must name the type that
        // makeMask created for this id.
        auto set = [&](double v) {
            if (typeId == 10)
                static_cast<vorl::TImageDataset<float, 3>*>(mask.get())->blocks.front().voxels[13] = float(v);
            else
                static_cast<vorl::TImageDataset<double, 3>*>(mask.get())->blocks.front().voxels[13] = v;
        };
        set(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(countOf(mask.get()), 8);
        set(-0.0);
        EXPECT_EQ(countOf(mask.get()), 0);
        set(1e-300); // a float denormal rounds to 0 and counts as outside
        // As a double 1e-300 is an ordinary non-zero number, so that mask still counts 8.
        EXPECT_EQ(countOf(mask.get()), typeId == 10 ? 0 : 8);
    }
}

TEST(MaskTriangleCounter, ProgressAndCache)
{
    Pattern p(4, 3, 1);
    p.at(1, 1, 0) = 1;
    Held mask(makeMask(1, p));
    Recorder rec;
    MaskTriangleCounter counter;
    EXPECT_EQ(counter.getCachedCount(), 0);
    EXPECT_EQ(counter.getSlabCount(), 0);
    counter.setValueDataset(mask.get());
    counter.setMaskDataset(mask.get());
    counter.setProgress(&rec);
    EXPECT_EQ(counter.countTriangles(), 8);
    // After the initial 0.0, slab s reports s / (slabs + 1), and 1.0 closes the run. One voxel
    // layer gives two slabs because of the padding, hence 0 and 1/3.
    EXPECT_EQ(rec.reports, (std::vector<double>{0.0, 0.0, 1.0 / 3.0, 1.0}));
    EXPECT_EQ(counter.getSlabCount(), 2);
    EXPECT_EQ(counter.getCachedCount(), 8);

    // Cached: no walk, only the first and the last report.
    rec.reports.clear();
    // Writing voxels directly does not invalidate the cache, so the count stays at 8 although the
    // mask has changed.
    static_cast<vorl::TImageDataset<bool, 3>*>(mask.get())->blocks.front().voxels[3] = true;
    EXPECT_EQ(counter.countTriangles(), 8);
    EXPECT_EQ(rec.reports, (std::vector<double>{0.0, 1.0}));

    // The same pointer again keeps the cache; another value dataset drops it,
    // although the count does not depend on it.
    counter.setMaskDataset(mask.get());
    counter.setValueDataset(mask.get());
    counter.setProgress(nullptr);
    EXPECT_EQ(counter.getCachedCount(), 8);
    Held other(makeMask(11, Pattern(1, 1, 1)));
    counter.setValueDataset(other.get());
    EXPECT_EQ(counter.getCachedCount(), 0);
    // The new walk sees the voxel set above. Voxels (1,1,0) and (3,0,0) are two apart in x and
    // share no cell, so the count is 8 + 8.
    EXPECT_EQ(counter.countTriangles(), 16);
    counter.setMaskDataset(other.get());
    EXPECT_EQ(counter.getCachedCount(), 0);
}

// A cached count of 0 also means that nothing is cached, so a mask without triangles is walked on
// each call.
TEST(MaskTriangleCounter, EmptyMaskWalksAgainEveryTime)
{
    Held mask(makeMask(4, Pattern(3, 2, 2)));
    Recorder rec;
    MaskTriangleCounter counter;
    counter.setMaskDataset(mask.get());
    counter.setProgress(&rec);
    // Two voxel layers give three slabs, reported as 0/4, 1/4 and 2/4 between the first and last
    // report.
    const std::vector<double> walk = {0.0, 0.0, 0.25, 0.5, 1.0};
    EXPECT_EQ(counter.countTriangles(), 0);
    EXPECT_EQ(rec.reports, walk);
    rec.reports.clear();
    EXPECT_EQ(counter.countTriangles(), 0);
    EXPECT_EQ(rec.reports, walk);
    // Without a value dataset the mask became it.
    EXPECT_EQ(counter.getValueDataset(), mask.get());
}

TEST(MaskTriangleCounter, MissingMaskOrUnknownTypeCountsZeroSilently)
{
    // Shared by all the cases below; the check at the end proves that none of them sent even a
    // first report.
    Recorder rec;
    {
        MaskTriangleCounter counter;
        counter.setProgress(&rec);
        EXPECT_EQ(counter.countTriangles(), 0);
        EXPECT_EQ(counter.getValueDataset(), nullptr);
    }

    // Type 12 lies just past the ids 1 to 11 used elsewhere. The dataset is non-empty with valid
    // extents, so only its type sets it apart.
    struct Unknown : vorl::ImageDataset {
        std::size_t extent[3] = {2, 2, 2};
        vorl::TypeID type_id() const override { return static_cast<vorl::TypeID>(12); }
        bool isEmpty() const override { return false; }
        const std::size_t* dimensions() const override { return extent; }
    };
    Pattern p(2, 2, 2);
    p.at(0, 0, 0) = 1;
    Held mask(makeMask(1, p));
    Held unknown(new Unknown);
    // Either dataset having an unknown type is enough for a count of 0. With false the mask is
    // valid and would otherwise count 8.
    for (const bool unknownMask : {false, true}) {
        MaskTriangleCounter counter;
        counter.setValueDataset(unknownMask ? mask.get() : unknown.get());
        counter.setMaskDataset(unknownMask ? unknown.get() : mask.get());
        counter.setProgress(&rec);
        EXPECT_EQ(counter.countTriangles(), 0);
        EXPECT_EQ(counter.getCachedCount(), 0);
    }
    EXPECT_TRUE(rec.reports.empty());
}

TEST(MaskTriangleCounter, ValueDatasetTypeSelectsNothing)
{
    const Pattern p = random(9, 8, 7, 0.4, 11);
    Held mask(makeMask(1, p));
    const std::int32_t expected = countOf(mask.get());
    for (int typeId = 1; typeId <= 11; ++typeId) {
        // Voxels and extents of the value dataset are never read.
        Held value(makeMask(typeId, Pattern(1, 1, 1)));
        // A new counter for each type, so that the count is walked again and not taken from the
        // previous round.
        MaskTriangleCounter counter;
        counter.setValueDataset(value.get());
        counter.setMaskDataset(mask.get());
        EXPECT_EQ(counter.countTriangles(), expected) << typeId;
    }
}
