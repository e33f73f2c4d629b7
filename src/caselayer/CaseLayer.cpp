/*
 * Puts masks and meshes into a case's structures, either directly or from a tool's list of
 * results. applyResults has checkResults go through the whole list first, then takes one entry at
 * a time: targetFor settles which structure receives the data, and replaceMask or replaceMesh
 * stores it. Storing touches two places, the resource in m_resources and the id in the structure's
 * entry, so a new resource is added first, the entry is pointed at it next, and a replaced one is
 * removed last. maskChanged and meshChanged are emitted once both places agree. The methods that
 * return a QString answer an empty text for success.
 */
#include "caselayer/CaseLayer.h"

#include <cmath>

#include <QFileInfo>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseResultHost.h"
#include "caselayer/StructureCopies.h"
#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CropPaste.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"

namespace krv {

namespace {

using Mask8 = vorl::TImageDataset<unsigned char, 3>;

// One NaN or infinity among the 16 elements is enough to fail. The matrix is dereferenced at once,
// so callers test for null first.
bool finiteMatrix(vtkMatrix4x4* matrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(matrix->GetElement(row, column)))
                return false;
    return true;
}

// Judges by the bounding box of the content and treats its bounds as inclusive: 5 and 5 on an axis
// is a layer one voxel thick and counts as content, while an upper bound below the lower one on
// any axis means there is none.
bool hasContent(const vorl::ImageDataset* mask)
{
    const vorl::DatasetBoundingBox box = ImageDatasetOps::contentBoundingBox(mask);
    for (int axis = 0; axis < 3; ++axis)
        if (box.upper[axis] < box.lower[axis])
            return false;
    return true;
}

}  // namespace

// The manager is kept as a plain pointer and not deleted here. It may be null, which is why the
// methods that store or remove resources test it before they use it.
CaseLayer::CaseLayer(KRV_ResourceManager* resources, QObject* parent) : QObject(parent), m_resources(resources) {}

CaseLayer::~CaseLayer() = default;

QString CaseLayer::attachEmptyMask(kernel::CRSegmentedStructure* structure,
                                   const vorl::DatasetWorldEmbedding* embedding)
{
    // A null structure becomes a null entry, so the one test below covers it together with an
    // entry that has no place for an id.
    kernel::CRSegmentationMask* entry = structure ? structure->getMask() : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a segmentation.");
    auto dataset = vorl::makeDataset<Mask8>();
    // Without an embedding the dataset keeps the one it was constructed with.
    if (embedding)
        dataset->worldEmbedding = *embedding;
    KRV_ResourceMask* resource = m_resources->addMaskResource(dataset.get());
    if (!resource)
        return tr("The segmentation could not be stored.");
    // The id is written only once a resource exists, so a failed store leaves the entry naming
    // what it named before.
    CaseEntries::setResourceId(entry, resource->id());
    emit maskChanged(structure);
    return {};
}

QString CaseLayer::attachEmptyMesh(kernel::CRSegmentedStructure* structure)
{
    kernel::CRSegmentationMesh* entry = structure ? structure->getMesh(0) : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a 3D model.");
    vtkNew<vtkPolyData> polyData;
    KRV_ResourceMesh* resource = m_resources->addMeshResource(polyData);
    if (!resource)
        return tr("The 3D model could not be stored.");
    CaseEntries::setResourceId(entry, resource->id());
    emit meshChanged(structure);
    return {};
}

std::shared_ptr<KRV_ResourceMask> CaseLayer::maskOf(kernel::CRSegmentedStructure* structure) const
{
    return CaseEntries::maskOf(m_resources, structure);
}

std::shared_ptr<KRV_ResourceMesh> CaseLayer::meshOf(kernel::CRSegmentedStructure* structure) const
{
    return CaseEntries::meshOf(m_resources, structure);
}

QString CaseLayer::replaceMask(kernel::CRSegmentedStructure* structure, const vorl::ImageDataset* mask)
{
    kernel::CRSegmentationMask* entry = structure ? structure->getMask() : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a segmentation.");
    if (!mask)
        return tr("A tool result holds no segmentation.");
    // Cropped to its content while it is copied: the tool's own mask stays
    // as it was, so a list that stops later can be applied again.
    const vorl::DatasetCoordinates noMargin(0, 0, 0, 0, 0);
    // Holding the shared pointer keeps the resource alive until the method returns, also while
    // receivers of maskChanged run.
    const std::shared_ptr<KRV_ResourceMask> resource = maskOf(structure);
    if (resource && resource->dataset()) {
        // Written in place: the views know the mask by its dataset.
        vorl::ImageDataset* stored = resource->dataset();
        // The caller may pass the structure's own dataset. Cropping it onto itself would overwrite
        // the source while it is being read, so the cropped voxels go through a temporary dataset
        // and are then written back.
        if (stored == mask) {
            auto copy = vorl::makeDataset<Mask8>();
            ImageDatasetOps::cropToContentWithMargin(mask, copy.get(), noMargin);
            ImageDatasetOps::cropToContentWithMargin(copy.get(), stored, noMargin);
        } else {
            ImageDatasetOps::cropToContentWithMargin(mask, stored, noMargin);
        }
    } else {
        // With no dataset to write into, a new resource is needed, and only this branch changes
        // the entry's id. In the branch above the resource and its id stay the same.
        auto copy = vorl::makeDataset<Mask8>();
        ImageDatasetOps::cropToContentWithMargin(mask, copy.get(), noMargin);
        KRV_ResourceMask* added = m_resources->addMaskResource(copy.get());
        if (!added)
            return tr("The segmentation could not be stored.");
        CaseEntries::setResourceId(entry, added->id());
    }
    emit maskChanged(structure);
    return {};
}

QString CaseLayer::adoptMask(kernel::CRSegmentedStructure* structure, vorl::ImageDatasetPtr mask)
{
    kernel::CRSegmentationMask* entry = structure ? structure->getMask() : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a segmentation.");
    if (!mask)
        return tr("A tool result holds no segmentation.");
    // Read before setResourceId overwrites it, as this is the only way left to find the replaced
    // resource.
    const long oldId = CaseEntries::resourceId(entry);
    // Not through addMaskResource, which crops to the content.
    KRV_ResourceMask* added = m_resources->createMaskResource(mask.get());
    if (!added)
        return tr("The segmentation could not be stored.");
    // createMaskResource leaves joining the manager to this call, which therefore comes before the
    // entry takes the id.
    m_resources->addResource(added);
    CaseEntries::setResourceId(entry, added->id());
    // The entry stores the bare name without its folder: a resource file "/a/b/mask.x" is recorded
    // as "mask.x".
    if (kernel::ITStringAttribute* fileName = kernel::getFilename(entry))
        fileName->setValue(QFileInfo(added->fileName()).fileName().toStdString());
    // With an old id of 4 and a new one of 9, resource 4 goes. An old id of -1 means there was
    // none, and an equal id would remove the mask just stored.
    if (oldId >= 0 && oldId != added->id())
        m_resources->removeResource(int(oldId));
    emit maskChanged(structure);
    return {};
}

QString CaseLayer::copyStructureData(kernel::CRSegmentedStructure* source, kernel::CRSegmentedStructure* target,
                                     int kind)
{
    // Any kind other than MaskKind is handled as a mesh.
    if (kind == CaseResultHost::MaskKind) {
        const std::shared_ptr<KRV_ResourceMask> mask = maskOf(source);
        vorl::ImageDatasetPtr clone = mask ? cloneMaskData(mask->dataset()) : nullptr;
        if (!clone)
            return tr("The segmentation could not be copied.");
        // adoptMask rather than replaceMask, because the latter crops to the content and the copy
        // would lose its source's grid.
        return adoptMask(target, std::move(clone));
    }
    const std::shared_ptr<KRV_ResourceMesh> mesh = meshOf(source);
    if (!mesh || !mesh->polyData())
        return tr("The 3D model could not be copied.");
    // A null placement and fresh set to false leave the target's own world matrix and texture
    // method as they are; only the geometry comes from the source.
    if (QString why = replaceMesh(target, cloneMeshData(mesh->polyData()), nullptr, false); !why.isEmpty())
        return why;
    // Looked up again because replaceMesh has just given the target another resource. adoptMask
    // writes the bare file name itself, replaceMesh does not, so it is done here for meshes.
    if (const std::shared_ptr<KRV_ResourceMesh> stored = meshOf(target))
        if (kernel::ITStringAttribute* fileName = kernel::getFilename(CaseEntries::meshEntry(target)))
            fileName->setValue(QFileInfo(stored->fileName()).fileName().toStdString());
    return {};
}

QString CaseLayer::replaceMesh(kernel::CRSegmentedStructure* structure, vtkPolyData* mesh, vtkMatrix4x4* placement,
                               bool fresh)
{
    kernel::CRSegmentationMesh* entry = structure ? structure->getMesh(0) : nullptr;
    if (!CaseEntries::canNameResource(entry) || !m_resources)
        return tr("The structure cannot hold a 3D model.");
    if (!mesh)
        return tr("A tool result holds no 3D model.");
    // All refusals come before the first change, so a bad placement leaves both the entry and the
    // stored mesh untouched.
    if (placement && !finiteMatrix(placement))
        return tr("The placement of the 3D model is not valid. Nothing was stored.");
    const long oldId = CaseEntries::resourceId(entry);
    // The new resource first: the entry never names a resource that is gone.
    KRV_ResourceMesh* added = m_resources->addMeshResource(mesh);
    if (!added)
        return tr("The 3D model could not be stored.");
    if (placement)
        if (kernel::ITVec16dAttribute* matrix = kernel::getWorldMatrix(entry)) {
            kernel::ITVec16dAttribute::ValueType values{};
            // The 16 values are stored row by row: index 7 is row 1, column 3, which holds the y
            // translation.
            for (int i = 0; i < 16; ++i)
                values[std::size_t(i)] = placement->GetElement(i / 4, i % 4);
            matrix->setValue(values);
        }
    CaseEntries::bindResource(entry, added);
    // Only a new structure gets its texture method from the mesh: 3 with point colours, 0 without.
    // An overwritten one keeps the method it was set to.
    if (fresh)
        if (kernel::ITUIntAttribute* method = kernel::getTextureMethod(entry))
            method->setValue(added->hasColors() ? colouredPointsTextureMethod : 0u);
    // The cast lets only a mesh resource be removed, so an old id that names something else or
    // nothing is left alone. The shared pointer keeps the old poly data valid while receivers of
    // the signal let go of it, and the signal must precede the removal.
    if (oldId >= 0 && oldId != added->id())
        if (auto old = std::dynamic_pointer_cast<KRV_ResourceMesh>(CaseEntries::resourceOfId(m_resources, oldId))) {
            emit meshAboutToBeReplaced(structure, old->polyData());
            m_resources->removeResource(int(oldId));
        }
    emit meshChanged(structure);
    return {};
}

void CaseLayer::releaseStructure(kernel::CRSegmentedStructure* structure)
{
    if (!structure || !m_resources)
        return;
    // These lookups add nothing to the structure, unlike getMask and getMesh, which would create
    // entries in a structure that is being emptied.
    kernel::InformationTreeNode* mask = CaseEntries::maskEntry(structure);
    kernel::InformationTreeNode* mesh = CaseEntries::meshEntry(structure);
    if (CaseEntries::resourceId(mask) < 0 && CaseEntries::resourceId(mesh) < 0)
        return;
    // Emitted while both resources still exist, so that views can drop what they show of them. A
    // structure that names neither has returned above without a signal.
    emit structureAboutToBeReleased(structure);
    CaseEntries::releaseResource(m_resources, mask);
    CaseEntries::releaseResource(m_resources, mesh);
}

int CaseLayer::addPicture(const QImage& picture)
{
    KRV_ResourceThumbnail* resource = m_resources ? m_resources->addPictureResource(picture) : nullptr;
    return resource ? resource->id() : -1;
}

QString CaseLayer::checkResults(const QList<ToolResult>& results)
{
    // One arm for each payload alternative, as std::visit requires. An arm answers an empty text
    // when its entry can be applied.
    const PayloadVisitor check{
        [](const std::monostate&) { return QString(); },
        [](const MaskResult& mask) {
            if (!mask.mask)
                return tr("A tool result holds no segmentation.");
            // isEmpty comes first, so the content search runs only on a dataset that has voxels.
            if (mask.mask->isEmpty() || !hasContent(mask.mask.get()))
                return tr("The segmentation is empty. Nothing was stored.");
            return QString();
        },
        [](const MeshResult& mesh) {
            if (!mesh.mesh)
                return tr("A tool result holds no 3D model.");
            if (mesh.mesh->GetNumberOfPoints() == 0)
                return tr("The 3D model has no points. Nothing was stored.");
            // A missing transformation is allowed: replaceMesh then leaves the stored placement
            // alone.
            if (mesh.transformation && !finiteMatrix(mesh.transformation))
                return tr("The placement of the 3D model is not valid. Nothing was stored.");
            return QString();
        },
        // Checked while applied: the picture may still be read from its file.
        [](const AnnotationResult&) { return QString(); },
        [](const StructureColoring&) { return QString(); },
    };
    // Stops at the first entry that cannot be applied and returns its reason. An empty list
    // passes.
    for (const ToolResult& result : results)
        if (QString why = std::visit(check, result.payload); !why.isEmpty())
            return why;
    return {};
}

CaseLayer::ApplyReport CaseLayer::applyResults(const QList<ToolResult>& results, CaseResultHost& host)
{
    // Refused as a whole, so that a bad entry never leaves a list half applied.
    ApplyReport report;
    if (QString why = checkResults(results); !why.isEmpty()) {
        report.outcome = Outcome::Refused;
        report.text = why;
        return report;
    }
    for (const ToolResult& result : results) {
        // Declared inside the loop, so each entry starts as not cancelled. The arms below set it
        // by reference.
        bool cancelled = false;
        const PayloadVisitor apply{
            [](const std::monostate&) { return QString(); },
            [&](const MaskResult& mask) { return applyMask(mask, host, cancelled, report); },
            [&](const MeshResult& mesh) { return applyMesh(mesh, host, cancelled); },
            [&](const AnnotationResult& annotation) { return applyAnnotation(annotation, host, cancelled); },
            [&](const StructureColoring& coloring) {
                recolourAnnotations(coloring);
                return QString();
            },
        };
        // A failure or a cancel returns the report as filled so far, including the material links
        // of earlier entries, which stay applied.
        if (QString failure = std::visit(apply, result.payload); !failure.isEmpty()) {
            report.outcome = Outcome::Failed;
            report.text = failure;
            return report;
        }
        // applyMask and applyMesh return an empty text after a cancel just as after a success, so
        // this flag is what tells the two apart.
        if (cancelled) {
            report.outcome = Outcome::Cancelled;
            return report;
        }
    }
    return report;
}

// Has three ends: the selected structure with fresh untouched, a new one with fresh true, or null
// with cancelled true. Callers must pass both flags in as false, since the overwrite path sets
// neither.
kernel::CRSegmentedStructure* CaseLayer::targetFor(int kind, CaseResultHost& host, bool& fresh, bool& cancelled)
{
    if (kernel::CRSegmentedStructure* selected = host.takeSelectedStructure(kind)) {
        switch (host.askOverwrite(kind, selected)) {
        case CaseResultHost::Overwrite::Yes:
            return selected;
        case CaseResultHost::Overwrite::No:
            // Declining the overwrite is not a cancel: it leaves the switch and goes on to ask for
            // a new structure.
            break;
        case CaseResultHost::Overwrite::Cancel:
            cancelled = true;
            return nullptr;
        }
    }
    CaseResultHost::NewStructure answer;
    kernel::CRSegmentedStructure* made =
        host.askNewStructure(kind, answer) ? createStructure(kind, answer.name, answer.color, answer.embedding)
                                           : nullptr;
    fresh = made != nullptr;
    cancelled = !made;
    return made;
}

QString CaseLayer::applyMask(const MaskResult& result, CaseResultHost& host, bool& cancelled, ApplyReport& report)
{
    bool fresh = false;
    kernel::CRSegmentedStructure* made = targetFor(CaseResultHost::MaskKind, host, fresh, cancelled);
    // An overwritten structure gets only the voxels; its base material stays whatever the result's
    // material mode says. A null structure means the user cancelled, which is no failure, hence
    // the empty text.
    if (!made || !fresh)
        return made ? replaceMask(made, result.mask.get()) : QString();
    if (QString why = replaceMask(made, result.mask.get()); !why.isEmpty()) {
        // The structure was made just for this result, so it is taken out again and no empty row
        // stays behind.
        removeStructure(made);
        return why;
    }
    // The link is only noted here, for the caller to make after the list has run. Unlink takes
    // effect at once, by deleting the child, if there is one.
    if (result.materialMode == MaskMaterialMode::Link && result.material)
        report.materialLinks.push_back({made, result.material});
    else if (result.materialMode == MaskMaterialMode::Unlink && kernel::hasBaseMaterial(made))
        made->deleteChild("BaseMaterial");
    return {};
}

QString CaseLayer::applyMesh(const MeshResult& result, CaseResultHost& host, bool& cancelled)
{
    bool fresh = false;
    kernel::CRSegmentedStructure* made = targetFor(CaseResultHost::MeshKind, host, fresh, cancelled);
    // An overwritten structure is handed the tool's mesh itself, not a copy, and keeps its texture
    // method because fresh is passed as false.
    if (!made || !fresh)
        return made ? replaceMesh(made, result.mesh, result.transformation, false) : QString();
    // A new structure owns its mesh: the tool may go on changing its own.
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->DeepCopy(result.mesh);
    if (QString why = replaceMesh(made, copy, result.transformation, true); !why.isEmpty()) {
        removeStructure(made);
        return why;
    }
    return {};
}

}  // namespace krv

#include "moc_CaseLayer.cpp"
