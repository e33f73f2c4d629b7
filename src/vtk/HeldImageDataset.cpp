#include "vtk/HeldImageDataset.h"

#include "dataset/ImageDataset.h"

namespace krv {

void HeldImageDataset::reset(vorl::ImageDataset* dataset)
{
    // Taken before the old one is given back: holding the same dataset
    // again must not free it on the way.
    if (dataset != nullptr)
        dataset->Register();
    vorl::ImageDataset* old = held;
    held = dataset;
    if (old != nullptr)
        old->UnRegister();
}

}  // namespace krv
