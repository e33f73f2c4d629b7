#pragma once

#include <QByteArray>

class QImage;

namespace krv {

// PNG file bytes of an 8-bit truecolour, truecolour-with-alpha or grey
// picture, as Qt's writer would store it (same colour type, pixels and
// resolution), compressed at zlib `level` (0 to 9; out of range gives 6,
// libpng's default). Rows are filtered with libpng's adaptive choice and
// deflated in fixed pieces on all cores, each piece primed with the 32 KiB
// before it; the bytes are the same for every thread count. Empty when the
// picture is null or of a kind this encoder does not write (palettes, 1 or
// 16 bits per sample, text, colour space, offset): the caller falls back to
// Qt's writer.
QByteArray encodePng(const QImage& image, int level = 6);

}  // namespace krv
