// Learning a shape and the statistics that rate later fits of it.
#include <algorithm>
#include <cmath>

#include "core/Mathematics.h"
#include "model/Mass.h"
#include "model/SMSM.h"
#include "model/Sensor.h"
#include "model/Spring.h"

namespace vorl {

namespace {

double clamp01(double v)
{
    // NaN comes out as 0, because std::max keeps its first argument when the comparison fails.
    return std::min(1.0, std::max(0.0, v));
}

// 1 at the low bound, 0 at the high bound. Equal bounds (one learned sample
// without spread, or bounds never learned apart) leave nothing to divide by:
// a value at or below them rates 1, above them 0.
double fallingRating(double value, double low, double high)
{
    // An infinite or NaN spread is treated like equal bounds, as dividing by it would give no
    // usable slope.
    if (high == low || !std::isfinite(high - low))
        return value <= low ? 1.0 : 0.0;
    // With bounds 2 and 6, a value of 3 rates 1 - 1/4 = 0.75, and a value of 8 gives -0.5, which
    // is clamped to 0.
    const double r = 1.0 - (value - low) / (high - low);
    return std::isfinite(r) ? clamp01(r) : 0.0;
}

// 0 at the low bound, 1 at the high bound; equal bounds rate a value at or
// above them 1.
double risingRating(double value, double low, double high)
{
    if (high == low || !std::isfinite(high - low))
        return value >= high ? 1.0 : 0.0;
    // With bounds 10 and 30, a value of 25 rates 15/20 = 0.75.
    const double r = (value - low) / (high - low);
    return std::isfinite(r) ? clamp01(r) : 0.0;
}

double length(const Vector& v)
{
    return v.getLength();
}

}  // namespace

// Averages the forces stored on the active masses in two ways: the sum adds up the lengths of the
// single forces, the resultant is the length of their vector sum. Two opposite forces of length 3
// on one mass give a sum of 6 but a resultant of 0. The force lists must be filled before the
// call.
void SMSM::calculateQualityOfFitForceInformation(bool resultants)
{
    int n = 0;
    double torsionSum = 0.0, springSum = 0.0, torsionResultant = 0.0, springResultant = 0.0;
    for (Mass* m : massList) {
        if (!m->active)
            continue;
        ++n;
        Vector torsion(dimensionality, 0.0), spring(dimensionality, 0.0);
        for (const Vector& f : m->torsionForceList) {
            torsionSum += length(f);
            torsion += f;
        }
        for (const Vector& f : m->springForceList) {
            springSum += length(f);
            spring += f;
        }
        torsionResultant += length(torsion);
        springResultant += length(spring);
    }
    // Without an active mass there is no force: the means are 0, not 0 / 0.
    const double divisor = n > 0 ? static_cast<double>(n) : 1.0;
    qualityOfFitForceInformation[MeanTorsionForceSum] = torsionSum / divisor;
    qualityOfFitForceInformation[MeanSpringForceSum] = springSum / divisor;
    // Without this flag the two resultant entries keep their earlier values, so code that reads
    // them depends on a preceding calculation with resultants.
    if (resultants) {
        qualityOfFitForceInformation[MeanTorsionForceResultant] = torsionResultant / divisor;
        qualityOfFitForceInformation[MeanSpringForceResultant] = springResultant / divisor;
    }
}

// --- Shape -------------------------------------------------------------------

void SMSM::learnShape(Groups groups)
{
    // The rest values are set from the shape first. State 0 of the same masses and springs is then
    // copied to state 1, which keeps the learned shape beside the one that goes on changing.
    relaxShape(groups);
    for (Mass* m : getMassList(groups))
        m->copyDynamicStateToDynamicState(0, 1);
    for (Spring* s : getSpringList(groups))
        s->copyDynamicStateToDynamicState(0, 1);
}

void SMSM::relaxShape(Groups groups)
{
    relaxMassNormals(groups);
    relaxSpringRestLengthsAndRestDirections(groups);
}

void SMSM::relaxMassNormals(Groups groups)
{
    for (Mass* m : getMassList(groups))
        m->relaxNormal();
}

void SMSM::relaxSpringRestLengthsAndRestDirections(Groups groups)
{
    for (Spring* s : getSpringList(groups))
        s->relaxRestLengthAndRestDirections();
}

void SMSM::scaleSpringRestLengths(double factor, Groups groups)
{
    for (Spring* s : getSpringList(groups))
        s->scaleRestLength(factor);
}

// --- Averages over groups ------------------------------------------------------

double SMSM::getAverageMassDegree(Groups groups)
{
    const std::list<Mass*> masses = getMassList(groups);
    double sum = 0.0;
    // Counts every spring in the mass's list, including those that lead to masses outside the
    // groups. An empty selection averages 0.
    for (Mass* m : masses)
        sum += static_cast<double>(m->springList.size());
    return masses.empty() ? 0.0 : sum / static_cast<double>(masses.size());
}

double SMSM::getAverageSpringLength(Groups groups)
{
    const std::list<Spring*> springs = getSpringList(groups);
    double sum = 0.0;
    for (Spring* s : springs)
        sum += s->getLength();
    return springs.empty() ? 0.0 : sum / static_cast<double>(springs.size());
}

double SMSM::getAverageSensorValue(Groups groups)
{
    const std::list<Sensor*> sensors = getActiveInSimulationSensorList(groups);
    double sum = 0.0;
    for (Sensor* s : sensors)
        sum += s->getSensorValue(DataSliceNumber, DataTimePoint);
    return sensors.empty() ? 0.0 : sum / static_cast<double>(sensors.size());
}

// Each value counts in proportion to its sensor constant: values 10 and 20 with constants 1 and 3
// give 70 / 4 = 17.5.
double SMSM::getWeightedAverageSensorValue(Groups groups)
{
    double sum = 0.0, weights = 0.0;
    for (Sensor* s : getActiveInSimulationSensorList(groups)) {
        sum += s->getSensorValue(DataSliceNumber, DataTimePoint) * s->sensorConstant;
        weights += s->sensorConstant;
    }
    // If the constants do not add up to more than 0, the undivided sum is returned, which is 0
    // when there are no active sensors.
    return weights > 0.0 ? sum / weights : sum;
}

double SMSM::getAverageSensorForce(Groups groups)
{
    const std::list<Sensor*> sensors = getActiveInSimulationSensorList(groups);
    double sum = 0.0;
    // Adds lengths, not vectors, so sensors pulling in opposite directions do not cancel each
    // other.
    for (Sensor* s : sensors)
        sum += s->getForceVector(DataSliceNumber, DataTimePoint).getLength();
    return sensors.empty() ? 0.0 : sum / static_cast<double>(sensors.size()) * SensorForceFactor;
}

double SMSM::getAverageOverallSensorConstant(Groups groups)
{
    const std::list<Sensor*> sensors = getActiveInSimulationSensorList(groups);
    double sum = 0.0;
    // Inverting sensors count negative. A normal and an inverting sensor with equal constants
    // average to 0, and an all-inverting group gives a negative mean, which is why
    // learnQualityOfFit takes the absolute value.
    for (Sensor* s : sensors)
        sum += s->forceInverting ? -s->sensorConstant : s->sensorConstant;
    return sensors.empty() ? 0.0 : sum / static_cast<double>(sensors.size()) * SensorForceFactor;
}

// --- Quality of fit --------------------------------------------------------------

void SMSM::resetQualityOfFit()
{
    // A count of 0 makes the next learnQualityOfFit replace the bounds instead of averaging with
    // them. Until then the force bounds 0 and 1 apply, so a mean force of 0.25 rates 0.75.
    QualityOfFitLearnedSamplesCount = 0;
    QualityOfFitTorsionForceMinimum = 0.0;
    QualityOfFitTorsionForceMaximum = 1.0;
    QualityOfFitSpringForceMinimum = 0.0;
    QualityOfFitSpringForceMaximum = 1.0;
    QualityOfFitSensorGroupValueMinimumMap.clear();
    QualityOfFitSensorGroupValueMaximumMap.clear();
}

// Rates a state between 0 and 1 as the worse of two ratings, one for the internal forces and one
// for the sensors. The calculation works on state 0, so another state is copied there for the
// duration and the original is put back afterwards.
double SMSM::getQualityOfFit(int state, bool recalculate)
{
    const bool otherState = state != 0;
    if (otherState) {
        pushToTempDynamicStateSystemBuffer();
        copyDynamicStateToDynamicState(state, 0);
    }
    // For state 0 without recalculate, the force means of the last calculation are used as they
    // are. Another state needs new forces in any case, because the stored ones belong to a
    // different shape.
    if (otherState || recalculate)
        calculateForces(false, true, false);

    // The higher of the two strains decides: good spring forces cannot make up for bad torsion
    // forces.
    const double forceQuality = std::min(
        fallingRating(qualityOfFitForceInformation[MeanTorsionForceSum],
                      QualityOfFitTorsionForceMinimum, QualityOfFitTorsionForceMaximum),
        fallingRating(qualityOfFitForceInformation[MeanSpringForceSum],
                      QualityOfFitSpringForceMinimum, QualityOfFitSpringForceMaximum));

    double sensorSum = 0.0, sensorWeight = 0.0;
    for (const std::string& group : getGroupNames(true, true, true, true)) {
        const Groups only{group};
        const std::list<Sensor*> sensors = getActiveInSimulationSensorList(only);
        if (sensors.empty())
            continue;
        // Indexing adds a 0 entry for a group that was never learned. Its bounds are then equal,
        // and risingRating becomes a step at 0.
        const double low = QualityOfFitSensorGroupValueMinimumMap[group];
        const double high = QualityOfFitSensorGroupValueMaximumMap[group];
        const double w = getWeightedAverageSensorValue(only);
        double h = risingRating(w, low, high);
        // Inverting sensors look for low values, so a rating of 0.8 becomes 0.2. The first sensor
        // decides for its whole group, which assumes that a group does not mix both kinds.
        if (sensors.front()->forceInverting)
            h = 1.0 - h;
        // Groups weigh by their number of active sensors: three sensors rated 0.9 and one rated
        // 0.5 give 3.2 / 4 = 0.8.
        const double k = static_cast<double>(sensors.size());
        sensorSum += k * h;
        sensorWeight += k;
    }
    // Without active sensors the forces alone rate the fit.
    const double quality = sensorWeight > 0.0
                               ? Mathematics::min2(forceQuality, sensorSum / sensorWeight)
                               : forceQuality;
    // Comes after the sensor loop, since the sensors have to be read in the state being rated.
    if (otherState)
        popFromTempDynamicStateSystemBuffer();
    // A rating that is not a number counts as the worst fit, so callers can compare results
    // without checking.
    return std::isfinite(quality) ? quality : 0.0;
}

// Takes the current state as an example of a good fit and averages its bounds into those learned
// before. The lower force bounds come from the current shape, the upper ones from an estimated
// balance with the sensors and from a deformed copy of the shape.
void SMSM::learnQualityOfFit()
{
    const int n = QualityOfFitLearnedSamplesCount;
    const double nd = static_cast<double>(n);
    // Turns the stored means back into sums, so that one sample can be added and the total divided
    // by n + 1. A mean of 4 from two samples and a new value of 7 give (8 + 7) / 3 = 5. Until that
    // division the members hold sums, so nothing in between may rate a fit with them.
    QualityOfFitTorsionForceMinimum *= nd;
    QualityOfFitTorsionForceMaximum *= nd;
    QualityOfFitSpringForceMinimum *= nd;
    QualityOfFitSpringForceMaximum *= nd;
    for (auto& entry : QualityOfFitSensorGroupValueMinimumMap)
        entry.second *= nd;
    for (auto& entry : QualityOfFitSensorGroupValueMaximumMap)
        entry.second *= nd;

    // The extreme sensor values and forces are looked for in a region twice the size of the
    // model's bounding box.
    const WorldBoundingBox probe = Mathematics::scaleBoundingBox(getBoundingBox(0, false), 2.0);
    struct GroupSample {
        std::string name;
        int count = 0;
        double force = 0.0, strength = 0.0, low = 0.0, high = 0.0;
    };
    std::vector<GroupSample> sampled;
    for (const std::string& group : getGroupNames(true, true, true, true)) {
        const Groups only{group};
        const int k = static_cast<int>(getActiveInSimulationSensorList(only).size());
        // Groups without active sensors are dropped, which the unchecked use of getFirstSensor
        // below relies on.
        if (k == 0)
            continue;
        GroupSample g;
        g.name = group;
        g.count = k;
        g.force = getAverageSensorForce(only);
        Sensor* first = getFirstSensor(only, true);
        // An estimate of the strongest force the group could produce in the probe region, to
        // compare with the mean force it produces now.
        g.strength = first->getMaximalSensorBasicForce(probe) *
                     std::fabs(getAverageOverallSensorConstant(only));
        sampled.push_back(g);
    }

    calculateForces(true, true, true);
    // Copied now because the calculation after deform() overwrites the same entries. The
    // resultants used further down must be read before that point too.
    const double torsionLow = qualityOfFitForceInformation[MeanTorsionForceSum];
    const double springLow = qualityOfFitForceInformation[MeanSpringForceSum];

    // The largest share of each group's force that its sensors can give;
    // a group without force sets no ratio.
    double ratio = 1.0;
    bool first = true;
    for (const GroupSample& g : sampled) {
        // Written as a negation so that a NaN force is skipped as well as 0.
        if (!(g.force > 0.0))
            continue;
        // Keeps the smallest ratio, so that no group is asked for more than it can give. Forces 2
        // and 4 with strengths 6 and 8 allow ratios 3 and 2, so 2 is used.
        if (first || g.strength < ratio * g.force)
            ratio = g.strength / g.force;
        first = false;
    }
    double sensorLoad = 0.0;
    for (const GroupSample& g : sampled)
        sensorLoad += g.count * ratio * g.force;
    int activeMasses = 0;
    for (Mass* m : massList)
        activeMasses += m->active ? 1 : 0;
    double springHigh = springLow;
    const double springResultant = qualityOfFitForceInformation[MeanSpringForceResultant];
    if (activeMasses > 0 && springResultant > 0.0) {
        // The springs would have to balance the mean sensor load plus the torsion resultant, so
        // the learned spring sum is scaled by that demand over the present spring resultant. A
        // load of 12 on 4 masses, torsion resultant 1, spring resultant 2 and a spring sum of 5
        // give (3 + 1) / 2 * 5 = 10.
        const double candidate =
            (sensorLoad / activeMasses + qualityOfFitForceInformation[MeanTorsionForceResultant]) /
            springResultant * springLow;
        if (std::isfinite(candidate))
            springHigh = std::max(springLow, candidate);
    }

    // The deformation is only a trial to measure torsion, so state 0 is saved first. It has to be
    // restored before the sensors are read below, which must see the learned shape.
    pushToTempDynamicStateSystemBuffer();
    deform(false);
    calculateForces(true, true, false);
    const double torsionHigh = qualityOfFitForceInformation[MeanTorsionForceSum];
    popFromTempDynamicStateSystemBuffer();

    for (GroupSample& g : sampled) {
        Sensor* f = getFirstSensor({g.name}, true);
        // The learned average becomes the bound that rates 1. For normal sensors that is the high
        // bound; for inverting ones it is the low bound, since getQualityOfFit flips their rating.
        if (f->forceInverting) {
            g.low = getWeightedAverageSensorValue({g.name});
            g.high = f->getMaximalSensorValue(probe);
        } else {
            g.low = f->getMinimalSensorValue(probe);
            g.high = getWeightedAverageSensorValue({g.name});
        }
    }

    QualityOfFitLearnedSamplesCount = n + 1;
    // The first sample replaces the bounds outright, so that neither the defaults nor map entries
    // added by an earlier rating mix into the mean. The early return skips the division.
    if (n == 0) {
        QualityOfFitTorsionForceMinimum = torsionLow;
        QualityOfFitTorsionForceMaximum = torsionHigh;
        QualityOfFitSpringForceMinimum = springLow;
        QualityOfFitSpringForceMaximum = springHigh;
        QualityOfFitSensorGroupValueMinimumMap.clear();
        QualityOfFitSensorGroupValueMaximumMap.clear();
        for (const GroupSample& g : sampled) {
            QualityOfFitSensorGroupValueMinimumMap[g.name] = g.low;
            QualityOfFitSensorGroupValueMaximumMap[g.name] = g.high;
        }
        return;
    }
    QualityOfFitTorsionForceMinimum += torsionLow;
    QualityOfFitTorsionForceMaximum += torsionHigh;
    QualityOfFitSpringForceMinimum += springLow;
    QualityOfFitSpringForceMaximum += springHigh;
    for (const GroupSample& g : sampled) {
        QualityOfFitSensorGroupValueMinimumMap[g.name] += g.low;
        QualityOfFitSensorGroupValueMaximumMap[g.name] += g.high;
    }
    // Divides by the count including this sample, which turns the sums back into means.
    const double samples = static_cast<double>(n + 1);
    QualityOfFitTorsionForceMinimum /= samples;
    QualityOfFitTorsionForceMaximum /= samples;
    QualityOfFitSpringForceMinimum /= samples;
    QualityOfFitSpringForceMaximum /= samples;
    for (auto& entry : QualityOfFitSensorGroupValueMinimumMap)
        entry.second /= samples;
    for (auto& entry : QualityOfFitSensorGroupValueMaximumMap)
        entry.second /= samples;
}

}  // namespace vorl
