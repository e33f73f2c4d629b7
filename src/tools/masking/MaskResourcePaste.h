#pragma once

#include <QString>

#include "dataset/ImageDatasetPtr.h"

class KRV_ResourceManager;
namespace vorl {
class ImageDataset;
}

namespace datasetvalues {

// Copies the mask resource `dbId` into `target` (a bool dataset on the
// input's grid) at the voxel offset of the mask's origin, clipped to the
// target and converted to bool. A mask is placed by its origin alone, so one
// on another grid (other spacing or orientation) would land on the wrong
// voxels: it is refused like a mask that no longer exists. False, with the
// target untouched and the reason in `problem`, for both.
bool pasteMaskResource(KRV_ResourceManager* resources, int dbId, const vorl::ImageDataset* input,
                       vorl::ImageDataset* target, QString* problem);

// The two halves of it, for callers that look the resource up on the GUI
// thread and paste on a worker: the mask's dataset (held) or an empty holder
// with the reason, then the paste itself.
vorl::ImageDatasetPtr maskResourceDataset(KRV_ResourceManager* resources, int dbId, const vorl::ImageDataset* input,
                                          QString* problem);
void pasteMaskSource(const vorl::ImageDataset* source, const vorl::ImageDataset* input, vorl::ImageDataset* target);

}  // namespace datasetvalues
