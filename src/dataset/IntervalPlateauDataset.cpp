/*
 * Folds the values of one source around a plateau between two limits. calculateElement fills the
 * cache one element at a time, and setParameters clears that cache because the cached results
 * depend on the limits. Loaded limits wait in the temporary fields until
 * setParametersFromTempFields passes them to setParameters, so they get the same ordering rule as
 * limits set directly.
 */
#include "dataset/IntervalPlateauDataset.h"

namespace vorl {

IntervalPlateauDataset::IntervalPlateauDataset()
    : minimalPlateauValue(1.0),
      maximalPlateauValue(100.0),
      tempMinimalPlateauValue(1.0),
      tempMaximalPlateauValue(100.0)
{
    className = "IntervalPlateauDataset";
}

IntervalPlateauDataset::~IntervalPlateauDataset() = default;

void IntervalPlateauDataset::setParameters(double minimum, double maximum)
{
    // Limits 50 and 20 become 50 and 50, which leaves a single peak: 49 and 51 both give 49.
    if (minimum > maximum)
        maximum = minimum;
    minimalPlateauValue = minimum;
    maximalPlateauValue = maximum;
    resetCache();
}

void IntervalPlateauDataset::getParameters(double& minimum, double& maximum) const
{
    minimum = minimalPlateauValue;
    maximum = maximalPlateauValue;
}

bool IntervalPlateauDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool IntervalPlateauDataset::isDatasetEquivalent(DependentDataset* other)
{
    // A dataset of another class casts to null and counts as different; the limits are compared
    // exactly, without tolerance.
    auto* o = dynamic_cast<IntervalPlateauDataset*>(other);
    return o && DependentDataset::isDatasetEquivalent(other) &&
           minimalPlateauValue == o->minimalPlateauValue &&
           maximalPlateauValue == o->maximalPlateauValue;
}

bool IntervalPlateauDataset::calculateElement(const DatasetCoordinates& c)
{
    const double v = static_cast<double>(sourceDatasets.front()->getElement<long double>(c));
    const double m = minimalPlateauValue, M = maximalPlateauValue;
    double r;
    // With limits 1 and 100, 40 gives 1, -5 stays -5 and 130 gives 1 + 100 - 130 = -29. The
    // falling branch would also give 1 at v = 100, so the curve has no jump there.
    if (m <= v && v <= M)
        r = m;
    else if (v < m)
        r = v;
    else
        r = m + M - v;
    setElementReference(c, r);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType IntervalPlateauDataset::determineElementType()
{
    return VORL_FLOAT;
}

bool IntervalPlateauDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    // These names must stay equal to those in writeDatasetSpecificValues, or written limits are
    // not found again.
    if (name == "MinimalPlateauValue")
        tempMinimalPlateauValue = readDoubleValue(in);
    else if (name == "MaximalPlateauValue")
        tempMaximalPlateauValue = readDoubleValue(in);
    else
        return false;
    return true;
}

void IntervalPlateauDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "MinimalPlateauValue", minimalPlateauValue);
    writeValue(out, "MaximalPlateauValue", maximalPlateauValue);
}

void IntervalPlateauDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    tempMinimalPlateauValue = 1.0;
    tempMaximalPlateauValue = 100.0;
}

void IntervalPlateauDataset::setParametersFromTempFields()
{
    setParameters(tempMinimalPlateauValue, tempMaximalPlateauValue);
}

}  // namespace vorl
