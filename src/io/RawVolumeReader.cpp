/*
 * Loads headerless voxel files into datasets, checking the request against the file size before
 * sizing any voxel memory. readRawDataset creates the dataset, has readRawVoxels fill it and adds
 * the world embedding last. rawFileProblem makes the same type, open and size checks without a
 * dataset, and both use byteCount, so they agree on what fits.
 */
#include "io/RawVolumeReader.h"

#include <QFile>

#include <new>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/ByteOrder.h"
#include "io/FilePieceRead.h"
#include "io/RawImportOptions.h"
#include "io/VoxelMemory.h"

namespace krv {

namespace {

// 512 x 512 x 100 voxels of width 2 give 52428800 bytes. Success also means that bytes plus offset
// fits a signed 64-bit file position, so callers can add the two without overflow. A dimension of
// 0 gives 0 bytes and is no failure.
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

int rawFileProblem(const QString& fileName, const RawImportOptions& options)
{
    if (options.type_id < 2 || options.type_id > 11)
        return RawReadNoReader;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return RawReadCannotOpen;
    std::uint64_t bytes = 0;
    // The sum is evaluated only after byteCount succeeded. A file longer than needed is accepted.
    if (!byteCount(options, ImageDatasetOps::bytesPerVoxel(options.type_id), bytes)
        || std::uint64_t(file.size()) < options.offset + bytes)
        return RawReadFileTooShort;
    return RawReadSuccess;
}

int readRawVoxels(const QString& fileName, const RawImportOptions& options, vorl::ImageDataset* dataset,
                  vorl::Progress* progress)
{
    const int width = ImageDatasetOps::bytesPerVoxel(options.type_id);
    // A dataset of another type could have voxels of another width, and the read below would not
    // match its memory.
    if (options.type_id < 2 || options.type_id > 11 || !dataset || dataset->type_id() != options.type_id)
        return RawReadNoReader;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return RawReadCannotOpen;
    std::uint64_t bytes = 0;
    // Dimensions far too large for the file end here instead of in a huge allocation.
    if (!byteCount(options, width, bytes) || std::uint64_t(file.size()) < options.offset + bytes)
        return RawReadFileTooShort;
    try {
        ImageDatasetOps::setDimensionsXYZ(dataset, options.x, options.y, options.z);
    } catch (const std::bad_alloc&) {
        return RawReadOutOfMemory;
    }
    // An empty volume counts as read, and its progress still ends at 1.
    if (bytes == 0) {
        if (progress)
            progress->report(1.0);
        return RawReadSuccess;
    }
    auto* target = static_cast<char*>(voxelMemory(dataset));
    if (!target)
        return RawReadCannotOpen;
    // Swaps when file and host order differ: byte_order 0 on a little-endian host, or 1 on a
    // big-endian one. Single bytes have no order.
    const bool swap = (options.byte_order == 0) == hostIsLittleEndian() && width > 1;
    const FilePieceRead end =
        readFileInPieces(file.handle(), options.offset, target, bytes, swap ? width : 1,
                         [progress](std::size_t finished, std::size_t pieces) {
                             // Reading covers the first 0.8 of the progress: 4 of 8 pieces report
                             // 0.4.
                             if (progress)
                                 progress->report(0.8 * double(finished) / double(pieces));
                             return true;
                         });
    // Short: the file shrank while being read.
    if (end != FilePieceRead::Complete)
        return RawReadFileTooShort;
    // Sets a minimum above the maximum, a range that no voxels can have.
    dataset->setMinMaxValue(1.0, 0.0);
    if (progress)
        progress->report(1.0);
    return RawReadSuccess;
}

// The smart pointer takes the new dataset at once, so the early returns do not leak it. Set result
// before the call, since it is not written when no dataset could be created.
vorl::ImageDatasetPtr readRawDataset(const QString& fileName, const RawImportOptions& options, int& result,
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
    return dataset;
}

}  // namespace krv
