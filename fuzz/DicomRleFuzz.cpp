// The RLE decoder on arbitrary frames: the first bytes choose the layout
// (samples, bytes per sample, planar, pixel count), the rest is the frame.
// A decoded frame must hold exactly pixels x samples x bytes more bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dicom/CompressedPixelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const unsigned samples = 1 + data[0] % 3;
    const unsigned bytes = 1u << (data[1] % 4);
    const bool planar = data[1] & 0x80;
    const std::size_t pixels = 1 + ((std::size_t(data[2]) << 8 | data[3]) % 4096);
    std::vector<std::uint8_t> out(3, 0);
    const bool ok = dcm::decodeRleFrames(data + 4, size - 4, pixels, samples, bytes, planar, out);
    if (ok && out.size() != 3 + pixels * samples * bytes)
        std::abort();
    if (!ok && out.size() != 3)
        std::abort();
    return 0;
}
