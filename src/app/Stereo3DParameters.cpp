/*
 * Converts stereo types to and from their stored names, and loads, saves and compares the
 * parameters. A type number is an index into the name table, so reordering the table changes what
 * each number means. Whether stereo failed before is remembered once for the whole process, not
 * per object.
 */
#include "app/Stereo3DParameters.h"

#include <QSettings>
#include <QtGlobal>

#include <atomic>

namespace {
// VTK's stereo types by the names the settings store.
const char* const stereoTypeNames[] = {"", "crystaleyes", "redcyan", "interlaced", "left", "right",
                                       "dresden", "anaglyph", "checkerboard", "splitviewporthorizontal", "fake"};
constexpr int stereoTypeCount = int(sizeof(stereoTypeNames) / sizeof(stereoTypeNames[0]));
// The first loadSettings of the process sets this flag and reads the stored failure; later calls,
// on any object, reuse enabledFailed.
std::atomic<bool> enabledFailedRead{false};
std::atomic<bool> enabledFailed{false};
}  // namespace

QString Stereo3DParameters::stereoTypeName(int type)
{
    // Only 1 to 10 have a name of their own. Type 0 is saved as "redcyan" and therefore loads back
    // as 2.
    return type > 0 && type < stereoTypeCount ? QString::fromLatin1(stereoTypeNames[type]) : QStringLiteral("redcyan");
}

int Stereo3DParameters::stereoTypeFromName(const QString& name)
{
    for (int i = 1; i < stereoTypeCount; ++i)
        if (name == QLatin1String(stereoTypeNames[i]))
            return i;
    // An unknown name falls back to the index of "redcyan".
    return 2;
}

void Stereo3DParameters::loadSettings(QSettings& settings)
{
    stereoType = stereoTypeFromName(settings.value(QStringLiteral("stereo3d/stereo_type"), QStringLiteral("redcyan")).toString());
    // A stored 1.5 becomes 1.0; a missing key keeps the present value.
    anaglyphSaturation = qMin(1.0, settings.value(QStringLiteral("stereo3d/anaglyph_saturation"), anaglyphSaturation).toDouble());
    eyeInversion = settings.value(QStringLiteral("stereo3d/eye_inversion"), eyeInversion).toBool();
    // A stereo context that failed once keeps stereo off for this run.
    if (!enabledFailedRead.exchange(true))
        enabledFailed = settings.value(QStringLiteral("stereo3d/enabled_failed"), false).toBool();
    if (enabledFailed)
        enabled = false;
}

void Stereo3DParameters::saveSettings(QSettings& settings) const
{
    settings.setValue(QStringLiteral("stereo3d/stereo_type"), stereoTypeName(stereoType));
    settings.setValue(QStringLiteral("stereo3d/anaglyph_saturation"), anaglyphSaturation);
    settings.setValue(QStringLiteral("stereo3d/eye_inversion"), eyeInversion);
}

bool Stereo3DParameters::operator==(const Stereo3DParameters& other) const
{
    // qFuzzyCompare is relative and of no use near zero; adding 1.0 to both sides lets 0.0 equal a
    // tiny rounding error.
    return enabled == other.enabled && stereoType == other.stereoType && anaglyphColorLeft == other.anaglyphColorLeft
        && anaglyphColorRight == other.anaglyphColorRight && eyeInversion == other.eyeInversion
        && qFuzzyCompare(anaglyphSaturation + 1.0, other.anaglyphSaturation + 1.0);
}
