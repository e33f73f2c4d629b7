#pragma once

#include "tools/casemods/CaseWorldEmbeddingModifier.h"

// The world-space flip: the whole case is re-placed from the old embedding
// to the mirrored one, while the current views stay where they are.
class CaseWorldEmbeddingFlipModifier : public CaseWorldEmbeddingModifier {
public:
    using CaseWorldEmbeddingModifier::CaseWorldEmbeddingModifier;
    void adjustViewportState(krv::ViewportState&) override {}
};
