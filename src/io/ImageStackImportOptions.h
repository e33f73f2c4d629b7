#pragma once

#include <string>

#include "dataset/DatasetWorldEmbedding.h"
#include "io/SerializeOptions.h"

namespace krv {

// Everything one image stack import needs, carried as text from the dialog
// (GUI thread) to the loader (load thread) inside the resource's file type.
// prefix and suffix are lengths: the loader cuts them from the base name of
// the file it is given and rebuilds the slice names around the number.
// Text: "m00:..;" to "m33:..;" (12 significant digits), then numberCount,
// sliceCount, width, height, type, minimalIndex, maximalIndex,
// fillMissingSlices (0 or 1), prefix, suffix, each "key:value;", in this
// order. Reading fails on any entry missing, out of place or ill-formed;
// what was read stays in the record, which the caller then drops.
class ImageStackImportOptions : public vorl::addons::SerializeOptions {
public:
    bool deserialize(const std::string& text) override;
    std::string serialize() const override;
    std::string toString() const override;

    vorl::DatasetWorldEmbedding worldEmbedding;
    int minimalIndex = 0;
    int maximalIndex = 0;
    int numberCount = 0;
    int width = 0;
    int height = 0;
    int sliceCount = 0;
    int prefix = 0;
    int suffix = 0;
    int type = 12;
    bool fillMissingSlices = false;
};

}  // namespace krv
