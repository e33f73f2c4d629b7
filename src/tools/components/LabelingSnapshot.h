#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One step of the label history: the edit that led here from the state
// before, as the runs of voxels it rewrote and the labels it made inactive.
// Undo writes `before` back, redo writes `after` again. The first state (the
// labelling itself) has neither.
class LabelingSnapshot {
public:
    struct Run {
        std::uint32_t start;   // first voxel, counted from the start of its piece
        std::uint32_t length;  // consecutive voxels, all of label `before`
        std::int32_t before;
        std::int32_t after;
    };

    // Voxels per piece: runs count from their piece's start, so any volume
    // size fits the 32-bit fields.
    static constexpr std::size_t pieceVoxels = std::size_t(1) << 20;
    // In storage order, kept in the pieces the rewrite found them in.
    std::vector<std::vector<Run>> runs;
    // Storage index of the first voxel of a run in piece k.
    static std::size_t voxelIndex(std::size_t k, const Run& r) { return k * pieceVoxels + r.start; }
    std::vector<int> removed;
};
