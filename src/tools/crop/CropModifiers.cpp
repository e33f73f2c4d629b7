/*
 * Cuts the images and masks of a case record to one region in two phases. A modifier's apply()
 * counts the nodes for progress, builds a walker and hands it to walkAndInstall(). The traversal
 * calls enterNode(), whose handlers crop into new datasets and queue them through prepare();
 * install() swaps them in once the walk has succeeded. Running out of memory during the walk
 * therefore leaves the resources untouched and sets the modifier's failure flag. The result
 * dataset and the ids of emptied masks are copied from the walker after installation.
 */
#include "tools/crop/CropModifiers.h"

#include <algorithm>
#include <new>

#include "caselayer/CaseEntries.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/VoxelBoundingBox.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/ThreadProgress.h"
#include "tools/bases/CaseRecordCounter.h"

namespace {

// The total serves just to scale progress reports, so without a progress the extra traversal is
// skipped.
int countNodes(kernel::InformationTreeNode* root, KRV_ResourceManager* resources, ThreadProgress* progress)
{
    if (!progress || !root)
        return 0;
    CaseRecordCounter counter(resources);
    static_cast<const kernel::InformationTreeNode*>(root)->traverse(counter, true);
    return counter.count();
}

// Only x, y and z decide: the other two components of a box are zero.
vorl::DatasetBoundingBox spatial(vorl::DatasetBoundingBox b)
{
    // CropTool::ownerResult() fills both components with 1, while the datasets' own boxes may hold
    // something else. Zeroing them on both sides lets x, y and z alone decide an intersection.
    for (int a = 3; a < 5; ++a)
        b.lower[a] = b.upper[a] = 0;
    return b;
}

}  // namespace

CaseRecordBoundingBoxWalker::CaseRecordBoundingBoxWalker(KRV_ResourceManager* resources,
                                                         const vorl::DatasetBoundingBox& box,
                                                         const vorl::DatasetWorldEmbedding& embedding,
                                                         ThreadProgress* progress, int totalCount)
    : resources(resources), box(spatial(box)), embedding(embedding), progress(progress), totalCount(totalCount)
{
}

// Leaves early, without a progress step, for nodes that name no resource, resources that are not
// found and types other than image, mask or mesh.
void CaseRecordBoundingBoxWalker::enterNode(kernel::InformationTreeNode* node)
{
    bool counted = false;
    if (krv::CaseEntries::canNameResource(node)) {
        if (!krv::CaseEntries::watchedId(node) || !resources)
            return;
        KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(resources, node);
        if (!resource)
            return;
        const int id = resource->id();
        const KrvResourceType type = resource->typeId();
        if (type != KrvResourceType::Image && type != KrvResourceType::Mask && type != KrvResourceType::Mesh)
            return;
        // Set before the duplicate test, so a second node naming the same resource still advances
        // the progress although the resource is not cut again.
        counted = true;
        // Cutting a resource twice would queue two datasets for it, and for a mask left without
        // content its id would be reported twice.
        if (!handledIds.contains(id)) {
            handledIds.insert(id);
            if (type == KrvResourceType::Mesh) {
                handleMeshResource(resource.get());
            } else {
                auto* image = static_cast<KRV_ResourceImage*>(resource.get());
                if (!image->dataset())
                    return;  // nothing to cut: neither changed, reported nor counted
                if (type == KrvResourceType::Image)
                    handleImageResource(image);
                else if (!handleMaskResource(image))
                    removedMaskIds.append(id);
            }
        }
    } else {
        // Viewport states are not changed here; they just take part in the progress count.
        counted = dynamic_cast<kernel::CRViewportState*>(node) != nullptr;
    }
    if (counted && progress) {
        // Capped so the fraction cannot pass 1 if the walk meets more nodes than were counted.
        // With a total of 4, the third counted node reports 0.75; a total of 0 reports 0 / 1
        // instead of dividing by zero.
        handledCount = std::min(handledCount + 1, totalCount);
        progress->report(double(handledCount) / double(std::max(totalCount, 1)));
    }
}

vorl::ImageDatasetPtr CaseRecordBoundingBoxWalker::cropped(const vorl::ImageDataset* source,
                                                          const vorl::DatasetBoundingBox& box)
{
    // Starts null so that a failed creation shows up below as the bad_alloc that walkAndInstall()
    // turns into a failed run.
    vorl::ImageDataset* made = nullptr;
    ImageDatasetOps::createDataset(made, source->type_id());
    vorl::ImageDatasetPtr target(made);
    if (!target)
        throw std::bad_alloc();
    ImageDatasetOps::cropToBox(source, target.get(), box, nullptr, 0.0, 1.0);
    // A minimum above the maximum marks the cached range as unknown; the source's range need not
    // fit the voxels that remain.
    target->setMinMaxValue(1.0, 0.0);
    return target;
}

vorl::DatasetBoundingBox CaseRecordBoundingBoxWalker::boxFor(const vorl::ImageDataset* dataset) const
{
    // The dataset's origin as a voxel index on the walker's grid. If it lies at x = 4, a box of x
    // 10..20 becomes 6..16 in the dataset's own indices.
    vorl::DatasetCoordinates o = embedding.worldToVoxel(dataset->worldEmbedding.getDatasetOrigin());
    o[3] = o[4] = 0;
    return box - o;
}

void CaseRecordBoundingBoxWalker::prepare(KRV_ResourceImage* resource, vorl::ImageDatasetPtr dataset, bool isImage)
{
    // The resource pointer is not owned, so the resource must stay alive until install() has run.
    pending.push_back({resource, std::move(dataset), isImage});
}

void CaseRecordBoundingBoxWalker::handleImageResource(KRV_ResourceImage* resource)
{
    // Every image is cut by the same indices, wherever its origin lies.
    prepare(resource, cropped(resource->dataset(), box), true);
}

bool CaseRecordBoundingBoxWalker::handleMaskResource(KRV_ResourceImage* resource)
{
    const vorl::ImageDataset* mask = resource->dataset();
    // The shifted box may reach outside the mask. For a mask 100 voxels wide with its origin at x
    // = 30, a box of 20..49 becomes -10..19, and the intersection with 0..99 leaves 0..19.
    const vorl::DatasetBoundingBox whole = spatial(ImageDatasetOps::voxelBoundingBox(mask));
    const vorl::DatasetBoundingBox inMask = spatial(boxFor(mask));
    const vorl::DatasetBoundingBox overlap = inMask.intersection(whole);
    // Tested before cropping, so a mask that lies wholly outside the box costs no new dataset.
    if (overlap.isEmpty())
        return false;
    vorl::ImageDatasetPtr cut = cropped(mask, overlap);
    // An overlap of boxes does not mean that set voxels lie in it. An empty cut is dropped here
    // before prepare(), which is what keeps the old mask in place.
    if (ImageDatasetOps::contentBoundingBox(cut.get()).isEmpty())
        return false;
    prepare(resource, std::move(cut), false);
    return true;
}

void CaseRecordBoundingBoxWalker::install()
{
    // Entries are installed in walk order. If none is an image, resultDataset keeps the value it
    // had before the call, which DatasetCropMaskModifier::apply() relies on.
    for (Pending& p : pending) {
        p.resource->setDataset(p.dataset.get());
        if (p.isImage)
            resultDataset = p.dataset.get();
    }
    // Drops the walker's references; a second install() would then change nothing.
    pending.clear();
}

CaseRecordCropMaskWalker::CaseRecordCropMaskWalker(KRV_ResourceManager* resources, const vorl::DatasetBoundingBox& box,
                                                   const vorl::DatasetWorldEmbedding& embedding,
                                                   ThreadProgress* progress, int totalCount,
                                                   vorl::ImageDatasetPtr dataset, const vorl::ImageDataset* source)
    : CaseRecordBoundingBoxWalker(resources, box, embedding, progress, totalCount),
      dataset(std::move(dataset)),
      source(source)
{
}

// The source pointer is compared by address and not dereferenced. A match means this resource
// still holds the dataset that was cropped, and it takes the finished result instead of being cut.
void CaseRecordCropMaskWalker::handleImageResource(KRV_ResourceImage* resource)
{
    if (!source || resource->dataset() == source) {
        // Marks the value range as unknown, as cropped() does for the datasets it makes.
        dataset->setMinMaxValue(1.0, 0.0);
        prepare(resource, dataset, true);
        return;
    }
    // Another series keeps its own voxels, cut to the same region of space.
    const vorl::DatasetBoundingBox inImage =
        spatial(boxFor(resource->dataset())).intersection(spatial(ImageDatasetOps::voxelBoundingBox(resource->dataset())));
    // An image without any overlap keeps its full dataset and, unlike a mask, is not reported.
    if (!inImage.isEmpty())
        prepare(resource, cropped(resource->dataset(), inImage), true);
}

namespace {

// Makes every new dataset, then installs them all; when memory runs out
// during the walk nothing is installed and the case record stays as it was.
bool walkAndInstall(CaseRecordBoundingBoxWalker& walker, kernel::InformationTreeNode* root)
{
    // Just bad_alloc becomes a false result. Any other exception leaves through the caller, still
    // before install().
    try {
        root->traverse(walker, true);
    } catch (const std::bad_alloc&) {
        return false;
    }
    walker.install();
    return true;
}

}  // namespace

DatasetBoundingBoxModifier::DatasetBoundingBoxModifier(const vorl::DatasetBoundingBox& box,
                                                       const vorl::DatasetWorldEmbedding& embedding)
    : box(box), embedding(embedding)
{
}

void DatasetBoundingBoxModifier::apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager)
{
    if (!root)
        return;
    // Counted first because the walker takes the total in its constructor.
    const int total = countNodes(root, resourceManager, progress);
    CaseRecordBoundingBoxWalker walker(resourceManager, box, embedding, progress, total);
    // After a failure the walker's id list may be half filled, so neither it nor the result
    // dataset is copied.
    if (!walkAndInstall(walker, root)) {
        failure = true;
        return;
    }
    resultDataset = walker.resultDataset;
    removedMaskIds = walker.removedMaskIds;
}

DatasetCropMaskModifier::DatasetCropMaskModifier(vorl::ImageDatasetPtr dataset,
                                                 const vorl::DatasetWorldEmbedding& embedding,
                                                 const vorl::ImageDataset* source)
    : dataset(std::move(dataset)), embedding(embedding), source(source)
{
}

void DatasetCropMaskModifier::apply(kernel::InformationTreeNode* root, KRV_ResourceManager* resourceManager)
{
    // A missing or empty new dataset ends the run without a failure, and the box keeps its initial
    // zeros.
    if (!root || !dataset || dataset->isEmpty())
        return;
    const int total = countNodes(root, resourceManager, progress);
    vorl::DatasetCoordinates shift = embedding.worldToVoxel(dataset->worldEmbedding.getDatasetOrigin());
    shift[3] = shift[4] = 0;
    const std::size_t* d = dataset->dimensions();
    // The new dataset's inclusive extent moved onto the embedding's grid. With 40 voxels in x and
    // the origin at x = 12, 0..39 becomes 12..51, the region the masks and other images are cut
    // to.
    box = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                   vorl::DatasetCoordinates(int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1, 0, 0)) +
          shift;
    CaseRecordCropMaskWalker walker(resourceManager, box, embedding, progress, total, dataset, source);
    // Preset so that the new dataset is still the result when no image resource was prepared.
    walker.resultDataset = dataset.get();
    if (!walkAndInstall(walker, root)) {
        failure = true;
        return;
    }
    resultDataset = walker.resultDataset;
    removedMaskIds = walker.removedMaskIds;
}
