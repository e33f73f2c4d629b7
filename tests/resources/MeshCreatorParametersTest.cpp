/*
 * Checks how mesh creation parameters compare, how they pass through an INI file, and how a
 * smoothing level turns into iterations and a factor. The comparison and smoothing tests run over
 * tables of cases. The settings test works in blocks that share one file in a temporary directory,
 * so their order matters: empty store first, then writing, reading back, and finally overwriting
 * with unsuitable values.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

#include "resources/MeshCreatorParameters.h"

namespace {

// The caller owns the returned object, which has no parent; the tests hold it in a unique_ptr.
// Each call opens the same file name, so a later block sees what an earlier one stored.
QSettings* iniIn(const QTemporaryDir& dir)
{
    return new QSettings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
}

}  // namespace

TEST(MeshCreatorParameters, ComparisonIgnoresEstimatesAndAbsoluteTarget)
{
    const MeshCreatorParameters base;
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas in the table capture nothing.
        void (*change)(MeshCreatorParameters&);
        bool differs;
    };
    const Case cases[] = {
        {"estimate", [](MeshCreatorParameters& p) { p.triangleEstimate = 5; }, false},
        {"cubified estimate", [](MeshCreatorParameters& p) { p.triangleEstimateCubified = 7; }, false},
        {"absolute target", [](MeshCreatorParameters& p) { p.decimateSmooth.targetTriangles = 9; }, false},
        {"relative target", [](MeshCreatorParameters& p) { p.decimateSmooth.relativeTarget = 0.5; }, true},
        {"iso lower NaN", [](MeshCreatorParameters& p) { p.isoLower = std::nan(""); }, true},
        {"cubify", [](MeshCreatorParameters& p) { p.setCubify(true); }, true},
        {"downsampling", [](MeshCreatorParameters& p) { p.downsamplingFactor = 2; }, true},
        {"smooth to source", [](MeshCreatorParameters& p) { p.decimateSmooth.smoothToSource = true; }, true},
        {"non-iso factor", [](MeshCreatorParameters& p) { p.nonIsoSmoothingFactor = 0.02; }, true},
        {"coarse decimation", [](MeshCreatorParameters& p) { p.coarseDecimation = true; }, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so exactly one change separates p from base. Testing
        // both operators also ensures that they stay opposites. The NaN case differs by nature, as
        // NaN is unequal to every number.
        MeshCreatorParameters p = base.copy();
        c.change(p);
        EXPECT_EQ(p != base, c.differs) << c.name;
        EXPECT_EQ(p == base, !c.differs) << c.name;
    }
}

TEST(MeshCreatorParameters, SettingsRoundTripAndDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // An empty store gives the defaults and clears estimateIsoRange.
        std::unique_ptr<QSettings> s(iniIn(dir));
        // The fields are first moved away from their defaults, so the checks show that reading
        // overwrites them: the target goes from 5 back to 100000.
        MeshCreatorParameters p;
        p.estimateIsoRange = true;
        p.useIsoValues = false;
        p.decimateSmooth.targetTriangles = 5;
        p.readSettings(*s);
        EXPECT_FALSE(p.estimateIsoRange);
        EXPECT_TRUE(p.useIsoValues);
        EXPECT_FALSE(p.cubify);
        EXPECT_FALSE(p.decimateSmooth.decimationOn);
        EXPECT_EQ(p.decimateSmooth.targetTriangles, 100000);
        EXPECT_FALSE(p.decimateSmooth.smoothingOn);
        EXPECT_EQ(p.decimateSmooth.smoothingLevel, 10);
    }
    {
        std::unique_ptr<QSettings> s(iniIn(dir));
        MeshCreatorParameters p;
        p.useIsoValues = false;
        p.cubify = true;
        p.decimateSmooth.decimationOn = true;
        p.decimateSmooth.targetTriangles = 1234;
        p.decimateSmooth.smoothingOn = true;
        p.decimateSmooth.smoothingLevel = 50;
        p.downsamplingFactor = 4;  // not stored
        p.writeSettings(*s);
        // Brings the file up to date before the next block opens it through a separate QSettings
        // object.
        s->sync();
        // Looking up the keys by their text pins the stored names, which a round trip alone would
        // not notice changing.
        EXPECT_EQ(s->value(QStringLiteral("meshgeneration/decimation_absolute_target")).toInt(), 1234);
        EXPECT_EQ(s->value(QStringLiteral("meshgeneration/enhancement_using_sbi")).toBool(), true);
    }
    {
        // Read back: derived smoothing fields keep what the record held.
        std::unique_ptr<QSettings> s(iniIn(dir));
        MeshCreatorParameters p;
        p.loadSettings(*s);
        EXPECT_FALSE(p.useIsoValues);
        EXPECT_TRUE(p.cubify);
        EXPECT_TRUE(p.decimateSmooth.decimationOn);
        EXPECT_EQ(p.decimateSmooth.targetTriangles, 1234);
        EXPECT_EQ(p.decimateSmooth.smoothingLevel, 50);
        // Level 50 is restored, yet iterations and factor are not recomputed from it: they remain
        // at the values of a fresh record until setSmoothingLevel is called.
        EXPECT_EQ(p.decimateSmooth.smoothingIterations, 10);
        EXPECT_DOUBLE_EQ(p.decimateSmooth.smoothingFactor, 0.001);
        EXPECT_EQ(p.downsamplingFactor, 1);
    }
    {
        // Wrong-typed values convert as Qt converts them, without failing.
        std::unique_ptr<QSettings> s(iniIn(dir));
        s->setValue(QStringLiteral("meshgeneration/smoothing_level"), QStringLiteral("many"));
        s->setValue(QStringLiteral("meshgeneration/decimation_on"), QStringLiteral("maybe"));
        MeshCreatorParameters p;
        p.readSettings(*s);
        // Text that is no number converts to 0, so the result is neither the default 10 nor the
        // stored 50.
        EXPECT_EQ(p.decimateSmooth.smoothingLevel, 0);
        EXPECT_TRUE(p.decimateSmooth.decimationOn);  // any non-empty text but "0"/"false"
    }
}

TEST(MeshCreatorParameters, SmoothingLevelScalesToFiveHundredIterations)
{
    struct Case {
        int maximum, level, iterations;
        double factor;
        int scaled;
    };
    // The expected numbers fit a whole multiplier of 500 / maximum, rounded down, that scales both
    // the level and the maximum; the factor is 4 * level / scaled². For maximum 100 and level 10
    // the multiplier is 5, giving 50 iterations, a scaled maximum of 500 and 40 / 250000 =
    // 0.00016. Maximum 7 shows the rounding: 71 * 7 = 497, not 500.
    const Case cases[] = {{100, 10, 50, 0.00016, 500}, {20, 20, 500, 0.00032, 500}, {500, 1, 1, 4.0 / 250000.0, 500},
                          {7, 7, 497, 4.0 * 7 / (497.0 * 497.0), 497}};
    for (const Case& c : cases) {
        DecimateSmoothParameters p;
        EXPECT_EQ(p.setSmoothingLevel(c.maximum, c.level), c.scaled);
        EXPECT_EQ(p.smoothingLevel, c.level);
        EXPECT_EQ(p.smoothingIterations, c.iterations);
        // The factors are as small as 0.000016, so the tolerance leaves room for rounding errors
        // only.
        EXPECT_NEAR(p.smoothingFactor, c.factor, 1e-15);
    }
}
