/*
 * Moves through the crop history by index, so undo and redo copy no masks.
 */
#include "tools/manualcrop/CropHistory.h"

namespace krv::manualcrop {

void CropHistory::push(const UndoStep& step)
{
    // At index 1 of 4 steps, two remain; at -1, none.
    steps.resize(std::size_t(index + 1));
    steps.push_back(step);
    index = int(steps.size()) - 1;
}

bool CropHistory::undo()
{
    if (!isUndoPossible())
        return false;
    --index;
    return true;
}

bool CropHistory::redo()
{
    if (!isRedoPossible())
        return false;
    ++index;
    return true;
}

void CropHistory::clear()
{
    steps.clear();
    index = -1;
}

}  // namespace krv::manualcrop
