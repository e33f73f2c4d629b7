#pragma once

#include <QMetaType>
#include <QString>

class QSettings;

// Stereoscopic 3D rendering parameters the application state shares with the
// settings window and the render widget's stereo observer.
class Stereo3DParameters {
public:
    enum StereoType : qint32 {
        Interlaced = 0,
        RedBlueAnaglyph = 1,
        RedCyanAnaglyph = 2,
        GreenMagentaAnaglyph = 3,
        QuadBuffer = 4,
    };
    static constexpr int stereoTypeCount = 5;

    void loadSettings(QSettings& settings);
    void saveSettings(QSettings& settings) const;

    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    StereoType stereoType() const { return type; }
    void setStereoType(StereoType t) { type = t; }
    int leftColorMask() const { return leftMask; }
    int rightColorMask() const { return rightMask; }
    void setColorMasks(int left, int right)
    {
        leftMask = left;
        rightMask = right;
    }
    double anaglyphSaturation() const { return saturation; }
    // Clamped to [0, 1]; NaN gives 0.
    void setAnaglyphSaturation(double s);
    bool isEyeInversion() const { return eyeInversion; }
    void setEyeInversion(bool on) { eyeInversion = on; }

    // Per type; values outside 0-4 map like 0 (interlaced).
    static QString stereoTypeName(StereoType t);
    static QString settingsText(StereoType t);
    static int vtkStereoType(StereoType t);
    static int leftColorMaskFor(StereoType t);
    static int rightColorMaskFor(StereoType t);

    // The failed-start answer is read once per process; tests read it anew.
    static void rereadFailedStartGuard();

    bool operator==(const Stereo3DParameters& other) const;
    bool operator!=(const Stereo3DParameters& other) const { return !(*this == other); }

private:
    bool enabled = false;
    StereoType type = RedCyanAnaglyph;
    qint32 leftMask = 4;
    qint32 rightMask = 3;
    double saturation = 0.65;
    bool eyeInversion = false;
};

Q_DECLARE_METATYPE(Stereo3DParameters)
