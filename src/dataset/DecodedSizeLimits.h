#pragma once

#include <cstdint>

namespace vorl::detail {

// Bounds for sizes that a file's header claims, checked before they size an
// allocation: a few bytes of header must not make the process commit (and
// zero) more memory than the file could ever fill or the machine has.

// Physical memory in bytes (UINT64_MAX when unknown).
std::uint64_t physicalMemoryBytes();

// Whether a file of fileBytes can plausibly decode into decodedBytes; what no
// compression reaches is a header's claim and is refused.
bool decodedSizeIsPlausible(std::uint64_t fileBytes, std::uint64_t decodedBytes);

}  // namespace vorl::detail
