#pragma once

// Kernel of sliceToGreyImage; only its instance files include this header.

#include "widgets/SliceGreyImage.h"

#include "dataset/TImageDataset.h"

#include <algorithm>
#include <cmath>

namespace slicegrey {

// A spacing that is no positive finite number (damaged file) counts as 1.
inline double usableSpacing(double d)
{
    return std::isfinite(d) && d > 0.0 ? d : 1.0;
}

// Largest side of a scaled picture; keeps absurd spacing ratios from asking
// for pictures no one can allocate.
constexpr double maxSide = 32767.0;

QImage scaleToSpacing(const QImage& image, double spacingW, double spacingH);

}  // namespace slicegrey

template <typename T>
QImage sliceToGreyImageT(const vorl::ImageDataset* dataset, unsigned int fixedAxis, std::uint64_t slice)
{
    if (!dataset || dataset->isEmpty() || fixedAxis > 2)
        return QImage();
    const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(dataset);
    const std::size_t* e = typed->extent;
    if (slice >= e[fixedAxis] || e[0] == 0 || e[1] == 0 || e[2] == 0)
        return QImage();
    static constexpr unsigned widthAxis[3] = {2, 0, 0};
    static constexpr unsigned heightAxis[3] = {1, 2, 1};
    const unsigned wa = widthAxis[fixedAxis], ha = heightAxis[fixedAxis];
    const std::size_t ew = e[wa], eh = e[ha];
    if (ew > std::size_t(slicegrey::maxSide) || eh > std::size_t(slicegrey::maxSide))
        return QImage();

    // Element steps of the three axes in the contiguous array.
    const std::size_t step[3] = {1, e[0], e[0] * e[1]};
    const T* voxels = typed->blocks.front().voxels.data();
    const T* base = voxels + std::size_t(slice) * step[fixedAxis];

    QImage image(int(ew), int(eh), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    const double min = dataset->getMinValue();
    const double max = dataset->getMaxValue();
    const double range = max - min;
    const double scale = range != 0.0 ? 1.0 / range : 0.0;
    for (std::size_t j = 0; j < eh; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(j)));
        const T* row = base + j * step[ha];
        for (std::size_t i = 0; i < ew; ++i) {
            double t = (double(row[i * step[wa]]) - min) * scale;
            // NaN voxels and values outside a stale range stay defined.
            t = t >= 0.0 ? (t <= 1.0 ? t : 1.0) : 0.0;
            const int g = int(std::floor(t * 255.0 + 0.5));
            line[i] = qRgba(g, g, g, 255);
        }
    }

    const vorl::WorldCoordinates& spacing = dataset->worldEmbedding.getVoxelSpacing();
    return slicegrey::scaleToSpacing(image, slicegrey::usableSpacing(spacing[int(wa)]),
                                     slicegrey::usableSpacing(spacing[int(ha)]));
}

#define VORL_SLICE_GREY_INSTANCE(T) \
    template QImage sliceToGreyImageT<T>(const vorl::ImageDataset*, unsigned int, std::uint64_t);
