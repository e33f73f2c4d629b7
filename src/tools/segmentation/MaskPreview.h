#pragma once

#include <utility>
#include <vector>

class SegmentationTool;
namespace vorl {
class ImageDataset;
}

namespace segtools {

// Publishes a tool's working mask in the order the views expect: the 2D
// overlay in the annotation colour, a view update, the preview volume and
// the mask transfer function (value 0 clear, 1 opaque from 0.9 on).
void publishMaskPreview(SegmentationTool* tool, vorl::ImageDataset* mask);

// Emits the mask transfer function alone.
void emitMaskTransferFunction(SegmentationTool* tool);

// Emits a transfer function over the input volume with the given opacity
// points and one colour point at 1.0 in the annotation colour.
void emitOpacityTransferFunction(SegmentationTool* tool, const std::vector<std::pair<double, double>>& points);

}  // namespace segtools
