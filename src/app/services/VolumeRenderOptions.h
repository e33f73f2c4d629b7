#pragma once

#include <QMetaType>
#include <QString>

class QSettings;

// Volume renderer choices shared by the settings window and the 3D view.
class VolumeRenderOptions {
public:
    int resolution = -1;  // -1: the views' default resolution
    int threads = 0;      // 0: as many as the renderer likes
    int rendererType = 0;  // 0 GPU ray caster, 1 CPU ray caster

    void loadSettings(QSettings& settings);
    void saveSettings(QSettings& settings) const;

    static QString rendererTypeName(int type);
    static int rendererTypeFromName(const QString& name);

    bool operator==(const VolumeRenderOptions& other) const
    {
        return resolution == other.resolution && threads == other.threads && rendererType == other.rendererType;
    }
    bool operator!=(const VolumeRenderOptions& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(VolumeRenderOptions)
