#pragma once

#include <QImage>

namespace krv {

// One picture from the two eyes' frames as the stereo kinds show it (VTK's
// stereo constants: 2 red-blue, 3 interlaced rows, 7 anaglyph with colour
// masks of bits 4 red, 2 green, 1 blue). Anaglyph colours are desaturated
// towards grey by 1 - saturation first. Other kinds give the left frame.
QImage composeStereoFrame(const QImage& left, const QImage& right, int vtkStereoType, int leftMask, int rightMask,
                          double saturation);

}  // namespace krv
