/*
 * Turns measured values into short display strings and keeps overlong text within what is drawn.
 * The functions share no state, but areaLabelLines reads back what areaLabel wrote, so the units
 * and line breaks of the two have to change together.
 */
#include "actors/MeasurementLabels.h"

#include <cstdio>
#include <sstream>

namespace krv {

std::string drawnLabel(const std::string& text)
{
    std::size_t characters = 0;
    std::size_t lines = 1;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Continuation bytes: the cut falls only before a lead byte.
        if ((c & 0xC0) == 0x80)
            continue;
        // Tested before counting, so exactly 500 characters pass whole and a 501st is dropped for
        // the ellipsis, which comes on top of the limit. A line break counts as a character too.
        if (characters == maxLabelCharacters)
            break;
        if (c == '\n') {
            if (lines == maxLabelLines)
                break;
            ++lines;
        }
        ++characters;
    }
    if (i == text.size())
        return text;
    return text.substr(0, i) + "\xe2\x80\xa6";
}

std::string lengthLabel(double millimetres)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f mm", millimetres);
    // Values that round to zero from below print as 0, not -0.
    if (std::string(buffer) == "-0 mm")
        return "0 mm";
    return buffer;
}

std::string angleLabel(double degrees)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f\xc2\xb0", degrees);
    return buffer;
}

std::string areaLabel(const AreaGeometryParameters& parameters, int flags)
{
    std::string text;
    char buffer[64];
    // Zero is tested before rounding, so an area of 0.0001 still gets its line, as 0.000.
    if ((flags & AreaLine) && parameters.area != 0) {
        std::snprintf(buffer, sizeof buffer, "%.3f mm\xc2\xb2", parameters.area);
        text = buffer;
    }
    if ((flags & PerimeterLine) && parameters.perimeter != 0) {
        if (!text.empty())
            text += '\n';
        std::snprintf(buffer, sizeof buffer, "%.3f mm", parameters.perimeter);
        text += buffer;
    }
    return text;
}

int areaLabelLines(const std::string& caption)
{
    int flags = 0;
    std::istringstream lines(caption);
    std::string line;
    const std::string areaUnit = " mm\xc2\xb2";
    const std::string lengthUnit = " mm";
    auto endsWith = [&line](const std::string& tail) {
        // Only the ending is compared, and something must stand before the unit: "14.000 mm" gives
        // PerimeterLine.
        return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    while (std::getline(lines, line)) {
        if (endsWith(areaUnit))
            flags |= AreaLine;
        else if (endsWith(lengthUnit))
            flags |= PerimeterLine;
    }
    return flags ? flags : AreaLine | PerimeterLine;
}

}  // namespace krv
