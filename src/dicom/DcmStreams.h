#pragma once

#include <istream>
#include <ostream>
#include <vector>

namespace krv {

// Every byte of the stream into `bytes` (reserve from 4096, doubling); true
// unless the stream ends failed or bad. A stream at its end is not failed:
// only reading past a stream that already failed counts.
bool copyStreamToBuffer(std::istream& in, std::vector<char>& bytes);
// Every byte of `in` into `out`; true unless either stream ends failed or bad.
bool copyStream(std::istream& in, std::ostream& out);

}  // namespace krv
