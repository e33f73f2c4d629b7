/*
 * Converts a structure's colour and transparency level to numbers and to option texts and back.
 */
#include "export/MeshExportColor.h"

#include <algorithm>

namespace {

double numberOf(const MeshExportColor::Options& options, const char* key, const char* fallback)
{
    return options.value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toDouble();
}

}  // namespace

void MeshExportColor::readMap(const Options& options)
{
    red = numberOf(options, "r", "0");
    green = numberOf(options, "g", "0");
    blue = numberOf(options, "b", "0");
    opacity = numberOf(options, "a", "100");
}

void MeshExportColor::setRgb(const std::array<int, 4>& components)
{
    // Scales to the range 0 to 1; dividing by 255.0 keeps the fraction that integer division would
    // drop.
    red = components[0] / 255.0;
    green = components[1] / 255.0;
    blue = components[2] / 255.0;
}

void MeshExportColor::setTransparencyLevel(int level)
{
    // Level 0 and negative levels fall together with level 1.
    const int index = std::max(level - 1, 0);
    opacity = index == 0 ? 15 / 100.0 : index == 1 ? 40 / 100.0 : 100 / 100.0;
}

MeshExportColor::Options MeshExportColor::toMap() const
{
    auto text = [](double value) { return QString::number(value, 'g', 6); };
    Options options;
    options.insert(QStringLiteral("r"), text(red));
    options.insert(QStringLiteral("g"), text(green));
    options.insert(QStringLiteral("b"), text(blue));
    options.insert(QStringLiteral("a"), text(opacity));
    return options;
}
