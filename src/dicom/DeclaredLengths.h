#pragma once

#include <cstddef>

namespace dcm {

// Whether every value length a DICOM byte stream declares fits in the bytes
// that follow it. DCMTK allocates a value at its declared length before it
// finds the stream too short, so a damaged element of a few bytes can ask
// for gigabytes. Only the element headers are walked: a stream the walk
// cannot follow (deflated, an unknown VR, a value of unknown encoding)
// counts as fitting, and DCMTK decides. Without a meta header the byte
// order is the one DCMTK guesses from the first tag.
bool declaredLengthsFit(const char* bytes, std::size_t size);

}  // namespace dcm
