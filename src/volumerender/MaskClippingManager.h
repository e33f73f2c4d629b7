#pragma once

#include <QVector>

#include "volumerender/AbstractVolumeManager.h"
#include "volumerender/MaskClippingKernels.h"

namespace krv {

// The clipping stage: keeps the voxels inside the union of the masks marked
// "Clipping" and sets all others to the background value below the
// dataset's range. The union (the clip mask) is cached until the set of
// clipping masks, the dataset's dimensions or one of the masks' voxels
// change. The cache holds a reference to each of its masks, so a deleted
// mask's address cannot come back as a "same" mask.
class MaskClippingManager : public AbstractVolumeManager {
    Q_OBJECT
public:
    explicit MaskClippingManager(QObject* parent = nullptr);
    ~MaskClippingManager() override;

    void reset() override;
    bool maskChanged(const vorl::ImageDataset* mask) override;

    // The cached clip mask (null when none), for tests.
    vorl::DatasetPtr<ClipMask> cachedClipMask();

protected:
    void compute(const Input& input, Throughput& throughput) override;

private:
    void dropCache();

    // Sorted by address, each held.
    QVector<vorl::ImageDatasetPtr> clippingSet;
    vorl::DatasetPtr<ClipMask> clipMask;
};

}  // namespace krv
