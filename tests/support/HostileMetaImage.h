#pragma once

// MetaImage headers that overran or stalled MetaIO, shared by the tests of
// every path that reads a header (importer, resource streams, resource
// hashes, the window's memory check) and by the fuzz seeds.

#include <string>
#include <vector>

namespace vorl::test {

struct HostileMetaImageCase {
    const char* what;
    std::string header;
};

inline std::vector<HostileMetaImageCase> hostileMetaImageHeaders(const std::string& dataFile = "d.raw")
{
    const std::string tail = "ElementType = MET_UCHAR\nElementDataFile = " + dataFile + "\n";
    std::string manyValues = "NDims = 10000\nDimSize =";
    for (int i = 0; i < 10000; ++i)
        manyValues += " 1";
    return {
        // Overflowed MetaIO's value arrays on the heap.
        {"NDims 10000 with 10000 values", manyValues + "\n" + tail},
        // Overran MetaIO's 255-byte key buffer and aborted the process.
        {"a key of 300 characters", "NDims = 3\nDimSize = 1 1 1\n" + std::string(300, 'K') + " = 1\n" + tail},
        // Kept MetaIO reading for seconds before it refused.
        {"NDims 2e9", "NDims = 2000000000\nElementSpacing = 1 1\n" + tail},
    };
}

}  // namespace vorl::test
