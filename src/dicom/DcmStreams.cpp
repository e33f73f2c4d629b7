/*
 * Copies a whole stream into memory or into another stream, in chunks of up to 64 KiB taken
 * straight from the stream buffer. Because the reads bypass the istream layer, reaching the end
 * sets no state bit, and the final checks see only failures already present or raised by the
 * output.
 */
#include "dicom/DcmStreams.h"

#include <algorithm>

namespace krv {

namespace {

// Hands every chunk of the stream's buffer to `take` until the stream ends
// or `take` returns false.
template <typename Take>
void forEachChunk(std::istream& in, Take take)
{
    std::streambuf* buffer = in.rdbuf();
    // A stream without a buffer has badbit set, so callers still return false.
    if (!buffer)
        return;
    char chunk[65536];
    for (;;) {
        const std::streamsize n = buffer->sgetn(chunk, sizeof chunk);
        if (n <= 0 || !take(chunk, n))
            return;
    }
}

}  // namespace

bool copyStreamToBuffer(std::istream& in, std::vector<char>& bytes)
{
    bytes.clear();
    bytes.reserve(4096);
    forEachChunk(in, [&bytes](const char* chunk, std::streamsize n) {
        if (bytes.size() + static_cast<std::size_t>(n) > bytes.capacity())
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + static_cast<std::size_t>(n)));
        bytes.insert(bytes.end(), chunk, chunk + n);
        return true;
    });
    return !in.fail() && !in.bad();
}

bool copyStream(std::istream& in, std::ostream& out)
{
    forEachChunk(in, [&out](const char* chunk, std::streamsize n) { return bool(out.write(chunk, n)); });
    return !in.fail() && !in.bad() && !out.fail() && !out.bad();
}

}  // namespace krv
