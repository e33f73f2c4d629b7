// The JPEG 2000 decoder on arbitrary streams, with the sample limit the
// DICOM layer sets; a decoded image is copied out in full.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dicom/Jpeg2000Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krv::Jpeg2000Decoder decoder;
    decoder.maxSamples = 1 << 20;
    if (!decoder.decode(reinterpret_cast<const char*>(data), size)) {
        if (decoder.errorText.empty() || decoder.hasImage())
            std::abort();
        return 0;
    }
    const std::size_t n = std::size_t(decoder.width()) * std::size_t(decoder.height());
    if (n > (1u << 20))
        std::abort();
    std::vector<std::uint8_t> buffer(n * 4 + 1);
    decoder.copyTo(buffer.data());
    return 0;
}
