/*
 * Holds the stereo rendering choices as a value and maps each stereo type to its settings text,
 * shown name, VTK constant and colour masks through one table. loadSettings and saveSettings carry
 * type, saturation and eye inversion; they do not store the enabled flag or the masks. A
 * process-wide flag, shared by all objects and not locked, remembers whether an earlier stereo
 * start failed, and loadSettings switches stereo off when it is set.
 */
#include "app/services/Stereo3DParameters.h"

#include <QCoreApplication>
#include <QSettings>
#include <QtGlobal>

#include <cmath>

namespace {
// The table is indexed by the StereoType number, so its rows must follow the enum's order.
// Changing a settingsText makes settings stored with the old text unrecognised.
struct TypeRow {
    const char* settingsText;
    const char* displayName;
    int vtkType;
    // Nonzero just in the rows with VTK type 7: red-cyan has 4 (red) on the left and 2 + 1 = 3
    // (green and blue) on the right.
    int leftMask;
    int rightMask;
};
// VTK's stereo constants: 1 crystal eyes, 2 red-blue, 3 interlaced, 7 anaglyph;
// colour mask bits 4 red, 2 green, 1 blue.
const TypeRow typeRows[Stereo3DParameters::stereoTypeCount] = {
    {"interlaced", QT_TRANSLATE_NOOP("Stereo3DParameters", "Interlaced"), 3, 0, 0},
    {"redblue", QT_TRANSLATE_NOOP("Stereo3DParameters", "Red Blue Anaglyph"), 2, 0, 0},
    {"redcyan", QT_TRANSLATE_NOOP("Stereo3DParameters", "Red Cyan Anaglyph"), 7, 4, 3},
    {"greenmagenta", QT_TRANSLATE_NOOP("Stereo3DParameters", "Green Magenta Anaglyph"), 7, 2, 5},
    {"crystaleyes", QT_TRANSLATE_NOOP("Stereo3DParameters", "Independent Pictures (Quad Buffer)"), 1, 0, 0},
};

const TypeRow& row(Stereo3DParameters::StereoType t)
{
    const int i = int(t);
    return typeRows[i >= 0 && i < Stereo3DParameters::stereoTypeCount ? i : 0];
}

// Not read yet, set, not set: a stereo start that failed once keeps stereo off.
enum class FailedStart { Unknown, Set, NotSet };
FailedStart failedStart = FailedStart::Unknown;

double clampedSaturation(double s)
{
    // NaN needs its own test: both range comparisons are false for it, so it would come back as
    // the saturation.
    if (std::isnan(s) || s <= 0.0)
        return 0.0;
    return s > 1.0 ? 1.0 : s;
}
}  // namespace

void Stereo3DParameters::setAnaglyphSaturation(double s)
{
    saturation = clampedSaturation(s);
}

QString Stereo3DParameters::stereoTypeName(StereoType t)
{
    return QCoreApplication::translate("Stereo3DParameters", row(t).displayName);
}

QString Stereo3DParameters::settingsText(StereoType t)
{
    return QString::fromLatin1(row(t).settingsText);
}

int Stereo3DParameters::vtkStereoType(StereoType t)
{
    return row(t).vtkType;
}

int Stereo3DParameters::leftColorMaskFor(StereoType t)
{
    return row(t).leftMask;
}

int Stereo3DParameters::rightColorMaskFor(StereoType t)
{
    return row(t).rightMask;
}

void Stereo3DParameters::rereadFailedStartGuard()
{
    // The next loadSettings asks the store again; objects already switched off stay off until
    // setEnabled.
    failedStart = FailedStart::Unknown;
}

void Stereo3DParameters::loadSettings(QSettings& settings)
{
    const QString text = settings.value(QStringLiteral("stereo3d/stereo_type"), QStringLiteral("redcyan")).toString();
    // A missing key gives red-cyan through the default above, but stored text that matches no row
    // leaves Interlaced.
    type = Interlaced;
    for (int i = 0; i < stereoTypeCount; ++i)
        if (text == QLatin1String(typeRows[i].settingsText))
            type = StereoType(i);
    bool ok = false;
    const double s = settings.value(QStringLiteral("stereo3d/anaglyph_saturation"), QStringLiteral("0.65")).toDouble(&ok);
    // Text that is no number gives 0.65, while a number is clamped: "1.7" becomes 1.
    saturation = ok ? clampedSaturation(s) : 0.65;
    eyeInversion = settings.value(QStringLiteral("stereo3d/eye_inversion"), QStringLiteral("0")).toBool();
    // Read from the program's own store: the guard outlives any one settings object.
    if (failedStart == FailedStart::Unknown)
        failedStart = QSettings().value(QStringLiteral("stereo3d/enabled_failed"), false).toBool() ? FailedStart::Set
                                                                                                   : FailedStart::NotSet;
    // Loading can switch stereo off but not on; without a failed start, enabled keeps its former
    // value.
    if (failedStart == FailedStart::Set)
        enabled = false;
}

void Stereo3DParameters::saveSettings(QSettings& settings) const
{
    settings.setValue(QStringLiteral("stereo3d/stereo_type"), settingsText(type));
    settings.setValue(QStringLiteral("stereo3d/anaglyph_saturation"), saturation);
    settings.setValue(QStringLiteral("stereo3d/eye_inversion"), eyeInversion);
}

bool Stereo3DParameters::operator==(const Stereo3DParameters& other) const
{
    // Adding 1 keeps the relative comparison usable at 0: 0 and 1e-13 become 1 and about 1 +
    // 1e-13, the scaled difference is about 0.1, and they count as equal. 0.65 and 0.66 differ.
    const double a = saturation + 1.0;
    const double b = other.saturation + 1.0;
    const bool sameSaturation = std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
    return enabled == other.enabled && type == other.type && leftMask == other.leftMask
        && rightMask == other.rightMask && eyeInversion == other.eyeInversion && sameSaturation;
}
