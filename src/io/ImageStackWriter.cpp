#include "io/ImageStackWriter.h"

#include "core/AtomicFileWrite.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdint>
#include <string>
#include <limits>
#include <type_traits>

namespace {

// Reports into the part [from, to] of a parent progress.
class SubRangeProgress : public vorl::Progress {
public:
    SubRangeProgress(vorl::Progress* parent, double from, double to) : m_parent(parent), m_from(from), m_to(to) {}
    void report(double fraction) override
    {
        if (m_parent)
            m_parent->report(m_from + fraction * (m_to - m_from));
    }

private:
    vorl::Progress* m_parent;
    double m_from;
    double m_to;
};

// The dataset's minimum or maximum in the voxel type; integers truncate and
// saturate, so a rounded 64-bit extreme cannot overflow.
template <typename T>
T voxelValue(double value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value != 0.0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return T(value);
    } else {
        if (std::isnan(value))
            return T(0);
        if (value <= double(std::numeric_limits<T>::lowest()))
            return std::numeric_limits<T>::lowest();
        if (value >= double(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return T(value);
    }
}

// v - min, exact for every integer type (no signed overflow for wide ranges).
template <typename T>
double voxelDifference(T v, T min)
{
    if constexpr (std::is_same_v<T, bool>) {
        return double(int(v) - int(min));
    } else if constexpr (std::is_same_v<T, float>) {
        return double(float(v - min));
    } else if constexpr (std::is_floating_point_v<T>) {
        return double(v - min);
    } else if constexpr (std::is_signed_v<T>) {
        const auto a = std::uint64_t(std::int64_t(v));
        const auto b = std::uint64_t(std::int64_t(min));
        return v >= min ? double(a - b) : -double(b - a);
    } else {
        return v >= min ? double(v - min) : -double(min - v);
    }
}

std::uint8_t greyValue(double difference, double range)
{
    const double g = difference * 255.0 / range + 0.5;
    // NaN voxels, and values far outside the range, have no grey value.
    if (!(std::abs(g) < 9.0e18))
        return 0;
    return std::uint8_t(std::int64_t(g) & 0xFF);
}

// One picture beside its file, renamed over it when complete: a slice on
// disk is the old one or the whole new one.
bool writeSlice(QImageWriter& writer, const QImage& image, const QString& sliceName)
{
    return vorl::AtomicFileWrite::writeFile(QFile::encodeName(sliceName).toStdString(),
                                            [&](const std::string& temporaryPath) {
                                                QFile file(QFile::decodeName(temporaryPath.c_str()));
                                                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                                                    return false;
                                                writer.setDevice(&file);
                                                const bool written = writer.write(image);
                                                writer.setDevice(nullptr);
                                                if (!written || !file.flush())
                                                    return false;
                                                file.close();
                                                return file.error() == QFileDevice::NoError;
                                            });
}

}  // namespace

template <typename T>
void writeImageStackT(const vorl::ImageDataset* dataset, const QString& fileName, QImageWriter& writer,
                      vorl::Progress* progress, bool& result)
{
    const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(dataset);
    const std::size_t* extent = typed->dimensions();
    // A picture holds at most INT_MAX pixels a side: larger volumes are
    // refused before any slice is written.
    for (int axis = 0; axis < 3; ++axis) {
        if (extent[axis] > std::size_t(std::numeric_limits<int>::max())) {
            result = false;
            return;
        }
    }
    const int sizeX = int(extent[0]);
    const int sizeY = int(extent[1]);
    const int sizeZ = int(extent[2]);
    if (typed->isEmpty() || sizeX <= 0 || sizeY <= 0 || sizeZ <= 0) {
        if (progress)
            progress->report(1.0);
        return;
    }
    const auto& voxels = typed->blocks.front().voxels;

    T min;
    double range;
    if constexpr (std::is_same_v<T, bool>) {
        // A mask is drawn true = 255 even when it is uniform, so an all-true
        // mask does not come out like an empty one.
        min = false;
        range = 1.0;
    } else {
        min = voxelValue<T>(dataset->getMinValue());
        const T max = voxelValue<T>(dataset->getMaxValue());
        range = voxelDifference<T>(max, min);
        if (!(range >= 1.0))
            range = 1.0;
    }

    for (int z = 0; z < sizeZ; ++z) {
        SubRangeProgress sub(progress, double(z) / sizeZ, double(z + 1) / sizeZ);
        QImage image(sizeX, sizeY, QImage::Format_RGB888);
        if (image.isNull()) {  // no memory for the picture
            result = false;
            return;
        }
        for (int y = 0; y < sizeY; ++y) {
            uchar* line = image.scanLine(y);
            const std::size_t row = std::size_t(sizeX) * (std::size_t(y) + std::size_t(sizeY) * std::size_t(z));
            for (int x = 0; x < sizeX; ++x) {
                const std::uint8_t g = greyValue(voxelDifference<T>(T(voxels[row + std::size_t(x)]), min), range);
                line[3 * x] = g;
                line[3 * x + 1] = g;
                line[3 * x + 2] = g;
            }
            sub.report(double(y + 1) / sizeY);
        }
        if (!writeSlice(writer, image, makeSliceFileName(fileName, z, sizeZ))) {
            result = false;
            return;
        }
        sub.report(1.0);
    }
    if (progress)
        progress->report(1.0);
}

bool writeImageStack(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                     vorl::Progress* progress)
{
    if (!dataset)
        return false;
    QByteArray chosen;
    for (const QByteArray& supported : QImageWriter::supportedImageFormats()) {
        if (QString::fromLatin1(supported).compare(format, Qt::CaseInsensitive) == 0) {
            chosen = supported;
            break;
        }
    }
    if (chosen.isEmpty())
        return false;
    QImageWriter writer;
    writer.setFormat(chosen);
    bool result = true;
    const bool dispatched = vorl::dispatchTypeId<vorl::VoxelTypes>(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        writeImageStackT<T>(dataset, fileName, writer, progress, result);
    });
    // An unknown voxel type wrote nothing: that is no success.
    return dispatched && result;
}

QString makeSliceFileName(const QString& fileName, int index, int count)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const int digits = QString::number(count).size();
    const QString number = QStringLiteral("%1").arg(index, digits, 10, QLatin1Char('0'));
    if (suffix.isEmpty())
        return fileName + QLatin1Char('_') + number;
    const QString base = fileName.left(fileName.size() - suffix.size() - 1);
    return base + QLatin1Char('_') + number + QLatin1Char('.') + suffix;
}

#define QV_INSTANTIATE_STACK_WRITER(T)                                                                           \
    template void writeImageStackT<T>(const vorl::ImageDataset*, const QString&, QImageWriter&, vorl::Progress*, \
                                      bool&);
QV_INSTANTIATE_STACK_WRITER(bool)
QV_INSTANTIATE_STACK_WRITER(signed char)
QV_INSTANTIATE_STACK_WRITER(unsigned char)
QV_INSTANTIATE_STACK_WRITER(short)
QV_INSTANTIATE_STACK_WRITER(unsigned short)
QV_INSTANTIATE_STACK_WRITER(int)
QV_INSTANTIATE_STACK_WRITER(unsigned int)
QV_INSTANTIATE_STACK_WRITER(long long)
QV_INSTANTIATE_STACK_WRITER(unsigned long long)
QV_INSTANTIATE_STACK_WRITER(float)
QV_INSTANTIATE_STACK_WRITER(double)
