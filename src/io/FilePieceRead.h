#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/ParallelFor.h"

namespace krv {

// Bytes per piece of readFileInPieces (the last piece may be shorter): large
// enough that the system calls cost nothing, small enough that a swap runs
// on cache-warm bytes and a cancel is felt.
inline constexpr std::uint64_t filePieceBytes = (std::uint64_t(4) << 20) / vorl::pieceSizeDivisor;

enum class FilePieceRead { Complete, Short, Stopped };

// Reads `bytes` bytes from `offset` of the open file `fd` into `target`,
// with pread in pieces of filePieceBytes handed out by vorl::parallelPieces
// over a few threads: each piece faults in its own part of a fresh block,
// and where `swapWidth` is 2, 4 or 8 reverses the bytes of its elements
// (filePieceBytes is a whole number of elements of any width). `finished`,
// when given, is told on the calling thread how many pieces of how many are
// done each time that number rises; false from it lets no further piece
// start (Stopped). Short: the file ended (or failed) before all the bytes.
FilePieceRead readFileInPieces(int fd, std::uint64_t offset, void* target, std::uint64_t bytes, int swapWidth,
                               const std::function<bool(std::size_t finished, std::size_t pieces)>& finished);

}  // namespace krv
