#pragma once

namespace vorl {
class ImageDataset;
}

namespace casemods {

// target(i) := source(n - 1 - i) along `axis` (0 x, 1 y, 2 z; n the extent
// there), every other index kept: the voxel part of a data flip. Values are
// copied bit for bit; bool masks bit by bit (they are packed, so a byte
// copy would land eight voxels off). Slices go to up to `threads` threads
// (0: one per core; bool on one thread, since neighbouring slices can share
// a bit word). False, with nothing written, when the target differs from
// the source in type or dimensions, is the source itself, or the axis or
// type is unknown.
bool reverseVoxels(const vorl::ImageDataset* source, vorl::ImageDataset* target, int axis, unsigned threads = 0);

}  // namespace casemods
