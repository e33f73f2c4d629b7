#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

#include "dataset/TImageDataset.h"
#include "dataset/VoxelMemory.h"
#include "meshgen/MeshCreator.h"
#include "tasks/ThreadProgress.h"
#include "vtk/MarchingCubes.h"
#include "MeshgenFixtures.h"

using namespace meshgenfixture;

namespace {

void setSpacing(vorl::ImageDataset* d, double x, double y, double z)
{
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(x, y, z, 1.0));
}

}  // namespace

TEST(MeshCreator, SplitFactorsPickTheMostCubicVoxel)
{
    struct Case {
        double s[3];
        int f[3];
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{0.5, 0.5, 2.0}, {1, 1, 4}}, {{1, 1, 1}, {1, 1, 1}},       {{0.7, 0.7, 1.0}, {1, 1, 1}},
        {{0.5, 0.5, 1.3}, {1, 1, 3}}, {{0.4, 0.8, 2.0}, {1, 2, 5}}, {{2.0, 0.5, 0.5}, {4, 1, 1}},
        // Spacings that cannot be corrected stay untouched; extreme ratios are capped.
        {{0.0, 1.0, 1.0}, {1, 1, 1}}, {{nan, 1.0, 1.0}, {1, 1, 1}}, {{-1.0, 1.0, 1.0}, {1, 1, 1}},
        {{0.001, 0.001, 10.0}, {1, 1, MeshCreator::maxSplitFactor}},
    };
    for (const Case& c : cases) {
        Held d(vorl::test::volume<unsigned char>(2, 2, 2));
        setSpacing(d.get(), c.s[0], c.s[1], c.s[2]);
        int f[3];
        MeshCreator::sliceThicknessFactors(d.get(), f);
        EXPECT_EQ(f[0], c.f[0]) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(f[1], c.f[1]) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(f[2], c.f[2]) << c.s[0] << " " << c.s[1] << " " << c.s[2];
    }
    EXPECT_EQ(MeshCreator::bestSplitFactors(1.0, 0.4, 1.0), (std::pair<int, int>{0, 0}));
}

TEST(MeshCreator, ProgressPlanSharesOutTheSteps)
{
    MeshCreator creator;
    auto r = creator.progressPlan();
    // Defaults: padding 5, extraction 240, post-processing 8 + 2 * 10.
    EXPECT_NEAR(r[0].second, 5.0 / 273.0, 1e-12);
    EXPECT_NEAR(r[4].second, 245.0 / 273.0, 1e-12);
    EXPECT_DOUBLE_EQ(r[6].second, 1.0);
    EXPECT_DOUBLE_EQ(r[1].first, r[1].second);  // switched off: empty range

    // A negative stored smoothing level must not make the sum vanish.
    MeshCreatorParameters p;
    p.useIsoValues = false;
    p.decimateSmooth.smoothingLevel = -1000;
    creator.setParameters(p);
    r = creator.progressPlan();
    for (const auto& range : r) {
        EXPECT_TRUE(std::isfinite(range.first));
        EXPECT_LE(range.first, range.second);
    }
}

TEST(MeshCreator, PaddingAndDownsamplingOfTheMask)
{
    struct Case {
        const char* name;
        std::size_t n;       // cube mask and image
        bool fill;           // content touches every face
        int factor;
        std::size_t padded;  // mask edge after padding
        double scale;
    };
    const Case cases[] = {
        {"defaults, content inside", 20, false, 1, 20, 1.0},
        {"a full mask that is the whole image is never padded", 20, true, 3, 10, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held image(sphereMask(c.n, c.fill ? 100.0 : 5.0));
        Held mask(sphereMask(c.n, c.fill ? 100.0 : 5.0));
        MeshCreatorParameters p;
        p.downsamplingFactor = c.factor;
        MeshCreator creator;
        creator.setParameters(p);
        creator.setImage(image.get());
        creator.setMask(mask.get());
        creator.padMask(nullptr);
        creator.downsample(nullptr);
        EXPECT_EQ(creator.getMask()->dimensions()[0], c.padded);
        EXPECT_DOUBLE_EQ(creator.scaleFactor(), c.scale);
    }
}

TEST(MeshCreator, BorderMaskIsPaddedWithinTheImage)
{
    // A 10^3 mask sitting at image voxel (5, 5, 5) of a 30^3 image, content
    // touching its low x face: grows by the factor on that face only.
    Held image(vorl::test::volume<short>(30, 30, 30));
    Held mask(vorl::test::volume<unsigned char>(10, 10, 10));
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(5, 5, 5, 0));
    voxelsOf(mask.get())[0 + 10 * (4 + 10 * 4)] = 1;
    MeshCreatorParameters p;
    p.downsamplingFactor = 2;
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(image.get());
    creator.setMask(mask.get());
    creator.padMask(nullptr);
    EXPECT_EQ(creator.getMask()->dimensions()[0], 12u);
    EXPECT_EQ(creator.getMask()->dimensions()[1], 10u);
    EXPECT_DOUBLE_EQ(creator.getMask()->worldEmbedding.getDatasetOrigin()[0], 3.0);
    EXPECT_EQ(voxelsOf(creator.getMask())[2 + 12 * (4 + 10 * 4)], 1);
}

TEST(MeshCreator, DownsamplingKeepsAThousandVoxels)
{
    Held image(sphereMask(20, 8.0));
    Held mask(sphereMask(20, 8.0));
    MeshCreatorParameters p;
    p.downsamplingFactor = 3;  // 6^3 = 216 voxels would be too few
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(image.get());
    creator.setMask(mask.get());
    creator.downsample(nullptr);
    EXPECT_EQ(creator.getMask()->dimensions()[0], 10u);
    EXPECT_DOUBLE_EQ(creator.scaleFactor(), 2.0);
}

TEST(MeshCreator, SliceThicknessCorrectionRefinesTheCoarseAxis)
{
    Held image(sphereMask(16, 6.0));
    Held mask(sphereMask(16, 6.0));
    setSpacing(image.get(), 0.5, 0.5, 2.0);
    setSpacing(mask.get(), 0.5, 0.5, 2.0);
    MeshCreatorParameters p;
    p.cubify = true;
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(image.get());
    creator.setMask(mask.get());
    creator.correctSliceThickness(nullptr);
    EXPECT_EQ(creator.getMask()->dimensions()[2], 64u);
    EXPECT_EQ(creator.getImage()->dimensions()[2], 64u);
    EXPECT_EQ(creator.getMask()->dimensions()[0], 16u);
}

TEST(MeshCreator, RunEstimateEmptyAndCancelled)
{
    Held image(sphereMask(40, 12.0));
    Held mask(sphereMask(40, 12.0));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    MeshCreator creator;
    creator.setParameters(p);
    creator.setImage(image.get());
    creator.setMask(mask.get());
    creator.run();
    ASSERT_NE(creator.polyData(), nullptr);
    const auto triangles = creator.polyData()->GetNumberOfPolys();
    EXPECT_GT(triangles, 500);
    EXPECT_EQ(creator.previewTriangleCount(), creator.polyData()->GetNumberOfCells());
    EXPECT_GT(creator.previewMemorySize(), 0u);

    MeshCreator counter;
    counter.setParameters(p);
    counter.setImage(image.get());
    counter.setMask(mask.get());
    EXPECT_EQ(counter.estimateTriangleCount(), triangles);

    // Empty masks: an empty mesh and an estimate of 0.
    Held emptyMask(vorl::test::volume<unsigned char>(12, 12, 12));
    MeshCreator none;
    none.setParameters(p);
    none.setImage(image.get());
    none.setMask(emptyMask.get());
    none.run();
    EXPECT_TRUE(none.polyData() == nullptr || none.polyData()->GetNumberOfPolys() == 0);
    none.setMask(emptyMask.get());
    EXPECT_EQ(none.estimateTriangleCount(), 0);

    // Cancelled: no mesh, estimate 0.
    ThreadProgress progress;
    progress.cancel();
    MeshCreator stopped;
    stopped.setProgress(&progress);
    stopped.setImage(image.get());
    stopped.setMask(mask.get());
    stopped.run();
    EXPECT_EQ(stopped.polyData(), nullptr);
    stopped.setImage(image.get());
    stopped.setMask(mask.get());
    EXPECT_EQ(stopped.estimateTriangleCount(), 0);
}

TEST(MeshCreator, AwkwardMasksGiveSaneMeshes)
{
    struct Case {
        const char* name;
        std::size_t x, y, z;
        double spacing[3];
    };
    const Case cases[] = {
        {"one-voxel sheet", 16, 16, 1, {1, 1, 1}},
        {"anisotropic slab", 128, 128, 3, {0.1, 0.1, 5.0}},
        {"zero spacing", 8, 8, 8, {0.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held mask(vorl::test::volume<unsigned char>(c.x, c.y, c.z));
        std::fill(voxelsOf(mask.get()), voxelsOf(mask.get()) + c.x * c.y * c.z, 1);
        setSpacing(mask.get(), c.spacing[0], c.spacing[1], c.spacing[2]);
        MeshCreatorParameters p;
        p.useIsoValues = false;
        p.cubify = true;
        p.downsamplingFactor = 2;
        MeshCreator creator;
        creator.setParameters(p);
        creator.setImage(mask.get());
        creator.setMask(mask.get());
        EXPECT_NO_THROW(creator.run());
        vtkPolyData* mesh = creator.polyData();
        ASSERT_NE(mesh, nullptr);
        ASSERT_GT(mesh->GetNumberOfPoints(), 0);
        // Every point finite and on the mask's box, which reaches half a
        // voxel past the outer voxel centres (one voxel allowed).
        const vorl::WorldCoordinates o = mask->worldEmbedding.getDatasetOrigin();
        const std::size_t dims[3] = {c.x, c.y, c.z};
        vtkIdType outside = 0, notFinite = 0;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            double p[3];
            mesh->GetPoint(i, p);
            for (int a = 0; a < 3; ++a) {
                if (!std::isfinite(p[a])) {
                    ++notFinite;
                    continue;
                }
                const double s = c.spacing[a], slack = s + 1e-9;
                outside += p[a] < o[a] - slack || p[a] > o[a] + double(dims[a] - 1) * s + slack;
            }
        }
        EXPECT_EQ(notFinite, 0);
        double b[6];
        mesh->GetBounds(b);
        EXPECT_EQ(outside, 0) << "of " << mesh->GetNumberOfPoints() << " points; the mesh spans " << b[0] << ".." << b[1]
                              << ", " << b[2] << ".." << b[3] << ", " << b[4] << ".." << b[5];
    }
}

namespace {

// Voxel blocks above the given size fail as when memory runs out, until the
// scope ends.
struct VoxelCeiling {
    explicit VoxelCeiling(std::size_t bytes) { vorl::setVoxelMemoryCeiling(bytes); }
    ~VoxelCeiling() { vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max()); }
};

// A 2048 x 2048 x 10 mask of 0.25 x 0.25 x 3 mm voxels holding a disc of
// radius 60 voxels on slices 2..7.
Held wideThinDisc()
{
    Held mask(vorl::test::volume<unsigned char>(2048, 2048, 10));
    setSpacing(mask.get(), 0.25, 0.25, 3.0);
    unsigned char* v = voxelsOf(mask.get());
    for (std::size_t z = 2; z <= 7; ++z)
        for (std::size_t y = 964; y <= 1084; ++y)
            for (std::size_t x = 964; x <= 1084; ++x) {
                const double dx = double(x) - 1024.0, dy = double(y) - 1024.0;
                if (dx * dx + dy * dy <= 60.0 * 60.0)
                    v[x + 2048 * (y + 2048 * z)] = 1;
            }
    return mask;
}

}  // namespace

// A wide, thin, strongly anisotropic volume: the mesh sits where the disc is
// in world coordinates, and the estimate agrees with it. The slice-thickness
// correction would refine it twelvefold to half a gigavoxel per dataset;
// when that memory cannot be had the run fails with std::bad_alloc for the
// caller to report, rather than passing the uncorrected mesh off as the
// corrected one.
TEST(MeshCreator, WideThinAnisotropicVolume)
{
    Held mask = wideThinDisc();
    int factors[3];
    MeshCreator::sliceThicknessFactors(mask.get(), factors);
    EXPECT_EQ(factors[2], 12);
    MeshCreatorParameters p;
    p.useIsoValues = false;
    {
        MeshCreator creator;
        creator.setParameters(p);
        creator.setImage(mask.get());
        creator.setMask(mask.get());
        creator.run();
        ASSERT_NE(creator.polyData(), nullptr);
        double b[6];
        creator.polyData()->GetBounds(b);
        const double expected[6] = {(1024 - 60) * 0.25, (1024 + 60) * 0.25, (1024 - 60) * 0.25,
                                    (1024 + 60) * 0.25, 2 * 3.0,            7 * 3.0};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(b[i], expected[i], i < 4 ? 0.5 : 3.0) << i;
        MeshCreator counter;
        counter.setParameters(p);
        counter.setImage(mask.get());
        counter.setMask(mask.get());
        EXPECT_EQ(counter.estimateTriangleCount(), creator.polyData()->GetNumberOfPolys());
    }
    p.cubify = true;
    VoxelCeiling ceiling(std::size_t(256) << 20);
    for (bool estimate : {false, true}) {
        MeshCreator creator;
        creator.setParameters(p);
        creator.setImage(mask.get());
        creator.setMask(mask.get());
        if (estimate)
            EXPECT_THROW(creator.estimateTriangleCount(), std::bad_alloc);
        else
            EXPECT_THROW(creator.run(), std::bad_alloc);
        EXPECT_EQ(creator.polyData(), nullptr);
    }
}

// Cancelled while the post-processing decimates: the run ends without a
// mesh.
TEST(MeshCreator, CancelDuringDecimationLeavesNoMesh)
{
    Held mask(sphereMask(48, 18.0));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    p.decimateSmooth.decimationOn = true;
    p.decimateSmooth.relativeTarget = 0.2;
    MeshCreator creator;
    creator.setParameters(p);
    const auto plan = creator.progressPlan();
    const double from = plan[6].first, to = plan[6].second;
    // Cancels at the first report inside the post-processing's range, past
    // its start; remembers where that was.
    struct CancelAt : ThreadProgress {
        double at = 0.0;
        double seen = -1.0;
        void update(double v) override
        {
            ThreadProgress::update(v);
            if (v > at && seen < 0.0) {
                seen = v;
                cancel();
            }
        }
    } progress;
    progress.at = from + 0.01 * (to - from);
    creator.setProgress(&progress);
    creator.setImage(mask.get());
    creator.setMask(mask.get());
    creator.run();
    EXPECT_TRUE(progress.canceled());
    EXPECT_GT(progress.seen, from);
    EXPECT_LT(progress.seen, to);
    EXPECT_EQ(creator.polyData(), nullptr);
}

// The contour step renumbers the extraction's points in the order its
// triangles first use them, on all cores: the same points and triangles as
// the walk in order over the extraction, on a surface of many pieces.
TEST(MeshCreator, ContoursComeInFirstUseOrder)
{
    Held mask(raggedBallMask(112));
    vtkNew<krv::MarchingCubes> extraction;
    extraction->setMaskDataset(mask.get());
    extraction->Update();
    vtkPolyData* raw = extraction->GetOutput();
    ASSERT_GT(raw->GetNumberOfPolys(), 100000);
    // The walk in order, as the reference.
    std::vector<vtkIdType> newId(static_cast<std::size_t>(raw->GetNumberOfPoints()), -1);
    std::vector<float> points;
    std::vector<vtkIdType> corners;
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    vtkIdType next = 0;
    for (raw->GetPolys()->InitTraversal(); raw->GetPolys()->GetNextCell(n, ids);)
        for (vtkIdType k = 0; k < n; ++k) {
            vtkIdType& id = newId[static_cast<std::size_t>(ids[k])];
            if (id < 0) {
                id = next++;
                double x[3];
                raw->GetPoint(ids[k], x);
                points.insert(points.end(), {float(x[0]), float(x[1]), float(x[2])});
            }
            corners.push_back(id);
        }

    MeshCreator creator;
    MeshCreatorParameters p;
    p.useIsoValues = false;
    creator.setParameters(p);
    creator.setImage(mask.get());
    creator.setMask(mask.get());
    creator.computeContours(nullptr);
    vtkPolyData* surface = creator.polyData();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetNumberOfPoints(), next);
    std::vector<float> got;
    for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i) {
        double x[3];
        surface->GetPoint(i, x);
        got.insert(got.end(), {float(x[0]), float(x[1]), float(x[2])});
    }
    EXPECT_EQ(got, points);
    std::vector<vtkIdType> gotCorners;
    for (surface->GetPolys()->InitTraversal(); surface->GetPolys()->GetNextCell(n, ids);) {
        ASSERT_EQ(n, 3);
        gotCorners.insert(gotCorners.end(), ids, ids + 3);
    }
    EXPECT_EQ(gotCorners, corners);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator sees every heap block of the process, VTK's
// arrays and the voxel blocks included: its hooks give the heap's exact
// high-water mark, which the resident size of a small run cannot.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}

namespace {

std::atomic<bool> countingHeap{false};
std::atomic<long long> heapNow{0}, heapPeak{0};

void onMalloc(const volatile void*, std::size_t bytes)
{
    if (!countingHeap.load(std::memory_order_relaxed))
        return;
    const long long now = heapNow.fetch_add(static_cast<long long>(bytes)) + static_cast<long long>(bytes);
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

void onFree(const volatile void* block)
{
    if (countingHeap.load(std::memory_order_relaxed))
        heapNow.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(block)));
}

}  // namespace

// The window's mesh step for a mask alone holds at most half a mesh more
// than the mesh it makes: the surface is renumbered, given normals and
// cleaned without a second copy of it.
TEST(MeshCreator, MeshStepHoldsLittleMoreThanItsMesh)
{
    static const int installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    ASSERT_NE(installed, 0);
    Held mask(raggedBallMask(128));
    MeshCreatorParameters p;
    p.useIsoValues = false;
    vtkSmartPointer<vtkPolyData> mesh;
    {
        MeshCreator creator;
        creator.setParameters(p);
        creator.setImage(mask.get());
        creator.setMask(mask.get());
        heapNow = 0;
        heapPeak = 0;
        countingHeap = true;
        creator.run();
        countingHeap = false;
        mesh = creator.polyData();
    }
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->GetPointData()->GetNormals(), nullptr);
    const double meshBytes = 1024.0 * double(mesh->GetActualMemorySize());
    ASSERT_GT(mesh->GetNumberOfPolys(), 100000);
    EXPECT_LE(double(heapPeak.load()), 1.5 * meshBytes) << "peak " << heapPeak.load() << " bytes, mesh " << meshBytes;
}
#endif
