/*
 * Checks how a model learns its shape and its force bounds, and how it turns forces and sensor
 * values into a quality of fit between 0 and 1. learnShape stores the present geometry as the rest
 * state; learnQualityOfFit then adds one sample at a time to the bounds, and getQualityOfFit
 * measures against them. Empty models, equal bounds and unknown groups are tried throughout,
 * because each would otherwise divide by zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestSupport.h"

using namespace vorl;
using namespace vorl::modeltest;

namespace {

// A sensor whose value the test sets.
class ValueSensor : public CountingSensor {
public:
    explicit ValueSensor(double v) : value(v) {}
    // Both arguments are ignored, so the quality depends on the stored value and the bounds alone.
    double getSensorValue(int, int) override { return value; }
    double value;
};

// Two masses 1 apart, their spring at rest at that length.
struct Rod {
    // Members are initialised in the order they are declared, so the model must stay first and the
    // spring after both masses.
    OpenModel model{2};
    Mass* a = model.mass(vec({0, 0}), 0);
    Mass* b = model.mass(vec({1, 0}), 1);
    Spring* s = model.spring(a, b, 2);
};

}  // namespace

TEST(SMSMLearning, ForceQualityAgainstTheLearnedBounds)
{
    struct Case {
        const char* what;
        double torsion, spring, minimum, maximum, quality;
    };
    // A force at the minimum or below gives 1, at the maximum or above 0, and linear values
    // between. The expected results fit the worse of the two: torsion 0.25 gives 0.75, spring 0.5
    // gives 0.5, and 0.5 is expected. Equal bounds leave no range to divide by, so being at them
    // gives 1 and above them 0.
    for (const Case& c : {Case{"default bounds", 0.25, 0.5, 0.0, 1.0, 0.5},
                          Case{"below the minimum", 0.1, 0.1, 0.5, 1.0, 1.0},
                          Case{"above the maximum", 2.0, 0.5, 0.0, 1.0, 0.0},
                          Case{"equal bounds, at them", 0.0, 0.0, 0.0, 0.0, 1.0},
                          Case{"equal bounds, above them", 0.3, 0.0, 0.0, 0.0, 0.0}}) {
        SCOPED_TRACE(c.what);
        OpenModel model;
        model.QualityOfFitTorsionForceMinimum = model.QualityOfFitSpringForceMinimum = c.minimum;
        model.QualityOfFitTorsionForceMaximum = model.QualityOfFitSpringForceMaximum = c.maximum;
        // The force sums are written directly, so no force calculation is needed before the
        // quality is read.
        model.qualityOfFitForceInformation[SMSM::MeanTorsionForceSum] = c.torsion;
        model.qualityOfFitForceInformation[SMSM::MeanSpringForceSum] = c.spring;
        const double q = model.getQualityOfFit(0, false);
        EXPECT_TRUE(std::isfinite(q));
        EXPECT_DOUBLE_EQ(q, c.quality);
    }
    OpenModel empty;
    EXPECT_DOUBLE_EQ(empty.getQualityOfFit(0, true), 1.0) << "no masses, no sensors: no NaN";
}

TEST(SMSMLearning, SensorQualityFollowsTheLearnedValues)
{
    struct Case {
        bool inverting;
        double value, low, high, quality;
    };
    // The value is placed between low and high, and an inverting sensor turns the result round:
    // value 1 in the range 0 to 1 gives 1 plainly and 0 inverted. With equal bounds, reaching them
    // gives 1 and falling short gives 0.
    for (const Case& c : {Case{false, 0.0, 0.0, 1.0, 0.0}, Case{false, 1.0, 0.0, 1.0, 1.0},
                          Case{true, 1.0, 0.0, 1.0, 0.0}, Case{true, 0.0, 0.0, 1.0, 1.0},
                          Case{false, 0.5, 0.5, 0.5, 1.0}, Case{false, 0.4, 0.5, 0.5, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.inverting << " " << c.value << " " << c.low);
        OpenModel model;
        Mass* m = model.mass(vec({0, 0}), 0);
        auto* sensor = new ValueSensor(c.value);
        sensor->id = 1;
        sensor->group = "edge";
        sensor->mass = m;
        sensor->sensorConstant = 1.0;
        sensor->forceInverting = c.inverting;
        // The sensor is entered by hand both in the model's list and in its mass's list.
        model.sensorList.push_back(sensor);
        m->sensorList.push_back(sensor);
        model.QualityOfFitSensorGroupValueMinimumMap["edge"] = c.low;
        model.QualityOfFitSensorGroupValueMaximumMap["edge"] = c.high;
        EXPECT_DOUBLE_EQ(model.getQualityOfFit(0, false), c.quality);
    }
}

TEST(SMSMLearning, LearnedShapeIsAtRest)
{
    Rod rod;
    // Moving b from x = 1 to 3 stretches the spring, so there is a force for learnShape to remove.
    rod.b->dynamicStateSystem[0].coordinates = vec({3, 0});
    rod.model.calculateForces(false, false, false);
    EXPECT_GT(rod.b->force.getLength(), 0.0);
    rod.model.learnShape({});
    rod.model.calculateForces(false, false, false);
    EXPECT_NEAR(rod.b->force.getLength(), 0.0, 1e-12);
    // State 1 holds the learned state, which must be a copy of the current coordinates.
    EXPECT_EQ(rod.b->dynamicStateSystem[1].coordinates, vec({3, 0}));

    // The learned rest length is 3, so half of it is 1.5.
    rod.model.scaleSpringRestLengths(0.5, {});
    EXPECT_DOUBLE_EQ(rod.s->dynamicStateSystem[0].restLength, 1.5);
}

TEST(SMSMLearning, LearnedBoundsAreMeansOverSamples)
{
    Rod rod;
    rod.model.learnShape({});
    rod.b->dynamicStateSystem[0].coordinates = vec({2, 0});
    rod.model.resetQualityOfFit();
    rod.model.learnQualityOfFit();
    // The forces are calculated again with the same geometry, so their mean can be compared with
    // the bound just learned.
    rod.model.calculateForces(true, true, true);
    const double first = rod.model.qualityOfFitForceInformation[SMSM::MeanSpringForceSum];
    EXPECT_GT(first, 0.0);
    EXPECT_DOUBLE_EQ(rod.model.QualityOfFitSpringForceMinimum, first);
    EXPECT_EQ(rod.b->dynamicStateSystem[0].coordinates, vec({2, 0})) << "the model is restored";

    rod.b->dynamicStateSystem[0].coordinates = vec({3, 0});
    rod.model.learnQualityOfFit();
    rod.model.calculateForces(true, true, true);
    const double second = rod.model.qualityOfFitForceInformation[SMSM::MeanSpringForceSum];
    EXPECT_EQ(rod.model.QualityOfFitLearnedSamplesCount, 2);
    // Each new sample is weighed into a running mean, so after two samples the bound lies midway
    // between the two force sums, not at the smaller one.
    EXPECT_DOUBLE_EQ(rod.model.QualityOfFitSpringForceMinimum, (first + second) / 2);
    for (double v : {rod.model.QualityOfFitTorsionForceMinimum,
                     rod.model.QualityOfFitTorsionForceMaximum,
                     rod.model.QualityOfFitSpringForceMaximum})
        EXPECT_TRUE(std::isfinite(v));

    // A mass without springs yields zero forces, so the learned force bounds have no width.
    OpenModel lonely;
    lonely.mass(vec({0, 0}), 0);
    lonely.learnQualityOfFit();
    EXPECT_TRUE(std::isfinite(lonely.QualityOfFitSpringForceMaximum));
    EXPECT_TRUE(std::isfinite(lonely.getQualityOfFit(0, true))) << "zero force bounds";
}

TEST(SMSMLearning, AveragesOverGroups)
{
    Rod rod;
    // One spring has two ends over two masses, hence a degree of 1. An empty group list takes
    // every element; a group that matches none gives 0 where a mean over no springs would divide
    // by zero.
    EXPECT_DOUBLE_EQ(rod.model.getAverageMassDegree({}), 1.0);
    EXPECT_DOUBLE_EQ(rod.model.getAverageSpringLength({}), 1.0);
    EXPECT_DOUBLE_EQ(rod.model.getWeightedAverageSensorValue({}), 0.0);
    EXPECT_DOUBLE_EQ(rod.model.getAverageSpringLength({"none"}), 0.0);
}
