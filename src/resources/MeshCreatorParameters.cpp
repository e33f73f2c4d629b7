#include "resources/MeshCreatorParameters.h"

#include <QSettings>

void MeshCreatorParameters::loadSettings(QSettings& settings)
{
    const MeshCreatorParameters defaults;
    mode = 0;
    enhancementUsingData = settings.value(QStringLiteral("meshgeneration/enhancement_using_data"), defaults.enhancementUsingData).toBool();
    enhancementUsingSbi = settings.value(QStringLiteral("meshgeneration/enhancement_using_sbi"), defaults.enhancementUsingSbi).toBool();
    const DecimationSmoothing d;
    decimationSmoothing.decimationOn = settings.value(QStringLiteral("meshgeneration/decimation_on"), d.decimationOn).toBool();
    decimationSmoothing.decimationAbsoluteTarget =
        settings.value(QStringLiteral("meshgeneration/decimation_absolute_target"), d.decimationAbsoluteTarget).toDouble();
    decimationSmoothing.smoothingOn = settings.value(QStringLiteral("meshgeneration/smoothing_on"), d.smoothingOn).toBool();
    decimationSmoothing.smoothingLevel = settings.value(QStringLiteral("meshgeneration/smoothing_level"), d.smoothingLevel).toInt();
}

void MeshCreatorParameters::saveSettings(QSettings& settings) const
{
    settings.setValue(QStringLiteral("meshgeneration/enhancement_using_data"), enhancementUsingData);
    settings.setValue(QStringLiteral("meshgeneration/enhancement_using_sbi"), enhancementUsingSbi);
    settings.setValue(QStringLiteral("meshgeneration/decimation_on"), decimationSmoothing.decimationOn);
    settings.setValue(QStringLiteral("meshgeneration/decimation_absolute_target"), decimationSmoothing.decimationAbsoluteTarget);
    settings.setValue(QStringLiteral("meshgeneration/smoothing_on"), decimationSmoothing.smoothingOn);
    settings.setValue(QStringLiteral("meshgeneration/smoothing_level"), decimationSmoothing.smoothingLevel);
}
