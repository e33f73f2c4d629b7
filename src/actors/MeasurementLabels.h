#pragma once

#include <cstddef>
#include <string>

#include "actors/AreaGeometry.h"

namespace krv {

// What a label actor is given to draw (UTF-8): the text up to
// maxLabelCharacters code points and maxLabelLines lines, a longer one cut
// there with an ellipsis. A text actor renders its whole input into one
// image per viewport, so an annotation's text of any length (a file, a
// paste) must not reach it; the annotation itself keeps its whole text.
constexpr std::size_t maxLabelCharacters = 500;
constexpr std::size_t maxLabelLines = 32;
std::string drawnLabel(const std::string& text);

// The labels the measurement actors compute from their points, which the
// annotation of a measurement also stores as its text.
// Whole millimetres, "12 mm"; never "-0 mm".
std::string lengthLabel(double millimetres);
// Whole degrees, "90°".
std::string angleLabel(double degrees);
// The area tool's caption: "<area> mm²" when flags has AreaLine, then
// "<perimeter> mm" when it has PerimeterLine, three decimals each, one per
// line; a value of 0 gives no line.
enum AreaLabelLines { AreaLine = 1, PerimeterLine = 2 };
std::string areaLabel(const AreaGeometryParameters& parameters, int flags);
// The lines an area caption shows, read from a caption made by areaLabel;
// both for any other text, so an area never loses its measurement.
int areaLabelLines(const std::string& caption);

}  // namespace krv
