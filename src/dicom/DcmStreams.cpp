#include "dicom/DcmStreams.h"

#include <algorithm>

namespace krv {

bool copyStreamToBuffer(std::istream& in, std::vector<char>& bytes)
{
    bytes.clear();
    bytes.reserve(4096);
    if (std::streambuf* buffer = in.rdbuf()) {
        char chunk[65536];
        for (;;) {
            const std::streamsize n = buffer->sgetn(chunk, sizeof chunk);
            if (n <= 0)
                break;
            if (bytes.size() + static_cast<std::size_t>(n) > bytes.capacity())
                bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + static_cast<std::size_t>(n)));
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    return !in.fail() && !in.bad();
}

bool copyStream(std::istream& in, std::ostream& out)
{
    if (std::streambuf* buffer = in.rdbuf()) {
        char chunk[65536];
        for (;;) {
            const std::streamsize n = buffer->sgetn(chunk, sizeof chunk);
            if (n <= 0)
                break;
            out.write(chunk, n);
            if (!out)
                break;
        }
    }
    return !in.fail() && !in.bad() && !out.fail() && !out.bad();
}

}  // namespace krv
