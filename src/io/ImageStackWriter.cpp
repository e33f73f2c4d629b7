#include "io/ImageStackWriter.h"

#include "core/AtomicFileWrite.h"
#include "io/FolderFilePath.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QObject>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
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

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The slices of one stack, each written beside its name and kept there
// until every slice is complete; they are renamed in together. What is not
// committed is removed when this goes.
class PendingSlices {
public:
    // What killed writers left of every slice name goes first, in one look
    // into the folder (one per slice made a large export slow in a full folder).
    explicit PendingSlices(const QStringList& sliceNames)
    {
        std::vector<std::string> targets;
        targets.reserve(std::size_t(sliceNames.size()));
        for (const QString& name : sliceNames)
            targets.push_back(QFile::encodeName(name).toStdString());
        vorl::AtomicFileWrite::removeStaleTemporaries(targets);
    }

    // Writes the picture to a new temporary file beside the slice name.
    bool add(QImageWriter& writer, const QImage& image, const QString& sliceName, QString& error)
    {
        auto file = std::make_unique<vorl::AtomicFileWrite>(QFile::encodeName(sliceName).toStdString(),
                                                            vorl::AtomicFileWrite::Links::Replace);
        if (!file->begin(vorl::AtomicFileWrite::Sweep::Done)) {
            error = krv::fileWriteFailure(sliceName, file->error());
            return false;
        }
        QFile device;
        if (!device.open(file->descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            error = QObject::tr("Cannot write %1: %2").arg(sliceName, device.errorString());
            return false;
        }
        writer.setDevice(&device);
        const bool written = writer.write(image) && device.flush();
        const QString why = written ? QString() : (writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                                                : device.errorString());
        writer.setDevice(nullptr);
        device.close();
        if (!written || !file->finish()) {
            error = QObject::tr("Cannot write %1: %2")
                        .arg(sliceName, written ? systemText(file->error()) : why);
            return false;
        }
        m_files.push_back(std::move(file));
        m_names << sliceName;
        return true;
    }

    // Renames every slice into place; a failure removes the slices placed
    // before it again.
    bool commit(QString& error)
    {
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            if (m_files[i]->commit())
                continue;
            error = krv::fileWriteFailure(m_names[int(i)], m_files[i]->error());
            for (std::size_t k = 0; k < i; ++k)
                QFile::remove(m_names[int(k)]);
            return false;
        }
        return true;
    }

private:
    std::vector<std::unique_ptr<vorl::AtomicFileWrite>> m_files;
    QStringList m_names;
};

}  // namespace

template <typename T>
void writeImageStackT(const vorl::ImageDataset* dataset, const QString& fileName, QImageWriter& writer,
                      vorl::Progress* progress, bool& result, QString& error)
{
    const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(dataset);
    const std::size_t* extent = typed->dimensions();
    // A picture holds at most INT_MAX pixels a side: larger volumes are
    // refused before any slice is written.
    for (int axis = 0; axis < 3; ++axis) {
        if (extent[axis] > std::size_t(std::numeric_limits<int>::max())) {
            error = QObject::tr("The volume is too large for pictures");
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

    QStringList sliceNames;
    for (int z = 0; z < sizeZ; ++z)
        sliceNames << makeSliceFileName(fileName, z, sizeZ);
    PendingSlices slices(sliceNames);
    for (int z = 0; z < sizeZ; ++z) {
        SubRangeProgress sub(progress, double(z) / sizeZ, double(z + 1) / sizeZ);
        if (progress && progress->canceled()) {
            error = QObject::tr("The save was cancelled");
            result = false;
            return;
        }
        QImage image(sizeX, sizeY, QImage::Format_RGB888);
        if (image.isNull()) {  // no memory for the picture
            error = QObject::tr("Not enough memory for a picture of %1 x %2").arg(sizeX).arg(sizeY);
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
        if (!slices.add(writer, image, sliceNames[z], error)) {
            result = false;
            return;
        }
        sub.report(1.0);
    }
    if (!slices.commit(error)) {
        result = false;
        return;
    }
    if (progress)
        progress->report(1.0);
}

bool writeImageStack(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                     vorl::Progress* progress, QString* errorText)
{
    QString scratch;
    QString& error = errorText ? *errorText : scratch;
    error.clear();
    if (!dataset) {
        error = QObject::tr("No data to write");
        return false;
    }
    QByteArray chosen;
    for (const QByteArray& supported : QImageWriter::supportedImageFormats()) {
        if (QString::fromLatin1(supported).compare(format, Qt::CaseInsensitive) == 0) {
            chosen = supported;
            break;
        }
    }
    if (chosen.isEmpty()) {
        error = QObject::tr("Pictures cannot be written as %1").arg(format);
        return false;
    }
    QImageWriter writer;
    writer.setFormat(chosen);
    bool result = true;
    const bool dispatched = vorl::dispatchTypeId<vorl::VoxelTypes>(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        writeImageStackT<T>(dataset, fileName, writer, progress, result, error);
    });
    // An unknown voxel type wrote nothing: that is no success.
    if (!dispatched)
        error = QObject::tr("The voxel type cannot be written as pictures");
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
                                      bool&, QString&);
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
