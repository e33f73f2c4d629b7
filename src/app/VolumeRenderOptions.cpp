/*
 * Loads and saves the volume renderer's resolution, thread count and type. The type is stored by
 * name, and its number is the index in the name table, so the order of that table matters.
 */
#include "app/VolumeRenderOptions.h"

#include <QSettings>

namespace {
const char* const rendererTypeNames[] = {"default", "raycast", "gpu"};
constexpr int rendererTypeCount = int(sizeof(rendererTypeNames) / sizeof(rendererTypeNames[0]));
}  // namespace

QString VolumeRenderOptions::rendererTypeName(int type)
{
    // A number outside the table is written as "default": type 7 is saved that way and loads back
    // as 0.
    return QString::fromLatin1(rendererTypeNames[type >= 0 && type < rendererTypeCount ? type : 0]);
}

int VolumeRenderOptions::rendererTypeFromName(const QString& name)
{
    for (int i = 0; i < rendererTypeCount; ++i)
        if (name == QLatin1String(rendererTypeNames[i]))
            return i;
    // Unknown names end at the same entry as a missing key.
    return 0;
}

void VolumeRenderOptions::loadSettings(QSettings& settings)
{
    // Missing keys set these fixed defaults and do not keep the object's earlier values.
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
