/*
 * Runs separation::separateByMaxTree on small synthetic volumes in which two seeds mark the parts
 * to be told apart, then tests the steps beneath it on hand-made data. The pipeline tests share
 * one pattern: build a Volume, copy its voxels, run with SeparationOptions whose timerOut catches
 * the timing text, then check the labels or compare with the copy. A run that fails, is cancelled
 * or runs out of memory must leave the image as it was. The PartAssignment tests call the marker
 * search, part assignment and distance sort directly and check their return codes and voxel
 * results.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/MaxTree.h"
#include "tools/separation/PartAssignment.h"
#include "tools/separation/SeparationPipeline.h"

namespace pipeline_test {

using Labels = vorl::TImageDataset<int, 3>;
using vorl::DatasetCoordinates;

DatasetCoordinates at(int x, int y, int z)
{
    return DatasetCoordinates(x, y, z, 0, 0);
}

// Owns a label image and addresses it by coordinates. Holding the image by unique_ptr lets a
// Volume be returned by value from the builder functions, while copying one is ruled out; copy()
// takes the voxels only, as the "before" state to compare with.
struct Volume {
    std::unique_ptr<Labels> holder = std::make_unique<Labels>();
    Labels& image() const { return *holder; }
    Volume(std::size_t X, std::size_t Y, std::size_t Z)
    {
        const std::size_t d[3] = {X, Y, Z};
        image().setDimensions(d);
    }
    // Storage runs x first, then y, then z. The coordinates are not checked, so they must lie
    // inside the extent.
    int& v(int x, int y, int z)
    {
        Labels& im = image();
        return im.blocks[0].voxels[std::size_t(x) + im.extent[0] * (std::size_t(y) + im.extent[1] * std::size_t(z))];
    }
    // f receives the voxel by reference: a callback taking int& fills the volume, one taking int
    // only reads it. On an image with a zero extent f is not called.
    template <typename F>
    void each(F&& f)
    {
        for (int z = 0; z < int(image().extent[2]); ++z)
            for (int y = 0; y < int(image().extent[1]); ++y)
                for (int x = 0; x < int(image().extent[0]); ++x)
                    f(x, y, z, v(x, y, z));
    }
    std::vector<int> copy() const { return {image().blocks[0].voxels.begin(), image().blocks[0].voxels.end()}; }
};

double sq(double a)
{
    return a * a;
}

// Two spheres of radius 6 joined along x by a tube of radius 2.
Volume dumbbell()
{
    // The spheres are centred at x = 8 and x = 28 and reach 6 voxels, so on the axis they end at
    // 14 and start again at 22. The tube alone fills 15 to 21. At least two background voxels
    // remain on each side of the volume.
    Volume d(37, 17, 17);
    d.each([](int x, int y, int z, int& v) {
        const double r2a = sq(x - 8) + sq(y - 8) + sq(z - 8), r2b = sq(x - 28) + sq(y - 8) + sq(z - 8);
        const bool tube = x >= 8 && x <= 28 && sq(y - 8) + sq(z - 8) <= 4;
        v = (r2a <= 36 || r2b <= 36 || tube) ? 1 : 0;
    });
    return d;
}

// A cancel button for the tests: once on is set, each later canceled() call answers true.
struct Switch : vorl::Progress {
    bool on = false;
    void report(double) override {}
    bool canceled() const override { return on; }
};

TEST(SeparateByMaxTree, DumbbellSplitsIntoItsTwoSpheresForEveryPartitionCount)
{
    // 0 leaves the count at the value that also has its timing output checked below; 19 and 20
    // exceed the 17 slices of the volume. The outcome has to be the same for each count.
    for (unsigned partitions : {0u, 1u, 2u, 5u, 19u, 20u}) {
        Volume d = dumbbell();
        std::ostringstream timer;
        separation::SeparationOptions options;
        options.partitions = partitions;
        options.timerOut = &timer;
        // A's part is expected to carry the third argument, 3, and B's part the fourth plus one, 4
        // + 1 = 5. With 1 and 1, as in later tests, the parts are 1 and 2.
        ASSERT_EQ(separation::separateByMaxTree(d.image(), 3, 4, at(8, 8, 8), at(28, 8, 8), nullptr, options),
                  separation::Separated)
            << partitions;
        // The spheres must be labelled exactly, but where the tube is cut is left open: its voxels
        // may go to either part as long as both get some.
        int tubeA = 0, tubeB = 0;
        d.each([&](int x, int y, int z, int v) {
            const double r2a = sq(x - 8) + sq(y - 8) + sq(z - 8), r2b = sq(x - 28) + sq(y - 8) + sq(z - 8);
            if (r2a <= 36)
                ASSERT_EQ(v, 3) << x << " " << y << " " << z;
            else if (r2b <= 36)
                ASSERT_EQ(v, 5) << x << " " << y << " " << z;
            else if (v) {
                ASSERT_TRUE(v == 3 || v == 5);
                (v == 3 ? tubeA : tubeB) += 1;
            }
        });
        EXPECT_GT(tubeA, 0);
        EXPECT_GT(tubeB, 0);
        EXPECT_EQ(d.image().getMaxValue(), 5.0);
        if (partitions == 0) {
            std::vector<std::string> labels;
            std::istringstream lines(timer.str());
            for (std::string line; std::getline(lines, line);) {
                // rfind with position 0 is a prefix test. "[perform][" has 10 characters, so the
                // stage name starts at index 10 and runs to the next closing bracket.
                ASSERT_EQ(line.rfind("[perform][", 0), 0u) << line;
                labels.push_back(line.substr(10, line.find(']', 10) - 10));
                EXPECT_NE(line.find(" wall: "), std::string::npos);
                EXPECT_NE(line.find(") cpu: "), std::string::npos);
            }
            // The full list in running order. The stage names used by the cancel test further down
            // are taken from the same set.
            const std::vector<std::string> want = {"started",  "addBorder", "distanceTransformation", "localMaxAB",
                                                   "rescaleDistance", "maxtree", "getcanonical", "extract",
                                                   "assignAB", "removeBorder", "finished"};
            EXPECT_EQ(labels, want);
        }
    }
}

TEST(SeparateByMaxTree, FailuresLeaveTheImageUnchanged)
{
    struct Case {
        const char* what;
        Volume (*make)();
        DatasetCoordinates a, b;
        int code;
    };
    // One ball has a single thickest place, so two seeds inside it lead to the same maximum and
    // nothing can be split. The lambda captures nothing, which lets it convert to the plain
    // function pointer in Case.
    const auto ball = [] {
        Volume d(15, 15, 15);
        d.each([](int x, int y, int z, int& v) { v = sq(x - 7) + sq(y - 7) + sq(z - 7) <= 36 ? 1 : 0; });
        return d;
    };
    const Case cases[] = {
        {"seeds in one lobe", ball, at(7, 7, 5), at(7, 7, 9), separation::SameMaximum},
        {"seed below the border", dumbbell, at(-2, 8, 8), at(28, 8, 8), separation::SeedOutside},
        {"seed beyond the image", dumbbell, at(8, 8, 8), at(28, 8, 18), separation::SeedOutside},
        {"seed on the background", dumbbell, at(8, 8, 8), at(0, 0, 0), separation::SeedOutside},
    };
    for (const Case& c : cases) {
        Volume d = c.make();
        const std::vector<int> before = d.copy();
        std::ostringstream quiet;
        separation::SeparationOptions options;
        options.timerOut = &quiet;
        // The labels 1 and 1 would leave A's part at its old value 1, but B's would turn to 2, so
        // a partial write of B shows up in the comparison with before.
        EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, c.a, c.b, nullptr, options), c.code) << c.what;
        EXPECT_EQ(d.copy(), before) << c.what;
    }
}

TEST(SeparateByMaxTree, CancelOrMemoryRunningOutAtEveryStageLeavesTheImageUnchanged)
{
    // The list ends at "extract"; "assignAB" and "removeBorder", which follow it in a full run,
    // are not interrupted here.
    const char* stages[] = {"addBorder", "distanceTransformation", "localMaxAB", "rescaleDistance",
                            "maxtree",   "getcanonical",           "extract"};
    for (const char* stage : stages) {
        for (bool memory : {false, true}) {
            Volume d = dumbbell();
            const std::vector<int> before = d.copy();
            Switch progress;
            std::ostringstream quiet;
            separation::SeparationOptions options;
            options.timerOut = &quiet;
            // The hook is called with each stage's name and acts on the chosen one only. It either
            // throws, as a failed allocation would, or sets the flag that the run must then notice
            // through canceled().
            options.stageHook = [&](const std::string& s) {
                if (s != stage)
                    return;
                if (memory)
                    throw std::bad_alloc();
                progress.on = true;
            };
            EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, at(8, 8, 8), at(28, 8, 8), &progress, options),
                      memory ? separation::OutOfMemory : separation::Cancelled)
                << stage;
            EXPECT_EQ(d.copy(), before) << stage;
        }
    }
    // Here the cancel is set before the run begins, so no hook is needed.
    Volume d = dumbbell();
    Switch cancelled;
    cancelled.on = true;
    std::ostringstream quiet;
    separation::SeparationOptions options;
    options.timerOut = &quiet;
    EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, at(8, 8, 8), at(28, 8, 8), &cancelled, options),
              separation::Cancelled);
}

TEST(SeparateByMaxTree, ThinImagesOneVoxelBridgesAndPlateausNeverBreakTheInput)
{
    for (std::size_t thin = 0; thin <= 4; ++thin) {
        for (int axis = 0; axis < 3; ++axis) {
            // A solid box with one axis cut down to 0 to 4 voxels: 0 gives an empty image, 1 a
            // single layer. Being filled completely, it has no background voxel of its own.
            std::size_t dims[3] = {9, 6, 6};
            dims[axis] = thin;
            Volume d(dims[0], dims[1], dims[2]);
            d.each([](int, int, int, int& v) { v = 1; });
            const std::vector<int> before = d.copy();
            // The seeds sit in opposite corners. An extent of 0 would make the far corner -1, so
            // the call below raises it to 0.
            int a[3] = {0, 0, 0}, b[3] = {int(dims[0]) - 1, int(dims[1]) - 1, int(dims[2]) - 1};
            std::ostringstream quiet;
            separation::SeparationOptions options;
            options.timerOut = &quiet;
            const int code = separation::separateByMaxTree(d.image(), 1, 1, at(a[0], a[1], a[2]),
                                                           at(b[0] < 0 ? 0 : b[0], b[1] < 0 ? 0 : b[1],
                                                              b[2] < 0 ? 0 : b[2]),
                                                           nullptr, options);
            // Either outcome is accepted for such shapes. What counts is that a failure changes
            // nothing and a success leaves no voxel other than 1 or 2.
            if (code != separation::Separated)
                EXPECT_EQ(d.copy(), before) << thin << " on axis " << axis;
            else
                d.each([](int, int, int, int v) { ASSERT_TRUE(v == 1 || v == 2); });
        }
    }
    // Two cubes of 5 joined by one voxel: each cube on its side.
    Volume bridge(13, 7, 7);
    // The cubes fill x = 1 to 5 and x = 7 to 11, and the single voxel at (6, 3, 3) links them. The
    // checks after the run skip x = 6, so the link may belong to either side.
    bridge.each([](int x, int y, int z, int& v) {
        const bool inner = y >= 1 && y <= 5 && z >= 1 && z <= 5;
        v = (inner && ((x >= 1 && x <= 5) || (x >= 7 && x <= 11))) || (x == 6 && y == 3 && z == 3) ? 1 : 0;
    });
    std::ostringstream quiet;
    separation::SeparationOptions options;
    options.timerOut = &quiet;
    ASSERT_EQ(separation::separateByMaxTree(bridge.image(), 1, 1, at(3, 3, 3), at(9, 3, 3), nullptr, options), 0);
    bridge.each([](int x, int, int, int v) {
        if (v && x <= 5) {
            ASSERT_EQ(v, 1);
        }
        if (v && x >= 7) {
            ASSERT_EQ(v, 2);
        }
    });
}

TEST(SeparateByMaxTree, DistanceImageOnlyOnRequestIntoAFreshPrivateFolder)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString old = QDir::currentPath();
    // The working directory becomes an empty folder, so that a file written to a relative path
    // would show up in the listing.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    std::ostringstream quiet;
    separation::SeparationOptions options;
    options.timerOut = &quiet;
    {
        Volume d = dumbbell();
        EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, at(8, 8, 8), at(28, 8, 8), nullptr, options), 0);
        EXPECT_TRUE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
    }
    // A link in the folder's place is not followed; the run still succeeds.
    QTemporaryDir elsewhere;
    // The link stands where the debug folder is expected and points to a second folder, which must
    // still be empty after the run.
    const QString link = work.path() + "/debug";
    ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(link).constData()), 0);
    options.debugImage = true;
    options.debugFolder = link;
    {
        Volume d = dumbbell();
        EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, at(8, 8, 8), at(28, 8, 8), nullptr, options), 0);
        EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
    options.debugFolder = work.path() + "/private";
    // Two runs into the same folder must give two subfolders, so a later run does not overwrite
    // the image of an earlier one.
    for (int run = 0; run < 2; ++run) {
        Volume d = dumbbell();
        EXPECT_EQ(separation::separateByMaxTree(d.image(), 1, 1, at(8, 8, 8), at(28, 8, 8), nullptr, options), 0);
    }
    const QStringList runs = QDir(options.debugFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 2);
    for (const QString& r : runs) {
        const QFileInfo f(options.debugFolder + "/" + r + "/distanceImage_uint16.mhd");
        EXPECT_TRUE(f.exists()) << f.filePath().toStdString();
        // Neither the group nor others may have read permission on a run's folder.
        EXPECT_EQ(QFileInfo(options.debugFolder + "/" + r).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFile::Permissions());
    }
    EXPECT_FALSE(QFileInfo::exists(work.path() + "/distanceImage_uint16.mhd"));
    // Restored before the temporary folder is deleted at the end of the scope, so later tests do
    // not run in a directory that is gone.
    QDir::setCurrent(old);
}

// Marker search on a chain 0 <- 1 <- 2 (one voxel per level).
TEST(PartAssignment, MarkerNodesOfANestedMaximumAreCodesSevenAndEight)
{
    vorl::TImageDataset<unsigned short, 3> ramp;
    const std::size_t d[3] = {3, 1, 1};
    ramp.setDimensions(d);
    ramp.blocks[0].voxels = {1, 2, 3};
    // The voxels rise 1, 2, 3, so the seeds at 1 and 2 lie on one branch and neither has a peak of
    // its own. Code 7 is expected when the first seed is the one nearer the root, and 8 when the
    // order is swapped.
    const separation::MaxTree t(ramp, nullptr, 1);
    std::uint32_t nodes[2];
    EXPECT_EQ(separation::findMarkerNodes(t, 1, 2, nodes), 7);
    EXPECT_EQ(separation::findMarkerNodes(t, 2, 1, nodes), 8);
    // Now two peaks of 3 are parted by a 1. The seeds sit on separate branches, so the search
    // succeeds with 0 and returns each peak's own voxel as its node.
    ramp.blocks[0].voxels = {3, 1, 3};
    const separation::MaxTree u(ramp, nullptr, 1);
    ASSERT_EQ(separation::findMarkerNodes(u, 0, 2, nodes), 0);
    EXPECT_EQ(nodes[0], 0u);
    EXPECT_EQ(nodes[1], 2u);
}

TEST(PartAssignment, NothingToSeparateAndOneLabelOnly)
{
    // Segment 1 1 1 with A's marker on all: no undecided voxel, no B: 5.
    Labels p;
    // The strip lies at y = z = 1 in a 5 x 3 x 3 image, so its row starts at index 5 * (1 + 3 * 1)
    // = 20. The seeds 6 + 15 = 21 and 8 + 15 = 23 are its two ends.
    const std::size_t d[3] = {5, 3, 3};
    p.setDimensions(d);
    auto& v = p.blocks[0].voxels;
    for (int x = 1; x <= 3; ++x)
        v[x + 5 * (1 + 3 * 1)] = 1;
    vorl::VoxelVector<std::int8_t> marker;
    marker.resize(45);
    std::fill(marker.begin(), marker.end(), std::int8_t(0));
    for (int x = 1; x <= 3; ++x)
        marker[x + 5 * 4] = 1;
    std::vector<float> dist(45, 0.0f);
    for (int x = 1; x <= 3; ++x)
        dist[x + 5 * 4] = 1.0f;
    vorl::VoxelVector<std::uint32_t> order;
    // Copied before the first call, so the second case starts from the same unassigned strip
    // whatever that call does to p.
    Labels q;
    q.setDimensions(d);
    q.blocks[0].voxels = v;
    EXPECT_EQ(separation::assignParts(p, marker, 7, 9, dist.data(), order, 6 + 15, 8 + 15, nullptr), 5);
    // Only voxel 1 in A, the rest undecided and both seeds in one region
    // after the ascent: one label only.
    std::fill(marker.begin(), marker.end(), std::int8_t(0));
    marker[1 + 5 * 4] = 1;
    dist[3 + 5 * 4] = 2.0f;  // the far end ascends to nothing decided
    EXPECT_EQ(separation::assignParts(q, marker, 7, 9, dist.data(), order, 2 + 20, 3 + 20, nullptr), 6);
}

TEST(PartAssignment, UndecidedRegionsJoinByContactAndScaleToManyRegions)
{
    // A | U | B along x, U touching A through 10 faces and B through 3.
    {
        Labels p;
        const std::size_t d[3] = {5, 7, 4};
        p.setDimensions(d);
        auto& v = p.blocks[0].voxels;
        auto idx = [](int x, int y, int z) { return std::size_t(x + 5 * (y + 7 * z)); };
        for (int y = 1; y <= 5; ++y)
            for (int z = 1; z <= 2; ++z) {
                v[idx(1, y, z)] = 1;   // A
                v[idx(2, y, z)] = 12;  // undecided
            }
        v[idx(3, 1, 1)] = v[idx(3, 2, 1)] = v[idx(3, 3, 1)] = 11;  // B
        // With the last arguments 1 and 10, A is 1, B is 10 + 1 = 11 and undecided voxels are 12.
        // The region in the middle goes to the part it shares more faces with, here A with 10
        // against 3.
        ASSERT_TRUE(separation::assignUndecidedRegions(p, std::uint32_t(idx(1, 1, 1)), std::uint32_t(idx(3, 1, 1)), 1,
                                                       10, nullptr));
        EXPECT_EQ(v[idx(2, 3, 2)], 1);
        EXPECT_EQ(v[idx(3, 2, 1)], 11);
    }
    // A 3D checkerboard of A and undecided: every voxel a region of its
    // own, about 10^5 of them; a table of every pair would not fit.
    {
        const int n = 46;
        Labels p;
        const std::size_t d[3] = {std::size_t(n + 2), std::size_t(n + 2), std::size_t(n + 2)};
        p.setDimensions(d);
        auto& v = p.blocks[0].voxels;
        for (int z = 1; z <= n; ++z)
            for (int y = 1; y <= n; ++y)
                for (int x = 1; x <= n; ++x)
                    v[std::size_t(x + (n + 2) * (y + (n + 2) * z))] = (x + y + z) % 2 ? 1 : 12;
        v[std::size_t(n + (n + 2) * (n + (n + 2) * n))] = 11;  // B at the far corner
        // Seed a is at (2, 1, 1), whose sum 4 is even, so it starts undecided. Its face neighbours
        // inside the board are all A, and it must end as 1.
        const std::uint32_t a = std::uint32_t(2 + (n + 2) * (1 + (n + 2) * 1)), b = std::uint32_t(n + (n + 2) * (n + (n + 2) * n));
        ASSERT_TRUE(separation::assignUndecidedRegions(p, a, b, 1, 10, nullptr));
        for (int x : v)
            ASSERT_TRUE(x == 0 || x == 1 || x == 11);
        EXPECT_EQ(v[b], 11);
        EXPECT_EQ(v[a], 1);
    }
}

TEST(PartAssignment, HugeDistancesShareTheLastBinInOrder)
{
    // Small distances come out ascending: 0, 3, 3.5. 2^26, 2^25 and 1e30 fall into one bin and
    // keep their index order 0, 2, 5, although 2^25 is less than 2^26.
    const std::vector<float> dist = {float(1 << 26), 3.0f, float(1 << 25), 0.0f, 3.5f, 1e30f};
    vorl::VoxelVector<std::uint32_t> order;
    ASSERT_TRUE(separation::sortByDistance(dist.data(), dist.size(), order, nullptr));
    EXPECT_EQ(std::vector<std::uint32_t>(order.begin(), order.end()), (std::vector<std::uint32_t>{3, 1, 4, 0, 2, 5}));
}

}  // namespace pipeline_test
