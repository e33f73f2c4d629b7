#pragma once

#include "dataset/ImageDatasetPtr.h"

class KRV_ResourceManager;
namespace kernel {
class CRSegmentedStructure;
}

namespace segtools {

// The dataset of a structure's first mask resource (a KRV_ResourceMask with
// loaded data), held by a reference of its own; null otherwise.
vorl::ImageDatasetPtr structureMaskDataset(KRV_ResourceManager* resources, kernel::CRSegmentedStructure* structure);
// The same for a mask resource id.
vorl::ImageDatasetPtr maskDatasetOfId(KRV_ResourceManager* resources, long id);

}  // namespace segtools
