/*
 * Holds the stereo settings as a plain value that can be loaded, saved, compared and carried in a
 * QVariant.
 */
#pragma once

#include <QMetaType>
#include <QString>

class QSettings;

// Stereoscopic 3D rendering parameters the application state shares with the views.
class Stereo3DParameters {
public:
    // Not stored by saveSettings; loadSettings never turns it on, only off after a recorded
    // failure.
    bool enabled = false;
    int stereoType = 2;  // red/cyan anaglyph
    // Both colours count in the comparison but are not stored.
    int anaglyphColorLeft = 4;
    int anaglyphColorRight = 3;
    double anaglyphSaturation = 0.65;
    bool eyeInversion = false;

    void loadSettings(QSettings& settings);
    void saveSettings(QSettings& settings) const;

    static QString stereoTypeName(int type);
    static int stereoTypeFromName(const QString& name);

    bool operator==(const Stereo3DParameters& other) const;
    bool operator!=(const Stereo3DParameters& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(Stereo3DParameters)
