/*
 * Turns stored settings into values that obey their descriptors, with a fallback when the key is
 * missing or the text is unusable. The int and double reads convert a QVariant with a success flag
 * and hand the result to the matching clamped overload, which holds the range rule. Enum settings
 * are names in the store and indices in the program; read and write translate between them.
 */
#include "app/services/SettingDescriptors.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace krv::settings {

double clamped(const DoubleSetting& setting, double value)
{
    // Every comparison with NaN is false, so std::clamp would return it unchanged; infinity would
    // turn into a bound instead of the default.
    if (!std::isfinite(value))
        return setting.defaultValue;
    return std::clamp(value, setting.minimum, setting.maximum);
}

int clamped(const IntSetting& setting, long long value)
{
    return int(std::clamp<long long>(value, setting.minimum, setting.maximum));
}

bool read(const QSettings& settings, const BoolSetting& setting)
{
    return settings.value(QLatin1String(setting.key), setting.defaultValue).toBool();
}

int read(const QSettings& settings, const KeySetting& setting)
{
    // Key codes are positive 32-bit numbers; anything else stored is no key.
    // Read wide: QVariant cuts a long number to 32 bits without saying so.
    bool ok = false;
    const long long code = settings.value(QLatin1String(setting.key), setting.defaultValue).toLongLong(&ok);
    return ok && code > 0 && code <= std::numeric_limits<int>::max() ? int(code) : 0;
}

int read(const QSettings& settings, const IntSetting& setting)
{
    const QVariant stored = settings.value(QLatin1String(setting.key), setting.defaultValue);
    bool ok = false;
    // Read wide, so that a huge stored number clamps instead of wrapping.
    const long long value = stored.toLongLong(&ok);
    // Unreadable text becomes 0 and then the nearest bound, not the default: "abc" for
    // DefaultSizeVoxelX gives 3, while 5000000000 gives 1000.
    return clamped(setting, ok ? value : 0);
}

double read(const QSettings& settings, const DoubleSetting& setting)
{
    const QVariant stored = settings.value(QLatin1String(setting.key), setting.defaultValue);
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return clamped(setting, ok ? value : 0.0);
}

int read(const QSettings& settings, const EnumSetting& setting)
{
    const QVariant stored = settings.value(QLatin1String(setting.key));
    // Only a missing key yields the default; a stored but unknown name falls to 0 below.
    if (!stored.isValid())
        return setting.defaultValue;
    const QString name = stored.toString();
    for (int i = 0; i < setting.count; ++i)
        if (name == QLatin1String(setting.names[i]))
            return i;
    return 0;
}

void write(QSettings& settings, const EnumSetting& setting, int value)
{
    // Checked because the index goes straight into names, which must hold count entries.
    const int index = value >= 0 && value < setting.count ? value : 0;
    settings.setValue(QLatin1String(setting.key), QLatin1String(setting.names[index]));
}

}  // namespace krv::settings
