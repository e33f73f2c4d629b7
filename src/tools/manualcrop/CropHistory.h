#pragma once

#include <vector>

#include "core/DatasetBoundingBox.h"
#include "dataset/ImageDatasetPtr.h"

namespace krv::manualcrop {

// One state of the crop region: a bool mask with the input dataset's size
// and embedding, and the inclusive box outside of which it holds no set
// voxel. A mask that has entered a step is never written again.
struct UndoStep {
    vorl::ImageDatasetPtr mask;
    vorl::DatasetBoundingBox boundingBox;
};

// The crop history: unlimited steps and the index of the current one (-1
// while empty). A new step drops every step above the current one; undo and
// redo only move the index. GUI thread only.
class CropHistory {
public:
    void push(const UndoStep& step);
    // False (and nothing changes) at the first or last step.
    bool undo();
    bool redo();
    bool isUndoPossible() const { return index > 0; }
    bool isRedoPossible() const { return index < int(steps.size()) - 1; }
    // Null while empty.
    const UndoStep* current() const { return index < 0 ? nullptr : &steps[std::size_t(index)]; }
    int currentIndex() const { return index; }
    int size() const { return int(steps.size()); }
    void clear();

private:
    std::vector<UndoStep> steps;
    int index = -1;
};

}  // namespace krv::manualcrop
