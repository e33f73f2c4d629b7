#pragma once

#include <QList>
#include <QSet>

#include <utility>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ImageDatasetPtr.h"
#include "kernel/InformationTreeNode.h"
#include "tools/bases/CaseModifier.h"

class KRV_Resource;
class KRV_ResourceImage;
class KRV_ResourceManager;

// Walks the case record and cuts every image and mask resource to a voxel
// box: images by the box's indices, masks by the same region of space (the
// box shifted to the mask's origin, same spacing assumed). Masks left
// without content are reported and stay as they were. Each resource is
// handled once however many nodes name it. Nothing is installed during the
// walk: every new dataset is made first, and install() then puts them all
// in place, so a walk that fails half-way leaves the case as it was.
class CaseRecordBoundingBoxWalker : public kernel::InformationTreeNode::TraversalAction {
public:
    CaseRecordBoundingBoxWalker(KRV_ResourceManager* resources, const vorl::DatasetBoundingBox& box,
                                const vorl::DatasetWorldEmbedding& embedding, ThreadProgress* progress,
                                int totalCount);
    using TraversalAction::enterNode;
    void enterNode(kernel::InformationTreeNode* node) override;

    // Puts every prepared dataset into its resource; the last image becomes
    // resultDataset.
    void install();

    QList<int> removedMaskIds;
    vorl::ImageDataset* resultDataset = nullptr;

protected:
    virtual void handleImageResource(KRV_ResourceImage* resource);
    // False when the mask keeps no content inside the box.
    virtual bool handleMaskResource(KRV_ResourceImage* resource);
    virtual void handleMeshResource(KRV_Resource* resource) { (void)resource; }

    // Crops `source` to `box` (clamped) into a new dataset of its type with
    // an unknown cached value range.
    static vorl::ImageDatasetPtr cropped(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box);
    // The walker's box in the voxel indices of a dataset whose origin lies
    // elsewhere on the walker's grid.
    vorl::DatasetBoundingBox boxFor(const vorl::ImageDataset* dataset) const;
    void prepare(KRV_ResourceImage* resource, vorl::ImageDatasetPtr dataset, bool isImage);

    KRV_ResourceManager* resources;
    vorl::DatasetBoundingBox box;
    vorl::DatasetWorldEmbedding embedding;
    int handledCount = 0;
    ThreadProgress* progress;
    int totalCount;

private:
    struct Pending {
        KRV_ResourceImage* resource;
        vorl::ImageDatasetPtr dataset;
        bool isImage;
    };
    std::vector<Pending> pending;
    QSet<int> handledIds;
};

// The sketch crop's walk: the resource that held the cropped source (or,
// without one, every image resource) receives the new dataset; other images
// are cut to the region of space the new dataset covers, like masks.
class CaseRecordCropMaskWalker : public CaseRecordBoundingBoxWalker {
public:
    CaseRecordCropMaskWalker(KRV_ResourceManager* resources, const vorl::DatasetBoundingBox& box,
                             const vorl::DatasetWorldEmbedding& embedding, ThreadProgress* progress, int totalCount,
                             vorl::ImageDatasetPtr dataset, const vorl::ImageDataset* source);

protected:
    void handleImageResource(KRV_ResourceImage* resource) override;

private:
    vorl::ImageDatasetPtr dataset;
    const vorl::ImageDataset* source;
};

// The crop tool's modifier: every image cut to the box (voxel indices of
// the dataset the box was drawn on), every mask to the same region.
class DatasetBoundingBoxModifier : public CaseModifier {
public:
    DatasetBoundingBoxModifier(const vorl::DatasetBoundingBox& box, const vorl::DatasetWorldEmbedding& embedding);
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) override;

    const vorl::DatasetBoundingBox& boundingBox() const { return box; }
    // True when the run could not make its datasets; the case is unchanged.
    bool failed() const { return failure; }

private:
    vorl::DatasetBoundingBox box;
    vorl::DatasetWorldEmbedding embedding;
    bool failure = false;
};

// The sketch-based dataset crop's modifier: installs one new image dataset
// and cuts every mask to the region it covers. `source`, when given, is the
// dataset that was cropped: only its resource receives the new dataset.
class DatasetCropMaskModifier : public CaseModifier {
public:
    DatasetCropMaskModifier(vorl::ImageDatasetPtr dataset, const vorl::DatasetWorldEmbedding& embedding,
                            const vorl::ImageDataset* source = nullptr);
    void adjustViewportState(krv::ViewportState&) override {}
    void apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager) override;

    const vorl::DatasetBoundingBox& boundingBox() const { return box; }
    bool failed() const { return failure; }

private:
    vorl::DatasetBoundingBox box{vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(0, 0, 0, 0, 0)};
    vorl::ImageDatasetPtr dataset;
    vorl::DatasetWorldEmbedding embedding;
    const vorl::ImageDataset* source;
    bool failure = false;
};
