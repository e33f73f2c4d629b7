#include "io/RawVolumeReader.h"

#include <QFile>

#include <algorithm>
#include <new>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/ByteOrder.h"
#include "io/RawImportOptions.h"
#include "io/VoxelMemory.h"

namespace krv {

namespace {

// Large enough that the system call cost vanishes, small enough that the
// in-place swap runs on cache-warm bytes.
constexpr qint64 blockBytes = qint64(4) << 20;

bool byteCount(const RawImportOptions& o, int width, std::uint64_t& bytes)
{
    std::uint64_t xy = 0, n = 0;
    if (__builtin_mul_overflow(o.x, o.y, &xy) || __builtin_mul_overflow(xy, o.z, &n)
        || __builtin_mul_overflow(n, std::uint64_t(width), &bytes))
        return false;
    std::uint64_t end = 0;
    return !__builtin_add_overflow(bytes, o.offset, &end) && end <= std::uint64_t(INT64_MAX);
}

}  // namespace

int readRawVoxels(const QString& fileName, const RawImportOptions& options, vorl::ImageDataset* dataset,
                  vorl::Progress* progress)
{
    const int width = ImageDatasetOps::bytesPerVoxel(options.type_id);
    if (options.type_id < 2 || options.type_id > 11 || !dataset || dataset->type_id() != options.type_id)
        return RawReadNoReader;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return RawReadCannotOpen;
    std::uint64_t bytes = 0;
    if (!byteCount(options, width, bytes) || std::uint64_t(file.size()) < options.offset + bytes)
        return RawReadFileTooShort;
    try {
        ImageDatasetOps::setDimensionsXYZ(dataset, options.x, options.y, options.z);
    } catch (const std::bad_alloc&) {
        return RawReadOutOfMemory;
    }
    if (bytes == 0) {
        if (progress)
            progress->report(1.0);
        return RawReadSuccess;
    }
    auto* target = static_cast<char*>(voxelMemory(dataset));
    if (!target || !file.seek(qint64(options.offset)))
        return RawReadCannotOpen;
    const bool swap = (options.byte_order == 0) == hostIsLittleEndian() && width > 1;
    qint64 done = 0;
    const qint64 total = qint64(bytes);
    while (done < total) {
        const qint64 want = std::min(blockBytes, total - done);
        const qint64 got = file.read(target + done, want);
        if (got <= 0)
            return RawReadFileTooShort;  // the file shrank while being read
        // Whole elements only; a partial element waits for the next read.
        const qint64 swapFrom = done - done % width;
        done += got;
        if (swap)
            swapInPlace(target + swapFrom, std::size_t((done - swapFrom) / width), width);
        if (progress)
            progress->report(0.8 * double(done) / double(total));
    }
    dataset->setMinMaxValue(1.0, 0.0);
    if (progress)
        progress->report(1.0);
    return RawReadSuccess;
}

vorl::ImageDataset* readRawDataset(const QString& fileName, const RawImportOptions& options, int& result,
                                   vorl::Progress* progress)
{
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, options.type_id);
    vorl::ImageDatasetPtr dataset(created);
    if (!dataset)
        return nullptr;
    if (options.type_id == 1) {
        result = RawReadNoReader;
        return nullptr;
    }
    result = readRawVoxels(fileName, options, dataset.get(), progress);
    if (result != RawReadSuccess)
        return nullptr;
    dataset->worldEmbedding = options.worldEmbedding;
    return dataset.release();
}

}  // namespace krv
