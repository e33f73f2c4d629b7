/*
 * Moves a block of element values between a stream or file and the caller's memory, raw or
 * zlib-compressed. Reading first works out where the data starts, checks the sizes that are known
 * against what was asked for, then fills the target and finally brings the values to the host's
 * byte order. The stream reader takes both forms; the descriptor reader places raw data only and
 * leaves reading and swapping to the piecewise file reader. A progress callback that returns false
 * ends a read with the reason "cancelled", and after a failed read the target may be partly
 * filled. Writing does no swapping, so the bytes go out in the order they have in memory.
 */
#include "io/MetaElementData.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include <vtk_zlib.h>

#include "dataset/DecodedSizeLimits.h"
#include "io/ByteOrder.h"
#include "io/FilePieceRead.h"

namespace krv {

namespace {

constexpr std::size_t chunkBytes = std::size_t(1) << 20;

using Going = std::function<bool(double)>;

// Pieces small enough for a cancel to be felt, large enough to cost nothing.
constexpr std::uint64_t rawPieceBytes = std::uint64_t(16) << 20;

// Reads piece by piece and asks going only between pieces, so a read whose last byte has arrived
// can no longer be cancelled. A false return with stopped unset means the stream ran out.
bool readRaw(std::istream& stream, char* target, std::uint64_t bytes, const Going& going, bool& stopped)
{
    std::uint64_t done = 0;
    while (done < bytes) {
        const std::streamsize want = std::streamsize(std::min<std::uint64_t>(bytes - done, rawPieceBytes));
        stream.read(target + done, want);
        const std::streamsize got = stream.gcount();
        // The count decides, not the stream's state: a read cut short by the end of the stream
        // sets failbit yet still delivers bytes.
        if (got <= 0)
            return false;
        done += std::uint64_t(got);
        if (going && done < bytes && !going(double(done) / double(bytes))) {
            stopped = true;
            return false;
        }
    }
    return true;
}

// Inflates until exactly bytes are produced, refilling the input whenever zlib has used it up. A
// compressedLimit of 0 means the compressed size is unknown, and input is then taken until the
// stream ends.
bool inflateInto(std::istream& stream, std::uint64_t compressedLimit, char* target, std::uint64_t bytes,
                 std::string& reason, const Going& going)
{
    // Zeroed fields select zlib's default allocators, and avail_in of 0 makes the first pass of
    // the loop fetch input.
    z_stream z{};
    // Accepts zlib and gzip wrappers.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        reason = "cannot start decompression";
        return false;
    }
    std::vector<char> input(chunkBytes);
    std::uint64_t produced = 0, consumed = 0;
    int status = Z_OK;
    while (produced < bytes && status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            if (going && produced > 0 && !going(double(produced) / double(bytes))) {
                inflateEnd(&z);
                reason = "cancelled";
                return false;
            }
            const std::uint64_t left = compressedLimit ? compressedLimit - consumed : chunkBytes;
            if (compressedLimit && left == 0)
                break;
            stream.read(input.data(), std::streamsize(std::min<std::uint64_t>(left, chunkBytes)));
            const std::streamsize got = stream.gcount();
            if (got <= 0)
                break;
            consumed += std::uint64_t(got);
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = uInt(got);
        }
        // avail_out is a uInt, so a larger target is offered in windows of at most 1 GiB.
        const std::uint64_t room = std::min<std::uint64_t>(bytes - produced, std::uint64_t(1) << 30);
        z.next_out = reinterpret_cast<Bytef*>(target + produced);
        z.avail_out = uInt(room);
        status = inflate(&z, Z_NO_FLUSH);
        produced += room - z.avail_out;
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            inflateEnd(&z);
            reason = "the compressed data is corrupt";
            return false;
        }
        // Z_BUF_ERROR only says that no progress was possible. With the input used up the next
        // pass refills it; with input left and room in the target, it would repeat forever.
        if (status == Z_BUF_ERROR && z.avail_in != 0) {
            inflateEnd(&z);
            reason = "the compressed data is corrupt";
            return false;
        }
    }
    inflateEnd(&z);
    if (produced < bytes) {
        reason = "the compressed data ends early";
        return false;
    }
    return true;
}

}  // namespace

bool hostStoresBigEndian()
{
    return !hostIsLittleEndian();
}

// A streamBytes of 0 stands for an unknown length and turns off the size checks, except that data
// placed from the end (headerBytes -1) then fails. A positive headerBytes is skipped from the
// stream's current position, not from its beginning.
bool readMetaElements(std::istream& stream, const MetaElementLayout& layout, std::uint64_t streamBytes, void* target,
                      std::uint64_t bytes, std::string& reason, const Going& going)
{
    if (bytes == 0)
        return true;
    std::uint64_t start = stream.tellg() < 0 ? 0 : std::uint64_t(stream.tellg());
    if (layout.headerBytes > 0) {
        stream.seekg(layout.headerBytes, std::ios::cur);
        start += std::uint64_t(layout.headerBytes);
    } else if (layout.headerBytes == -1 && !layout.compressed) {
        if (streamBytes < bytes) {
            reason = "the data file is shorter than the header declares";
            return false;
        }
        // The data is the tail of the file: 800 bytes in a file of 1000 start at 200. Compressed
        // data is not placed this way, because bytes is its decoded size.
        stream.seekg(std::streamoff(streamBytes - bytes), std::ios::beg);
        start = streamBytes - bytes;
    }
    if (!stream) {
        reason = "cannot reach the data";
        return false;
    }
    const std::uint64_t available = streamBytes > start ? streamBytes - start : 0;
    if (!layout.compressed) {
        if (streamBytes && available < bytes) {
            reason = "the data file is shorter than the header declares";
            return false;
        }
        bool stopped = false;
        if (!readRaw(stream, static_cast<char*>(target), bytes, going, stopped)) {
            reason = stopped ? "cancelled" : "the data file is shorter than the header declares";
            return false;
        }
    } else {
        std::uint64_t limit = layout.compressedBytes;
        if (streamBytes) {
            if (limit > available) {
                reason = "the compressed size exceeds the data file";
                return false;
            }
            if (limit == 0)
                limit = available;
        }
        // Refuses a declared size out of proportion to the compressed input before any inflating
        // is done.
        if (limit && !vorl::detail::decodedSizeIsPlausible(limit, bytes)) {
            reason = "the compressed data cannot hold the declared size";
            return false;
        }
        if (!inflateInto(stream, limit, static_cast<char*>(target), bytes, reason, going))
            return false;
    }
    // Swapping needs the whole block in place and elementBytes above 0: 800 bytes of 2-byte
    // elements are 400 swaps.
    if (layout.bigEndian != hostStoresBigEndian())
        swapInPlace(target, std::size_t(bytes / std::uint64_t(layout.elementBytes)), layout.elementBytes);
    return true;
}

bool readRawMetaElementsFromFile(int fd, const MetaElementLayout& layout, std::uint64_t fileBytes, void* target,
                                 std::uint64_t bytes, std::string& reason, const Going& going)
{
    if (bytes == 0)
        return true;
    // Placed as the stream reader places them, from the file's start.
    std::uint64_t start = 0;
    if (layout.headerBytes > 0)
        start = std::uint64_t(layout.headerBytes);
    else if (layout.headerBytes == -1)
        start = fileBytes >= bytes ? fileBytes - bytes : 0;
    // The first comparison must come first, since the unsigned subtraction would wrap if start lay
    // beyond the end. It also catches a file shorter than bytes, for which start was left at 0.
    if (start > fileBytes || fileBytes - start < bytes) {
        reason = "the data file is shorter than the header declares";
        return false;
    }
    // Width 1 leaves the bytes as they are.
    const int swapWidth = layout.bigEndian != hostStoresBigEndian() ? layout.elementBytes : 1;
    const FilePieceRead end =
        readFileInPieces(fd, start, target, bytes, swapWidth, [&going](std::size_t finished, std::size_t pieces) {
            return !going || finished >= pieces || going(double(finished) / double(pieces));
        });
    if (end == FilePieceRead::Stopped)
        reason = "cancelled";
    else if (end == FilePieceRead::Short)
        reason = "the data file is shorter than the header declares";
    return end == FilePieceRead::Complete;
}

bool writeMetaElements(std::ostream& stream, const void* data, std::uint64_t bytes, bool compress,
                       std::uint64_t& written)
{
    written = 0;
    const char* source = static_cast<const char*>(data);
    if (!compress) {
        std::uint64_t done = 0;
        while (done < bytes && stream) {
            const std::uint64_t n = std::min<std::uint64_t>(bytes - done, std::uint64_t(1) << 30);
            stream.write(source + done, std::streamsize(n));
            done += n;
        }
        written = bytes;
        return bool(stream);
    }
    z_stream z{};
    // Level 2, as MetaImage writers usually compress: fast, most of the gain.
    if (deflateInit(&z, 2) != Z_OK)
        return false;
    std::vector<char> output(chunkBytes);
    std::uint64_t consumed = 0;
    int status = Z_OK;
    do {
        // consumed counts what has been handed to zlib, not what it has compressed, so the next
        // piece is set only once avail_in is 0.
        if (z.avail_in == 0 && consumed < bytes) {
            const std::uint64_t n = std::min<std::uint64_t>(bytes - consumed, std::uint64_t(1) << 30);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source + consumed));
            z.avail_in = uInt(n);
            consumed += n;
        }
        z.next_out = reinterpret_cast<Bytef*>(output.data());
        z.avail_out = uInt(output.size());
        // Z_FINISH applies from the last piece on and is repeated until Z_STREAM_END, as zlib
        // requires. With no bytes at all it applies at once and gives a valid empty stream.
        status = deflate(&z, consumed == bytes ? Z_FINISH : Z_NO_FLUSH);
        const std::size_t have = output.size() - z.avail_out;
        stream.write(output.data(), std::streamsize(have));
        written += have;
    } while (status != Z_STREAM_END && status != Z_STREAM_ERROR && stream);
    deflateEnd(&z);
    return status == Z_STREAM_END && bool(stream);
}

}  // namespace krv
