#pragma once

#include "kernel/InformationTreeNode.h"

class KRV_ResourceManager;

// Counts the nodes a case modifier visits as one progress step each: nodes
// whose "DB_ID" names an image, mask or mesh resource, and viewport states
// and annotation leaves without a "DB_ID". An id that names nothing, or a
// thumbnail, picture or texture, is not counted.
class CaseRecordCounter : public kernel::InformationTreeNode::TraversalAction {
public:
    explicit CaseRecordCounter(KRV_ResourceManager* resourceManager) : resourceManager(resourceManager) {}
    using TraversalAction::enterNode;
    void enterNode(const kernel::InformationTreeNode* node) override;
    void enterNode(kernel::InformationTreeNode* node) override { enterNode(static_cast<const kernel::InformationTreeNode*>(node)); }
    int count() const { return counted; }
    // Whether a node is one of the counted kinds.
    static bool counts(const kernel::InformationTreeNode* node, KRV_ResourceManager* resourceManager);

private:
    KRV_ResourceManager* resourceManager;
    int counted = 0;
};
