#pragma once

#include <QString>

namespace vorl {
class ImageDataset;
}

// The element type word the datasets tree shows: "Bool" ... "RGB" by type
// id, "Null" for any other id, empty for no dataset. Not translated.
QString datasetElementTypeName(const vorl::ImageDataset* dataset);
QString datasetElementTypeName(int typeId);
