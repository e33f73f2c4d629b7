// The views follow the project's structures: a mask as an overlay of the
// slice views (and in the volume's mask layer), a mesh as an actor of the
// 3D view, each with its colour, transparency and visibility; and the 3D
// views show the volume layers of the active tool or of the 3D buttons.
#include "mainwindow/MainWindow.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "datasetsui/MeshSurfaceModes.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/ViewStateControl.h"
#include "pictures/TextureImageDatabase.h"
#include "project/MedicalCaseRecordModule.h"
#include "materials/MaterialItemView.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistant.h"
#include "resources/KRV_ResourceImage.h"
#include "viewport/KRVViewport.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotState.h"
#include "tools/framework/Tool.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View3D.h"

#include <QToolButton>

#include <algorithm>
#include <cctype>

#include <vtkCallbackCommand.h>
#include <vtkPolyData.h>

namespace {

// A stored number as QString::toInt reads the trimmed text (0 for none or
// a malformed one). A mesh animation reads several of these for every mesh
// in every tick: a single digit, the common case, skips the conversions.
int storedInt(kernel::InformationTreeNode* node, const char* path)
{
    kernel::InformationTreeAttribute* attribute = node ? node->findByPath(path) : nullptr;
    if (!attribute)
        return 0;
    const std::string text = attribute->toString();
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    return QString::fromStdString(text).trimmed().toInt();
}

// The stored transparency level: 1 nearly clear, 2 half, anything else opaque.
int transparencyLevel(kernel::CRSegmentedStructure* structure)
{
    return storedInt(structure, "Transparency");
}

// A texture's stored hash; empty for none (most meshes), without a QString.
QString storedHash(kernel::InformationTreeNode* node, const char* path)
{
    kernel::InformationTreeAttribute* attribute = node ? node->findByPath(path) : nullptr;
    if (!attribute)
        return QString();
    const std::string text = attribute->toString();
    if (std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return QString();
    return QString::fromStdString(text).trimmed();
}

// The image id the views take for a texture: the resource of the project's
// texture entry with that hash, 0 for no texture (an empty or unknown hash).
int textureImageId(const TextureImageDatabase* textures, const QString& hash)
{
    kernel::InformationTreeNode* entry = textures && !hash.isEmpty() ? textures->findTexture(hash.toStdString()) : nullptr;
    const long id = krv::CaseEntries::resourceId(entry);
    return id > 0 && id <= INT_MAX ? int(id) : 0;
}

// The 16 numbers of a "WorldMatrix", row by row. The model's own attribute
// holds them already; a matrix kept as text (numbers apart by blanks or
// commas) is read without building a list of parts. False unless there are
// exactly 16 numbers.
bool worldMatrixOf(kernel::InformationTreeAttribute* matrix, double values[16])
{
    if (auto* held = dynamic_cast<kernel::ITVec16dAttribute*>(matrix)) {
        std::copy(held->getValue().begin(), held->getValue().end(), values);
        return true;
    }
    const QString text = QString::fromStdString(matrix->toString());
    const auto separator = [&text](int i) { return text[i].isSpace() || text[i] == QLatin1Char(','); };
    int count = 0;
    for (int i = 0, n = text.size(); i < n;) {
        while (i < n && separator(i))
            ++i;
        if (i == n)
            break;
        const int start = i;
        while (i < n && !separator(i))
            ++i;
        bool ok = false;
        if (count == 16)
            return false;
        values[count++] = text.midRef(start, i - start).toDouble(&ok);
        if (!ok)
            return false;
    }
    return count == 16;
}

QColor rgbOf(kernel::CRSegmentedStructure* structure, int alpha)
{
    kernel::ITVec4iAttribute* color = kernel::getColor(structure);
    if (!color)
        return QColor();
    const auto& v = color->getValue();
    return QColor(v[0], v[1], v[2], alpha);
}

}  // namespace

double MainWindow::maskOpacity(int level)
{
    return level == 1 ? 0.05 : level == 2 ? 0.5 : 1.0;
}

double MainWindow::meshOpacity(int level)
{
    return level == 1 ? 0.15 : level == 2 ? 0.4 : 1.0;
}

bool MainWindow::storedVisible(kernel::CRSegmentedStructure* structure)
{
    kernel::InformationTreeAttribute* visibility = structure->findByPath("Visibility");
    if (!visibility)
        return true;
    const std::string stored = visibility->toString();
    if (stored == "0" || stored == "1")
        return stored == "1";
    const QString text = QString::fromStdString(stored).trimmed();
    return text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

void MainWindow::maskStructureChanged(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return;
    const auto resource = krv::CaseEntries::maskOf(&m_resourceManager, structure);
    const vorl::ImageDataset* mask = resource ? resource->dataset() : nullptr;
    if (!mask)
        return;
    const double opacity = maskOpacity(transparencyLevel(structure));
    const QColor color = rgbOf(structure, 255);
    const bool shown = storedVisible(structure);
    for (krv::KRVViewport* v : m_viewports) {
        if (!v)
            continue;
        if (v->viewType() == krv::KRVViewport::View2DType) {
            // A shown mask takes its current colour and opacity; a hidden one
            // keeps an overlay already there, only invisible.
            if (shown && v->containsOverlay(mask))
                v->removeOverlay(mask);
            if (shown || !v->containsOverlay(mask))
                v->addOverlay(mask, {{1, color}}, opacity);
            v->setOverlayVisible(mask, shown);
        } else {
            v->updateVolumeMask(mask);
        }
        v->update();
    }
}

void MainWindow::meshStructureChanged(kernel::CRSegmentedStructure* structure)
{
    krv::KRVViewport* view3D = getViewport3D();
    auto* meshes = structure ? kernel::getMeshList(structure) : nullptr;
    if (!view3D || !meshes || !meshes->getEntries() || meshes->getEntries()->getChildCount() == 0)
        return;
    auto* entry = static_cast<kernel::InformationTreeNode*>(structure->getMesh(0));
    const auto resource = krv::CaseEntries::meshOf(&m_resourceManager, structure);
    if (!resource || !resource->polyData())
        return;
    krv::MeshProperties properties;
    properties.color = rgbOf(structure, int(255 * meshOpacity(transparencyLevel(structure)) + 0.5));
    // The 3D model button shows or hides every mesh at once.
    properties.visible = m_meshesVisible && storedVisible(structure);
    if (kernel::InformationTreeAttribute* wireframe = structure->findByPath("Wireframe")) {
        const std::string stored = wireframe->toString();
        const QString text = stored == "0" || stored == "1" ? QString() : QString::fromStdString(stored).trimmed();
        properties.showEdges = stored == "1" || text == QLatin1String("1") || text == QLatin1String("true");
    }
    if (kernel::InformationTreeAttribute* scale = entry->findByPath("TextureScale")) {
        double value = 0;
        bool ok = false;
        if (auto* held = dynamic_cast<kernel::ITDoubleAttribute*>(scale))
            value = held->getValue(), ok = true;
        else
            value = QString::fromStdString(scale->toString()).toDouble(&ok);
        if (ok && value > 0)
            properties.textureScale = value;
    }
    if (kernel::InformationTreeAttribute* matrix = entry->findByPath("WorldMatrix")) {
        double values[16];
        if (worldMatrixOf(matrix, values))
            std::copy(values, values + 16, properties.transform);
    }
    properties.colorTextureMode = toViewportColorTextureMode(storedInt(entry, "TextureMethod"));
    properties.normalMapping = toViewportNormalMappingMode(storedInt(entry, "NormalMapMethod"));
    properties.colorTextureId = textureImageId(m_textureDatabase, storedHash(entry, "TextureFileHash"));
    properties.normalTextureId = textureImageId(m_textureDatabase, storedHash(entry, "NormalMapFileHash"));
    // Hidden until it can be drawn without holding the window; the end of
    // the preparation applies the structure's properties again.
    if (properties.visible && preparesBeforeShowing(view3D, resource->polyData()))
        properties.visible = false;
    view3D->setMeshProperties(resource->polyData(), properties);
    view3D->update();
}

namespace {
// Below this many triangles the view orients a mesh's normals within about
// a second; above it the window would stand still for longer.
constexpr vtkIdType preparedTriangles = 250000;

bool holds(const std::vector<vtkSmartPointer<vtkPolyData>>& meshes, vtkPolyData* mesh)
{
    return std::any_of(meshes.begin(), meshes.end(), [mesh](const auto& m) { return m.Get() == mesh; });
}
}  // namespace

bool MainWindow::preparesBeforeShowing(krv::KRVViewport* view3D, vtkPolyData* mesh)
{
    if (!mesh || !view3D)
        return false;
    if (holds(m_meshesToPrepare, mesh) || holds(m_meshesInPreparation, mesh))
        return true;
    // A mesh the view draws already has its pipeline computed; a small one
    // costs the window little; a prepared one the view takes as it is.
    if (view3D->meshActor(mesh) || mesh->GetNumberOfCells() < preparedTriangles ||
        krv::MeshDisplayGeometry::find(mesh))
        return false;
    m_meshesToPrepare.emplace_back(mesh);
    // Every mesh shown in one go (the 3D model button) in one task.
    if (!m_meshPreparationQueued) {
        m_meshPreparationQueued = true;
        QMetaObject::invokeMethod(this, &MainWindow::startMeshPreparation, Qt::QueuedConnection);
    }
    return true;
}

void MainWindow::startMeshPreparation()
{
    m_meshPreparationQueued = false;
    if (m_meshPreparation || m_meshesToPrepare.empty())
        return;
    m_meshesInPreparation.swap(m_meshesToPrepare);
    m_meshesToPrepare.clear();
    const std::vector<vtkSmartPointer<vtkPolyData>> meshes = m_meshesInPreparation;
    // Their bounds are cached here: the worker's filters then only read them.
    for (const auto& mesh : meshes)
        mesh->GetBounds();
    auto* task = new KRV_TaskSingle(
        [meshes](ThreadProgress* progress) {
            const double count = double(meshes.size());
            for (std::size_t i = 0; i < meshes.size() && !ThreadProgress::canceledOf(progress); ++i) {
                ThreadProgress* part = ThreadProgress::createSubProgressOf(progress, double(i) / count,
                                                                           double(i + 1) / count);
                vtkSmartPointer<vtkCallbackCommand> observer;
                if (part)
                    observer = ThreadProgress::createVtkProgressCallback(part);
                krv::MeshDisplayGeometry::prepare(meshes[i], observer);
            }
        },
        1);
    task->setName(tr("Preparing meshes for the 3D view ..."));
    m_meshPreparation = task;
    // The tools wait (none changes a mesh the worker reads), and the status
    // bar offers to stop it, as for a conversion.
    followConversionTask(task);
    connect(task, &KRV_Task::taskFinished, this, [this] { meshPreparationEnded(false); });
    // A stopped task is deleted by its manager once its receivers ran.
    connect(task, &KRV_Task::taskTerminated, this, [this] { meshPreparationEnded(true); }, Qt::QueuedConnection);
    taskManager()->addTask(task, true);
}

void MainWindow::meshPreparationEnded(bool stopped)
{
    m_meshPreparation = nullptr;
    std::vector<vtkSmartPointer<vtkPolyData>> done;
    done.swap(m_meshesInPreparation);
    if (m_treeWrapper) {
        // A stop leaves the meshes not prepared hidden, in the tree too: shown,
        // each would hold the window for as long as the stop saved.
        QList<kernel::CRSegmentedStructure*> hidden;
        for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mesh)) {
            const auto resource = krv::CaseEntries::meshOf(&m_resourceManager, structure);
            vtkPolyData* mesh = resource ? resource->polyData() : nullptr;
            if (!stopped || !mesh || !holds(done, mesh) || krv::MeshDisplayGeometry::find(mesh))
                continue;
            if (kernel::InformationTreeAttribute* visibility = structure->findByPath("Visibility")) {
                visibility->fromText("0");
                hidden.append(structure);
            }
        }
        if (!hidden.isEmpty())
            m_treeWrapper->updateItems(hidden);
    }
    // What the view can draw now it takes; the meshes shown meanwhile are
    // prepared next.
    showMeshes(m_meshesVisible);
    startMeshPreparation();
}

void MainWindow::removeResource(KRV_Resource* res)
{
    if (!res || !res->hasData)
        return;
    switch (res->typeId()) {
    case KrvResourceType::Image:
        if (auto* image = qobject_cast<KRV_ResourceImage*>(res); image && image->dataset()
                                                                  && image->dataset() == m_currentDataset)
            SetVoxelData(nullptr, false);
        break;
    case KrvResourceType::Mask:
        if (auto* mask = qobject_cast<KRV_ResourceMask*>(res); mask && mask->dataset())
            for (krv::KRVViewport* v : m_viewports)
                if (v) {
                    v->updateVolumeMask(mask->dataset());
                    v->removeOverlay(mask->dataset());
                }
        break;
    case KrvResourceType::Mesh:
        if (auto* mesh = qobject_cast<KRV_ResourceMesh*>(res); mesh && mesh->polyData())
            for (krv::KRVViewport* v : m_viewports)
                if (v)
                    v->removeMesh(mesh->polyData());
        break;
    default:
        break;
    }
}

void MainWindow::openMaterialsAssistant()
{
    // The collection's ranges are cut to the dataset's values, and its
    // presets go into the case's materials: without a dataset there is
    // nothing to offer them for.
    if (!m_materialsAssistant || !m_currentDataset)
        return;
    m_materialsAssistant->setDatasetRange(m_currentDataset);
    m_materialsAssistant->open();
}

void MainWindow::materialChanged(VolumeTransferFunction* tf)
{
    // Setting the function alone left the volume drawn with the old one
    // until something else restarted its computation.
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->updateMaterial(tf);
}

void MainWindow::updateMaterialWidget()
{
    if (m_materialsController && m_materialsController->view())
        m_materialsController->view()->viewport()->update();
}

void MainWindow::showAllStructures()
{
    if (!m_treeWrapper)
        return;
    for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mask))
        maskStructureChanged(structure);
    for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mesh))
        meshStructureChanged(structure);
}

void MainWindow::showMeshes(bool visible)
{
    m_meshesVisible = visible;
    if (!m_treeWrapper)
        return;
    for (kernel::CRSegmentedStructure* structure : m_treeWrapper->structuresInTreeOrder(TreeWidgetItem::Mesh))
        meshStructureChanged(structure);
}

krv::VolumeRendererState MainWindow::volumeLayers() const
{
    krv::VolumeRendererState layers;
    layers.volumeOn = m_viewStateControl && m_viewStateControl->volumeVisible();
    const bool toolActive = m_tools && m_tools->activeTool();
    layers.chainSwitchB = !toolActive;
    // Tool::ToolRenderMode: 1 intensities, 2 materials, 3 masks, 4 masks and
    // intensities, 5 the tool's own layer, 6 intensities with the second
    // ramp switch; 0 (and what is no mode) leaves the choice to the buttons.
    const int mode = toolActive ? m_tools->toolRenderMode() : 0;
    if (mode >= 1 && mode <= 6) {
        layers.windowLevelFunctionOn = mode == 1 || mode == 4 || mode == 6;
        layers.invertedRamp = mode == 6;
        layers.chainSwitchA = mode == 3 || mode == 4;
        layers.materialFunctionOn = mode == 2;
        layers.previewFunctionOn = mode == 5;
    } else if (m_caseRecordModule->hasCaseRecord()) {
        layers.windowLevelFunctionOn = m_form->datasetsControlsPanel->is3DVisible();
        layers.materialFunctionOn = m_form->volumeRendererMaterialsButton->isChecked();
        layers.chainSwitchA = m_form->volumeRendererMasksButton->isChecked();
    }
    return layers;
}

void MainWindow::refreshVolumeRenderer()
{
    refreshVolumeRendererEx(krv::VisibilityApplicationContext3D());
}

void MainWindow::refreshVolumeRendererForced()
{
    krv::VisibilityApplicationContext3D context;
    context.forced = true;
    refreshVolumeRendererEx(context);
}

void MainWindow::refreshVolumeRendererEx(const krv::VisibilityApplicationContext3D& context)
{
    // Without viewports (before late initialisation, or while the window
    // goes) there is nothing to show and the buttons may be gone.
    if (!getViewport3D())
        return;
    const krv::VolumeRendererState layers = volumeLayers();
    // Without a tool the 3D buttons are of no use while the volume is hidden.
    if (!(m_tools && m_tools->activeTool()))
        setVolumeRendererButtonsEnabled(layers.volumeOn);
    krv::VolumeRefreshRequest request;
    request.invalidate = context.forced;
    request.blocking = context.blocking;
    request.future = context.pendingComputation;
    for (krv::KRVViewport* v : m_viewports)
        if (v)
            v->refreshVolumeRenderer(layers, request);
}

void MainWindow::connectVolumeLayers()
{
    for (QToolButton* button : {m_form->volumeRendererMaterialsButton, m_form->volumeRendererMasksButton})
        connect(button, &QToolButton::toggled, this, &MainWindow::refreshVolumeRenderer);
    connect(m_form->datasetsControlsPanel, &DatasetsControlsPanel::showGreyscale, this, &MainWindow::refreshVolumeRenderer);
    connect(m_viewStateControl, &krv::ViewStateControl::volumeVisibleChanged, this, &MainWindow::refreshVolumeRenderer);
    if (m_snapshotManager)
        connect(m_snapshotManager, &krv::SnapshotManager::refreshVolumeRenderer, this,
                [this](krv::VisibilityApplicationContext3D context) { refreshVolumeRendererEx(context); });
}
