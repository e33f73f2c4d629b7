#pragma once

#include <QString>

class QImageWriter;

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

// Saves a 3D image dataset as one grey-value picture per z slice, in any
// format Qt's image writer supports ("PNG" matches "png"). All slices share
// one grey scale: the dataset's minimum becomes 0, its maximum 255; in a bool
// mask true is always 255. False when the format or the voxel type is not
// supported or a slice cannot be written; the slices before it stay on disk.
// Each slice is written beside its file and renamed over it when complete,
// so a slice file is always the old picture or the whole new one.
// The progress may be null.
bool writeImageStack(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                     vorl::Progress* progress);

// The per-voxel-type slice loop; sets result to false when a slice fails.
template <typename T>
void writeImageStackT(const vorl::ImageDataset* dataset, const QString& fileName, QImageWriter& writer,
                      vorl::Progress* progress, bool& result);

// "<base>_<index>.<suffix>", the index zero-padded to the digits of count;
// a name without suffix keeps its whole name as base.
QString makeSliceFileName(const QString& fileName, int index, int count);
