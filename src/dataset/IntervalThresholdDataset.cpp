/*
 * Splits the values of one source at a closed interval and replaces either side by a constant if
 * its flag is set. calculateElement does this for one element and marks it as cached;
 * setParameters is the one place that changes the live settings, and it drops the cache with them.
 * Reading fills only the temporary fields, so the live settings stay as they are until
 * setParametersFromTempFields passes the whole set on at once.
 */
#include "dataset/IntervalThresholdDataset.h"

namespace vorl {

IntervalThresholdDataset::IntervalThresholdDataset()
    : minimalForegroundThresholdValue(1.0),
      maximalForegroundThresholdValue(100.0),
      foregroundValue(1.0),
      backgroundValue(0.0),
      setForeground(false),
      setBackground(false),
      tempMinimalForegroundThresholdValue(1.0),
      tempMaximalForegroundThresholdValue(100.0),
      tempForegroundValue(1.0),
      tempBackgroundValue(0.0),
      tempSetForeground(false),
      tempSetBackground(false)
{
    className = "IntervalThresholdDataset";
}

IntervalThresholdDataset::~IntervalThresholdDataset() = default;

void IntervalThresholdDataset::setParameters(double minimum, double maximum, double foreground,
                                             double background, bool setFg, bool setBg)
{
    // Keeps the lower limit and moves the upper one: 80 and 20 become 80 and 80, so only a value
    // of exactly 80 is then foreground.
    if (minimum > maximum)
        maximum = minimum;
    minimalForegroundThresholdValue = minimum;
    maximalForegroundThresholdValue = maximum;
    foregroundValue = foreground;
    backgroundValue = background;
    setForeground = setFg;
    setBackground = setBg;
    // Cached elements were computed with the old settings and would otherwise still be served.
    resetCache();
}

void IntervalThresholdDataset::getParameters(double& minimum, double& maximum, double& foreground,
                                             double& background, bool& setFg, bool& setBg) const
{
    minimum = minimalForegroundThresholdValue;
    maximum = maximalForegroundThresholdValue;
    foreground = foregroundValue;
    background = backgroundValue;
    setFg = setForeground;
    setBg = setBackground;
}

bool IntervalThresholdDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool IntervalThresholdDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<IntervalThresholdDataset*>(other);
    // The constants are compared even when their flags are clear, so two datasets with equal
    // output can still count as different. That costs at most a shared result, never a wrong
    // match.
    return o && DependentDataset::isDatasetEquivalent(other) &&
           minimalForegroundThresholdValue == o->minimalForegroundThresholdValue &&
           maximalForegroundThresholdValue == o->maximalForegroundThresholdValue &&
           foregroundValue == o->foregroundValue && backgroundValue == o->backgroundValue &&
           setForeground == o->setForeground && setBackground == o->setBackground;
}

bool IntervalThresholdDataset::calculateElement(const DatasetCoordinates& c)
{
    const double v = static_cast<double>(sourceDatasets.front()->getElement<long double>(c));
    double r;
    // Both ends belong to the foreground: with limits 1 and 100, the values 1 and 100 are inside
    // and 100.5 is outside. A NaN fails both comparisons and is treated as background.
    if (minimalForegroundThresholdValue <= v && v <= maximalForegroundThresholdValue)
        r = setForeground ? foregroundValue : v;
    else
        r = setBackground ? backgroundValue : v;
    setElementReference(c, r);
    // Set after the value is stored, since the status marks the element as computed.
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType IntervalThresholdDataset::determineElementType()
{
    // Float whatever the source type is, as the two constants may be fractional.
    return VORL_FLOAT;
}

bool IntervalThresholdDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    // Each name here has its counterpart in writeDatasetSpecificValues; a new setting needs both,
    // plus a default in initializeTempFields. An unknown name returns false and leaves the stream
    // unread here.
    if (name == "MinimalForegroundThresholdValue")
        tempMinimalForegroundThresholdValue = readDoubleValue(in);
    else if (name == "MaximalForegroundThresholdValue")
        tempMaximalForegroundThresholdValue = readDoubleValue(in);
    else if (name == "ForegroundValue")
        tempForegroundValue = readDoubleValue(in);
    else if (name == "BackgroundValue")
        tempBackgroundValue = readDoubleValue(in);
    else if (name == "SetForeground")
        tempSetForeground = readBoolValue(in);
    else if (name == "SetBackground")
        tempSetBackground = readBoolValue(in);
    else
        return false;
    return true;
}

void IntervalThresholdDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "MinimalForegroundThresholdValue", minimalForegroundThresholdValue);
    writeValue(out, "MaximalForegroundThresholdValue", maximalForegroundThresholdValue);
    writeValue(out, "ForegroundValue", foregroundValue);
    writeValue(out, "BackgroundValue", backgroundValue);
    writeValue(out, "SetForeground", setForeground);
    writeValue(out, "SetBackground", setBackground);
}

void IntervalThresholdDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    // The same defaults as in the constructor. A setting that is not read keeps its default
    // instead of a value left from an earlier read.
    tempMinimalForegroundThresholdValue = 1.0;
    tempMaximalForegroundThresholdValue = 100.0;
    tempForegroundValue = 1.0;
    tempBackgroundValue = 0.0;
    tempSetForeground = false;
    tempSetBackground = false;
}

void IntervalThresholdDataset::setParametersFromTempFields()
{
    setParameters(tempMinimalForegroundThresholdValue, tempMaximalForegroundThresholdValue,
                  tempForegroundValue, tempBackgroundValue, tempSetForeground, tempSetBackground);
}

}  // namespace vorl
