#include "io/RawVolumeReader.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <new>

#include "core/ParallelFor.h"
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
    // Blocks of whole elements read over a few threads, each through a file
    // of its own: one core alone neither copies from the page cache nor
    // takes the first-touch faults of a fresh volume as fast as several.
    const qint64 total = qint64(bytes);
    const std::size_t blocks = std::size_t((total + blockBytes - 1) / blockBytes);
    const unsigned threads = std::min(vorl::hardwareThreads(), 4u);
    std::atomic<bool> shortRead{false};
    const auto readBlock = [&](std::size_t k) {
        const qint64 begin = qint64(k) * blockBytes;
        const qint64 end = std::min(total, begin + blockBytes);
        QFile part(fileName);
        if (!part.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !part.seek(qint64(options.offset) + begin)) {
            shortRead = true;
            return;
        }
        for (qint64 done = begin; done < end;) {
            const qint64 got = part.read(target + done, end - done);
            if (got <= 0) {
                shortRead = true;  // the file shrank while being read
                return;
            }
            done += got;
        }
        if (swap)
            swapInPlace(target + begin, std::size_t((end - begin) / width), width);
    };
    vorl::parallelPiecesReporting(blocks, threads, readBlock, [&](std::size_t finished) {
        if (progress)
            progress->report(0.8 * double(finished) / double(blocks));
        return true;
    });
    if (shortRead)
        return RawReadFileTooShort;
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
