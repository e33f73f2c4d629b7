#pragma once

#include <QMetaType>

class QSettings;

// Mask-to-mesh conversion parameters; the application state keeps the user's
// defaults. Mesh generation adds its smoothing and size options here.
class MeshCreatorParameters {
public:
    struct DecimationSmoothing {
        bool decimationOn = false;
        double decimationAbsoluteTarget = 100000.0;
        bool smoothingOn = false;
        int smoothingLevel = 10;
        double smoothingFactor = 0.0;
        bool smoothingFlag = false;
        bool operator==(const DecimationSmoothing& o) const
        {
            return decimationOn == o.decimationOn && decimationAbsoluteTarget == o.decimationAbsoluteTarget
                && smoothingOn == o.smoothingOn && smoothingLevel == o.smoothingLevel
                && smoothingFactor == o.smoothingFactor && smoothingFlag == o.smoothingFlag;
        }
    };

    int mode = 0;
    bool enhancementUsingData = true;
    bool enhancementUsingSbi = false;
    DecimationSmoothing decimationSmoothing;

    void loadSettings(QSettings& settings);
    void saveSettings(QSettings& settings) const;

    bool operator==(const MeshCreatorParameters& o) const
    {
        return mode == o.mode && enhancementUsingData == o.enhancementUsingData
            && enhancementUsingSbi == o.enhancementUsingSbi && decimationSmoothing == o.decimationSmoothing;
    }
    bool operator!=(const MeshCreatorParameters& o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(MeshCreatorParameters)
