/*
 * Serves the elements of a file through a cache that is filled one read block at a time. openFile
 * takes shape and type from the read module, which must be set before it; afterwards
 * calculateElement has the module load the block around a missing element into this object. Room
 * for whole blocks is requested before the reads start. For storing, the module is offered
 * storeElementRun and setCacheStatusValues, which work directly on the packed array store when
 * there is one.
 */
#include "dataset/FileReadDataset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/Progress.h"
#include "dataset/ArrayDatasetMemory.h"
#include "dataset/DatasetFileReadModule.h"

namespace vorl {

FileReadDataset::FileReadDataset() : ROICachedDataset(true), fileReadModule(nullptr)
{
    className = "FileReadDataset";
}

FileReadDataset::~FileReadDataset()
{
    resetFileReadModule();
}

void FileReadDataset::setFileReadModule(DatasetFileReadModule* module)
{
    // Setting the module already held must end here: the reset below would delete it and the field
    // would then keep a dangling pointer.
    if (module == fileReadModule)
        return;
    resetFileReadModule();
    fileReadModule = module;
}

void FileReadDataset::resetFileReadModule()
{
    if (!fileReadModule)
        return;
    if (fileReadModule->isFileOpen())
        fileReadModule->closeFile();
    delete fileReadModule;
    fileReadModule = nullptr;
}

bool FileReadDataset::openFile(const std::string& fileName)
{
    if (!fileReadModule || !fileReadModule->openFile(fileName))
        return false;
    newDataset(fileReadModule->getSize(), fileReadModule->getElementType(),
               fileReadModule->getWorldEmbedding());
    if (hasData()) {
        if (fileReadModule->getMinimumAndMaximumValueCacheStatus())
            setCachedMinimumAndMaximumValue(fileReadModule->getCachedMinimumValue(),
                                            fileReadModule->getCachedMaximumValue());
        modalityLut = fileReadModule->getModalityLut();
        return true;
    }
    // A volume that yields no dataset must not leave its file open behind a false result.
    if (fileReadModule->isFileOpen())
        fileReadModule->closeFile();
    return false;
}

void FileReadDataset::closeFile()
{
    if (fileReadModule && fileReadModule->isFileOpen())
        fileReadModule->closeFile();
}

std::string FileReadDataset::getFileName() const
{
    return fileReadModule ? fileReadModule->getFileName() : std::string();
}

void FileReadDataset::calculate(const DatasetBoundingBox& box)
{
    // Blocks are cells of a grid, so the hull of the corners' blocks holds
    // every block the box touches.
    if (fileReadModule && fileReadModule->isFileOpen() && hasData()) {
        // The box is fitted first, so that the blocks are looked up for corners within the volume.
        // With blocks 64 wide, a box of x 10 to 100 touches 0..63 and 64..127, so 0..127 is
        // announced before the base class calculates.
        const DatasetBoundingBox inside = fitBoxToInterior(box);
        announceAccess(fileReadModule->getReadBlockBox(inside.lower)
                           .hull(fileReadModule->getReadBlockBox(inside.upper)));
    }
    ROICachedDataset::calculate(box);
}

void FileReadDataset::calculateFullDataset(Progress* progress)
{
    if (!fileReadModule || !fileReadModule->isFileOpen() || !hasData()) {
        ROICachedDataset::calculateFullDataset(progress);
        return;
    }
    announceAccessToFullDataset();
    // The walk below calls calculateElement directly, which does not reshape the cache. It
    // therefore needs the whole volume cached; otherwise the base class does the work.
    if (!isBoxInsideCache(DatasetBoundingBox(DatasetCoordinates(0, 0, 0, 0, 0),
                                             size - DatasetCoordinates(1, 1, 1, 1, 1)))) {
        ROICachedDataset::calculateFullDataset(progress);
        return;
    }
    // Blocks are cells of a grid: along each axis the next block starts
    // after the upper corner of the current one.
    DatasetCoordinates c(0, 0, 0, 0, 0);
    // From c = 0 in a block ending at 63 the next start is 64. The second operand moves on by at
    // least one element whatever upper corner the module reports, so the loops end.
    auto next = [&](int axis) {
        return std::max(fileReadModule->getReadBlockBox(c).upper[axis] + 1, c[axis] + 1);
    };
    for (c[4] = 0; c[4] < size[4]; c[4] = next(4))
        for (c[3] = 0; c[3] < size[3]; c[3] = next(3)) {
            for (c[2] = 0; c[2] < size[2]; c[2] = next(2)) {
                if (progress) {
                    // The fraction counts z slices over all t and fifth indexes. With sizes z 100,
                    // t 2 and fifth 1, reaching t 1, z 50 reports (100 + 50) / 200 = 0.75. The
                    // products are formed in double, so that large volumes do not overflow int.
                    progress->report((double(c[4]) * size[3] * size[2] + double(c[3]) * size[2] + c[2]) /
                                     (double(size[4]) * size[3] * size[2]));
                    if (progress->canceled())
                        return;
                }
                // The status of the one element at c decides for its whole block: if it is set,
                // the block is skipped, otherwise a single call reads all of it.
                for (c[1] = 0; c[1] < size[1]; c[1] = next(1))
                    for (c[0] = 0; c[0] < size[0]; c[0] = next(0))
                        if (!getElementCacheStatus(c))
                            calculateElement(c);
            }
        }
}

bool FileReadDataset::calculateElement(const DatasetCoordinates& c)
{
    // storeElementRun clears this flag for each run it copies, so the state from before the read
    // is kept here and put back once the block is loaded.
    const bool extremesValid = minMaxCacheValid;
    if (!fileReadModule || !fileReadModule->isFileOpen())
        return false;
    if (!fileReadModule->readBlockFromFile(this, c))
        return false;
    // Loading stored values does not change the dataset's extremes.
    minMaxCacheValid = extremesValid;
    return true;
}

bool FileReadDataset::reshapeCacheForCalculation(const DatasetCoordinates& c)
{
    if (!fileReadModule || !fileReadModule->isFileOpen())
        return false;
    // Room for the whole block is preferred. If that is refused, the cache is asked to hold just
    // this element, so false means that both attempts failed.
    return reshapeCacheToIncludeBox(fileReadModule->getReadBlockBox(c)) ||
           reshapeCacheToIncludeOnlyElement(c);
}

bool FileReadDataset::isBoxInsideCacheRegion(const DatasetBoundingBox& box)
{
    return isBoxInsideCache(box);
}

void FileReadDataset::setCacheStatusValues(const DatasetBoundingBox& box, bool value)
{
    // Writing bits directly needs an allocated array store with one bit per element; every other
    // kind of store goes through the base class.
    auto* status = dynamic_cast<ArrayDatasetMemory*>(cacheStatusMemory);
    if (!status || !status->isAllocated() || status->getElementBitSize() != 1) {
        ROICachedDataset::setCacheStatusValues(box, value);
        return;
    }
    const DatasetBoundingBox b = fitBoxToCacheInterior(box);
    unsigned char* bits = status->getData();
    // Bits a..b of the store, both included.
    auto fill = [&](std::int64_t a, std::int64_t e) {
        // Bit i lies in byte i >> 3 at position i & 7, lowest first. A run 5..20 sets bits 5 to 7
        // singly, then 8..15 as one byte, then 16 to 20 singly, so neighbouring bits in shared
        // bytes keep their values.
        for (; a <= e && (a & 7); ++a)
            bits[a >> 3] = value ? (bits[a >> 3] | (1u << (a & 7))) : (bits[a >> 3] & ~(1u << (a & 7)));
        if (e - a + 1 >= 8) {
            const std::int64_t bytes = (e - a + 1) >> 3;
            std::memset(bits + (a >> 3), value ? 0xFF : 0x00, static_cast<std::size_t>(bytes));
            a += bytes << 3;
        }
        for (; a <= e; ++a)
            bits[a >> 3] = value ? (bits[a >> 3] | (1u << (a & 7))) : (bits[a >> 3] & ~(1u << (a & 7)));
    };
    // A row of x with the whole fifth extent is one run of the layout.
    const bool wholeFifth = b.lower[4] == cacheRegion.lower[4] && b.upper[4] == cacheRegion.upper[4];
    DatasetCoordinates lo = b.lower, hi = b.lower;
    hi[0] = b.upper[0];
    for (lo[3] = b.lower[3]; lo[3] <= b.upper[3]; ++lo[3])
        for (lo[2] = b.lower[2]; lo[2] <= b.upper[2]; ++lo[2])
            for (lo[1] = b.lower[1]; lo[1] <= b.upper[1]; ++lo[1]) {
                hi[1] = lo[1];
                hi[2] = lo[2];
                hi[3] = lo[3];
                if (wholeFifth) {
                    lo[4] = b.lower[4];
                    hi[4] = b.upper[4];
                    fill(status->layoutIndex(lo), status->layoutIndex(hi));
                    continue;
                }
                DatasetCoordinates c = lo;
                // With part of the fifth extent the bits are not adjacent. If the cache holds
                // fifth indexes 0..2 and the box 0..1, every third bit belongs to index 2 and must
                // stay as it is, so each bit is set alone.
                for (c[0] = b.lower[0]; c[0] <= b.upper[0]; ++c[0])
                    for (c[4] = b.lower[4]; c[4] <= b.upper[4]; ++c[4]) {
                        const std::int64_t i = status->layoutIndex(c);
                        fill(i, i);
                    }
            }
}

bool FileReadDataset::storeElementRun(const DatasetCoordinates& start, int xCount,
                                      const void* elements, VORLElementType type)
{
    // The bytes are copied without conversion, so the types must match exactly. Bool is refused
    // because the array store packs it into bits.
    if (type != elementType || type == VORL_BOOL || xCount < 1 ||
        !cacheStatusMemory->isAllocated())
        return false;
    auto* array = dynamic_cast<ArrayDatasetMemory*>(memory);
    if (!array || !array->isAllocated() || start[4] != cacheRegion.lower[4])
        return false;
    DatasetCoordinates last = start;
    last[0] = start[0] + (xCount - 1);
    last[4] = cacheRegion.upper[4];
    if (start[0] > INT32_MAX - (xCount - 1) || !areCoordinatesInsideCache(start) ||
        !areCoordinatesInsideCache(last))
        return false;
    // The length comes from the layout distance between both ends, inclusive. Ten float voxels
    // with a fifth extent of 3 span 30 elements, or 120 bytes.
    const std::size_t bytes = static_cast<std::size_t>(array->layoutIndex(last) -
                                                       array->layoutIndex(start) + 1) *
                              static_cast<std::size_t>(elementByteSizeOf(type));
    std::memcpy(array->getData() + array->layoutIndex(start) * elementByteSizeOf(type), elements,
                bytes);
    // The new values may lie outside the cached extremes. Reads started by calculateElement
    // restore the flag afterwards.
    minMaxCacheValid = false;
    return true;
}

}  // namespace vorl
