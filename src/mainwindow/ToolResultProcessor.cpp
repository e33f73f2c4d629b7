#include "mainwindow/ToolResultProcessor.h"

#include <algorithm>
#include <cmath>

#include <QDialogButtonBox>
#include <QImage>
#include <QItemSelectionModel>
#include <QMainWindow>

#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>

#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationFile.h"
#include "app/ColorManager.h"
#include "app/MessageBoxPresenter.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ContentQueries.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "datasetops/CropPaste.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "materials/MaterialsController.h"
#include "meshgen/ui/OverwriteStructureDialog.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/bases/AnnotationsData.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/measure/MeasuringResults.h"
#include "tools/meshtools/MeshToolResultData.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "volumerender/Material.h"

namespace krv {

namespace {

const vorl::ImageDataset* maskOf(const ToolResult& result)
{
    if (result.data.userType() != qMetaTypeId<MaskDatasetPointer>())
        return nullptr;
    return reinterpret_cast<const vorl::ImageDataset*>(result.data.value<MaskDatasetPointer>());
}

bool meshOf(const ToolResult& result, MeshToolResultData& out)
{
    if (result.data.userType() != qMetaTypeId<MeshToolResultData>())
        return false;
    out = result.data.value<MeshToolResultData>();
    return out.mesh != nullptr;
}

bool finiteMatrix(vtkMatrix4x4* matrix)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(matrix->GetElement(row, column)))
                return false;
    return true;
}

bool hasContent(const vorl::ImageDataset* mask)
{
    const vorl::DatasetBoundingBox box = ImageDatasetOps::contentBoundingBox(mask);
    for (int axis = 0; axis < 3; ++axis)
        if (box.upper[axis] < box.lower[axis])
            return false;
    return true;
}

void tellUser(const QString& title, const QString& text, QWidget* parent)
{
    MessageBoxRequest request;
    request.iconType = QStringLiteral("Warning");
    request.title = title;
    request.text = text;
    request.parent = parent;
    MessageBoxPresenter::show(request);
}

template <class Entry>
void setDbId(Entry* entry, long id)
{
    if (kernel::ITSLongAttribute* attribute = entry ? kernel::getDbId(entry) : nullptr)
        attribute->setValue(id);
}

}  // namespace

bool annotationFromResult(const ToolResult& result, AnnotationsData& data)
{
    if (result.data.userType() == qMetaTypeId<AnnotationsData>()) {
        data = result.data.value<AnnotationsData>();
        return true;
    }
    if (result.data.userType() == qMetaTypeId<MeasuredAnnotation>()) {
        data = result.data.value<MeasuredAnnotation>().record;
        return true;
    }
    return false;
}

ToolResultProcessor::ToolResultProcessor(TreeWidgetWrapper* trees, KRV_ResourceManager* resources,
                                         AnnotationControlsPanel* annotations, MaterialsController* materials,
                                         CaseModifierHandler caseModifierHandler, DatasetHandler datasetHandler,
                                         const std::array<KRVViewport*, 4>& viewports, QMainWindow* mainWindow,
                                         QObject* parent)
    : QObject(parent), m_trees(trees), m_resources(resources), m_annotations(annotations), m_materials(materials),
      m_caseModifierHandler(std::move(caseModifierHandler)), m_datasetHandler(std::move(datasetHandler)),
      m_viewports(viewports), m_mainWindow(mainWindow)
{
}

ToolResultProcessor::~ToolResultProcessor() = default;

int ToolResultProcessor::textureMethodFor(bool hasPointColors)
{
    return toStoredColorTextureMode(hasPointColors ? 1 : 0);
}

QString ToolResultProcessor::nameFromText(const QString& text)
{
    return text.left(nameFromTextLength);
}

QSize ToolResultProcessor::clampedPictureSize(int width, int height, const QSize& pictureSize)
{
    const auto side = [](int asked, int own) {
        const int value = asked > 0 ? asked : std::max(own, 1);
        return std::min(value, int(maxPictureSide));
    };
    return {side(width, pictureSize.width()), side(height, pictureSize.height())};
}

int ToolResultProcessor::askOverwrite(int category, const QString& name) const
{
    if (m_askOverwrite)
        return m_askOverwrite(category, name);
    const QString quoted = QStringLiteral("\"%1\"").arg(name);
    switch (category) {
    case TreeWidgetItem::Mask:
        return OverwriteStructureDialog::askForSegmentation(quoted, m_mainWindow);
    case TreeWidgetItem::Mesh:
        return OverwriteStructureDialog::askForMesh(quoted, m_mainWindow);
    default:
        return OverwriteStructureDialog::askForAnnotation(quoted, m_mainWindow);
    }
}

QString ToolResultProcessor::checkResults(const QList<ToolResult>& results) const
{
    for (const ToolResult& result : results) {
        if (result.kind == 1) {
            const vorl::ImageDataset* mask = maskOf(result);
            if (!mask)
                return tr("A tool result holds no segmentation.");
            if (mask->isEmpty() || !hasContent(mask))
                return tr("The segmentation is empty. Nothing was stored.");
        } else if (result.kind == 2) {
            MeshToolResultData mesh;
            if (!meshOf(result, mesh))
                return tr("A tool result holds no 3D model.");
            if (mesh.mesh->GetNumberOfPoints() == 0)
                return tr("The 3D model has no points. Nothing was stored.");
            if (mesh.transformation && !finiteMatrix(mesh.transformation))
                return tr("The placement of the 3D model is not valid. Nothing was stored.");
        }
    }
    return QString();
}

bool ToolResultProcessor::processResults(ToolResultTarget& target, const QList<ToolResult>& results)
{
    // The entries' materials are handed over with them: gone on every way
    // out, also a refusal, an overwrite or a cancelled question.
    struct MaterialsHandedOver {
        const QList<ToolResult>& results;
        ~MaterialsHandedOver()
        {
            for (const ToolResult& result : results)
                delete result.material;
        }
    } handedOver{results};
    // Refused as a whole, so that a bad entry never leaves a list half applied.
    m_refusal = checkResults(results);
    if (!m_refusal.isEmpty()) {
        tellUser(tr("Tool Result"), m_refusal, m_mainWindow);
        return false;
    }
    TreeItemCreationInteraction interaction;
    interaction.offerApplyToAll = results.size() > 1;
    interaction.dialogParent = m_mainWindow ? m_mainWindow->window() : nullptr;
    kernel::MedicalCaseRecord* record = target.caseRecord;
    interaction.caseRecordProvider = [record] { return record; };
    interaction.runDialog = m_runCreationDialog;

    const auto selectedRows = [this](int category) {
        QList<QModelIndex> rows;
        if (QItemSelectionModel* selection = m_trees ? m_trees->selectionModel(category) : nullptr)
            for (const QModelIndex& index : selection->selectedRows(0))
                rows << index;
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    target.selectedMasks = selectedRows(TreeWidgetItem::Mask);
    target.selectedMeshes = selectedRows(TreeWidgetItem::Mesh);

    for (const ToolResult& result : results) {
        switch (result.kind) {
        case 1:
            if (!processMaskResult(interaction, target, result))
                return false;
            break;
        case 2:
            if (!processMeshResult(interaction, target, result))
                return false;
            break;
        case 3: {
            Material* material =
                result.data.userType() == qMetaTypeId<Material*>() ? result.data.value<Material*>() : nullptr;
            const bool taken = m_materials && m_materials->takeMaterialFromTool(material);
            // The controller copies it; the result's material was handed over to us.
            delete material;
            if (!taken)
                return false;
            break;
        }
        case 4: {
            vorl::ImageDataset* dataset = result.data.userType() == qMetaTypeId<vorl::ImageDataset*>()
                                              ? result.data.value<vorl::ImageDataset*>()
                                              : nullptr;
            if (m_datasetHandler)
                m_datasetHandler(dataset);
            if (dataset)
                target.currentDataset = dataset;
            break;
        }
        case 5: {
            const auto output = result.data.value<CaseModifierToolOutput>();
            if (m_caseModifierHandler)
                m_caseModifierHandler(output.modifier, output.message);
            break;
        }
        case 6:
            if (!processAnnotationResult(interaction, result))
                return false;
            break;
        case 7:
            if (m_annotations)
                m_annotations->applyAnnotationColors(result.data.value<StructureColoring>().colors);
            break;
        default:
            break;
        }
    }
    return true;
}

TreeWidgetItem* ToolResultProcessor::structureItem(const QModelIndex& index, int category) const
{
    if (!index.isValid() || !m_trees)
        return nullptr;
    auto* item = static_cast<TreeWidgetItem*>(index.internalPointer());
    if (!item || item->category() != category || !item->hasStructure())
        return nullptr;
    return item;
}

bool ToolResultProcessor::processMaskResult(TreeItemCreationInteraction& interaction, ToolResultTarget& target,
                                            const ToolResult& result)
{
    const vorl::ImageDataset* mask = maskOf(result);
    if (!mask || !m_trees)
        return false;
    if (!target.selectedMasks.isEmpty()) {
        TreeWidgetItem* item = structureItem(target.selectedMasks.takeFirst(), TreeWidgetItem::Mask);
        if (item) {
            const int answer = askOverwrite(TreeWidgetItem::Mask, item->valueAt(1).toString());
            if (answer == QDialogButtonBox::Yes) {
                writeMaskToStructure(item, mask);
                m_trees->updateAnatomicalStructureTree();
                return true;
            }
            if (answer != QDialogButtonBox::No)
                return false;
        }
    }
    QString name = target.name;
    QColor color = target.color;
    if (!interaction.askForNewItem(TreeWidgetItem::Mask, false, name, color).accepted)
        return false;
    TreeWidgetItem* item = m_trees->createStructure(TreeWidgetItem::Mask, name, color,
                                                    target.currentDataset ? &target.currentDataset->worldEmbedding
                                                                          : nullptr);
    if (!item || !item->structure())
        return false;
    writeMaskToStructure(item, mask);
    selectNewStructure(item, TreeWidgetItem::Mask);
    if (result.materialMode == 1 && result.material)
        result.material->linkAsBaseMaterial(item->structure());
    else if (result.materialMode == 2 && kernel::hasBaseMaterial(item->structure()))
        item->structure()->deleteChild("BaseMaterial");
    m_trees->updateAnatomicalStructureTree();
    return true;
}

// The new structure is the one the user goes on with: selected alone, so
// that the tools that work on a selected mask or model take it.
void ToolResultProcessor::selectNewStructure(TreeWidgetItem* item, int category)
{
    if (!item || !item->structure() || !m_trees)
        return;
    const QModelIndex row = m_trees->structureIndexMap(category).value(item->structure());
    if (QItemSelectionModel* selection = m_trees->selectionModel(category); selection && row.isValid()) {
        selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_selectedNew = true;
    }
}

bool ToolResultProcessor::writeMaskToStructure(TreeWidgetItem* item, const vorl::ImageDataset* mask)
{
    if (!item || !item->structure() || !mask || !m_resources)
        return false;
    kernel::CRSegmentedStructure* structure = item->structure();
    kernel::CRSegmentationMask* entry = structure->getMask();
    kernel::ITSLongAttribute* dbId = entry ? kernel::getDbId(entry) : nullptr;
    auto resource = std::dynamic_pointer_cast<KRV_ResourceMask>(
        dbId ? m_resources->getResource(int(dbId->getValue())) : KRV_ResourceManager::ResourcePtr());
    // Cropped to its content while it is copied: the tool's own mask stays
    // as it was, so a list that stops later can be applied again.
    const vorl::DatasetCoordinates noMargin(0, 0, 0, 0, 0);
    if (resource && resource->dataset()) {
        ImageDatasetOps::cropToContentWithMargin(mask, resource->dataset(), noMargin);
    } else {
        auto copy = vorl::makeDataset<vorl::TImageDataset<unsigned char, 3>>();
        ImageDatasetOps::cropToContentWithMargin(mask, copy.get(), noMargin);
        KRV_ResourceMask* added = m_resources->addMaskResource(copy.get());
        if (!added)
            return false;
        setDbId(entry, added->id());
    }
    m_trees->updateItem(item);
    m_trees->computeStructuresOriginalDatasize(structure);
    if (m_maskWritten)
        m_maskWritten(item);
    return true;
}

bool ToolResultProcessor::processMeshResult(TreeItemCreationInteraction& interaction, ToolResultTarget& target,
                                            const ToolResult& result)
{
    MeshToolResultData data;
    if (!meshOf(result, data) || !m_trees || !m_resources)
        return false;
    TreeWidgetItem* item = nullptr;
    bool created = false;
    vtkSmartPointer<vtkPolyData> polyData = data.mesh;
    if (!target.selectedMeshes.isEmpty()) {
        TreeWidgetItem* selected = structureItem(target.selectedMeshes.takeFirst(), TreeWidgetItem::Mesh);
        if (selected) {
            const int answer = askOverwrite(TreeWidgetItem::Mesh, selected->valueAt(1).toString());
            if (answer == QDialogButtonBox::Yes) {
                item = selected;
                kernel::ITSLongAttribute* dbId = kernel::getDbId(item->structure()->getMesh(0));
                const long oldId = dbId ? dbId->getValue() : -1;
                auto old = std::dynamic_pointer_cast<KRV_ResourceMesh>(m_resources->getResource(int(oldId)));
                if (old) {
                    for (KRVViewport* viewport : m_viewports) {
                        if (!viewport)
                            continue;
                        viewport->removeMesh(old->polyData());
                        viewport->update();
                    }
                    m_resources->removeResource(int(oldId));
                }
            } else if (answer != QDialogButtonBox::No) {
                return false;
            }
        }
    }
    long placeholderId = -1;
    if (!item) {
        QString name = target.name;
        QColor color = target.color;
        if (!interaction.askForNewItem(TreeWidgetItem::Mesh, false, name, color).accepted)
            return false;
        polyData = vtkSmartPointer<vtkPolyData>::New();
        polyData->DeepCopy(data.mesh);
        item = m_trees->createStructure(TreeWidgetItem::Mesh, name, color,
                                        target.currentDataset ? &target.currentDataset->worldEmbedding : nullptr);
        if (!item || !item->structure())
            return false;
        created = true;
        if (kernel::ITSLongAttribute* dbId = kernel::getDbId(item->structure()->getMesh(0)))
            placeholderId = dbId->getValue();
    }
    KRV_ResourceMesh* resource = m_resources->addMeshResource(polyData);
    if (!resource)
        return false;
    // The structure was made with an empty mesh of its own; the result replaces it.
    if (placeholderId >= 0 && placeholderId != resource->id())
        m_resources->removeResource(int(placeholderId));
    kernel::CRSegmentationMesh* entry = item->structure()->getMesh(0);
    if (data.transformation)
        if (kernel::ITVec16dAttribute* matrix = kernel::getWorldMatrix(entry)) {
            kernel::ITVec16dAttribute::ValueType values{};
            for (int i = 0; i < 16; ++i)
                values[std::size_t(i)] = data.transformation->GetElement(i / 4, i % 4);
            matrix->setValue(values);
        }
    setDbId(entry, resource->id());
    if (kernel::ITStringAttribute* fileName = kernel::getFilename(entry))
        fileName->setValue(resource->fileName().toStdString());
    if (created)
        if (kernel::ITUIntAttribute* method = kernel::getTextureMethod(entry))
            method->setValue(unsigned(textureMethodFor(resource->hasColors())));
    m_trees->updateItem(item);
    m_trees->computeStructuresOriginalDatasize(item->structure());
    if (created)
        selectNewStructure(item, TreeWidgetItem::Mesh);
    for (KRVViewport* viewport : m_viewports)
        if (viewport)
            viewport->updateClipingPlanes();
    m_trees->updateAnatomicalStructureTree();
    return true;
}

bool ToolResultProcessor::processAnnotationResult(TreeItemCreationInteraction& interaction, const ToolResult& result)
{
    AnnotationsData data;
    annotationFromResult(result, data);
    // The project is saved as XML: a character XML cannot hold would make
    // every later save of the project fail.
    data.text = xmlSafeText(data.text);
    if (data.type == AnnotationType::Image) {
        // The picture the tool previewed: the file may have changed or gone since.
        QImage picture;
        if (result.data.userType() == qMetaTypeId<MeasuredAnnotation>())
            picture = result.data.value<MeasuredAnnotation>().picture;
        if (picture.isNull())
            picture = QImage(data.imagePath);
        const QSize size = clampedPictureSize(data.imageWidth, data.imageHeight, picture.size());
        if (size != QSize(data.imageWidth, data.imageHeight))
            tellUser(tr("Image Annotation"),
                     tr("The picture size %1 x %2 cannot be used; the picture is stored at %3 x %4 pixels.")
                         .arg(data.imageWidth)
                         .arg(data.imageHeight)
                         .arg(size.width())
                         .arg(size.height()),
                     m_mainWindow);
        if (!picture.isNull())
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (m_resources)
            if (KRV_ResourceThumbnail* resource = m_resources->addPictureResource(picture))
                data.imageResourceId = resource->id();
    }
    data.color = ColorManager::getAnnotationColor();
    if (data.nameFromText)
        data.name = nameFromText(data.text);
    if (!m_annotations)
        return false;
    bool overwrite = false;
    if (m_annotations->isCurrentAnnotationOfType(data.type))
        overwrite = askOverwrite(TreeWidgetItem::Annotation, m_annotations->currentAnnotationName()) ==
                    QDialogButtonBox::Yes;
    return m_annotations->storeAnnotation(&interaction, data, overwrite);
}

}  // namespace krv

#include "moc_ToolResultProcessor.cpp"
