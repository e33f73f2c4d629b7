/*
 * Scales and shifts the values of one source. Elements are computed one by one into the cache,
 * which setParameters clears when the coefficients change. Loaded coefficients are held in
 * temporary fields and take effect together through setParameters.
 */
#include "dataset/LinearTransformationDataset.h"

namespace vorl {

LinearTransformationDataset::LinearTransformationDataset()
    : factor(1.0), summand(0.0), tempFactor(1.0), tempSummand(0.0)
{
    className = "LinearTransformationDataset";
}

LinearTransformationDataset::~LinearTransformationDataset() = default;

void LinearTransformationDataset::setParameters(double f, double s)
{
    factor = f;
    summand = s;
    resetCache();
}

void LinearTransformationDataset::getParameters(double& f, double& s) const
{
    f = factor;
    s = summand;
}

bool LinearTransformationDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool LinearTransformationDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<LinearTransformationDataset*>(other);
    // Coefficients are compared exactly, so a factor differing by rounding makes the datasets
    // different.
    return o && DependentDataset::isDatasetEquivalent(other) && factor == o->factor &&
           summand == o->summand;
}

bool LinearTransformationDataset::calculateElement(const DatasetCoordinates& c)
{
    const double v = static_cast<double>(sourceDatasets.front()->getElement<long double>(c));
    // The factor is applied before the summand: with factor 2 and summand -10, 30 gives 50. A
    // factor of 0 turns finite values into the summand.
    setElementReference(c, v * factor + summand);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType LinearTransformationDataset::determineElementType()
{
    return VORL_FLOAT;
}

bool LinearTransformationDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    // Names must match those written by writeDatasetSpecificValues.
    if (name == "Factor")
        tempFactor = readDoubleValue(in);
    else if (name == "Summand")
        tempSummand = readDoubleValue(in);
    else
        return false;
    return true;
}

void LinearTransformationDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "Factor", factor);
    writeValue(out, "Summand", summand);
}

void LinearTransformationDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    // Factor 1 and summand 0 pass values through unchanged when the stream names neither.
    tempFactor = 1.0;
    tempSummand = 0.0;
}

void LinearTransformationDataset::setParametersFromTempFields()
{
    setParameters(tempFactor, tempSummand);
}

}  // namespace vorl
