#pragma once

#include <vector>

#include "tools/segmentation/MaskKernels.h"

// The mask smoothing tool's undo history: full copies of the working mask,
// one per loaded or computed state, and the index of the current one (-1
// when empty). A push drops the entries after the current one.
class DatasetHistory {
public:
    // Appends a copy of `mask` after the current entry.
    void push(const segtools::Mask* mask);
    void clear();
    int position() const { return pos; }
    int count() const { return int(entries.size()); }
    const segtools::Mask* entry(int index) const;
    bool canUndo() const { return pos > 0; }
    bool canRedo() const { return pos < count() - 1; }
    void setPosition(int p) { pos = p; }

private:
    std::vector<segtools::MaskPtr> entries;
    int pos = -1;
};

namespace segtools {
// A full copy of a mask: voxels, dimensions, embedding and range.
MaskPtr copyMask(const Mask* mask);
}
