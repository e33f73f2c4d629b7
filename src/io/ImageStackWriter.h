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
// mask true is always 255. False, with the reason in `error` (may be null),
// when the format or the voxel type is not supported or a slice cannot be
// written or placed.
// Every slice is written beside its file first, and only when all of them
// are complete are they renamed into place: a stack that fails leaves the
// files that were there before as they were and no slice of its own. The
// slice files are not the name the user chose: a link in a slice's place is
// replaced by the slice, never written through. The progress may be null.
bool writeImageStack(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                     vorl::Progress* progress, QString* error = nullptr);

// The per-voxel-type slice loop; sets result to false (and error) when a
// slice fails.
template <typename T>
void writeImageStackT(const vorl::ImageDataset* dataset, const QString& fileName, QImageWriter& writer,
                      vorl::Progress* progress, bool& result, QString& error);

// "<base>_<index>.<suffix>", the index zero-padded to the digits of count;
// a name without suffix keeps its whole name as base.
QString makeSliceFileName(const QString& fileName, int index, int count);
