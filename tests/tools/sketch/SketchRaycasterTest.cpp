/*
 * Runs the whole sketch analysis, from stroke to value range, on the synthetic phantom volume
 * behind a fake view geometry. A caster needs its dataset, view geometry and strokes set before an
 * analysis, and the 3D kinds also a transfer function. Results are judged by the share of each
 * phantom class that falls inside the returned range, not by exact limits. The later tests feed in
 * input that gives no range and check that the call reports it, in many cases also that the
 * caller's values stay as they were.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "SketchFixtures.h"
#include "tools/sketch/SketchRaycaster.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

using namespace sketch_test;

// Share of each phantom class whose values lie in [lower, upper].
std::array<double, 3> classShares(double lower, double upper)
{
    // Counts over stored voxel values, with both limits inclusive. Limits in modality values must
    // be converted back before the call. All three classes occur in the phantom, so no total is
    // zero.
    std::array<double, 3> in{0, 0, 0}, all{0, 0, 0};
    const int n = phantomEdge;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int c = phantomClass(x, y, z);
                const double v = phantomValue(x, y, z);
                all[c] += 1;
                in[c] += (v >= lower && v <= upper) ? 1 : 0;
            }
    return {in[0] / all[0], in[1] / all[1], in[2] / all[2]};
}

SketchStroke line(double x0, double y0, double x1, double y1)
{
    return SketchStroke{{x0, y0}, {x1, y1}};
}

// Builds a transfer function from pairs of value and opacity. Take adopts the reference that New
// returns; assigning it to a smart pointer in the plain way would add a second one and leak the
// object.
vtkSmartPointer<VolumeTransferFunction> opacity(std::initializer_list<std::pair<double, double>> points)
{
    auto f = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    for (const auto& p : points)
        f->scalarOpacity()->AddPoint(p.first, p.second);
    return f;
}

// A caster ready to analyse the phantom, with kind 1 for a 2D view and 2 for a 3D view. The volume
// is declared first so that it outlives the caster, which gets only a raw pointer to it.
struct Caster {
    vorl::ImageDatasetPtr volume = phantom();
    SketchRaycaster caster;
    // Not owned: the caster takes the geometry over, and this pointer is kept so that tests can
    // change the box afterwards. It no longer stands for the view once setViewGeometry is called
    // again.
    FakeGeometry* geometry = nullptr;

    explicit Caster(int kind)
    {
        caster.setDataset(volume.get());
        auto g = std::make_unique<FakeGeometry>(kind);
        geometry = g.get();
        caster.setViewGeometry(std::move(g));
        // The shell and the core show, the background is clear.
        auto f = opacity({{0, 0}, {300, 0}, {400, 1}, {1000, 1}});
        caster.setTransferFunction(f);
    }
};

// 23.5 for the edge of 48, the same centre between two voxels that phantomClass measures from.
const double c = (phantomEdge - 1) / 2.0;

SketchStroke circle(double radius)
{
    SketchStroke s;
    // 65 points in steps of pi / 32, the last one repeating the first so that the stroke closes.
    for (int i = 0; i <= 64; ++i)
        s.append(QPointF(c + radius * std::cos(i * M_PI / 32), c + radius * std::sin(i * M_PI / 32)));
    return s;
}
// The core ends at radius 48 / 6 = 8 and the shell at 48 / 3 = 16, so 12 runs in the middle of the
// shell and 4 well inside the core.
const SketchStroke shell = circle(12);
const SketchStroke core = circle(4);
const SketchStroke background = line(c + 21, 2, c + 21, 45);

// Where the phantom's classes lie on the middle slice and in projection:
// x = c + 12 crosses the shell beside the core, x = c + 21 only background.
struct PhantomCase {
    const char* name;
    int kind;
    bool regions;
    SketchStroke first;
    SketchStroke second;
    int expectedClass;
};

TEST(SketchRaycasterPhantom, StrokesSelectTheStrokedClass)
{
    const PhantomCase cases[] = {
        {"2D regions: shell against background", 1, true, shell, background, 1},
        {"2D regions: core against shell", 1, true, core, shell, 2},
        {"2D regions: background against shell", 1, true, background, shell, 0},
        {"2D stroke over the background", 1, false, background, {}, 0},
        {"2D stroke over the core", 1, false, core, {}, 2},
        {"3D regions: shell against background", 2, true, shell, background, 1},
        {"3D stroke over the shell", 2, false, shell, {}, 1},
    };
    for (const PhantomCase& pc : cases) {
        // A fresh caster for each case, so no stroke of the previous one can take part.
        Caster t(pc.kind);
        double lower = 0, upper = 0, centre = 0;
        bool usable = false;
        if (pc.regions) {
            t.caster.setRegionStrokes(pc.first, pc.second);
            usable = pc.kind == 1 ? t.caster.analyzeRegions2D(lower, upper, centre)
                                  : t.caster.analyzeRegions3D(lower, upper, centre);
        } else {
            t.caster.setStroke(pc.first);
            usable = pc.kind == 1 ? t.caster.analyzeStroke2D(lower, upper, centre)
                                  : t.caster.analyzeStroke3D(lower, upper, centre);
        }
        ASSERT_TRUE(usable) << pc.name;
        EXPECT_LE(lower, centre) << pc.name;
        EXPECT_LE(centre, upper) << pc.name;
        const std::array<double, 3> shares = classShares(lower, upper);
        // Class values lie in 80..120, 480..520 and 880..920. The wide gaps allow a range to be
        // coarse and still hold nothing of another class, hence the exact 0, while a few values at
        // the edge of the wanted class may be missed.
        for (int k = 0; k < 3; ++k) {
            if (k == pc.expectedClass)
                EXPECT_GT(shares[k], 0.75) << pc.name << " class " << k;
            else
                EXPECT_EQ(shares[k], 0.0) << pc.name << " class " << k;
        }
    }
}

// With full opacity throughout, the first sample in the volume takes all the weight. That is
// background along the whole stroke, though its middle passes in front of shell and core, so the
// core must not show up in the range.
TEST(SketchRaycasterPhantom, OpaqueFrontHidesWhatLiesBehind)
{
    Caster t(2);
    t.caster.setTransferFunction(opacity({{0, 1}, {1000, 1}}));
    t.caster.setStroke(line(0, c - 20, phantomEdge - 1, c + 20));
    double lower = 0, upper = 0, centre = 0;
    ASSERT_TRUE(t.caster.analyzeStroke3D(lower, upper, centre));
    const std::array<double, 3> shares = classShares(lower, upper);
    EXPECT_GT(shares[0], 0.75);
    EXPECT_EQ(shares[2], 0.0);
}

TEST(SketchRaycasterPhantom, ModalityValuesComeBack)
{
    Caster t(1);
    t.volume->modalityLut.set(2.0, -1000.0);
    t.caster.setStroke(core);
    double lower = 0, upper = 0, centre = 0;
    ASSERT_TRUE(t.caster.analyzeStroke2D(lower, upper, centre));
    // Undoes the table 2 * v - 1000 to compare stored values: a core voxel of 900 comes back as
    // 800, and (800 + 1000) / 2 is 900 again.
    const std::array<double, 3> shares = classShares((lower + 1000) / 2, (upper + 1000) / 2);
    EXPECT_GT(shares[2], 0.75);
    EXPECT_EQ(shares[1], 0.0);
}

TEST(SketchRaycasterPhantom, SampleStepFollowsTheRendererAndSpacing)
{
    Caster t(2);
    EXPECT_NEAR(t.caster.sampleStep(), 1.0, 1e-12);
    auto g = std::make_unique<FakeGeometry>(2);
    g->distance = 0.5;
    // The step is counted in voxels: a renderer distance of 0.5 over a spacing of 0.5 is again one
    // voxel. Using only one of the two would give 0.5 or 2.
    t.volume->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 0.5, 0));
    t.caster.setViewGeometry(std::move(g));
    EXPECT_NEAR(t.caster.sampleStep(), 1.0, 1e-12);
}

struct BadCase {
    const char* name;
    int kind;
    SketchStroke stroke;
};

// The values 1, 2 and 3 are markers that a refused analysis must leave alone. The single point
// differs from two equal ones because resampling keeps it; (23.5, 23.5) picks voxel 24 on slice
// 24, which lies in the core.
TEST(SketchRaycasterBadInput, GivesNoUsableRangeAndLeavesTheValues)
{
    const BadCase cases[] = {
        {"2D empty", 1, {}},
        {"3D empty", 2, {}},
        {"2D outside the volume", 1, line(-40, -40, -10, -30)},
        {"3D outside the volume", 2, line(-40, -40, -10, -30)},
        {"3D two equal points", 2, {{c, c}, {c, c}}},
        {"2D two equal points", 1, {{c, c}, {c, c}}},
        {"2D one point: one bin at the core", 1, {{c, c}}},
    };
    for (const BadCase& b : cases) {
        Caster t(b.kind);
        t.caster.setStroke(b.stroke);
        double lower = 1, upper = 2, centre = 3;
        const bool usable = b.kind == 1 ? t.caster.analyzeStroke2D(lower, upper, centre)
                                        : t.caster.analyzeStroke3D(lower, upper, centre);
        // The text of the case name decides here which result is expected, so renaming that row
        // changes the test.
        if (std::string(b.name).find("one bin") != std::string::npos) {
            // One voxel widens into a usable range just below its value.
            EXPECT_TRUE(usable) << b.name;
            continue;
        }
        EXPECT_FALSE(usable) << b.name;
        EXPECT_EQ(lower, 1) << b.name;
        EXPECT_EQ(upper, 2) << b.name;
        EXPECT_EQ(centre, 3) << b.name;
    }
}

TEST(SketchRaycasterBadInput, ClippingAndTransparency)
{
    double lower = 1, upper = 2, centre = 3;
    {
        Caster t(2);
        t.geometry->setBox(10, 10, 10, 10, 10, 10);  // zero size
        t.caster.setStroke(shell);
        EXPECT_FALSE(t.caster.analyzeStroke3D(lower, upper, centre));
        EXPECT_EQ(lower, 1);
    }
    {
        Caster t(2);
        // The circle of radius 12 starts at 23.5 - 12 = 11.5, just past the box face at 10, so no
        // ray meets the box.
        t.geometry->setBox(0, 10, 0, 10, 0, 10);  // the stroke misses the box
        t.caster.setStroke(shell);
        EXPECT_FALSE(t.caster.analyzeStroke3D(lower, upper, centre));
    }
    {
        Caster t(2);
        // Zero opacity gives every sample a weight of zero, which leaves an empty histogram.
        // Having no function at all must be refused in the same way.
        t.caster.setTransferFunction(opacity({{0, 0}, {1000, 0}}));
        t.caster.setStroke(shell);
        EXPECT_FALSE(t.caster.analyzeStroke3D(lower, upper, centre));
        t.caster.setTransferFunction(nullptr);
        EXPECT_FALSE(t.caster.analyzeStroke3D(lower, upper, centre));
    }
    {
        // A box over the back half: rays enter at its face and still see
        // the shell's back part.
        Caster t(2);
        t.geometry->setBox(0, phantomEdge - 1, 0, phantomEdge - 1, c, phantomEdge - 1);
        t.caster.setStroke(shell);
        ASSERT_TRUE(t.caster.analyzeStroke3D(lower, upper, centre));
        EXPECT_GT(classShares(lower, upper)[1], 0.75);
    }
    {
        // A dataset of one value.
        SketchRaycaster caster;
        auto flat = phantom(8);
        for (auto& v : static_cast<vorl::TImageDataset<std::int16_t, 3>*>(flat.get())->blocks[0].voxels)
            v = 42;
        // Replaces the stored range after the voxels were overwritten, with the minimum above the
        // maximum, so that the range of the old texture can't be used.
        flat->setMinMaxValue(1, 0);
        caster.setDataset(flat.get());
        // The slice is given because the default of 24 would lie outside this volume of 8.
        caster.setViewGeometry(std::make_unique<FakeGeometry>(1, 8, 4));
        caster.setStroke(line(0, 0, 7, 7));
        lower = 1;
        EXPECT_FALSE(caster.analyzeStroke2D(lower, upper, centre));
    }
}

TEST(SketchRaycasterBadInput, NotFiniteVoxels)
{
    const int n = 16;
    auto* d = new vorl::TImageDataset<float, 3>();
    const std::size_t dims[3] = {n, n, n};
    d->setDimensions(dims);
    vorl::ImageDatasetPtr held(d);
    // i % n is the x index, so the half with x below 8 is NaN and the rest holds 10, 11 or 12. The
    // stroke along x crosses both halves and must find a range from the finite one alone.
    for (std::size_t i = 0; i < d->blocks[0].voxels.size(); ++i)
        d->blocks[0].voxels[i] = (i % n) < n / 2 ? std::nanf("") : float(10 + i % 3);
    SketchRaycaster caster;
    caster.setDataset(d);
    caster.setViewGeometry(std::make_unique<FakeGeometry>(1, n, 3));
    caster.setStroke(line(0, 5, n - 1, 5));
    double lower = 0, upper = 0, centre = 0;
    ASSERT_TRUE(caster.analyzeStroke2D(lower, upper, centre));
    EXPECT_LE(lower, 10.0);
    EXPECT_GE(upper, 12.0 - 1e-3);

    caster.setViewGeometry(std::make_unique<FakeGeometry>(2, n));
    auto f = opacity({{0, 0.5}, {20, 0.5}});
    caster.setTransferFunction(f);
    EXPECT_TRUE(caster.analyzeStroke3D(lower, upper, centre));

    // An infinite voxel leaves no finite range to sketch in.
    d->blocks[0].voxels[5] = std::numeric_limits<float>::infinity();
    d->setMinMaxValue(1, 0);
    // Handed over again because voxels and range changed after the first call.
    caster.setDataset(d);
    lower = 1;
    EXPECT_FALSE(caster.analyzeStroke3D(lower, upper, centre));
    caster.setViewGeometry(std::make_unique<FakeGeometry>(1, n, 3));
    EXPECT_FALSE(caster.analyzeStroke2D(lower, upper, centre));
    EXPECT_EQ(lower, 1);
}

TEST(SketchRaycasterBadInput, HundredThousandPixelStrokeStaysInteractive)
{
    Caster t(2);
    SketchStroke zigzag;
    // 2100 segments that are each at least 51 pixels long, from -2 to 49, give over 107000 points.
    // They overshoot the volume on both sides, so rays that miss it are part of the load.
    for (int i = 0; i <= 2100; ++i)
        zigzag.append(QPointF(i % 2 ? phantomEdge + 1.0 : -2.0, c + (i % 7)));
    ASSERT_GE(SketchRaycaster::resampleStroke(zigzag).size(), 100000);
    t.caster.setStroke(zigzag);
    double lower = 0, upper = 0, centre = 0;
    const auto begin = std::chrono::steady_clock::now();
    // The result is ignored, as only the time counts here. The steady clock can't jump when the
    // system time is adjusted.
    t.caster.analyzeStroke3D(lower, upper, centre);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Unoptimised and sanitised; the release figure is in the benchmark.
    EXPECT_LT(seconds, 5.0);
}

}  // namespace
