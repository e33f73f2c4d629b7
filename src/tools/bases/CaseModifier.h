#pragma once

#include <functional>

#include <QList>

class KRV_ResourceManager;
class ThreadProgress;
namespace kernel {
class InformationTreeNode;
}
namespace vorl {
class ImageDataset;
}
namespace krv {
struct ViewportState;
}

// A change of the whole project (cropping the datasets or masks, flipping or
// re-aligning the world embedding) that a tool hands to the main window in a
// result of kind 5; the main window closes the tools, runs apply over the
// case record and lets the modifier correct the viewport states it kept.
// Concrete modifiers belong to the dataset tools.
class CaseModifier {
public:
    CaseModifier() = default;
    virtual ~CaseModifier() = default;
    CaseModifier(const CaseModifier&) = delete;
    CaseModifier& operator=(const CaseModifier&) = delete;

    // Maps one of the viewport states captured before the run into the
    // changed project; called after apply.
    virtual void adjustViewportState(krv::ViewportState& state) = 0;
    // Changes the case record below root; runs once, on a worker thread.
    virtual void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) = 0;
    // Whether the modification moves the whole case in space (a new world
    // embedding): the views then return to where they looked before, moved
    // along, instead of starting afresh.
    virtual bool changesWorldEmbedding() const { return false; }

    // The same two steps under the names the alignment tools use.
    void modifyViewportState(krv::ViewportState& state) { adjustViewportState(state); }
    void modifyCase(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager)
    {
        apply(root, resourceManager);
    }

    void setProgress(ThreadProgress* p) { progress = p; }
    vorl::ImageDataset* getResultDataset() const { return resultDataset; }

    // The dataset the main window shows after the run (null: keep the shown one).
    vorl::ImageDataset* resultDataset = nullptr;
    // Ids of the mask resources left without content; their structures are
    // deleted after the run.
    QList<int> removedMaskIds;
    // The running task's progress, null when the modifier runs without one.
    ThreadProgress* progress = nullptr;

protected:
    // The number of progress steps of a walk over root (at least 1), counted
    // only when a progress is set.
    int countSteps(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) const;
    // Reports visited / total, visited capped at total.
    void reportStep(int visited, int total) const;
    // The common walk of apply: counts the steps (with a progress only),
    // then visits every node below root in key order, depth first, links
    // followed, and reports a step after each counted node.
    void walk(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager,
              const std::function<void(kernel::InformationTreeNode*)>& visit);
};
