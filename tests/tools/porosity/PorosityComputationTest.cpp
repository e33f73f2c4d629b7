/*
 * Checks porosity measurements on small voxel grids whose answers are known: a hand-built sponge,
 * edge cases, and random grids counted a second time by a simple flood fill. Grid supplies the
 * voxels, and Measured labels the mask once and then computes on demand, so a test can swap the
 * scope and measure again without relabelling. Datasets are passed on as raw pointers, so a Grid
 * has to outlive the runs that use it. Expected volumes are voxel counts times the volume of one
 * voxel.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsTwoPass.h"
#include "tools/porosity/PorosityComputation.h"

namespace {

const int N = 24;

// A cubic grid of N^3 voxels of type T, spacing s, origin at voxel o.
template <typename T>
struct Grid {
    // The origin is given in voxels and scaled by the spacing: o = -2 with s = 1 starts the grid
    // at -2. The tests write only the parts they need, so they count on the other voxels being
    // zero.
    explicit Grid(int n = N, double s = 0.5, int o = 0)
    {
        auto* d = new vorl::TImageDataset<T, 3>();
        const std::size_t dims[3] = {std::size_t(n), std::size_t(n), std::size_t(n)};
        d->setDimensions(dims);
        d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(s, s, s, 1.0));
        d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(o * s, o * s, o * s, 0.0));
        data.reset(d);
        size = n;
    }
    void set(int x, int y, int z, T v)
    {
        // x runs fastest, then y, then z, all in one block: on a 24-wide grid (2, 1, 0) is voxel
        // 26. The coordinates are not range-checked.
        typed()->blocks[0].voxels[std::size_t(x + size * (y + size * z))] = v;
    }
    T get(int x, int y, int z) const
    {
        return typed()->blocks[0].voxels[std::size_t(x + size * (y + size * z))];
    }
    // Both ends are inclusive, so 2..21 fills 20 voxels along an axis. Later boxes overwrite
    // earlier ones.
    void box(int x0, int x1, int y0, int y1, int z0, int z1, T v)
    {
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    set(x, y, z, v);
    }
    vorl::TImageDataset<T, 3>* typed() const { return static_cast<vorl::TImageDataset<T, 3>*>(data.get()); }
    vorl::ImageDatasetPtr data;
    int size;
};

// Labels the mask in the constructor and keeps the labelling for later runs. The computation holds
// a pointer to the labelling member, which is declared first and so is destroyed last.
struct Measured {
    ConnectedComponentsTwoPass labelling;
    std::unique_ptr<PorosityComputation> computation;
    Measured(vorl::ImageDataset* mask, vorl::ImageDataset* input, vorl::ImageDataset* scope = nullptr)
    {
        labelling.setInputDataset(mask);
        // This setting has to match the six face neighbours that the random test's own fill uses,
        // or the counts would differ where voxels meet only at an edge or corner.
        labelling.setNeighborhood(0);
        labelling.analyze();
        computation = std::make_unique<PorosityComputation>(mask, input);
        computation->setLabelling(&labelling);
        computation->setBorderDefiningMask(scope);
    }
    PorosityMeasurement operator()() { return computation->compute(); }
};

// The sponge: material in [2, 21]^3 with four closed 2^3 cavities, one
// closed 3^3 cavity, and a tunnel from the x = 0 face to x = 10 at y = z = 5.
// Scope [4, 19]^3 cuts cavity C (at 3..4) and leaves the others inside.
Grid<unsigned char> sponge()
{
    // The block comes first because the cavities and the tunnel are carved out of it by writing
    // zeros.
    Grid<unsigned char> g;
    g.box(2, 21, 2, 21, 2, 21, 1);
    g.box(8, 9, 8, 9, 8, 9, 0);
    g.box(14, 15, 8, 9, 14, 15, 0);
    g.box(8, 9, 15, 16, 15, 16, 0);
    g.box(15, 16, 15, 16, 8, 9, 0);
    g.box(3, 5, 12, 14, 12, 14, 0);  // C: x 3..5, of which 4..5 lie in the scope
    // x 0 and 1 lie outside the block, so the carving joins the tunnel to the outer background:
    // the two are one region that touches the grid face.
    g.box(0, 10, 5, 5, 5, 5, 0);
    return g;
}

TEST(PorosityComputation, SpongeWithoutAndWithScope)
{
    Grid<unsigned char> m = sponge();
    Grid<short> input;
    // One voxel is 0.5 * 0.5 * 0.5 = 0.125 in volume.
    const double v = 0.125;
    {
        Measured run(m.data.get(), input.data.get());
        const PorosityMeasurement r = run();
        EXPECT_FALSE(run.computation->lastRunCancelled());
        // 8000 - 32 - 27 - 9 = 7932 voxels, a volume of 991.5.
        const double material = 20 * 20 * 20 - 4 * 8 - 27 - 9;  // tunnel: x 2..10 inside the block
        const double closed = 4 * 8 + 27;
        EXPECT_EQ(r.noOfComponents, 1);
        EXPECT_EQ(r.noOfClosedHoles, 5);
        // Without a scope, background that reaches the grid face is no hole at all, so the tunnel
        // counts neither as open nor in the total of 5.
        EXPECT_EQ(r.noOfOpenHoles, 0);
        EXPECT_EQ(r.noOfHoles, 5);
        EXPECT_DOUBLE_EQ(r.segmentationVolume, material * v);
        // With no scope given, the reference volume is material plus closed holes: 7932 + 59 =
        // 7991 voxels. The tunnel and the outside are left out.
        EXPECT_DOUBLE_EQ(r.scopeVolume, (material + closed) * v);
        EXPECT_EQ(r.openHolesVolume, 0.0);
        EXPECT_NEAR(r.closedPorosity / (closed / (material + closed)), 1.0, 1e-3);
        EXPECT_EQ(r.porosity, r.closedPorosity);
        EXPECT_EQ(r.openPorosity, 0.0);
        EXPECT_EQ(r.minval, 1.0);
        EXPECT_EQ(r.maxval, double(N * N * N));
        const std::size_t bins = PorosityComputation::binCount(N * N * N);
        EXPECT_EQ(r.componentHistogram.size(), bins);
        // The bins checked in these tests fit 256 steps per doubling of the size, so 8 voxels land
        // at 3 * 256 = 768.
        EXPECT_EQ(r.holesHistogram[768], 4);  // 8 voxels: 3 doublings
        EXPECT_EQ(r.closedHolesHistogram[768], 4);
        // A histogram without entries still has its full length, filled with zeros.
        EXPECT_EQ(r.openHolesHistogram, std::vector<double>(bins, 0.0));
        // 27 voxels lie at about 1217.25 on the size axis; a fractional place is rounded up to the
        // next bin.
        EXPECT_EQ(r.holesHistogram[std::size_t(std::ceil(PorosityComputation::sizeAxis(27)))], 1);
    }
    {
        Grid<unsigned char> scope;
        scope.box(4, 19, 4, 19, 4, 19, 1);
        Measured run(m.data.get(), input.data.get(), scope.data.get());
        const PorosityMeasurement r = run();
        // Region 16^3: the four 2^3 cavities closed, C open with 2*3*3
        // voxels inside; the tunnel x 4..10 open too.
        const double region = 16 * 16 * 16, closed = 32, open = 18 + 7;
        EXPECT_EQ(r.noOfComponents, 1);
        EXPECT_EQ(r.noOfClosedHoles, 4);
        // The open ones are C and the outer background, which enters the scope only through the
        // tunnel. Both have voxels at x = 4, the edge of the scope, while the four small cavities
        // stay clear of it.
        EXPECT_EQ(r.noOfOpenHoles, 2);
        EXPECT_DOUBLE_EQ(r.scopeVolume, region * v);
        // 4096 - 32 - 25 = 4039 voxels, a volume of 504.875.
        EXPECT_DOUBLE_EQ(r.segmentationVolume, (region - closed - open) * v);
        EXPECT_DOUBLE_EQ(r.closedHolesVolume, closed * v);
        EXPECT_DOUBLE_EQ(r.openHolesVolume, open * v);
        EXPECT_NEAR(r.openPorosity, open / region, 1e-3 * open / region);
        EXPECT_DOUBLE_EQ(r.porosity, r.openPorosity + r.closedPorosity);

        // The same scope with another spacing measures nothing.
        Grid<unsigned char> other(N, 0.6);
        other.box(4, 19, 4, 19, 4, 19, 1);
        run.computation->setBorderDefiningMask(other.data.get());
        const PorosityMeasurement bad = run();
        // The -1 sets a refused scope apart from a measured volume of 0, which an empty labelling
        // gives.
        EXPECT_EQ(bad.segmentationVolume, -1.0);
        EXPECT_EQ(bad.scopeVolume, 0.0);
        EXPECT_TRUE(bad.componentHistogram.empty());

        // A scope over the whole grid has no border: every hole is closed,
        // the one reaching the face (outside and tunnel) included.
        Grid<unsigned char> all;
        all.box(0, N - 1, 0, N - 1, 0, N - 1, 1);
        run.computation->setBorderDefiningMask(all.data.get());
        const PorosityMeasurement w = run();
        EXPECT_EQ(w.noOfOpenHoles, 0);
        // The five cavities plus the outer background with its tunnel.
        EXPECT_EQ(w.noOfClosedHoles, 6);
        EXPECT_DOUBLE_EQ(w.scopeVolume, N * N * N * v);
    }
}

// Material is any non-zero value, with or without a scope; a scope that
// reaches past the label image counts there for the region only.
TEST(PorosityComputation, NonZeroMaterialAndScopePastTheMask)
{
    // A float mask with material 2.5 shows that the test for material is not a comparison with 1.
    Grid<float> m(8, 1.0);
    m.box(1, 6, 1, 6, 1, 6, 2.5f);
    m.set(3, 3, 3, 0.f);
    Grid<short> input(8, 1.0);
    // The spacing equals the mask's, as a scope with another spacing is refused; only origin and
    // size differ.
    Grid<unsigned char> scope(12, 1.0, -2);  // covers voxels -2..9
    scope.box(0, 11, 0, 11, 0, 11, 1);
    Measured run(m.data.get(), input.data.get());
    const PorosityMeasurement a = run();
    EXPECT_EQ(a.noOfComponents, 1);
    // The background shell touches the grid face, so without a scope only the single cavity voxel
    // counts.
    EXPECT_EQ(a.noOfClosedHoles, 1);
    run.computation->setBorderDefiningMask(scope.data.get());
    const PorosityMeasurement b = run();
    EXPECT_EQ(b.noOfComponents, 1);
    EXPECT_EQ(b.noOfClosedHoles, 2);  // the cavity and the shell of background inside the scope
    // The region counts all 1728 scope voxels, also those beyond the 8^3 mask, which add neither
    // material nor holes.
    EXPECT_DOUBLE_EQ(b.scopeVolume, 12 * 12 * 12);
    EXPECT_DOUBLE_EQ(b.segmentationVolume, 6 * 6 * 6 - 1);
}

TEST(PorosityComputation, EdgeRecords)
{
    Grid<short> input(4, 1.0);
    {
        // Pure material: porosity 0, not -1.
        Grid<unsigned char> m(4, 1.0);
        m.box(0, 3, 0, 3, 0, 3, 1);
        Measured run(m.data.get(), input.data.get());
        const PorosityMeasurement r = run();
        EXPECT_EQ(r.porosity, 0.0);
        // 64 voxels is the whole grid and so falls in the last bin of the axis, 6 * 256 = 1536.
        EXPECT_EQ(r.componentHistogram[std::size_t(std::ceil(PorosityComputation::sizeAxis(64)))], 1);
    }
    {
        // No material: porosities -1; region sizes 1, 2 and 3 in bins 0, 256, 406.
        Grid<unsigned char> m(4, 1.0);
        Measured run(m.data.get(), input.data.get());
        const PorosityMeasurement r = run();
        EXPECT_EQ(r.porosity, -1.0);
        EXPECT_EQ(r.openPorosity, -1.0);
        EXPECT_EQ(r.closedPorosity, -1.0);
        // 64 is six doublings, 6 * 256 = 1536 steps, plus one bin for size 1 at the start.
        EXPECT_EQ(PorosityComputation::binCount(64), 1537u);
        Grid<unsigned char> dots(9, 1.0);
        // The three regions share no faces, so they stay separate components of 1, 2 and 3 voxels.
        dots.set(1, 1, 1, 1);
        dots.box(4, 5, 1, 1, 1, 1, 1);
        dots.box(1, 3, 5, 5, 5, 5, 1);
        Grid<short> big(9, 1.0);
        Measured r2(dots.data.get(), big.data.get());
        const PorosityMeasurement d = r2();
        EXPECT_EQ(d.componentHistogram[0], 1);
        EXPECT_EQ(d.componentHistogram[256], 1);
        // 256 * log2(3) is about 405.75, rounded up to 406.
        EXPECT_EQ(d.componentHistogram[406], 1);
    }
    {
        // Input smaller than the mask: a region past the axis goes to the last bin.
        Grid<unsigned char> m(8, 1.0);
        m.box(0, 7, 0, 7, 0, 7, 1);
        // The axis length follows the input, not the mask: 8 input voxels end it at size 8, while
        // the region has 512.
        Grid<short> tiny(2, 1.0);
        Measured run(m.data.get(), tiny.data.get());
        const PorosityMeasurement r = run();
        EXPECT_EQ(r.componentHistogram.back(), 1);
        Measured none(m.data.get(), nullptr);
        // With no input there is a single bin, and it takes the one component.
        EXPECT_EQ(none().componentHistogram, std::vector<double>{1.0});
    }
    {
        // Empty labelling.
        Grid<unsigned char> m(4, 1.0);
        // Built directly, because Measured would run the labelling.
        PorosityComputation c(m.data.get(), input.data.get());
        ConnectedComponentsTwoPass unlabelled;
        c.setLabelling(&unlabelled);
        const PorosityMeasurement r = c.compute();
        EXPECT_EQ(r.noOfComponents + r.noOfHoles, 0);
        EXPECT_EQ(r.segmentationVolume, 0.0);
        EXPECT_EQ(r.porosity, -1.0);
        // The length still comes from the 64 input voxels, even with nothing labelled.
        EXPECT_EQ(r.holesHistogram, std::vector<double>(1537, 0.0));
    }
    {
        // A cancelled run says so.
        Grid<unsigned char> m = sponge();
        Grid<short> in;
        Measured run(m.data.get(), in.data.get());
        ThreadProgress progress;
        run.computation->setProgress(&progress);
        // Cancelling before the run starts makes the outcome independent of timing.
        progress.cancel();
        const PorosityMeasurement r = run();
        EXPECT_TRUE(run.computation->lastRunCancelled());
        EXPECT_TRUE(r.componentHistogram.empty());
        // The request stays in the progress object until it is reset; after that the same
        // computation runs to its end.
        progress.resetCancel();
        run();
        EXPECT_FALSE(run.computation->lastRunCancelled());
    }
}

// Random sponges: counts against a plain 6-connected labelling of material
// and void, and the scope border against the 3x3x3 erosion.
TEST(PorosityComputation, RandomSpongesAgainstPlainLabelling)
{
    // The fixed seed gives the same sponges on each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int n = 14;
        Grid<unsigned char> m(n, 1.0), scope(n, 1.0);
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    m.set(x, y, z, (rng() % 100) < 62);
                    // Besides cutting slabs off three sides, this removes the diagonal planes
                    // where x + y + z is 17 or 34, which puts scope borders inside the grid.
                    scope.set(x, y, z, x > 1 && y > 2 && z > 0 && (x + y + z) % 17 != 0);
                }
        // Plain labelling: label[i], per label value, size, face contact,
        // scope voxels and scope-border contact.
        std::vector<int> label(std::size_t(n * n * n), -1);
        struct Region {
            int value;
            int inScope = 0;
            bool face = false, border = false;
        };
        std::vector<Region> regions;
        auto idx = [n](int x, int y, int z) { return std::size_t(x + n * (y + n * z)); };
        // A border voxel lies in the scope and has one of its 26 neighbours outside it, which is
        // what a 3x3x3 erosion removes. Neighbours beyond the grid do not count, so a scope
        // reaching the grid face has no border there for that reason alone.
        auto isBorder = [&](int x, int y, int z) {
            if (!scope.get(x, y, z))
                return false;
            for (int c = -1; c <= 1; ++c)
                for (int b = -1; b <= 1; ++b)
                    for (int a = -1; a <= 1; ++a) {
                        const int X = x + a, Y = y + b, Z = z + c;
                        if (X >= 0 && Y >= 0 && Z >= 0 && X < n && Y < n && Z < n && !scope.get(X, Y, Z))
                            return true;
                    }
            return false;
        };
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    if (label[idx(x, y, z)] >= 0)
                        continue;
                    const int id = int(regions.size());
                    regions.push_back({m.get(x, y, z)});
                    std::vector<std::array<int, 3>> stack{{x, y, z}};
                    // Voxels are labelled when pushed, not when popped, so none enters the stack
                    // twice.
                    label[idx(x, y, z)] = id;
                    while (!stack.empty()) {
                        auto [a, b, c] = stack.back();
                        stack.pop_back();
                        // The reference stays valid because regions does not grow during the fill.
                        Region& r = regions[std::size_t(id)];
                        r.face = r.face || a == 0 || b == 0 || c == 0 || a == n - 1 || b == n - 1 || c == n - 1;
                        r.inScope += scope.get(a, b, c);
                        r.border = r.border || isBorder(a, b, c);
                        const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
                        for (const auto& o : d) {
                            const int A = a + o[0], B = b + o[1], C = c + o[2];
                            // The range checks come first: they keep the label and mask lookups
                            // after them from reading outside the grid.
                            if (A < 0 || B < 0 || C < 0 || A >= n || B >= n || C >= n || label[idx(A, B, C)] >= 0 ||
                                m.get(A, B, C) != r.value)
                                continue;
                            label[idx(A, B, C)] = id;
                            stack.push_back({A, B, C});
                        }
                    }
                }
        int components = 0, closed = 0, scopeComponents = 0, scopeOpen = 0, scopeClosed = 0;
        for (const Region& r : regions) {
            components += r.value != 0;
            closed += r.value == 0 && !r.face;
            // Regions with no voxel in the scope are dropped. The others count once by their label
            // over the whole grid, even if the scope cuts them into several pieces.
            if (r.inScope > 0) {
                scopeComponents += r.value != 0;
                // One voxel on the scope border makes the whole hole open; touching the grid face
                // plays no part here.
                scopeOpen += r.value == 0 && r.border;
                scopeClosed += r.value == 0 && !r.border;
            }
        }
        // The mask serves as the input too, since these checks compare only counts.
        Measured run(m.data.get(), m.data.get());
        const PorosityMeasurement a = run();
        EXPECT_EQ(a.noOfComponents, components);
        EXPECT_EQ(a.noOfClosedHoles, closed);
        // Swapping in the scope reuses the labelling from the first run, so both results rest on
        // the same regions.
        run.computation->setBorderDefiningMask(scope.data.get());
        const PorosityMeasurement b = run();
        EXPECT_EQ(b.noOfComponents, scopeComponents);
        EXPECT_EQ(b.noOfOpenHoles, scopeOpen);
        EXPECT_EQ(b.noOfClosedHoles, scopeClosed);
    }
}

}  // namespace
