// The GUI-free work of the segmentation tools against numpy, scipy,
// scikit-image and OpenCV oracles.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include <opencv2/imgproc.hpp>

#include "PythonOracle.h"
#include "SegmentationTestData.h"
#include "core/Progress.h"
#include "tools/segmentation/MaskKernels.h"

using namespace segtest;
using segtools::MaskPtr;
using vorl::test::HeldDataset;

namespace {

// Fills an x by y by z volume with integers drawn evenly from lo to hi, both included. The seed
// fixes the generator, so a test sees the same voxels on each run. The caller takes over the new
// dataset, which the tests here do by wrapping it in a HeldDataset.
vorl::TImageDataset<std::int16_t, 3>* randomShorts(std::size_t x, std::size_t y, std::size_t z, int lo, int hi,
                                                   unsigned seed)
{
    auto* d = vorl::test::volume<std::int16_t>(x, y, z);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> v(lo, hi);
    for (auto& e : d->blocks[0].voxels)
        e = std::int16_t(v(gen));
    // Records the range drawn from, not the extremes that turned up; a small volume may hold
    // neither lo nor hi.
    d->setMinMaxValue(lo, hi);
    return d;
}

// Cancels at its n-th report.
class CancelAfter : public vorl::Progress {
public:
    // With n = 3 the first two reports pass and the third brings the counter to 0 and cancels. An
    // n of 1 or less cancels at the first report.
    explicit CancelAfter(int n) : left(n) {}
    void report(double) override
    {
        if (--left <= 0)
            cancel();
    }
    int left;
};

}  // namespace

// Draws three orthogonal planes through a first position and three more through a second into one
// preview, then expects the union of all six. Voxels off these planes must stay 0, even where
// their value lies within the bounds.
TEST(ThresholdPreview, PlanesMatchNumpyWithClampingAndEarlierPlanesKept)
{
    SEGTEST_REQUIRE_ORACLE();
    HeldDataset input(randomShorts(7, 5, 4, -20, 40, 3));
    struct Case {
        // The bounds are doubles over integer voxels: -5.5 to 10.5 selects the values -5 to 10,
        // and 12 to 12 selects exactly 12, since both ends are included.
        double lower, upper;
        // Positions as x, y, z. In a volume of 7 x 5 x 4 the position (-4, 9, 2) has to act as (0,
        // 4, 2), and (100, -1, 1) as (6, 0, 1).
        int first[3], second[3];
    } cases[] = {
        {0, 20, {3, 2, 1}, {5, 4, 3}},
        {-5.5, 10.5, {-4, 9, 2}, {0, 0, 0}},  // clamped to the nearest border planes
        {12, 12, {6, 4, 3}, {100, -1, 1}},     // upper equal to lower
    };
    PythonOracle oracle;
    const QString file = oracle.put("in.raw", rawBytes(static_cast<vorl::TImageDataset<std::int16_t, 3>*>(input.get())));
    for (const Case& c : cases) {
        // A fresh preview per case, but one shared by both positions: if drawing at the second
        // position cleared the preview, the planes of the first would be lost and the comparison
        // would fail.
        HeldDataset preview(vorl::test::volume<std::uint8_t>(7, 5, 4));
        for (const int* pos : {c.first, c.second})
            for (int axis = 0; axis < 3; ++axis)
                segtools::thresholdPlane(input.get(), preview.get(), vorl::DatasetCoordinates(pos[0], pos[1], pos[2], 0, 0),
                                         c.lower, c.upper, axis);
        // numpy lists the slowest axis first, so the raw voxels, with x running fastest, are
        // reshaped as (z, y, x) = (4, 5, 7). The script clamps the positions itself and so checks
        // the clamping independently.
        const QString script = R"(
import sys, numpy as np
v = np.fromfile(sys.argv[1], dtype=np.int16).reshape(4, 5, 7)
lo, hi = float(sys.argv[2]), float(sys.argv[3])
m = ((lo <= v) & (v <= hi)).astype(np.uint8)
out = np.zeros_like(m)
for p in (sys.argv[4:7], sys.argv[7:10]):
    c = [int(t) for t in p]
    x, y, z = min(max(c[0], 0), 6), min(max(c[1], 0), 4), min(max(c[2], 0), 3)
    out[:, :, x] = m[:, :, x]; out[:, y, :] = m[:, y, :]; out[z, :, :] = m[z, :, :]
sys.stdout.buffer.write(out.tobytes())
)";
        QStringList args{file, QString::number(c.lower), QString::number(c.upper)};
        for (const int* pos : {c.first, c.second})
            for (int a = 0; a < 3; ++a)
                args << QString::number(pos[a]);
        // An all-zero preview still comes back as 140 bytes, so an empty answer means the script
        // failed, not that no voxel was in range.
        const QByteArray expected = oracle.run(script, args);
        ASSERT_FALSE(expected.isEmpty()) << oracle.lastError.constData();
        const auto* p = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(preview.get());
        // 140 is 7 * 5 * 4, the whole preview, so stray writes off the planes are found too.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p->blocks[0].voxels.data()), 140), expected)
            << c.lower << " " << c.upper;
    }
}

// Inverted or NaN bounds must select nothing, a NaN voxel must not match even the widest bounds,
// and a preview whose size differs from the input's must stay untouched.
TEST(ThresholdPreview, BadBoundsAndVoxelsGiveNothingAndForeignPreviewsAreLeftAlone)
{
    auto* f = vorl::test::volume<float>(3, 3, 1);
    f->blocks[0].voxels = {1, 2, std::nanf(""), 4, 5, 6, 7, 8, std::numeric_limits<float>::infinity()};
    HeldDataset input(f);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lower, upper;
        int expectedSet;
    } cases[] = {{5, 1, 0}, {nan, 9, 0}, {1, nan, 0}, {-inf, inf, 8}, {3, inf, 6}};
    for (const Case& c : cases) {
        HeldDataset preview(vorl::test::volume<std::uint8_t>(3, 3, 1));
        // The volume is one slice thick, so the single plane across axis 2 at z = 0 covers all
        // nine voxels.
        segtools::thresholdPlane(input.get(), preview.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0), c.lower,
                                 c.upper, 2);
        int set = 0;
        // Set voxels hold 1, so their sum is their count; any other value for a set voxel would
        // upset the expected numbers.
        for (auto v : static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(preview.get())->blocks[0].voxels)
            set += v;
        EXPECT_EQ(set, c.expectedSet) << c.lower << " " << c.upper;
    }
    // A preview of another size is not written (it would be overrun).
    HeldDataset small(vorl::test::volume<std::uint8_t>(2, 2, 1));
    // The widest bounds accept every voxel but the NaN one, so zeros afterwards show that nothing
    // was written rather than that nothing matched.
    segtools::thresholdPlane(input.get(), small.get(), vorl::DatasetCoordinates(0, 0, 0, 0, 0), -inf, inf, 2);
    for (auto v : static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(small.get())->blocks[0].voxels)
        EXPECT_EQ(v, 0);
}

// The points are pairs of voxel value and opacity. A threshold inside the data range gives a
// plateau of 1 with edges one unit wide: 0 at 1000, 1 at 1001, 1 at 1999 and 0 again at 2000, with
// a point at each end of the data range.
TEST(ThresholdPreview, OpacityRampPoints)
{
    using P = std::vector<std::pair<double, double>>;
    // Where the threshold spans the whole data range there is nothing to fade out towards, so the
    // end points have opacity 1 and no outer points are added. A threshold of no width, an
    // inverted one or one with a NaN bound gives no points at all.
    struct Case {
        double min, max, lower, upper;
        P expected;
    } cases[] = {
        {0, 4000, 1000, 2000, {{0, 0}, {1000, 0}, {1001, 1}, {1999, 1}, {2000, 0}, {4000, 0}}},
        {1000, 2000, 1000, 2000, {{1000, 1}, {1001, 1}, {1999, 1}, {2000, 1}}},
        {0, 10, 5, 5, {}},
        {0, 10, 6, 5, {}},
        {0, 10, std::nan(""), 5, {}},
    };
    for (const Case& c : cases) {
        const P got = segtools::thresholdOpacityPoints(c.min, c.max, c.lower, c.upper);
        // Must stop the test on a mismatch, because the loop below indexes the expected points by
        // the size of the result.
        ASSERT_EQ(got.size(), c.expected.size()) << c.lower << " " << c.upper;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].first, c.expected[i].first);
            EXPECT_EQ(got[i].second, c.expected[i].second);
        }
    }
}

// Compares the grown region with the union of one flood per seed over the voxels valued 1 or 2.
// Connectivity 1 joins voxels through faces only, so a step across an edge or a corner would show
// up as a difference.
TEST(RegionGrowing, MatchesSkimageFloodOfInRangeSeeds)
{
    SEGTEST_REQUIRE_ORACLE();
    HeldDataset input(randomShorts(9, 8, 6, 0, 3, 11));
    auto* v = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(input.get());
    // An isolated in-range voxel: its own seed makes it a region of one.
    const std::size_t iso = 4 + 9 * (4 + 8 * 3);
    v->blocks[0].voxels[iso] = 1;
    // The six face neighbours lie 1, 9 and 9 * 8 = 72 indices away. The value 3 is just outside
    // the range of 1 to 2, and as the voxel is not on the border no offset wraps into another row
    // or slice.
    for (std::size_t n : {iso - 1, iso + 1, iso - 9, iso + 9, iso - 72, iso + 72})
        v->blocks[0].voxels[n] = 3;
    PythonOracle oracle;
    // Written only after the voxels above are changed; taken earlier, the oracle would flood
    // another volume than the one grown in.
    const QString file = oracle.put("in.raw", rawBytes(v));
    const std::vector<std::vector<int>> seedSets = {
        {4, 4, 3},                               // the isolated seed
        {0, 0, 0, 8, 7, 5, 2, 3, 1},             // several seeds, in or out of range
        {-1, 2, 2, 9, 0, 0, 3, 3, 100},          // outside the volume: ignored
    };
    for (const auto& flat : seedSets) {
        std::vector<vorl::DatasetCoordinates> seeds;
        QStringList args{file};
        // Each seed is three numbers in a row, handed to the kernel and to the script in the same
        // order.
        for (std::size_t i = 0; i + 2 < flat.size(); i += 3) {
            seeds.emplace_back(flat[i], flat[i + 1], flat[i + 2], 0, 0);
            args << QString::number(flat[i]) << QString::number(flat[i + 1]) << QString::number(flat[i + 2]);
        }
        HeldDataset mask(new Mask);
        // The last seed set has no seed inside the volume, yet growing must succeed and give a
        // mask of zeros in the input's full size, 432 voxels, to match the script's answer.
        ASSERT_TRUE(segtools::growRegion(input.get(), static_cast<Mask*>(mask.get()), 1, 2, seeds, nullptr));
        const QString script = R"(
import sys, numpy as np
from skimage.segmentation import flood
v = np.fromfile(sys.argv[1], dtype=np.int16).reshape(6, 8, 9)
inr = (1 <= v) & (v <= 2)
out = np.zeros(v.shape, dtype=bool)
c = [int(t) for t in sys.argv[2:]]
for i in range(0, len(c), 3):
    x, y, z = c[i:i + 3]
    if 0 <= x < 9 and 0 <= y < 8 and 0 <= z < 6 and inr[z, y, x]:
        out |= flood(inr, (z, y, x), connectivity=1)
sys.stdout.buffer.write(out.astype(np.uint8).tobytes())
)";
        const QByteArray expected = oracle.run(script, args);
        ASSERT_FALSE(expected.isEmpty()) << oracle.lastError.constData();
        EXPECT_EQ(maskBytes(mask.get()), expected);
    }
}

// An empty region is a success, not an error: the call has to return true for a seed out of range
// and for inverted or NaN bounds.
TEST(RegionGrowing, OutOfRangeSeedGrowsNothingAndBadRangesAreEmpty)
{
    auto* d = vorl::test::volume<std::int16_t>(5, 1, 1);
    d->blocks[0].voxels = {9, 5, 5, 5, 9};
    HeldDataset input(d);
    struct Case {
        double lower, upper;
        int seedX;
        int expected;
    } cases[] = {{5, 5, 0, 0}, {5, 5, 2, 3}, {6, 4, 2, 0}, {std::nan(""), 9, 2, 0}, {-1e300, 1e300, 0, 5}};
    for (const Case& c : cases) {
        HeldDataset mask(new Mask);
        ASSERT_TRUE(segtools::growRegion(input.get(), static_cast<Mask*>(mask.get()), c.lower, c.upper,
                                         {vorl::DatasetCoordinates(c.seedX, 0, 0, 0, 0)}, nullptr));
        EXPECT_EQ(countSet(mask.get()), c.expected) << c.lower << " " << c.upper << " " << c.seedX;
    }
    // NaN voxels are never in range.
    auto* f = vorl::test::volume<float>(3, 1, 1);
    // The NaN voxel parts the two ones, so a seed on the first must not reach the third although
    // its value is in range.
    f->blocks[0].voxels = {1, std::nanf(""), 1};
    HeldDataset fin(f);
    HeldDataset mask(new Mask);
    ASSERT_TRUE(segtools::growRegion(fin.get(), static_cast<Mask*>(mask.get()), 0, 2,
                                     {vorl::DatasetCoordinates(0, 0, 0, 0, 0)}, nullptr));
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first one.
    EXPECT_EQ(maskBytes(mask.get()), QByteArray("\1\0\0", 3));
}

// Runs seven operations on one random mask: one step with all four element shapes, and two steps
// with the cube and one plane, 42 results in all. Type 0 is a cube, and types 1, 2 and 3 are flat
// along z, y and x. The filters treat voxels outside the volume as unset, so erosion also eats in
// from the border.
TEST(Morphology, MatchesScipyFiltersIn3DAndPerPlane)
{
    SEGTEST_REQUIRE_ORACLE();
    HeldDataset source(randomMask(14, 12, 10, 0.55, 5));
    PythonOracle oracle;
    const QString file = oracle.put("m.raw", maskBytes(source.get()));
    // All cases in one interpreter run: each line of arguments gives one
    // answer, concatenated in order.
    const char* script = R"(
import sys, numpy as np
from scipy import ndimage as nd
m = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(10, 12, 14)
for i in range(2, len(sys.argv), 3):
    op, n, t = sys.argv[i], int(sys.argv[i + 1]), int(sys.argv[i + 2])
    k = 2 * n + 1
    size = [(k, k, k), (1, k, k), (k, 1, k), (k, k, 1)][t]
    dil = lambda a: nd.maximum_filter(a, size=size, mode='constant', cval=0)
    ero = lambda a: nd.minimum_filter(a, size=size, mode='constant', cval=0)
    # The median repeats the 3-wide filter n times.
    one = [(3, 3, 3), (1, 3, 3), (3, 1, 3), (3, 3, 1)][t]
    def med(a):
        for _ in range(n):
            a = nd.median_filter(a, size=one, mode='constant', cval=0)
        return a
    r = {'erode': lambda: ero(m), 'dilate': lambda: dil(m), 'open': lambda: dil(ero(m)),
         'close': lambda: ero(dil(m)), 'inner': lambda: m ^ ero(m), 'outer': lambda: dil(m) ^ m,
         'median': lambda: med(m)}[op]()
    sys.stdout.buffer.write(r.astype(np.uint8).tobytes())
)";
    using Op = segtools::MorphOperation;
    // The names must be the keys the script looks its operations up by.
    const std::pair<Op, const char*> ops[] = {{Op::Erode, "erode"}, {Op::Dilate, "dilate"}, {Op::Open, "open"},
                                              {Op::Close, "close"}, {Op::InnerBorder, "inner"},
                                              {Op::OuterBorder, "outer"}, {Op::Median, "median"}};
    QStringList args{file};
    QByteArray got;
    std::vector<std::string> names;
    for (const auto& op : ops)
        for (int n : {1, 2})
            for (int type = 0; type < 4; ++type) {
                if (n == 2 && type > 1)
                    continue;  // the other planes differ only in the element's axes
                // The result bytes, the script's arguments and the case names are appended in
                // step; each position in one must stand for the same case in the others, as the
                // comparison below relies on it.
                const MaskPtr result =
                    segtools::runMorphology(op.first, static_cast<Mask*>(source.get()), n, type, nullptr);
                ASSERT_TRUE(result);
                got += maskBytes(result.get());
                args << op.second << QString::number(n) << QString::number(type);
                names.push_back(std::string(op.second) + " n=" + std::to_string(n) + " type=" + std::to_string(type));
            }
    const QByteArray expected = oracle.run(script, args);
    // A script that failed part way gives a shorter answer, and cutting that into cases would
    // report misleading differences.
    ASSERT_EQ(expected.size(), got.size()) << oracle.lastError.constData();
    const int each = 14 * 12 * 10;
    // Every result takes 14 * 12 * 10 = 1680 bytes, so case i starts at i * 1680, and a failure
    // names its case instead of showing one long mismatch.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(got.mid(int(i) * each, each), expected.mid(int(i) * each, each)) << names[i];
}

// Covers the ends of the step count: zero and negative counts, steps that add up, and the largest
// count, which has to end through a cancel or once the mask has settled.
TEST(Morphology, RepeatCountsAndCancel)
{
    // The upper corner is exclusive, so this box is the single voxel (4, 4, 4), and one dilation
    // with the cube makes it 3 * 3 * 3 = 27.
    const std::size_t size[3] = {9, 9, 9}, lo[3] = {4, 4, 4}, hi[3] = {5, 5, 5};
    HeldDataset dot(boxMask(size, lo, hi));
    const auto* source = static_cast<Mask*>(dot.get());
    // 0 and negative counts act as one step; the source is never changed.
    for (long long n : {0LL, -5LL, 1LL}) {
        const MaskPtr got = segtools::runMorphology(segtools::MorphOperation::Dilate, source, n, 0, nullptr);
        ASSERT_TRUE(got);
        EXPECT_EQ(countSet(got.get()), 27) << n;
    }
    EXPECT_EQ(countSet(source), 1);
    // Erode twice with n = 1 equals erode once with n = 2.
    const std::size_t blo[3] = {1, 1, 1}, bhi[3] = {8, 8, 8};
    HeldDataset block(boxMask(size, blo, bhi));
    const MaskPtr once = segtools::runMorphology(segtools::MorphOperation::Erode, static_cast<Mask*>(block.get()), 1,
                                                 0, nullptr);
    const MaskPtr twice = segtools::runMorphology(segtools::MorphOperation::Erode, once.get(), 1, 0, nullptr);
    const MaskPtr two = segtools::runMorphology(segtools::MorphOperation::Erode, static_cast<Mask*>(block.get()), 2,
                                                0, nullptr);
    EXPECT_EQ(maskBytes(twice.get()), maskBytes(two.get()));
    EXPECT_EQ(countSet(two.get()), 27);
    // The largest count ends at the first cancel instead of running for ever.
    CancelAfter cancel(3);
    // A cancelled run gives no mask rather than a half-finished one.
    EXPECT_FALSE(segtools::runMorphology(segtools::MorphOperation::Dilate, source, INT_MAX, 1, &cancel));
    // The largest median count ends once the mask stops changing, with the
    // mask that single steps settle on.
    HeldDataset noise(randomMask(12, 10, 6, 0.5, 9));
    for (int type : {0, 1}) {
        MaskPtr settled = segtools::runMorphology(segtools::MorphOperation::Median,
                                                  static_cast<Mask*>(noise.get()), 1, type, nullptr);
        // Finds the settled mask by single steps until one changes nothing; the bound keeps this
        // search finite.
        for (int i = 0; i < 100; ++i) {
            MaskPtr next = segtools::runMorphology(segtools::MorphOperation::Median, settled.get(), 1, type, nullptr);
            ASSERT_TRUE(next);
            if (maskBytes(next.get()) == maskBytes(settled.get()))
                break;
            settled = next;
        }
        // Going through INT_MAX steps one by one would not end in a useful time, so this returns
        // only if the kernel notices that the mask has settled.
        const MaskPtr most = segtools::runMorphology(segtools::MorphOperation::Median,
                                                     static_cast<Mask*>(noise.get()), INT_MAX, type, nullptr);
        ASSERT_TRUE(most);
        EXPECT_EQ(maskBytes(most.get()), maskBytes(settled.get())) << type;
    }
    // A missing source and a type beyond 0 to 3 are refused with no mask.
    EXPECT_FALSE(segtools::runMorphology(segtools::MorphOperation::Dilate, nullptr, 1, 0, nullptr));
    EXPECT_FALSE(segtools::runMorphology(segtools::MorphOperation::Dilate, source, 1, 7, nullptr));
}

namespace {

// The oracle of the smoothing: each slice of the plane as an 8-bit 0/1
// image through cv::GaussianBlur, set where the result is at least 1.
QByteArray blurOracle(QByteArray m, const std::size_t s[3], int k, const std::vector<int>& planes)
{
    // The planes are filtered in the order given, each on the thresholded result of the one
    // before. The order matters, because the mask is cut back to 0 and 1 between passes.
    for (int plane : planes) {
        QByteArray next = m;
        // The plane number is the axis across the slices. Plane 2 gives columns along x and rows
        // along y, plane 0 columns along y and rows along z, and plane 1 columns along x and rows
        // along z.
        const int u = plane == 0 ? 1 : 0, w = plane == 2 ? 1 : 2;  // slice axes: columns u, rows w
        for (std::size_t j = 0; j < s[plane]; ++j) {
            cv::Mat img(int(s[w]), int(s[u]), CV_8U), out;
            std::size_t p[3];
            p[plane] = j;
            for (p[w] = 0; p[w] < s[w]; ++p[w])
                for (p[u] = 0; p[u] < s[u]; ++p[u])
                    img.at<std::uint8_t>(int(p[w]), int(p[u])) = std::uint8_t(m[int(p[0] + s[0] * (p[1] + s[1] * p[2]))]);
            // With a sigma of 0 OpenCV derives it from the kernel size. The 8-bit result is
            // rounded, so on a 0/1 image a voxel ends up set when its weighted mean comes to about
            // one half or more.
            cv::GaussianBlur(img, out, cv::Size(k, k), 0, 0, cv::BORDER_REFLECT_101);
            for (p[w] = 0; p[w] < s[w]; ++p[w])
                for (p[u] = 0; p[u] < s[u]; ++p[u])
                    next[int(p[0] + s[0] * (p[1] + s[1] * p[2]))] = out.at<std::uint8_t>(int(p[w]), int(p[u])) >= 1;
        }
        m = next;
    }
    return m;
}

}  // namespace

// OpenCV serves as the oracle within the process here, so no Python is needed. The results must
// match voxel for voxel, including the border handling and the rounding.
TEST(Smoothing, PerSliceGaussianRethresholdedAndThe3DPassesChained)
{
    // Blocks large enough that kernel 5 keeps something, with ragged edges.
    HeldDataset source(randomMask(16, 13, 11, 0.5, 21));
    const std::size_t s[3] = {16, 13, 11};
    std::atomic<bool> noCancel{false};
    // The kernel asked for is brought to an odd one of at most 99: 2 acts as 3, 0 as 1 and 100 as
    // 99. Plane 3 stands for the passes 0, 1 and 2 in turn. A kernel of 1 leaves the mask as it
    // is.
    struct Case {
        int kernel, plane, effectiveKernel;
        std::vector<int> planes;
    } cases[] = {{5, 2, 5, {2}}, {3, 0, 3, {0}}, {5, 1, 5, {1}}, {3, 3, 3, {0, 1, 2}},
                 {2, 2, 3, {2}}, {0, 2, 1, {2}}, {100, 2, 99, {2}}, {1, 3, 1, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::vector<int> seen;
        const MaskPtr got = segtools::smoothMask(static_cast<Mask*>(source.get()), c.kernel, c.plane, noCancel,
                                                 [&](int p) { seen.push_back(p); });
        ASSERT_TRUE(got) << c.kernel << " " << c.plane;
        EXPECT_EQ(maskBytes(got.get()), blurOracle(maskBytes(source.get()), s, c.effectiveKernel, c.planes))
            << c.kernel << " " << c.plane;
        ASSERT_FALSE(seen.empty());
        // Progress has to end at 100, also for kernels that change nothing.
        EXPECT_EQ(seen.back(), 100);
    }
    // Sparse slices, where only the part round the set voxels is worth
    // filtering: blobs in the middle, at a corner and along one edge, and
    // empty slices, up to a kernel wider than the slice.
    HeldDataset sparse(randomMask(70, 33, 5, 0.6, 22));
    const std::size_t ss[3] = {70, 33, 5};
    auto* sv = static_cast<Mask*>(sparse.get());
    for (std::size_t z = 0; z < ss[2]; ++z)
        for (std::size_t y = 0; y < ss[1]; ++y)
            for (std::size_t x = 0; x < ss[0]; ++x) {
                // Keeps the random voxels within these shapes and clears the rest, so the blobs
                // have ragged edges. Slices 0 and 4 end up empty, and the corner and edge shapes
                // touch the border, where the reflection counts.
                const bool middle = z == 1 && x >= 30 && x < 37 && y >= 12 && y < 18;
                const bool corner = z == 2 && x < 4 && y >= 29;
                const bool edge = z == 3 && (x == 69 || (x > 40 && y == 5));
                if (!middle && !corner && !edge)
                    sv->blocks[0].voxels[x + ss[0] * (y + ss[1] * z)] = false;
            }
    // Plane 2 sees the blobs slice by slice, while plane 3 also cuts across the empty slices. No
    // progress callback is passed, which must be accepted.
    for (int k : {3, 5, 9, 99})
        for (int plane : {2, 3}) {
            const MaskPtr got = segtools::smoothMask(sv, k, plane, noCancel, nullptr);
            ASSERT_TRUE(got) << k;
            EXPECT_EQ(maskBytes(got.get()),
                      blurOracle(maskBytes(sv), ss, k, plane == 2 ? std::vector<int>{2} : std::vector<int>{0, 1, 2}))
                << "sparse, kernel " << k << ", plane " << plane;
        }
    // The three passes are chained: the result differs from the XY pass alone.
    const MaskPtr all = segtools::smoothMask(static_cast<Mask*>(source.get()), 5, 3, noCancel, nullptr);
    // Makes sure that this source tells the two apart; with data on which they agree, the case for
    // plane 3 could pass without its other passes.
    const MaskPtr xy = segtools::smoothMask(static_cast<Mask*>(source.get()), 5, 2, noCancel, nullptr);
    EXPECT_NE(maskBytes(all.get()), maskBytes(xy.get()));
    std::atomic<bool> cancel{true};
    // A cancel flag set beforehand gives no mask, and neither does a plane beyond 0 to 3.
    EXPECT_FALSE(segtools::smoothMask(static_cast<Mask*>(source.get()), 5, 3, cancel, nullptr));
    EXPECT_FALSE(segtools::smoothMask(static_cast<Mask*>(source.get()), 5, 4, noCancel, nullptr));
}

// Feeds each result into the next operation to build (not (a or b)) and c, and compares it with
// numpy. Then it checks the one-voxel empty mask and its inversion.
TEST(LogicalOperations, ChainAndOneVoxelEmpty)
{
    SEGTEST_REQUIRE_ORACLE();
    HeldDataset input(vorl::test::volume<std::int16_t>(10, 8, 7));
    HeldDataset a(randomMask(10, 8, 7, 0.3, 1)), b(randomMask(10, 8, 7, 0.3, 2)), c(randomMask(10, 8, 7, 0.5, 3));
    using L = segtools::LogicalOperation;
    std::string error;
    MaskPtr r = segtools::runLogicalOperation(L::Or, a.get(), b.get(), input.get(), nullptr, error);
    ASSERT_TRUE(r) << error;
    r = segtools::runLogicalOperation(L::Not, r.get(), nullptr, input.get(), nullptr, error);
    ASSERT_TRUE(r) << error;
    r = segtools::runLogicalOperation(L::And, r.get(), c.get(), input.get(), nullptr, error);
    ASSERT_TRUE(r) << error;
    PythonOracle oracle;
    const QByteArray expected = oracle.run(R"(
import sys, numpy as np
a, b, c = (np.fromfile(f, dtype=np.uint8).astype(bool) for f in sys.argv[1:4])
sys.stdout.buffer.write((~(a | b) & c).astype(np.uint8).tobytes())
)", {oracle.put("a", maskBytes(a.get())), oracle.put("b", maskBytes(b.get())), oracle.put("c", maskBytes(c.get()))});
    ASSERT_FALSE(expected.isEmpty()) << oracle.lastError.constData();
    EXPECT_EQ(maskBytes(r.get()), expected);

    // Moved only now, since the masks above keep their own origin and would no longer lie on the
    // input's grid. An origin other than zero also shows whether the empty mask is placed in world
    // coordinates.
    input->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(10, 20, 30, 0));
    const MaskPtr empty = segtools::runLogicalOperation(L::Empty, nullptr, nullptr, input.get(), nullptr, error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(segtest::voxels(empty.get()), 1u);
    EXPECT_EQ(countSet(empty.get()), 0);
    // Converts the origin of the one-voxel mask back to the input's voxels: the centre is half of
    // each size rounded down, so 10 x 8 x 7 gives (5, 4, 3).
    const vorl::DatasetCoordinates centre = input->worldEmbedding.worldToVoxel(empty->worldEmbedding.getDatasetOrigin());
    EXPECT_EQ(centre[0], 5);
    EXPECT_EQ(centre[1], 4);
    EXPECT_EQ(centre[2], 3);
    // Inverting works over the whole input, not just the mask's own extent: voxels the one-voxel
    // mask doesn't cover count as unset, so all 560 become set.
    const MaskPtr full = segtools::runLogicalOperation(L::Not, empty.get(), nullptr, input.get(), nullptr, error);
    ASSERT_TRUE(full);
    EXPECT_EQ(countSet(full.get()), 10 * 8 * 7);
}

TEST(LogicalOperations, UnfittingInputsAreRefusedWithAText)
{
    HeldDataset input(vorl::test::volume<std::int16_t>(4, 4, 4));
    HeldDataset a(randomMask(4, 4, 4, 0.5, 1)), other(randomMask(4, 4, 4, 0.5, 2));
    // Same number of voxels but twice the spacing, so the two masks cover different space and
    // can't be combined voxel by voxel.
    other->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(2, 2, 2, 0));
    std::string error;
    EXPECT_FALSE(segtools::runLogicalOperation(segtools::LogicalOperation::Or, a.get(), other.get(), input.get(),
                                               nullptr, error));
    EXPECT_FALSE(error.empty());
    // A mask jutting out of the dataset cannot be inverted within it.
    HeldDataset big(randomMask(6, 4, 4, 0.5, 3));
    EXPECT_FALSE(segtools::runLogicalOperation(segtools::LogicalOperation::Not, big.get(), nullptr, input.get(),
                                               nullptr, error));
    EXPECT_FALSE(error.empty());
    // And needs two masks; a missing second one is refused.
    EXPECT_FALSE(segtools::runLogicalOperation(segtools::LogicalOperation::And, a.get(), nullptr, input.get(),
                                               nullptr, error));
}

// Whatever the stored mask's size and place, the result has the grid's 6 * 5 * 4 = 120 voxels, and
// only the part that overlaps the grid is taken over.
TEST(MaskLoading, MasksOnAnotherGridAreClippedNotOverrun)
{
    HeldDataset grid(vorl::test::volume<std::int16_t>(6, 5, 4));
    struct Case {
        // Origins are in world units. A mask of 3 a side at (4, 3, 2) reaches 6, 5 and 4, one past
        // the grid on each axis, so 2 voxels per axis remain. One of 10 a side from -2 to 7 covers
        // the whole grid.
        std::size_t size[3];
        double origin[3];
        int expected;
    } cases[] = {
        {{6, 5, 4}, {0, 0, 0}, 120},
        {{10, 10, 10}, {-2, -2, -2}, 120},  // larger than the grid
        {{3, 3, 3}, {4, 3, 2}, 2 * 2 * 2},   // reaching out over the far corner
        {{3, 3, 3}, {50, 0, 0}, 0},          // entirely outside
        {{0, 0, 0}, {0, 0, 0}, 0},           // empty
    };
    for (const Case& c : cases) {
        HeldDataset stored(vorl::test::volume<std::uint8_t>(c.size[0], c.size[1], c.size[2]));
        // Filled with 7 rather than 1, so the counts hold only if any value other than zero is
        // read as set.
        for (auto& block : static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(stored.get())->blocks)
            for (auto& v : block.voxels)
                v = 7;
        stored->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(c.origin[0], c.origin[1], c.origin[2], 0));
        const MaskPtr m = segtools::loadMaskOnGrid(stored.get(), grid.get());
        ASSERT_TRUE(m);
        EXPECT_EQ(segtest::voxels(m.get()), 120u);
        EXPECT_EQ(countSet(m.get()), c.expected) << c.origin[0];
    }
}
