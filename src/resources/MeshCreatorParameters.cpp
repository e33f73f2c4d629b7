/*
 * Turns a slider position into smoothing numbers, decides whether two conversion records differ,
 * and keeps the user's choices under six settings keys. MeshCreatorParameters handles two keys
 * itself and passes the same QSettings on to its decimateSmooth member for the other four. Both
 * readers take their fallbacks from one default-built record, so the initializers in the header
 * decide what an absent key gives.
 */
#include "resources/MeshCreatorParameters.h"

#include <QSettings>

namespace {
const QString kUseIsoValues = QStringLiteral("meshgeneration/enhancement_using_data");
const QString kCubify = QStringLiteral("meshgeneration/enhancement_using_sbi");
const QString kDecimationOn = QStringLiteral("meshgeneration/decimation_on");
const QString kTarget = QStringLiteral("meshgeneration/decimation_absolute_target");
const QString kSmoothingOn = QStringLiteral("meshgeneration/smoothing_on");
const QString kSmoothingLevel = QStringLiteral("meshgeneration/smoothing_level");

const MeshCreatorParameters& defaultRecord()
{
    static const MeshCreatorParameters record;
    return record;
}
}  // namespace

// With a maximum of 100 and level 10, k is 5: 50 iterations, factor 40 / 250000 = 0.00016, and 500
// is returned. The division is integral, so a maximum of 300 leaves k at 1 and returns 300. The
// level is not clamped.
int DecimateSmoothParameters::setSmoothingLevel(int sliderMaximum, int level)
{
    const int m = sliderMaximum < 1 ? 1 : (sliderMaximum > 500 ? 500 : sliderMaximum);
    const int k = 500 / m;
    smoothingLevel = level;
    smoothingIterations = level * k;
    const double scaled = static_cast<double>(m) * k;
    smoothingFactor = 4.0 * level / (scaled * scaled);
    return m * k;
}

// Iterations, factor and relativeTarget have no key and keep what they held; they match the level
// read here only after setSmoothingLevel is called with it.
void DecimateSmoothParameters::readSettings(QSettings& settings)
{
    const DecimateSmoothParameters& d = defaultRecord().decimateSmooth;
    decimationOn = settings.value(kDecimationOn, d.decimationOn).toBool();
    targetTriangles = settings.value(kTarget, d.targetTriangles).toInt();
    smoothingOn = settings.value(kSmoothingOn, d.smoothingOn).toBool();
    smoothingLevel = settings.value(kSmoothingLevel, d.smoothingLevel).toInt();
}

void DecimateSmoothParameters::writeSettings(QSettings& settings) const
{
    settings.setValue(kDecimationOn, decimationOn);
    settings.setValue(kTarget, targetTriangles);
    settings.setValue(kSmoothingOn, smoothingOn);
    settings.setValue(kSmoothingLevel, smoothingLevel);
}

// Fields are listed by hand: a new one counts as a difference only once it is added here.
bool MeshCreatorParameters::operator!=(const MeshCreatorParameters& o) const
{
    return estimateIsoRange != o.estimateIsoRange || downsamplingFactor != o.downsamplingFactor
        || useIsoValues != o.useIsoValues || isoValueLevel != o.isoValueLevel || cubify != o.cubify
        || !(isoLower == o.isoLower) || !(isoUpper == o.isoUpper) || nonIsoSmoothingLevel != o.nonIsoSmoothingLevel
        || !(nonIsoSmoothingFactor == o.nonIsoSmoothingFactor)
        || nonIsoSmoothingIterations != o.nonIsoSmoothingIterations || coarseDecimation != o.coarseDecimation
        || !(decimateSmooth == o.decimateSmooth);
}

void MeshCreatorParameters::readSettings(QSettings& settings)
{
    const MeshCreatorParameters& d = defaultRecord();
    estimateIsoRange = false;
    useIsoValues = settings.value(kUseIsoValues, d.useIsoValues).toBool();
    cubify = settings.value(kCubify, d.cubify).toBool();
    decimateSmooth.readSettings(settings);
}

void MeshCreatorParameters::writeSettings(QSettings& settings) const
{
    settings.setValue(kUseIsoValues, useIsoValues);
    settings.setValue(kCubify, cubify);
    decimateSmooth.writeSettings(settings);
}
