#pragma once

#include <cstdint>

#include "tools/casemods/CaseWorldEmbeddingModifier.h"

// The data flip: reverses every image and mask along one axis of the image
// grid and mirrors meshes, annotations and structure appearances with them
// (CaseRecordFlipWalker). The current views are left alone.
class CaseDatasetFlipModifier : public CaseWorldEmbeddingModifier {
public:
    CaseDatasetFlipModifier(const vorl::DatasetWorldEmbedding& embedding, const std::uint64_t dimensions[3], int axis);

    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) override;

    int flipAxis;
    std::uint64_t flipDimensions[3];
};
