/*
 * Copies masks and keeps the copies as a linear list with a current index.
 */
#include "tools/segmentation/DatasetHistory.h"

#include "dataset/TImageDataset.h"

namespace segtools {

MaskPtr copyMask(const Mask* mask)
{
    if (!mask)
        return nullptr;
    MaskPtr copy(new Mask);
    try {
        copy->setDimensions(mask->dimensions());
        copy->blocks = mask->blocks;
    } catch (const std::bad_alloc&) {
        // Running out of memory gives null, as a null mask does, so push then leaves entries and
        // position unchanged.
        return nullptr;
    }
    copy->worldEmbedding = mask->worldEmbedding;
    copy->setMinMaxValue(0, 1);
    return copy;
}

}  // namespace segtools

void DatasetHistory::push(const segtools::Mask* mask)
{
    segtools::MaskPtr copy = segtools::copyMask(mask);
    if (!copy)
        return;
    // With 5 entries and pos 2, two are popped and the copy becomes entry 3.
    while (count() > pos + 1)
        entries.pop_back();
    entries.push_back(std::move(copy));
    pos = count() - 1;
}

void DatasetHistory::clear()
{
    entries.clear();
    pos = -1;
}

const segtools::Mask* DatasetHistory::entry(int index) const
{
    return index >= 0 && index < count() ? entries[std::size_t(index)].get() : nullptr;
}
