/*
 * Runs a CaseRecordWalker over a case record to move it from oldEmbedding to newEmbedding, and
 * applies the same transform to viewport states passed in separately. apply() builds the walker
 * from the embeddings as they stand at that moment; runWalker() does the shared work and leaves
 * its outcome in failure and resultDataset. Both embeddings must therefore be final before either
 * entry point is called.
 */
#include "tools/casemods/CaseWorldEmbeddingModifier.h"

#include <QCoreApplication>

#include "tools/bases/CaseRecordCounter.h"
#include "tools/casemods/CaseRecordWalker.h"
#include "viewport/ViewportState.h"

CaseWorldEmbeddingModifier::CaseWorldEmbeddingModifier(const vorl::DatasetWorldEmbedding& oldEmbedding,
                                                       const vorl::DatasetWorldEmbedding& newEmbedding)
    : oldEmbedding(oldEmbedding), newEmbedding(newEmbedding)
{
}

CaseWorldEmbeddingModifier::CaseWorldEmbeddingModifier(const vorl::DatasetWorldEmbedding& oldEmbedding)
    : oldEmbedding(oldEmbedding)
{
}

void CaseWorldEmbeddingModifier::adjustViewportState(krv::ViewportState& state)
{
    vorl::TransformationMatrix t;
    // With a singular old embedding the state stays as it is, in step with a walk that changes
    // nothing.
    if (CaseRecordWalker::caseTransform(oldEmbedding, newEmbedding, t))
        CaseRecordWalker::transformViewportState(t, state);
}

void CaseWorldEmbeddingModifier::apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager)
{
    CaseRecordWalker walker(resourceManager, oldEmbedding, newEmbedding);
    runWalker(walker, root, resourceManager);
}

void CaseWorldEmbeddingModifier::runWalker(CaseRecordWalker& walker, kernel::InformationTreeNode* root,
                                           KRV_ResourceManager* resourceManager)
{
    // Cleared first, so that a text from an earlier run cannot outlive a later success.
    failure.clear();
    if (!walker.isValid()) {
        failure = QCoreApplication::translate("CaseWorldEmbeddingModifier",
                                              "The dataset's placement in space cannot be inverted; "
                                              "nothing was changed.");
        return;
    }
    if (!root)
        return;
    // The count has to come before the walk and follow links in the same way, or the total would
    // not match the steps taken.
    if (progress) {
        CaseRecordCounter counter(resourceManager);
        static_cast<const kernel::InformationTreeNode*>(root)->traverse(counter, true);
        walker.progress = progress;
        walker.totalCount = counter.count();
    }
    root->traverse(walker, true);
    resultDataset = walker.resultDataset;
}
