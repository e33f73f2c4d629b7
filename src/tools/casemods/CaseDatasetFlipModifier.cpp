/*
 * Runs a CaseRecordFlipWalker over the case tree with the stored grid, size and axis. The
 * dimensions are copied into the modifier because the walker keeps only a pointer to them, so they
 * must outlive the walk.
 */
#include "tools/casemods/CaseDatasetFlipModifier.h"

#include "tools/casemods/CaseRecordFlipWalker.h"

CaseDatasetFlipModifier::CaseDatasetFlipModifier(const vorl::DatasetWorldEmbedding& embedding,
                                                 const std::uint64_t dimensions[3], int axis)
    : CaseWorldEmbeddingModifier(embedding), flipAxis(axis), flipDimensions{dimensions[0], dimensions[1], dimensions[2]}
{
}

void CaseDatasetFlipModifier::apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager)
{
    CaseRecordFlipWalker walker(resourceManager, oldEmbedding, newEmbedding, flipDimensions, flipAxis);
    runWalker(walker, root, resourceManager);
}
