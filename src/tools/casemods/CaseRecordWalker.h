#pragma once

#include <set>

#include "core/TransformationMatrix.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "kernel/InformationTreeNode.h"

class KRV_Resource;
class KRV_ResourceManager;
class ThreadProgress;
namespace kernel {
class CRAnnotationLeaf;
class CRStructureAppearance;
class CRViewportState;
}  // namespace kernel
namespace vorl {
class ImageDataset;
}
namespace krv {
struct ViewportState;
}

// Moves everything spatial in a case record from an old world embedding of
// the image dataset to a new one, so that every item keeps its place
// relative to the voxel grid. The case transform T = V_new * V_old^-1 maps a
// world position under the old embedding to the same voxel location under
// the new one.
//
// - The image whose embedding is the old one takes the new one and becomes
//   the result dataset; any other image moves as a mask does.
// - A mask (or other image) on the old grid takes the new grid's spacing and
//   orientation with its origin moved by T; one on a grid of its own has its
//   whole voxel-to-world matrix moved by T.
// - Meshes and structure appearances have "WorldMatrix" pre-multiplied by T;
//   a mirroring T also reverses the mesh's polygons, keeping them outward.
// - Annotation points move by T; stored viewport states have camera
//   position and focal point moved as points, view-up turned (and
//   normalised), and the clipping box transform pre-multiplied by T.
//
// Each resource is changed once however many nodes name it (a mesh's
// polygons once, while every node's own "WorldMatrix" moves). Nodes are
// looked at without creating missing attributes. When V_old cannot be
// inverted, isValid() is false and the walk changes nothing.
class CaseRecordWalker : public kernel::InformationTreeNode::TraversalAction {
public:
    CaseRecordWalker(KRV_ResourceManager* resources, const vorl::DatasetWorldEmbedding& oldEmbedding,
                     const vorl::DatasetWorldEmbedding& newEmbedding);

    using TraversalAction::enterNode;
    // The dispatcher: annotation leaf, structure appearance, a node with a
    // "DB_ID" naming an image, mask or mesh resource, viewport state; others
    // are passed by. Counted nodes step the progress.
    void enterNode(kernel::InformationTreeNode* node) override;

    bool isValid() const { return valid; }

    // The image dataset that took the new embedding (or was produced) last.
    vorl::ImageDataset* resultDataset = nullptr;
    ThreadProgress* progress = nullptr;
    int totalCount = 0;
    KRV_ResourceManager* resources;
    vorl::DatasetWorldEmbedding oldEmbedding;
    vorl::DatasetWorldEmbedding newEmbedding;
    // T; subclasses may overwrite it after construction.
    vorl::TransformationMatrix transform;
    int visitedCount = 0;

    // Helpers on T, shared with the modifiers.
    static void transformPoint(const vorl::TransformationMatrix& t, double p[3]);
    static void transformDirection(const vorl::TransformationMatrix& t, double d[3]);
    // 16 row-major values m := t * m.
    static void transformStoredMatrix(const vorl::TransformationMatrix& t, double m[16]);
    static void transformViewportState(const vorl::TransformationMatrix& t, krv::ViewportState& state);
    // T = V_new * V_old^-1; false (t untouched) when V_old is singular.
    static bool caseTransform(const vorl::DatasetWorldEmbedding& oldEmbedding,
                              const vorl::DatasetWorldEmbedding& newEmbedding, vorl::TransformationMatrix& t);

protected:
    virtual void modifyImage(KRV_Resource* resource);
    virtual void modifyMask(KRV_Resource* resource);
    virtual void modifyMesh(kernel::InformationTreeNode* meshNode, KRV_Resource* resource);
    virtual void modifyViewportState(kernel::CRViewportState* node);
    virtual void modifyAnnotation(kernel::CRAnnotationLeaf* node);
    virtual void modifyStructureAppearance(kernel::CRStructureAppearance* node);

    // Moves a dataset by T: on the old grid it takes the new grid with its
    // origin moved, otherwise its voxel-to-world matrix is pre-multiplied.
    void moveDataset(vorl::ImageDataset* dataset) const;
    // Whether the spacing and orientation of `e` are those of the old grid.
    bool onOldGrid(const vorl::DatasetWorldEmbedding& e) const;
    // "WorldMatrix" of a node, moved by T when present.
    void moveWorldMatrix(kernel::InformationTreeNode* node) const;

    // False: the walk changes nothing (no usable transform).
    bool valid = true;

private:
    void step();
    // True the first time a resource id is seen.
    bool firstVisit(int resourceId) { return handled.insert(resourceId).second; }

    std::set<int> handled;
};
