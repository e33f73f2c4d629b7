#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace krv {

// How the element bytes of a MetaImage lie in their data stream.
struct MetaElementLayout {
    bool compressed = false;
    // Bytes of compressed data; 0 when the header does not say.
    std::uint64_t compressedBytes = 0;
    // Bytes to skip before the data; -1: the data ends the stream.
    std::int64_t headerBytes = 0;
    bool bigEndian = false;
    int elementBytes = 1;
};

// Reads `bytes` element bytes from the stream into `target` (raw or zlib),
// in host byte order. `streamBytes` is the size of the whole stream when
// known (else 0): claims beyond it, and compressed data that would have to
// grow implausibly, are refused before anything is read. False with an
// English reason on any shortfall or corrupt data. `going`, when given, is
// told the fraction read after each piece; false from it stops the read
// (reason "cancelled").
bool readMetaElements(std::istream& stream, const MetaElementLayout& layout, std::uint64_t streamBytes,
                      void* target, std::uint64_t bytes, std::string& reason,
                      const std::function<bool(double done)>& going = nullptr);

// Reads `bytes` uncompressed element bytes of an open data file of
// `fileBytes` bytes into `target`, in host byte order, as readMetaElements
// does from a stream at the file's start (same placement, texts and
// `going`), in parallel pieces (readFileInPieces): a fresh block is faulted
// in and swapped by several cores instead of one. `going` is called on the
// calling thread only.
bool readRawMetaElementsFromFile(int fd, const MetaElementLayout& layout, std::uint64_t fileBytes, void* target,
                                 std::uint64_t bytes, std::string& reason,
                                 const std::function<bool(double done)>& going = nullptr);

// Writes `bytes` element bytes in host order, raw or zlib-compressed; the
// number of bytes written goes to `written`. False when the stream failed.
bool writeMetaElements(std::ostream& stream, const void* data, std::uint64_t bytes, bool compress,
                       std::uint64_t& written);

// Whether data in host order is stored big-endian.
bool hostStoresBigEndian();

}  // namespace krv
