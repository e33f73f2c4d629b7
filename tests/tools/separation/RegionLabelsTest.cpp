/*
 * Checks separation::labelRegions, which gives each connected region of equal non-zero voxels its
 * own number and the background 0. Small volumes are compared with results written out by hand,
 * and random ones with the breadth-first search in oracle, which restates the joining rules
 * without sharing code with the function under test. Input goes in through make and labels come
 * back through values as doubles, so one expected vector serves several voxel types. The remaining
 * tests cover refused type pairs, label types with too little range, progress reports and
 * cancelling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/Progress.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/RegionLabels.h"

namespace labels_test {

// The caller owns the returned pointer; each use here passes it straight to an ImageDatasetPtr. v
// is in storage order with x running fastest and must not hold more than nx * ny * nz values,
// since the loop writes by index into what setDimensions laid out.
template <typename T>
vorl::TImageDataset<T, 3>* make(std::size_t nx, std::size_t ny, std::size_t nz, const std::vector<double>& v)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {nx, ny, nz};
    d->setDimensions(dims);
    for (std::size_t i = 0; i < v.size(); ++i)
        d->blocks[0].voxels[i] = static_cast<T>(v[i]);
    return d;
}

template <typename T>
std::vector<double> values(const vorl::TImageDataset<T, 3>* d)
{
    std::vector<double> out;
    for (const T& v : d->blocks.front().voxels)
        out.push_back(double(v));
    return out;
}

// Relative comparison to about 12 digits: the difference times 1e12 may not exceed the smaller
// magnitude. NaN equals nothing, itself included, and two infinities differ too, because inf - inf
// is NaN and every <= with NaN is false.
bool fuzzy(double p, double q)
{
    return std::fabs(p - q) * 1e12 <= std::min(std::fabs(p), std::fabs(q));
}

// Breadth-first search over the face-neighbour pairs that the rules join:
// a non-zero voxel with an equal neighbour before it, and the background as
// one node holding every zero voxel.
std::vector<int> oracle(const std::vector<double>& v, int X, int Y, int Z)
{
    const int N = X * Y * Z;
    // Both sides are shifted by 1 because a relative test against 0 itself would accept only an
    // exact 0. With the shift, 5e-13 gives about 0.5 <= 1 and counts as zero, while 2e-12 gives
    // about 2 <= 1 and does not.
    auto zero = [&](int i) { return fuzzy(1 + v[i], 1); };
    // Only the later voxel must be non-zero. A zero voxel can therefore pull a slightly larger one
    // after it into the background: 0.8e-12 is zero, 1.5e-12 is not, but they differ by 0.7e-12
    // and so join.
    auto joined = [&](int a, int b) {  // a before b in storage order
        return !zero(b) && fuzzy(1 + v[a], 1 + v[b]);
    };
    std::vector<std::vector<int>> adj(N + 1);  // N: the background
    for (int z = 0; z < Z; ++z)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x) {
                const int i = x + X * (y + Y * z);
                if (zero(i)) {
                    adj[N].push_back(i);
                    adj[i].push_back(N);
                }
                // The first entry guards the volume's edge. Without it, i - 1 at x = 0 would be
                // the last voxel of the row before, which is next in storage but no neighbour.
                const int back[3][2] = {{x > 0, i - 1}, {y > 0, i - X}, {z > 0, i - X * Y}};
                for (const auto& b : back)
                    if (b[0] && joined(b[1], i)) {
                        // Stored both ways, so the search can also walk backwards and join the
                        // arms of a U that meet only in a later row.
                        adj[i].push_back(b[1]);
                        adj[b[1]].push_back(i);
                    }
            }
    std::vector<int> label(N + 1, -1);
    // q serves as queue and visited list: h walks it while it grows. A voxel is labelled when
    // pushed, so it enters once.
    auto flood = [&](int s, int id) {
        std::vector<int> q{s};
        label[s] = id;
        for (std::size_t h = 0; h < q.size(); ++h)
            for (int n : adj[q[h]])
                if (label[n] < 0) {
                    label[n] = id;
                    q.push_back(n);
                }
    };
    // The background goes first to take 0. The others are then numbered by their first voxel in
    // storage order, which is the numbering the tests require of labelRegions.
    flood(N, 0);
    int next = 1;
    for (int i = 0; i < N; ++i)
        if (label[i] < 0)
            flood(i, next++);
    label.pop_back();
    return label;
}

// Keeps the reported fractions and can pretend a cancel: cancelAfter = 0 cancels at the first
// question, 1 at the second, and a negative value not at all.
struct Recorder : vorl::Progress {
    std::vector<double> reports;
    int cancelAfter = -1;  // canceled() calls before the cancel shows
    int asked = 0;
    void report(double f) override { reports.push_back(f); }
    bool canceled() const override
    {
        // canceled() is const in the interface, yet the count of questions has to advance.
        auto* self = const_cast<Recorder*>(this);
        return cancelAfter >= 0 && self->asked++ >= cancelAfter;
    }
};

std::vector<double> labelDoubles(const std::vector<double>& v, std::size_t nx, std::size_t ny, std::size_t nz)
{
    vorl::ImageDatasetPtr src(make<double>(nx, ny, nz, v));
    vorl::ImageDatasetPtr lab(new vorl::TImageDataset<int, 3>());
    EXPECT_TRUE(separation::labelRegions(lab.get(), src.get(), nullptr));
    return values(static_cast<vorl::TImageDataset<int, 3>*>(lab.get()));
}

using V = std::vector<double>;

TEST(RegionLabels, PartCasesOfValuesAndNeighbours)
{
    struct Case {
        const char* what;
        std::size_t nx, ny, nz;
        V in, out;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Voxels and labels are listed x first, then y, then z. In "U joins later" the two arms of the
    // first row meet only in the second, so the right arm must end up with label 1 too.
    const Case cases[] = {
        {"all zero", 2, 2, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"one value", 2, 1, 2, {7, 7, 7, 7}, {1, 1, 1, 1}},
        {"3 and 5 touch", 3, 1, 1, {3, 5, 0}, {1, 2, 0}},
        {"edge contact only", 2, 2, 1, {4, 0, 0, 4}, {1, 0, 0, 2}},
        {"row end is no neighbour", 2, 2, 1, {0, 6, 6, 0}, {0, 1, 2, 0}},
        {"slice end is no neighbour", 1, 2, 2, {0, 6, 6, 0}, {0, 1, 2, 0}},
        {"U joins later", 3, 2, 1, {1, 0, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 1}},
        {"z = 0 first", 2, 2, 2, {0, 0, 0, 2, 1, 0, 0, 0}, {0, 0, 0, 1, 2, 0, 0, 0}},
        {"fuzzy equal", 2, 1, 1, {1.0, 1.0 + 1e-13}, {1, 1}},
        {"5e-13 is zero, 2e-12 is not", 2, 1, 1, {5e-13, 2e-12}, {0, 1}},
        {"NaN each its own", 3, 1, 1, {nan, nan, nan}, {1, 2, 3}},
        {"infinities each their own", 2, 1, 1, {inf, inf}, {1, 2}},
        {"equal to a zero before joins background", 3, 1, 1, {0.8e-12, 1.5e-12, 1.5e-12}, {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelDoubles(c.in, c.nx, c.ny, c.nz), c.out) << c.what;
}

TEST(RegionLabels, SixtyFourBitIntegersCompareFuzzily)
{
    // At 1e12 a step of one sits right on the tolerance. After the shift by 1, t - 1 and t give
    // 1e12 <= 1e12 and join; t - 2 and t - 1 give 1e12 <= 1e12 - 1 and stay apart.
    const double t = 1e12;
    vorl::ImageDatasetPtr a(make<long long>(2, 1, 1, {t - 1, t}));
    vorl::ImageDatasetPtr b(make<long long>(2, 1, 1, {t - 2, t - 1}));
    for (auto [src, want] : {std::pair{a.get(), V{1, 1}}, std::pair{b.get(), V{1, 2}}}) {
        vorl::ImageDatasetPtr lab(new vorl::TImageDataset<int, 3>());
        ASSERT_TRUE(separation::labelRegions(lab.get(), src, nullptr));
        EXPECT_EQ(values(static_cast<vorl::TImageDataset<int, 3>*>(lab.get())), want);
    }
}

TEST(RegionLabels, RandomVolumesMatchABreadthFirstOracleForEveryTypePair)
{
    std::mt19937 rng(7);
    // Large enough for several slabs, so the joins across them are tested.
    for (auto dims : {std::array<int, 3>{13, 11, 9}, std::array<int, 3>{64, 64, 300}}) {
        const int N = dims[0] * dims[1] * dims[2];
        V v(N);
        // The values 0 to 3 are exact in all three source types, so one oracle result holds for
        // each of them.
        for (double& x : v)
            x = double(rng() % 4);
        const std::vector<int> want = oracle(v, dims[0], dims[1], dims[2]);
        const V wantD(want.begin(), want.end());
        vorl::ImageDatasetPtr srcs[] = {vorl::ImageDatasetPtr(make<unsigned char>(dims[0], dims[1], dims[2], v)),
                                        vorl::ImageDatasetPtr(make<float>(dims[0], dims[1], dims[2], v)),
                                        vorl::ImageDatasetPtr(make<unsigned long long>(dims[0], dims[1], dims[2], v))};
        for (auto& src : srcs) {
            vorl::ImageDatasetPtr labs[] = {vorl::ImageDatasetPtr(new vorl::TImageDataset<int, 3>()),
                                            vorl::ImageDatasetPtr(new vorl::TImageDataset<double, 3>()),
                                            vorl::ImageDatasetPtr(new vorl::TImageDataset<unsigned int, 3>())};
            for (auto& lab : labs) {
                ASSERT_TRUE(separation::labelRegions(lab.get(), src.get(), nullptr));
                V got;
                if (lab->type_id() == vorl::TYPE_INT32)
                    got = values(static_cast<vorl::TImageDataset<int, 3>*>(lab.get()));
                else if (lab->type_id() == vorl::TYPE_DOUBLE)
                    got = values(static_cast<vorl::TImageDataset<double, 3>*>(lab.get()));
                else
                    got = values(static_cast<vorl::TImageDataset<unsigned int, 3>*>(lab.get()));
                ASSERT_EQ(got, wantD) << src->type_id() << " into " << lab->type_id();
            }
        }
    }
}

TEST(RegionLabels, UnsupportedTypesAndTooNarrowLabelsLeaveTheLabelsAlone)
{
    vorl::ImageDatasetPtr src(make<int>(3, 1, 1, {1, 2, 3}));
    vorl::ImageDatasetPtr boolSrc(make<bool>(3, 1, 1, {1, 0, 1}));
    vorl::ImageDatasetPtr int8Labels(make<signed char>(1, 1, 1, {9}));
    vorl::ImageDatasetPtr labels(make<int>(1, 1, 1, {9}));
    EXPECT_FALSE(separation::labelRegions(labels.get(), boolSrc.get(), nullptr));
    // Three regions would fit a signed char, so this refusal is about the type and not the count.
    EXPECT_FALSE(separation::labelRegions(int8Labels.get(), src.get(), nullptr));
    EXPECT_FALSE(separation::labelRegions(src.get(), src.get(), nullptr));
    EXPECT_EQ(labels->dimensions()[0], 1u);
    const auto* kept = static_cast<vorl::TImageDataset<int, 3>*>(labels.get());
    EXPECT_EQ(kept->blocks[0].voxels[0], 9);
    EXPECT_EQ(int8Labels->dimensions()[0], 1u);

    // 300 regions do not fit uint8 labels.
    V many(600);
    for (std::size_t i = 0; i < many.size(); i += 2)
        many[i] = 1;
    vorl::ImageDatasetPtr manySrc(make<float>(600, 1, 1, many));
    vorl::ImageDatasetPtr small(make<unsigned char>(1, 1, 1, {9}));
    EXPECT_FALSE(separation::labelRegions(small.get(), manySrc.get(), nullptr));
    EXPECT_EQ(small->dimensions()[0], 1u);
}

TEST(RegionLabels, ProgressEndsAtOneAndCancelClearsTheLabels)
{
    Recorder rec;
    vorl::ImageDatasetPtr src(make<int>(4, 4, 4, V(64, 0.0)));
    vorl::ImageDatasetPtr lab(new vorl::TImageDataset<int, 3>());
    ASSERT_TRUE(separation::labelRegions(lab.get(), src.get(), &rec));
    ASSERT_FALSE(rec.reports.empty());
    EXPECT_EQ(rec.reports.back(), 1.0);

    // An image without voxels is still a success: the labels take over its dimensions and the
    // progress ends at 1.
    vorl::ImageDatasetPtr empty(make<int>(0, 3, 3, {}));
    Recorder rec0;
    ASSERT_TRUE(separation::labelRegions(lab.get(), empty.get(), &rec0));
    EXPECT_EQ(lab->dimensions()[0], 0u);
    EXPECT_EQ(lab->dimensions()[1], 3u);
    EXPECT_EQ(rec0.reports.back(), 1.0);

    for (int after : {0, 1}) {
        // Whether the cancel shows at the first or second question, the labels must have the
        // source's 64 voxels, all 0, and 1.0 must not have been reported.
        Recorder cancel;
        cancel.cancelAfter = after;
        vorl::ImageDatasetPtr ones(make<int>(4, 4, 4, V(64, 1.0)));
        ASSERT_FALSE(separation::labelRegions(lab.get(), ones.get(), &cancel));
        EXPECT_EQ(values(static_cast<vorl::TImageDataset<int, 3>*>(lab.get())), V(64, 0.0));
        EXPECT_TRUE(cancel.reports.empty() || cancel.reports.back() < 1.0);
    }
}

}  // namespace labels_test
