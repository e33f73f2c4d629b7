/*
 * Rescales the elements of one source with a linear map, evaluated element by element into the
 * cache. New settings are installed by setParameters, which widens empty ranges, drops cached
 * results and, if asked, replaces the source range by the source's extremes. Loaded settings are
 * collected in temp fields first and then take the same route.
 */
#include "dataset/ScaleDataset.h"

namespace vorl {

ScaleDataset::ScaleDataset()
    : minimalValue(0.0),
      maximalValue(1.0),
      sourceMinimalValue(0.0),
      sourceMaximalValue(1.0),
      calculateSourceMinimalMaximalValues(true),
      tempMinimalValue(0.0),
      tempMaximalValue(1.0),
      tempSourceMinimalValue(0.0),
      tempSourceMaximalValue(1.0),
      tempCalculateSourceMinimalMaximalValues(true)
{
    className = "ScaleDataset";
}

ScaleDataset::~ScaleDataset() = default;

void ScaleDataset::setParameters(double minimal, double maximal, bool calculateSource,
                                 double sourceMinimal, double sourceMaximal)
{
    if (maximal == minimal)
        maximal = minimal + 1.0;
    // A source range of zero width would be a zero divisor in calculateElement, so 7..7 becomes
    // 7..8. A minimum above the maximum is kept and gives an inverted map.
    if (sourceMaximal == sourceMinimal)
        sourceMaximal = sourceMinimal + 1.0;
    minimalValue = minimal;
    maximalValue = maximal;
    calculateSourceMinimalMaximalValues = calculateSource;
    sourceMinimalValue = sourceMinimal;
    sourceMaximalValue = sourceMaximal;
    // Cached elements still follow the old map, so they have to go.
    resetCache();
    checkParametersRegardingTheSourceDatasets();
}

void ScaleDataset::getParameters(double& minimal, double& maximal, bool& calculateSource,
                                 double& sourceMinimal, double& sourceMaximal) const
{
    minimal = minimalValue;
    maximal = maximalValue;
    calculateSource = calculateSourceMinimalMaximalValues;
    sourceMinimal = sourceMinimalValue;
    sourceMaximal = sourceMaximalValue;
}

bool ScaleDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool ScaleDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<ScaleDataset*>(other);
    // Compares the ranges in effect; whether the source range was computed or given makes no
    // difference.
    return o && DependentDataset::isDatasetEquivalent(other) && minimalValue == o->minimalValue &&
           maximalValue == o->maximalValue && sourceMinimalValue == o->sourceMinimalValue &&
           sourceMaximalValue == o->sourceMaximalValue;
}

bool ScaleDataset::calculateElement(const DatasetCoordinates& c)
{
    const double v = static_cast<double>(sourceDatasets.front()->getElement<long double>(c));
    // With source range 0..200 and target range 0..1, 50 gives 0.25. Nothing is clamped: 300 gives
    // 1.5.
    setElementReference(c, (v - sourceMinimalValue) / (sourceMaximalValue - sourceMinimalValue) *
                                   (maximalValue - minimalValue) +
                               minimalValue);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType ScaleDataset::determineElementType()
{
    return VORL_FLOAT;
}

void ScaleDataset::checkParametersRegardingTheSourceDatasets()
{
    // front() needs a source, hence the inputOk test. The extremes overwrite the source range
    // passed to setParameters, so getParameters then reports the computed one.
    if (inputOk && calculateSourceMinimalMaximalValues) {
        Dataset* source = sourceDatasets.front();
        sourceMinimalValue = source->getMinimumValue();
        sourceMaximalValue = source->getMaximumValue();
    }
    // A constant source has equal extremes: at 7 the range becomes 7..8 and its elements map to
    // minimalValue.
    if (sourceMaximalValue == sourceMinimalValue)
        sourceMaximalValue = sourceMinimalValue + 1.0;
}

bool ScaleDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    // Values wait in the temp fields, leaving the active map untouched until
    // setParametersFromTempFields. False means the name is not one handled here.
    if (name == "MinimalValue")
        tempMinimalValue = readDoubleValue(in);
    else if (name == "MaximalValue")
        tempMaximalValue = readDoubleValue(in);
    else if (name == "SourceMinimalValue")
        tempSourceMinimalValue = readDoubleValue(in);
    else if (name == "SourceMaximalValue")
        tempSourceMaximalValue = readDoubleValue(in);
    else if (name == "CalculateSourceMinimalMaximalValues")
        tempCalculateSourceMinimalMaximalValues = readBoolValue(in);
    else
        return false;
    return true;
}

void ScaleDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "MinimalValue", minimalValue);
    writeValue(out, "MaximalValue", maximalValue);
    writeValue(out, "SourceMinimalValue", sourceMinimalValue);
    writeValue(out, "SourceMaximalValue", sourceMaximalValue);
    writeValue(out, "CalculateSourceMinimalMaximalValues", calculateSourceMinimalMaximalValues);
}

void ScaleDataset::initializeTempFields()
{
    // Going back to the constructor's defaults keeps a name absent from the stream from inheriting
    // a value read earlier.
    DependentDataset::initializeTempFields();
    tempMinimalValue = 0.0;
    tempMaximalValue = 1.0;
    tempSourceMinimalValue = 0.0;
    tempSourceMaximalValue = 1.0;
    tempCalculateSourceMinimalMaximalValues = true;
}

void ScaleDataset::setParametersFromTempFields()
{
    setParameters(tempMinimalValue, tempMaximalValue, tempCalculateSourceMinimalMaximalValues,
                  tempSourceMinimalValue, tempSourceMaximalValue);
}

}  // namespace vorl
