/*
 * Derives the slice geometry of a legacy dataset: the plane's number names the axis that is
 * counted in slices, and the other two give width and height, lower axis first.
 */
#include "algorithm/DatasetPlaneView.h"

#include "dataset/Dataset.h"

namespace vorl {

DatasetPlaneView::DatasetPlaneView(Dataset* view, std::int32_t plane)
    : dataset(view), cursor(0, 0, 0, 0, 0)
{
    const DatasetCoordinates size = dataset->getSize();
    switch (plane) {
    case 0: width = size[1]; height = size[2]; sliceCount = size[0]; break;
    case 1: width = size[0]; height = size[2]; sliceCount = size[1]; break;
    case 2: width = size[0]; height = size[1]; sliceCount = size[2]; break;
    default: break;
    }
}

}  // namespace vorl
