#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/Dataset.h"

namespace vorl::filetest {

inline DatasetCoordinates dc(int x, int y = 0, int z = 0, int t = 0, int f = 0)
{
    return DatasetCoordinates(x, y, z, t, f);
}

// A VORL1 file made by hand: the given header lines padded to 2048 bytes,
// then the samples in the given byte order.
inline std::string vorl1File(const std::string& lines, const std::vector<std::uint16_t>& samples,
                             bool bigEndian = false)
{
    std::string bytes = lines;
    bytes.resize(2047, ' ');
    bytes += '\r';
    for (std::uint16_t s : samples) {
        const char lo = static_cast<char>(s & 0xFF), hi = static_cast<char>(s >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

inline std::string sizeLines(int x, int y, int z, int t, int factor = 1)
{
    return "X = " + std::to_string(x) + "\nY = " + std::to_string(y) + "\nZ = " +
           std::to_string(z) + "\nt = " + std::to_string(t) + "\nfactor = " +
           std::to_string(factor) + "\n";
}

// Samples numbered 0, 1, 2, ... in file order.
inline std::vector<std::uint16_t> rampSamples(std::size_t n)
{
    std::vector<std::uint16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<std::uint16_t>(i);
    return s;
}

}  // namespace vorl::filetest
