/*
 * Checks the dataset graph's filters against values worked out by hand. The tests build a short
 * row or a small volume, attach it to a filter as a source, set parameters and read single
 * elements of the result. Some also read the parameters back to see how out-of-range settings are
 * corrected. The round-trip helper writes a filter as text, reads it into a fresh object of the
 * same class and compares the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "GraphTestSupport.h"
#include "core/Vector2D.h"
#include "dataset/CastDataset.h"
#include "dataset/ConstantDataset.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/IntervalPlateauDataset.h"
#include "dataset/IntervalThresholdDataset.h"
#include "dataset/LinearTransformationDataset.h"
#include "dataset/ScaleDataset.h"
#include "dataset/SmoothDataset.h"
#include "dataset/VectorLengthDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

namespace {

const double qnan = std::nan("");
// Steps of 5 place values below, on and above the limits used later, such as 10 and 20. The
// closing NaN shows how a filter treats a value for which every range comparison is false.
const double rowValues[] = {-5, 0, 5, 10, 15, 20, 25, qnan};

std::unique_ptr<Dataset> row()
{
    return std::unique_ptr<Dataset>(makeDataset(dc(8, 1, 1, 1, 1), VORL_DOUBLE,
                                                [](const DatasetCoordinates& c) { return rowValues[c[0]]; }));
}

std::vector<double> values(Dataset& d)
{
    std::vector<double> r;
    for (int x = 0; x < d.getSize()[0]; ++x)
        r.push_back(d.getElement<double>(dc(x)));
    return r;
}

// NaN never equals itself, so an expected NaN needs its own branch. The other values are compared
// in float precision because the filters tested here store floats. A size mismatch ends only this
// helper, not the calling test.
void expectValues(const std::vector<double>& got, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(got[i])) << what << " " << i;
        else
            EXPECT_FLOAT_EQ(got[i], expected[i]) << what << " " << i;
    }
}

}  // namespace

TEST(FilterDataset, PointwiseFormulas)
{
    auto src = row();
    // From 10 to 20 the result stays at 10, and above that it falls again: 25 gives 10 - (25 - 20)
    // = 5.
    IntervalPlateauDataset plateau;
    plateau.setParameters(10, 20);
    // The two flags choose which side is replaced. Here 5 to 15, limits included, becomes 1 and
    // everything else passes through.
    IntervalThresholdDataset keepOutside;
    keepOutside.setParameters(5, 15, 1, 0, true, false);
    // With both sides replaced, NaN counts as outside and becomes -1.
    IntervalThresholdDataset both;
    both.setParameters(5, 15, 1, -1, true, true);
    IntervalThresholdDataset passThrough;
    LinearTransformationDataset linear;
    linear.setParameters(2, 1);
    // Maps 0 to 20 onto 0 to 100, a factor of 5. Values beyond the source range are extrapolated,
    // not clamped: 25 gives 125.
    ScaleDataset scale;
    scale.setParameters(0, 100, false, 0, 20);
    ConstantDataset constant;
    constant.setParameters(3.5);
    VectorLengthDataset length;
    struct Case {
        DependentDataset* filter;
        const char* name;
        std::vector<double> expected;
    } cases[] = {
        {&plateau, "plateau", {-5, 0, 5, 10, 10, 10, 5, qnan}},
        {&keepOutside, "threshold fg", {-5, 0, 1, 1, 1, 20, 25, qnan}},
        {&both, "threshold both", {-1, -1, 1, 1, 1, -1, -1, -1}},
        {&passThrough, "threshold none", {-5, 0, 5, 10, 15, 20, 25, qnan}},
        {&linear, "linear", {-9, 1, 11, 21, 31, 41, 51, qnan}},
        {&scale, "scale", {-25, 0, 25, 50, 75, 100, 125, qnan}},
        {&constant, "constant", {3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5}},
        {&length, "length", {5, 0, 5, 10, 15, 20, 25, qnan}},
    };
    for (Case& k : cases) {
        k.filter->setSourceDataset(src.get());
        ASSERT_TRUE(k.filter->hasData()) << k.name;
        EXPECT_EQ(k.filter->getElementType(), VORL_FLOAT) << k.name;
        expectValues(values(*k.filter), k.expected, k.name);
    }
    // A parameter change resets the cache.
    linear.setParameters(1, 0);
    // Element 2 was already computed as 2 * 5 + 1 = 11, so a stale cache would return 11 here.
    EXPECT_EQ(linear.getElement<double>(dc(2)), 5.0);
}

// One dataset listed several times still counts as several sources, so a single row can test the
// limits. Four components of 10 give sqrt(4 * 100) = 20.
TEST(FilterDataset, SourceCountRules)
{
    auto a = row();
    CastDataset cast;
    cast.setSourceDatasets({a.get(), a.get()});
    EXPECT_FALSE(cast.hasData());
    VectorLengthDataset length;
    length.setSourceDatasets({a.get(), a.get(), a.get(), a.get(), a.get()});
    EXPECT_FALSE(length.hasData());
    length.setSourceDatasets({a.get(), a.get(), a.get(), a.get()});
    ASSERT_TRUE(length.hasData());
    EXPECT_FLOAT_EQ(length.getElement<float>(dc(3)), 20.0f);
}

TEST(FilterDataset, CastFollowsItsTargetType)
{
    auto a = row();
    CastDataset cast;
    cast.setParameters(VORL_SHORT);
    cast.setSourceDataset(a.get());
    EXPECT_EQ(cast.getElementType(), VORL_SHORT);
    EXPECT_EQ(cast.getElement<int>(dc(0)), -5);
    // A new type re-derives the memory: doubles are never stored into
    // narrower slots.
    cast.setParameters(VORL_DOUBLE);
    EXPECT_EQ(cast.getElementType(), VORL_DOUBLE);
    EXPECT_EQ(cast.getElement<double>(dc(6)), 25.0);
    cast.setParameters(VORL_BOOL);
    EXPECT_EQ(cast.getElementType(), VORL_BOOL);
    // Zero becomes false, while the NaN at index 7 is not zero and becomes true.
    EXPECT_FALSE(cast.getElement<bool>(dc(1)));
    EXPECT_TRUE(cast.getElement<bool>(dc(7)));
    cast.setParameters(static_cast<VORLElementType>(15));
    EXPECT_FALSE(cast.hasData());
}

TEST(FilterDataset, SmoothingKernelAndMargins)
{
    std::unique_ptr<Dataset> src(makeDataset(dc(5, 5, 5, 1, 1), VORL_SHORT, [](const DatasetCoordinates& c) {
        return c[0] + 5 * c[1] + 25 * c[2];
    }));
    SmoothDataset smooth;
    smooth.setSourceDataset(src.get());
    EXPECT_EQ(smooth.getElementType(), VORL_FLOAT);
    // Before parameters are set, the source value passes through, even on the border x = 4.
    EXPECT_EQ(smooth.getElement<double>(dc(4, 3, 2)), 4 + 15 + 50);
    // A size of 3 reaches one voxel to each side, so a voxel on any face of the volume gets the
    // margin value -7.
    smooth.setParameters(3, 3, 3, -7);
    // A linear ramp is unchanged by a symmetric kernel inside, margin outside.
    EXPECT_FLOAT_EQ(smooth.getElement<float>(dc(2, 2, 2)), 2 + 10 + 50);
    EXPECT_EQ(smooth.getElement<double>(dc(0, 2, 2)), -7.0);
    EXPECT_EQ(smooth.getElement<double>(dc(2, 2, 4)), -7.0);

    int x, y, z;
    double m;
    smooth.setParameters(0, -3, 2, 0.5);
    smooth.getParameters(x, y, z, m);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(z, 2);
    // A kernel size from a damaged file is capped instead of sizing a huge mask.
    smooth.setParameters(100000, 1, 1, 0);
    smooth.getParameters(x, y, z, m);
    EXPECT_EQ(x, SmoothDataset::maximumKernelSize);
}

TEST(FilterDataset, GradientPerWorldUnitAndPerVoxel)
{
    // A spacing of 2 along x separates the two units: the slope there is 3 per voxel but 1.5 per
    // world unit.
    const DatasetWorldEmbedding e(WorldCoordinates(0, 0, 0, 0), WorldCoordinates(2, 1, 1, 1));
    std::unique_ptr<Dataset> src(makeDataset(dc(6, 5, 1, 1, 1), VORL_FLOAT,
                                             [](const DatasetCoordinates& c) { return 3.0 * c[0] + c[1]; }, e));
    GradientDataset g;
    g.setParameters(2, 0, 3, false, 8);
    g.setSourceDataset(src.get());
    EXPECT_FLOAT_EQ(g.getElement<float>(dc(2, 2)), 1.5f);  // 3 per voxel over 2 mm
    EXPECT_FLOAT_EQ(g.getElement<float>(dc(0, 2)), 4.0f);  // margin divided too
    // Along y the slope is 1. A kernel of 5 reaches two voxels, so y = 1 would need y = -1 and
    // gets the margin value 0.
    g.setParameters(2, 1, 5, true, 0);
    EXPECT_FLOAT_EQ(g.getElement<float>(dc(2, 2)), 1.0f);
    EXPECT_FLOAT_EQ(g.getElement<float>(dc(2, 1)), 0.0f);

    int dim, dir, size;
    bool voxel;
    double margin;
    // Dimensionality 1 is raised to 2, direction 5 is lowered to the last of the two axes, and the
    // even size 4 becomes 3.
    g.setParameters(1, 5, 4, false, 0.0);
    g.getParameters(dim, dir, size, voxel, margin);
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(size, 3);

    GradientDataset other;
    other.setSourceDataset(src.get());
    // Equivalence compares the corrected values, so g now matches a filter that was given 2, 1 and
    // 3 directly.
    other.setParameters(3, 1, 3, false, 0.0);
    EXPECT_FALSE(g.isDatasetEquivalent(&other));
    other.setParameters(2, 1, 3, false, 0.0);
    EXPECT_TRUE(g.isDatasetEquivalent(&other));
}

TEST(FilterDataset, ScaleRanges)
{
    // A constant image has a source range of zero width, which would mean dividing by zero. The
    // computed maximum is therefore moved from 4 to 5, and the value 4 maps to the lower target
    // bound -1.
    std::unique_ptr<Dataset> flat(makeDataset(dc(3, 1, 1, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 4; }));
    ScaleDataset s;
    s.setParameters(-1, 1, true, 0, 0);
    s.setSourceDataset(flat.get());
    EXPECT_FLOAT_EQ(s.getElement<float>(dc(1)), -1.0f);
    double mn, mx, smn, smx;
    bool calc;
    s.getParameters(mn, mx, calc, smn, smx);
    EXPECT_EQ(smn, 4.0);
    EXPECT_EQ(smx, 5.0);
    ScaleDataset t;
    // Empty ranges given by hand are widened too: 5 to 5 becomes 5 to 6, and 0 to 0 becomes 0 to
    // 1.
    t.setParameters(5.0, 5.0, false, 0.0, 0.0);
    t.getParameters(mn, mx, calc, smn, smx);
    EXPECT_EQ(mx, 6.0);
    EXPECT_EQ(smx, 1.0);
}

TEST(FilterDataset, DirectionFilteredLength)
{
    auto ax = [](double v) {
        return std::unique_ptr<Dataset>(makeDataset(dc(1, 1, 1, 1, 1), VORL_DOUBLE, [v](const DatasetCoordinates&) { return v; }));
    };
    auto x = ax(3), y = ax(4), z = ax(0), neg = ax(-3), nul = ax(0);
    DirectionFilteredVectorLengthDataset d;
    d.setSourceDatasets({x.get(), y.get(), z.get()});
    bool oriented, positive;
    Vector dir;
    d.getParameters(oriented, dir, positive);
    EXPECT_EQ(dir, Vector(3, Vector3D(1, 0, 0)));

    struct Case {
        bool oriented, positive;
        double expected;
    };
    // Vector (3, 4, 0): length 5, angle to x acos(0.6).
    const double c = std::acos(0.6) / 3.141592653589793;
    // With c about 0.295 the factors are 0.410, 0.705 and 0.410. The first and third agree because
    // the angle is below pi/2; past it, the unoriented factor rises again.
    const Case cases[] = {{false, false, std::fabs(2 * c - 1) * 5},
                          {true, false, (1 - c) * 5},
                          {true, true, (1 - 2 * c) * 5}};
    for (const Case& k : cases) {
        d.setParameters(k.oriented, Vector(3, Vector3D(2, 0, 0)), k.positive);
        d.getParameters(oriented, dir, positive);
        EXPECT_NEAR(dir.getLength(), 1.0, 1e-12);  // normalised
        EXPECT_NEAR(d.getElement<double>(dc(0)), k.expected, 1e-6);
    }
    // Against the direction, positive oriented filtering gives 0.
    d.setSourceDatasets({neg.get(), nul.get(), nul.get()});
    // The last case left the filter oriented and positive. For (-3, 0, 0) the angle is pi, so 1 -
    // 2 * 1 is negative and the result is cut to 0.
    EXPECT_EQ(d.getElement<double>(dc(0)), 0.0);
    d.setSourceDatasets({nul.get(), nul.get(), nul.get()});
    EXPECT_EQ(d.getElement<double>(dc(0)), 0.0);

    // A direction of the wrong dimension is replaced by the first axis.
    d.setSourceDatasets({x.get(), y.get()});
    d.getParameters(oriented, dir);
    EXPECT_EQ(dir, Vector(2, Vector2D(1, 0)));
    // Set behind the checks: another dimension meets every vector at pi/2.
    d.setParameters(true, Vector(2, Vector2D(1, 0)), false);
    d.setFilterNormalizedDirection(Vector(3, Vector3D(0, 0, 1)));
    // The vector (3, 4) has length 5, and an angle of pi/2 gives (1 - 0.5) * 5 = 2.5.
    EXPECT_NEAR(d.getElement<double>(dc(0)), 2.5, 1e-6);
}

namespace {

// Writes a filter's entries and reads them into a fresh object of its class.
template <typename F>
void roundTrip(F& original, Dataset* source, const std::function<void(F&)>& configure)
{
    // The source needs its temporary ID before this call, because the text refers to the source by
    // that ID.
    configure(original);
    original.setSourceDataset(source);
    original.setTempId(2);
    std::ostringstream out;
    out << original;
    ASSERT_FALSE(out.fail());
    F copy;
    std::istringstream in(out.str());
    in >> copy;
    EXPECT_EQ(copy.getTempId(), 2);
    // Reading restores the source's ID but not the pointer, so the source is attached by hand
    // before the filters are compared.
    EXPECT_EQ(copy.tempSourceDatasetIDList, std::list<int>{source->getTempId()});
    copy.setSourceDataset(source);
    EXPECT_TRUE(original.isDatasetEquivalent(&copy)) << out.str();
    std::ostringstream again;
    again << copy;
    // Writing the copy again must give identical text, which catches numbers that lose digits on
    // the way, such as 0.1 or 1.0 / 3.
    EXPECT_EQ(again.str(), out.str());
}

}  // namespace

TEST(FilterDataset, SectionsReadBackIntoEqualFilters)
{
    auto src = row();
    src->setTempId(0);
    CastDataset cast;
    // The template argument is spelled out because F cannot be deduced from a lambda passed as a
    // std::function.
    roundTrip<CastDataset>(cast, src.get(), [](CastDataset& d) { d.setParameters(VORL_UNSIGNED_SHORT); });
    ConstantDataset constant;
    roundTrip<ConstantDataset>(constant, src.get(), [](ConstantDataset& d) { d.setParameters(0.1); });
    VectorLengthDataset length;
    roundTrip<VectorLengthDataset>(length, src.get(), [](VectorLengthDataset&) {});
    DirectionFilteredVectorLengthDataset direction;
    roundTrip<DirectionFilteredVectorLengthDataset>(direction, src.get(), [](DirectionFilteredVectorLengthDataset& d) {
        d.setParameters(false, Vector(1, 1.0), true);
    });
    GradientDataset gradient;
    roundTrip<GradientDataset>(gradient, src.get(), [](GradientDataset& d) { d.setParameters(3, 2, 5, true, 1.0 / 3); });
    IntervalPlateauDataset plateau;
    roundTrip<IntervalPlateauDataset>(plateau, src.get(), [](IntervalPlateauDataset& d) { d.setParameters(-2.5, 1e20); });
    IntervalThresholdDataset threshold;
    roundTrip<IntervalThresholdDataset>(threshold, src.get(), [](IntervalThresholdDataset& d) {
        d.setParameters(1, 2, 3, 4, true, false);
    });
    LinearTransformationDataset linear;
    roundTrip<LinearTransformationDataset>(linear, src.get(), [](LinearTransformationDataset& d) { d.setParameters(-3, 0.25); });
    ScaleDataset scale;
    roundTrip<ScaleDataset>(scale, src.get(), [](ScaleDataset& d) { d.setParameters(1, 2, false, 3, 4); });
    SmoothDataset smooth;
    roundTrip<SmoothDataset>(smooth, src.get(), [](SmoothDataset& d) { d.setParameters(3, 1, 5, -1); });
}

TEST(FilterDataset, UnknownEntriesAreSkippedAndValuesCorrected)
{
    // Values read from text are corrected like those from setParameters: 7 becomes 3, -4 becomes 0
    // and 9 becomes 3. The unknown entry is passed over together with its three numbers.
    std::istringstream in("ID = 1\nType = 'GradientDataset'\nGradientDimensionality = 7\n"
                          "GradientDirection = -4\nGradientFilterSize = 9\nBogus = 1 2 3\n");
    GradientDataset g;
    in >> g;
    int dim, dir, size;
    bool voxel;
    double margin;
    g.getParameters(dim, dir, size, voxel, margin);
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(size, 3);

    std::istringstream bad("ElementType = -1\n");
    CastDataset c;
    bad >> c;
    auto src = row();
    c.setSourceDataset(src.get());
    EXPECT_FALSE(c.hasData());
}
