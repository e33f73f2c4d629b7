#pragma once

#include <cstdint>
#include <vector>

// One state of the label history: the labels of the active regions, and the
// edit that led here from the state before, as the runs of voxels it
// rewrote. Undo writes `before` back, redo writes `after` again. The first
// state (the labelling itself) has no runs.
class LabelingSnapshot {
public:
    struct Run {
        std::uint32_t start;   // storage index of the first voxel
        std::uint32_t length;  // consecutive voxels, all of label `before`
        std::int32_t before;
        std::int32_t after;
    };

    std::vector<Run> runs;
    std::vector<int> ids;
};
