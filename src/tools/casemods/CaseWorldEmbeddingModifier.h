#pragma once

#include <QString>

#include "dataset/DatasetWorldEmbedding.h"
#include "tools/bases/CaseModifier.h"

class CaseRecordWalker;

// Re-places the whole case from an old world embedding of the image dataset
// to a new one (CaseRecordWalker), and turns the viewport states the main
// window captured along with it. A singular old embedding changes nothing:
// apply leaves the case as it was and failureText() says why.
class CaseWorldEmbeddingModifier : public CaseModifier {
public:
    CaseWorldEmbeddingModifier(const vorl::DatasetWorldEmbedding& oldEmbedding,
                               const vorl::DatasetWorldEmbedding& newEmbedding);
    // The new embedding starts as the default one; subclasses assign it.
    explicit CaseWorldEmbeddingModifier(const vorl::DatasetWorldEmbedding& oldEmbedding);

    void adjustViewportState(krv::ViewportState& state) override;
    bool changesWorldEmbedding() const override { return true; }
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) override;

    // Empty after a successful apply.
    QString failureText() const { return failure; }

    vorl::DatasetWorldEmbedding oldEmbedding;
    vorl::DatasetWorldEmbedding newEmbedding;

protected:
    // The steps every apply shares: refuse an invalid walker, count (with a
    // progress), walk with links followed, take the result dataset.
    void runWalker(CaseRecordWalker& walker, kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager);

    QString failure;
};
