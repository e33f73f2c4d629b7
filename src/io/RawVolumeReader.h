#pragma once

#include <QString>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

namespace krv {

class RawImportOptions;

// Result codes of the raw reader (errno-like numbers, shown as "Error code %1").
enum RawReadResult : int {
    RawReadSuccess = 0,
    RawReadOutOfMemory = 12,
    RawReadCannotOpen = 5,
    RawReadNoReader = 22,
    // The file ends before offset + x * y * z voxels (or the size overflows).
    RawReadFileTooShort = 61,
};

// Reads a raw volume with the options into a new dataset, or returns none with `result` set (a TypeID outside 1 to 11
// leaves it unchanged). The file size is checked before anything is
// allocated; the voxels are read in blocks straight into the dataset and
// byte-swapped in place.
vorl::ImageDatasetPtr readRawDataset(const QString& fileName, const RawImportOptions& options, int& result,
                                     vorl::Progress* progress);

// What would stop readRawVoxels before it reads (a voxel type without a
// reader, a file that does not open or ends before the voxels do), as a
// RawReadResult; nothing is allocated.
int rawFileProblem(const QString& fileName, const RawImportOptions& options);

// Reads the voxels into a dataset of the options' type (TypeID 2 to 11),
// sizing it first; returns a RawReadResult.
int readRawVoxels(const QString& fileName, const RawImportOptions& options, vorl::ImageDataset* dataset,
                  vorl::Progress* progress);

}  // namespace krv
