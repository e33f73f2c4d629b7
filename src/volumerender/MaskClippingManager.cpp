/*
 * Clips the volume in the throughput to the union of the masks marked as clipping. compute first
 * finds or rebuilds the cached union while holding the lock, then applies it to the source volume
 * without the lock, through a reference of its own. The cache consists of the sorted set of masks
 * and the union made from them; both are set together and dropped together. After a cancel or a
 * lack of memory the current volume stays as it was.
 */
#include "volumerender/MaskClippingManager.h"

#include <algorithm>
#include <new>

#include <QCoreApplication>
#include <QWriteLocker>

#include "dataset/TImageDataset.h"
#include "volumerender/MaskPlacement.h"

namespace krv {

MaskClippingManager::MaskClippingManager(QObject* parent) : AbstractVolumeManager(parent) {}

MaskClippingManager::~MaskClippingManager() = default;

// The caller must already hold the lock. Clearing the set also gives up the references that kept
// its masks alive.
void MaskClippingManager::dropCache()
{
    clippingSet.clear();
    clipMask.reset();
}

void MaskClippingManager::reset()
{
    QWriteLocker locker(&lock);
    dropCache();
}

// Compares addresses only and returns true just when the cached union was built from this mask; a
// change to another mask keeps the cache.
bool MaskClippingManager::maskChanged(const vorl::ImageDataset* mask)
{
    QWriteLocker locker(&lock);
    for (const auto& held : clippingSet) {
        if (held.get() == mask) {
            dropCache();
            return true;
        }
    }
    return false;
}

vorl::DatasetPtr<ClipMask> MaskClippingManager::cachedClipMask()
{
    QWriteLocker locker(&lock);
    return clipMask;
}

void MaskClippingManager::compute(const Input& input, Throughput& throughput)
{
    if (isCancelled() || !input.clipWithMasks || !input.dataset || !throughput.source)
        return;
    const vorl::ImageDataset* dataset = input.dataset.get();
    vorl::DatasetPtr<ClipMask> clip;
    {
        QWriteLocker locker(&lock);
        const std::size_t* d = dataset->dimensions();
        // Has to come before the cache lookup, because the comparison of mask sets further down
        // says nothing about dimensions.
        if (clipMask && (clipMask->extent[0] != d[0] || clipMask->extent[1] != d[1] || clipMask->extent[2] != d[2]))
            dropCache();

        QVector<vorl::ImageDatasetPtr> wanted;
        for (const MaskEntry& entry : input.masks)
            if (entry.clipping && entry.mask)
                wanted.push_back(entry.mask);
        // Sorting and removing duplicates makes the key independent of list order: B, A, A and A,
        // B both become the same set and hit the same cache entry.
        std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.get() < b.get(); });
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        // With no clipping mask the volume passes through unclipped instead of turning into pure
        // background.
        if (wanted.isEmpty()) {
            dropCache();
            return;
        }
        if (clipMask && wanted == clippingSet) {
            clip = clipMask;
        } else {
            dropCache();
            try {
                // Built apart from the members and stored only after the last mask is merged, so
                // an early exit leaves the cache empty, not half filled.
                auto fresh = vorl::makeDataset<ClipMask>();
                fresh->setDimensions(d);
                fresh->worldEmbedding = dataset->worldEmbedding;
                for (const auto& mask : wanted) {
                    // A mask that does not sit on the dataset's voxels is left
                    // out instead of being written at a wrong place.
                    const MaskPlacement p = placeMask(mask.get(), dataset);
                    if (!p.placed)
                        continue;
                    if (!mergeIntoClipMask(mask.get(), p.offset, *fresh, input.threads, &cancelled))
                        return;  // cancelled: nothing cached, nothing applied
                }
                clippingSet = wanted;
                clipMask = fresh;
                clip = fresh;
            } catch (const std::bad_alloc&) {
                throughput.message = QCoreApplication::translate(
                    "krv::MaskClippingManager", "Not enough memory to clip the volume to the masks.");
                return;
            }
        }
    }
    // The local reference keeps the union alive even if another thread drops the cache from here
    // on.
    if (!clip || isCancelled())
        return;
    vorl::ImageDatasetPtr clipped;
    try {
        clipped = applyClipMask(throughput.source.get(), *clip, throughput.backgroundValue, input.threads, &cancelled);
    } catch (const std::bad_alloc&) {
        throughput.message = QCoreApplication::translate("krv::MaskClippingManager",
                                                         "Not enough memory to clip the volume to the masks.");
        return;
    }
    if (!clipped)
        return;
    throughput.current = clipped;
    if (throughput.rangesValid) {
        // Clipping brings in the background value, so the range must grow to hold it: 0 to 4095
        // with a background of -1 becomes -1 to 4095.
        auto& r = throughput.componentRanges[0];
        r[0] = std::min(r[0], throughput.backgroundValue);
        r[1] = std::max(r[1], throughput.backgroundValue);
    }
}

}  // namespace krv

#include "moc_MaskClippingManager.cpp"
