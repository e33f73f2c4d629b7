/*
 * Loads and saves the volume renderer choices and converts the renderer type between its number
 * and its stored name. The two directions are not symmetric: a type other than 0 or 1 is written
 * as "Unknown" and reads back as 0.
 */
#include "app/services/VolumeRenderOptions.h"

#include <QSettings>

// Stored as text under "ui/volumerenderertype": 0 the GPU ray caster, 1 the
// CPU ray caster. Reading ignores case; any other text is the GPU default.
QString VolumeRenderOptions::rendererTypeName(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("GPURayCaster");
    case 1:
        return QStringLiteral("CPURayCaster");
    default:
        return QStringLiteral("Unknown");
    }
}

int VolumeRenderOptions::rendererTypeFromName(const QString& name)
{
    return name.toLower() == QLatin1String("cpuraycaster") ? 1 : 0;
}

void VolumeRenderOptions::loadSettings(QSettings& settings)
{
    // The -1 applies to a missing key; stored text that is no number makes toInt return 0.
    resolution = settings.value(QStringLiteral("ui/volumerendererresolution"), -1).toInt();
    threads = settings.value(QStringLiteral("ui/volumerendererthreads"), 0).toInt();
    rendererType = rendererTypeFromName(settings.value(QStringLiteral("ui/volumerenderertype"), rendererTypeName(0)).toString());
}

void VolumeRenderOptions::saveSettings(QSettings& settings) const
{
    settings.setValue(QStringLiteral("ui/volumerendererresolution"), resolution);
    settings.setValue(QStringLiteral("ui/volumerendererthreads"), threads);
    settings.setValue(QStringLiteral("ui/volumerenderertype"), rendererTypeName(rendererType));
}
