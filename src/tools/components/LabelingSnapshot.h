#pragma once

#include <cstdint>
#include <vector>

// One step of the label history: the edit that led here from the state
// before, as the runs of voxels it rewrote and the labels it made inactive.
// Undo writes `before` back, redo writes `after` again. The first state (the
// labelling itself) has neither.
class LabelingSnapshot {
public:
    struct Run {
        std::uint32_t start;   // storage index of the first voxel
        std::uint32_t length;  // consecutive voxels, all of label `before`
        std::int32_t before;
        std::int32_t after;
    };

    // In storage order, kept in the pieces the rewrite found them in.
    std::vector<std::vector<Run>> runs;
    std::vector<int> removed;
};
