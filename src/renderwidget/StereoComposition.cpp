/*
 * Merges the frames of two eyes into one picture, pixel by pixel, by interleaving rows, by packing
 * two greys into red and blue, or by choosing colour channels through masks. Both inputs are first
 * brought to one 32-bit format, so that scan lines can be read as QRgb values.
 */
#include "renderwidget/StereoComposition.h"

#include <algorithm>
#include <cmath>

namespace krv {

namespace {
int grey(QRgb c)
{
    return std::clamp(int(std::lround(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c))), 0, 255);
}

// Blends each channel with the pixel's grey: s = 1 keeps the colour, s = 0 leaves grey. Pure green
// (0, 255, 0) has grey 150, so s = 0.5 gives (75, 203, 75).
QRgb desaturated(QRgb c, double s)
{
    const double g = grey(c);
    auto mix = [&](int v) { return std::clamp(int(std::lround(s * v + (1 - s) * g)), 0, 255); };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}
}  // namespace

QImage composeStereoFrame(const QImage& leftIn, const QImage& rightIn, int type, int leftMask, int rightMask,
                          double saturation)
{
    // A null right frame differs in size from a valid left one, so it ends here too.
    if (leftIn.isNull() || leftIn.size() != rightIn.size() || (type != 2 && type != 3 && type != 7))
        return leftIn;
    const QImage left = leftIn.convertToFormat(QImage::Format_RGB32);
    const QImage right = rightIn.convertToFormat(QImage::Format_RGB32);
    QImage out(left.size(), QImage::Format_RGB32);
    // A NaN or infinite saturation counts as 0, which is full grey.
    const double s = std::isfinite(saturation) ? std::clamp(saturation, 0.0, 1.0) : 0.0;
    for (int y = 0; y < out.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (type == 3) {
                o[x] = y % 2 == 0 ? l[x] : r[x];  // top row first: the left eye
            } else if (type == 2) {
                o[x] = qRgb(grey(l[x]), 0, grey(r[x]));
            } else {
                const QRgb a = desaturated(l[x], s), b = desaturated(r[x], s);
                // The left eye wins a channel that both masks claim; a channel in neither mask
                // stays 0.
                const int red = (leftMask & 4) ? qRed(a) : (rightMask & 4) ? qRed(b) : 0;
                const int green = (leftMask & 2) ? qGreen(a) : (rightMask & 2) ? qGreen(b) : 0;
                const int blue = (leftMask & 1) ? qBlue(a) : (rightMask & 1) ? qBlue(b) : 0;
                o[x] = qRgb(red, green, blue);
            }
        }
    }
    return out;
}

}  // namespace krv
