#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorl::detail {

// Reads up to `bytes` bytes of the file at `offset`; fewer at its end.
using ReadBytesAt = std::function<std::string(std::uint64_t offset, std::size_t bytes)>;

// VTK's own files nest a handful of elements deep. VTK builds and frees its
// element tree recursively: a file nested some hundred thousand levels deep
// runs the reading thread out of stack.
constexpr int maxVtkXmlDepth = 256;

// Checks what a VTK XML file (image or poly data) claims before VTK's XML
// reader sizes its allocations by it, or parses it. `head` is the file's
// first bytes (all of its XML), `totalBytes` the file's size. Refused, with
// a reason:
// - elements nested deeper than maxVtkXmlDepth before the appended data,
//   anywhere in the file (a file that is no VTK XML file too);
// - piece counts (NumberOfPoints, -Verts, -Lines, -Strips, -Polys, -Cells)
//   and array sizes (NumberOfTuples) that are no plain whole number, or
//   whose memory the file cannot plausibly fill;
// - arrays with NumberOfComponents below 1 or above 1024;
// - block tables of compressed arrays with more blocks than the file holds,
//   a zero block size, a last block larger than the others, or more
//   uncompressed bytes than the file can plausibly decode to.
// Everything else (and any damage VTK reports itself) passes.
bool checkVtkXmlHeaders(const std::string& head, std::uint64_t totalBytes, const ReadBytesAt& readAt,
                        std::string& reason);

// The same for a whole file held in memory (a container entry).
bool checkVtkXmlText(const std::string& text, std::string& reason);

// The same for a file on disk, read from its start. A path that is no
// regular file (a FIFO would keep the caller waiting) or cannot be opened is
// refused; the reason names the path.
bool checkVtkXmlFile(const std::string& path, std::string& reason);

}  // namespace vorl::detail
