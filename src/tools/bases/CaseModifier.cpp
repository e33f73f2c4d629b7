/*
 * Runs a modifier's visit over the case tree and reports progress. One traversal counts the steps
 * first, and a second one visits the nodes and advances after each node of a counted kind; both
 * use the same test, so the total fits the steps as long as visits leave the counted nodes as they
 * were.
 */
#include "tools/bases/CaseModifier.h"

#include <algorithm>

#include "caselayer/CaseEntries.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/ThreadProgress.h"
#include "tools/bases/CaseRecordCounter.h"

bool CaseRecordCounter::counts(const kernel::InformationTreeNode* node, KRV_ResourceManager* resources)
{
    if (!node)
        return false;
    // Read only: the lookup must not add or replace anything in the record.
    auto* self = const_cast<kernel::InformationTreeNode*>(node);
    // A node that can name a resource is judged by that resource alone and never reaches the type
    // test at the end.
    if (krv::CaseEntries::canNameResource(self)) {
        if (!krv::CaseEntries::watchedId(self) || !resources)
            return false;
        KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(resources, self);
        if (!resource)
            return false;
        const KrvResourceType type = resource->typeId();
        return type == KrvResourceType::Image || type == KrvResourceType::Mask || type == KrvResourceType::Mesh;
    }
    return dynamic_cast<const kernel::CRViewportState*>(node) || dynamic_cast<const kernel::CRAnnotationLeaf*>(node);
}

void CaseRecordCounter::enterNode(const kernel::InformationTreeNode* node)
{
    if (counts(node, resourceManager))
        ++counted;
}

int CaseModifier::countSteps(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) const
{
    // Without a progress the counting traversal is saved, and 1 serves as a harmless total.
    if (!progress || !root)
        return 1;
    CaseRecordCounter counter(resourceManager);
    static_cast<const kernel::InformationTreeNode*>(root)->traverse(counter, true);
    return std::max(1, counter.count());
}

void CaseModifier::reportStep(int visited, int total) const
{
    if (!progress)
        return;
    total = std::max(1, total);
    // The cap matters when visits add counted nodes after the total was taken: 3 of 4 reports
    // 0.75, and 5 of 4 reports 1.0 instead of 1.25.
    progress->report(double(std::min(visited, total)) / double(total));
}

namespace {

class Walker : public kernel::InformationTreeNode::TraversalAction {
public:
    using Visit = std::function<void(kernel::InformationTreeNode*)>;
    using Step = std::function<void()>;
    Walker(KRV_ResourceManager* r, const Visit& v, const Step& s) : resources(r), visit(v), step(s) {}
    using TraversalAction::enterNode;
    void enterNode(kernel::InformationTreeNode* node) override
    {
        // Judged before the visit: a visit may change the node's resource.
        const bool counted = CaseRecordCounter::counts(node, resources);
        if (visit)
            visit(node);
        if (counted)
            step();
    }

private:
    KRV_ResourceManager* resources;
    // Held by reference, so both functions must outlive the walker; in walk() they do, as it is
    // used up before they go out of scope.
    const Visit& visit;
    const Step& step;
};

}  // namespace

void CaseModifier::walk(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager,
                        const std::function<void(kernel::InformationTreeNode*)>& visit)
{
    if (!root)
        return;
    // Counted before the first visit, while the tree is still unchanged.
    const int total = countSteps(root, resourceManager);
    int visited = 0;
    const std::function<void()> step = [&] { reportStep(++visited, total); };
    Walker walker(resourceManager, visit, step);
    root->traverse(walker, true);
}
