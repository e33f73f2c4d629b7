#pragma once

#include <cstddef>

namespace vorl {

// Asks the kernel to back the whole pages of a large voxel block with huge
// pages (one fault per 2 MiB instead of per 4 KiB when the block is first
// touched). Blocks below a few MiB and systems without the advice are left
// alone; the call never fails.
void adviseHugePages(const void* block, std::size_t bytes);

}  // namespace vorl
