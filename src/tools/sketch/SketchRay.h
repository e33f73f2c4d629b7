#pragma once

#include <vector>

// One viewing ray of a 3D stroke, and the carrier of every histogram the
// sketch analysis builds: a 2D stroke's histogram, an average of rays or a
// region difference. Positions are continuous voxel coordinates (0 is the
// centre of the first voxel).
struct SketchRay {
    bool valid = false;
    double display[2] = {0, 0};
    double start[3] = {0, 0, 0};
    double end[3] = {0, 0, 0};
    // 2^histogramBits weighted bins of value steps.
    std::vector<double> histogram;
    int histogramBits = 0;
    // Bits of the voxel type: a value step spans 1 / (2^typeBits - 1) of the
    // dataset's stored range.
    int typeBits = 0;
    int sampleCount = 0;
};
