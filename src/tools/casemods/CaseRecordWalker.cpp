/*
 * Moves everything placed in a case by one world transform T, which takes the old image grid to
 * the new one. The constructor computes T and sets valid; enterNode then sorts each node by its
 * type and hands it to a modify method, which subclasses can override. Images and masks move
 * through their embeddings, meshes and appearances through their stored world matrix, annotations
 * and cameras through their points. Resources can be named by several nodes, so their shared data
 * is changed on the first visit only. The image that lies exactly on the old grid becomes
 * resultDataset.
 */
#include "tools/casemods/CaseRecordWalker.h"

#include <algorithm>
#include <cmath>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkReverseSense.h>
#include <vtkSmartPointer.h>

#include "caselayer/CaseEntries.h"
#include "core/Vector3D.h"
#include "core/WorldCoordinates.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/ThreadProgress.h"
#include "viewport/ViewportState.h"

namespace {

// Gives null both when the path finds nothing and when the attribute has another type, so callers
// test once.
template <typename A>
A* attribute(kernel::InformationTreeNode* node, const char* key)
{
    return dynamic_cast<A*>(node->findByPath(key));
}

// The tolerance is absolute near zero and relative for large entries: 1e-9 at 0, about 1e-7 at
// 100. It absorbs rounding from earlier matrix products.
bool sameParts(const vorl::TransformationMatrix& a, const vorl::TransformationMatrix& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a(r, c) - b(r, c)) > 1e-9 * (1.0 + std::abs(b(r, c))))
                return false;
    return true;
}

}  // namespace

CaseRecordWalker::CaseRecordWalker(KRV_ResourceManager* resources, const vorl::DatasetWorldEmbedding& oldEmbedding,
                                   const vorl::DatasetWorldEmbedding& newEmbedding)
    : resources(resources), oldEmbedding(oldEmbedding), newEmbedding(newEmbedding)
{
    valid = caseTransform(oldEmbedding, newEmbedding, transform);
}

bool CaseRecordWalker::caseTransform(const vorl::DatasetWorldEmbedding& oldEmbedding,
                                     const vorl::DatasetWorldEmbedding& newEmbedding, vorl::TransformationMatrix& t)
{
    vorl::TransformationMatrix inverse = oldEmbedding.getVoxel2WorldMatrix();
    if (!oldEmbedding.hasInverse() || !inverse.makeInverse())
        return false;
    // T = new * old^-1: a world point goes to its voxel on the old grid and from there to that
    // voxel's place on the new one. If only the origin moves by 10 along x, the point x = 3 goes
    // to 13.
    inverse.preMultiply(newEmbedding.getVoxel2WorldMatrix());
    // A nearly singular matrix can invert into infinite or NaN entries; t is left untouched then.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(inverse(r, c)))
                return false;
    t = inverse;
    return true;
}

void CaseRecordWalker::transformPoint(const vorl::TransformationMatrix& t, double p[3])
{
    vorl::WorldCoordinates w(p, 3);
    t.transform(w);
    for (int i = 0; i < 3; ++i)
        p[i] = w[i];
}

// Leaves out the translation column, as a direction has no place. The length isn't restored, so a
// scaling T changes it.
void CaseRecordWalker::transformDirection(const vorl::TransformationMatrix& t, double d[3])
{
    // All three rows read the old d, so the result is gathered apart before it overwrites the
    // input.
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = t(r, 0) * d[0] + t(r, 1) * d[1] + t(r, 2) * d[2];
    std::copy(out, out + 3, d);
}

// Replaces m by t * m, with m stored row by row, so its translation sits at indices 3, 7 and 11. A
// shift of 10 along x applied to an identity matrix sets m[3] to 10.
void CaseRecordWalker::transformStoredMatrix(const vorl::TransformationMatrix& t, double m[16])
{
    double out[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += t(r, k) * m[4 * k + c];
            out[4 * r + c] = s;
        }
    std::copy(out, out + 16, m);
}

void CaseRecordWalker::transformViewportState(const vorl::TransformationMatrix& t, krv::ViewportState& state)
{
    // Position and focal point are places: they move with the translation
    // too, or the camera would look past the data after the move.
    transformPoint(t, state.camPos.data());
    transformPoint(t, state.lookAt.data());
    transformDirection(t, state.up.data());
    // T may scale, and the camera's up is kept at unit length; a zero vector is left as it is
    // rather than divided by zero.
    const double length = std::sqrt(state.up[0] * state.up[0] + state.up[1] * state.up[1] + state.up[2] * state.up[2]);
    if (length > 0.0 && std::isfinite(length))
        for (double& v : state.up)
            v /= length;
    transformStoredMatrix(t, state.clippingTransform);
}

void CaseRecordWalker::step()
{
    if (!progress)
        return;
    // The count is capped at the total, so the reported share can't exceed 1 even if more nodes
    // are visited than were counted. A total of 0 reports 0 / 1.
    visitedCount = std::min(visitedCount + 1, totalCount);
    progress->report(double(visitedCount) / double(std::max(totalCount, 1)));
}

void CaseRecordWalker::enterNode(kernel::InformationTreeNode* node)
{
    if (!valid || !node)
        return;
    if (auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(node)) {
        modifyAnnotation(leaf);
        step();
        return;
    }
    if (auto* appearance = dynamic_cast<kernel::CRStructureAppearance*>(node)) {
        modifyStructureAppearance(appearance);
        step();
        return;
    }
    // A node that names a resource is finished in this branch; without an id, a manager or a
    // loaded resource it is left unchanged and not counted.
    if (krv::CaseEntries::canNameResource(node)) {
        if (!krv::CaseEntries::watchedId(node) || !resources)
            return;
        KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resource(resources, node);
        if (!resource)
            return;
        const int resourceId = resource->id();
        switch (resource->typeId()) {
        case KrvResourceType::Image:
            // Moving the same dataset a second time would apply T twice; for a reflection that
            // would even undo the first. A repeated visit still counts as progress.
            if (firstVisit(resourceId))
                modifyImage(resource.get());
            break;
        case KrvResourceType::Mask:
            if (firstVisit(resourceId))
                modifyMask(resource.get());
            break;
        case KrvResourceType::Mesh:
            // Every node's placement moves; the shared polygons only once.
            modifyMesh(node, firstVisit(resourceId) ? resource.get() : nullptr);
            break;
        default:
            return;
        }
        step();
        return;
    }
    if (auto* state = dynamic_cast<kernel::CRViewportState*>(node)) {
        modifyViewportState(state);
        step();
    }
}

// Compares axes and spacing but not the origin, so a mask that covers only a box inside the image
// still counts as lying on its grid.
bool CaseRecordWalker::onOldGrid(const vorl::DatasetWorldEmbedding& e) const
{
    vorl::TransformationMatrix a = e.getOrientation(), b = oldEmbedding.getOrientation();
    if (!sameParts(a, b))
        return false;
    const vorl::WorldCoordinates& s = e.getVoxelSpacing();
    const vorl::WorldCoordinates& t = oldEmbedding.getVoxelSpacing();
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i] - t[i]) > 1e-9 * (1.0 + std::abs(t[i])))
            return false;
    return true;
}

void CaseRecordWalker::moveDataset(vorl::ImageDataset* dataset) const
{
    if (!dataset)
        return;
    if (onOldGrid(dataset->worldEmbedding)) {
        // The origin must be read before the embedding is overwritten. The dataset takes the axes
        // and spacing of the new grid but keeps its own moved origin: with a shift of 10 along x,
        // a mask starting at 5 starts at 15.
        vorl::WorldCoordinates origin = dataset->worldEmbedding.getDatasetOrigin();
        transform.transform(origin);
        dataset->worldEmbedding = newEmbedding;
        dataset->worldEmbedding.setDatasetOrigin(origin);
        return;
    }
    // A grid of its own keeps its spacing: the origin moves as a point and
    // the axes turn with T, made orthonormal again (Gram-Schmidt keeps the
    // handedness of T times the old axes, so a mirroring T mirrors them).
    vorl::WorldCoordinates origin = dataset->worldEmbedding.getDatasetOrigin();
    transform.transform(origin);
    const vorl::TransformationMatrix o = dataset->worldEmbedding.getOrientation();
    double axes[3][3];
    for (int c = 0; c < 3; ++c) {
        // The columns of the orientation are the grid's axes in world space.
        double d[3] = {o(0, c), o(1, c), o(2, c)};
        transformDirection(transform, d);
        // Takes away the parts along the axes already done. The first axis therefore keeps exactly
        // the direction T gives it, and the later ones yield.
        for (int p = 0; p < c; ++p) {
            const double dot = d[0] * axes[p][0] + d[1] * axes[p][1] + d[2] * axes[p][2];
            for (int r = 0; r < 3; ++r)
                d[r] -= dot * axes[p][r];
        }
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 1e-12) || !std::isfinite(length))
            return;  // T flattens this grid: leave it where it is
        for (int r = 0; r < 3; ++r)
            axes[c][r] = d[r] / length;
    }
    vorl::TransformationMatrix turned;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            turned(r, c) = axes[c][r];
    // The embedding is written only after all three axes proved usable, so an early return can't
    // leave it half changed.
    dataset->worldEmbedding.setOrientation(turned);
    dataset->worldEmbedding.setDatasetOrigin(origin);
}

void CaseRecordWalker::modifyImage(KRV_Resource* resource)
{
    auto* image = dynamic_cast<KRV_ResourceImage*>(resource);
    vorl::ImageDataset* dataset = image ? image->dataset() : nullptr;
    if (!dataset)
        return;
    // An exact comparison, unlike the tolerant one in onOldGrid. If several images match, the last
    // one visited is the result.
    if (dataset->worldEmbedding == oldEmbedding) {
        dataset->worldEmbedding = newEmbedding;
        resultDataset = dataset;
    } else {
        // Another series keeps its own grid and moves along with the case.
        moveDataset(dataset);
    }
}

void CaseRecordWalker::modifyMask(KRV_Resource* resource)
{
    auto* mask = dynamic_cast<KRV_ResourceImage*>(resource);
    if (mask)
        moveDataset(mask->dataset());
}

void CaseRecordWalker::moveWorldMatrix(kernel::InformationTreeNode* node) const
{
    // Relies on getValue() reaching the stored value, since nothing is written back afterwards.
    if (auto* matrix = attribute<kernel::ITVec16dAttribute>(node, "WorldMatrix"))
        transformStoredMatrix(transform, matrix->getValue().data());
}

// The polygons themselves aren't moved; the node's matrix places them. A null resource means the
// polygons were handled on an earlier visit, and only the placement changes.
void CaseRecordWalker::modifyMesh(kernel::InformationTreeNode* meshNode, KRV_Resource* resource)
{
    moveWorldMatrix(meshNode);
    auto* mesh = dynamic_cast<KRV_ResourceMesh*>(resource);
    // A negative determinant means that T mirrors, which turns the winding of each polygon inside
    // out.
    if (!mesh || !mesh->polyData() || transform.determinant() >= 0.0)
        return;
    vtkNew<vtkReverseSense> reverse;
    reverse->SetInputData(mesh->polyData());
    // Reversing the point order, (0, 1, 2) to (2, 1, 0), makes the front faces point outward
    // again. Normals stay, because a mirrored outward normal still points outward.
    reverse->ReverseCellsOn();
    reverse->ReverseNormalsOff();
    reverse->Update();
    vtkSmartPointer<vtkPolyData> reversed = vtkSmartPointer<vtkPolyData>::New();
    // A shallow copy gives the mesh a data object separate from the filter's own output without
    // duplicating the arrays.
    reversed->ShallowCopy(reverse->GetOutput());
    mesh->setPolyData(reversed);
}

// Works on an unpacked copy, so the node changes only through writeToNode at the end.
void CaseRecordWalker::modifyViewportState(kernel::CRViewportState* node)
{
    krv::ViewportState state;
    state.readFromNode(*node);
    transformViewportState(transform, state);
    state.writeToNode(*node);
}

void CaseRecordWalker::modifyAnnotation(kernel::CRAnnotationLeaf* node)
{
    // All three values are treated as places in world space, AnnotationAngle included, so they
    // move with the translation too. A leaf without one of them is handled for the rest.
    for (const char* key : {"AnnotationStart", "AnnotationEnd", "AnnotationAngle"})
        if (auto* point = attribute<kernel::ITVec3dAttribute>(node, key))
            transformPoint(transform, point->getValue().data());
}

void CaseRecordWalker::modifyStructureAppearance(kernel::CRStructureAppearance* node)
{
    moveWorldMatrix(node);
}
