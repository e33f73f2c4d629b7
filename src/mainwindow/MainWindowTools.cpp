/*
 * Runs the life of the open tool and brings its results into the case. The tool panel's signals
 * lead to setActiveTool, which locks the controls, feeds the tool its inputs and gives the
 * viewports its views, and to closeActiveTool, which takes that back. Results arrive through the
 * tool set: structures go to a result processor, while materials, datasets and changes of the
 * whole case are applied here. The tool, its input structure and the hidden mask overlay are
 * shared state that must be set and cleared together. A change of the whole case runs as a task on
 * a copy of the record.
 */
#include "mainwindow/MainWindowTools.h"

#include "mainwindow/StatusHelpControl.h"

#include <array>

#include <QIcon>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QPainter>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include "annotations/AnnotationControlsPanel.h"
#include "caselayer/CaseLayer.h"
#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/ColorManager.h"
#include "app/services/MessageBoxPresenter.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/ViewportsController.h"
#include "mainwindow/ToolResultProcessor.h"
#include "materials/MaterialsController.h"
#include "project/CaseRecordHelper.h"
#include "project/MedicalCaseRecordModule.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tools/bases/CaseModifier.h"
#include "tools/bases/MaterialTool.h"
#include "resources/KRV_ResourceMask.h"
#include "volumerender/ui/Material.h"
#include "structuretrees/TreeItemCreationInteraction.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/framework/ToolView.h"
#include "tools/framework/ToolWidget.h"
#include "trees/TreeWidgetItem.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "renderwidget/ViewportStateTransitionControl.h"
#include "viewport/KRVViewport.h"

namespace {

// Falls back to style 0 when the running application is of another class or has no state yet.
int styleId()
{
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    return application && application->applicationState() ? application->applicationState()->stylesheetId() : 0;
}

// Returns an invalid QColor when there is no structure or no colour. The alpha is fixed at 255,
// whatever the fourth stored value says.
QColor structureColor(kernel::CRSegmentedStructure* structure)
{
    kernel::ITVec4iAttribute* color = structure ? kernel::getColor(structure) : nullptr;
    if (!color)
        return QColor();
    const auto& v = color->getValue();
    return QColor(v[0], v[1], v[2], 255);
}

}  // namespace

// Wires up whichever parts were handed over; a missing panel, materials controller or tool set is
// skipped. The host is called without a null test throughout, so it must be given.
MainWindowTools::MainWindowTools(Parts parts, std::unique_ptr<Host> host, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_host(std::move(host))
{
    if (krv::RightControlPanel* bar = m_parts.toolSideBar) {
        connect(bar->panel(), &krv::ToolPanel::activeToolChanged, this, &MainWindowTools::setActiveTool);
        connect(bar->panel(), &krv::ToolPanel::activeToolClosing, this, &MainWindowTools::closeActiveTool);
        // At teardown the panel goes after the viewports: the tool goes with it.
        connect(bar->panel(), &QObject::destroyed, this, [this] {
            // closeActiveTool would walk the viewports, which are gone by now, so only the two
            // members that refer to the tool's work are dropped.
            m_inputStructure = nullptr;
            m_activeTool.reset();
        });
    }
    // A material a tool hands over is named (and coloured) by the user first.
    if (MaterialsController* materials = m_parts.materials)
        connect(materials, &MaterialsController::requestNewMaterialDialog, this, &MainWindowTools::askForNewMaterial,
                Qt::UniqueConnection);
    if (ToolSet* tools = m_parts.toolSet) {
        connect(tools, &ToolSet::rewriteMaskToCaseRecordClicked, this, &MainWindowTools::rewriteStructures);
        connect(tools, &ToolSet::ownerResultClicked, this, &MainWindowTools::takeOwnerResult);
        connect(tools, &ToolSet::changeVolumeRendererType, this, &MainWindowTools::setToolRenderMode);
    }
}

// The mode is stored before the refresh, so whatever reads it during the refresh meets the new
// value. closeActiveTool puts it back to 0.
void MainWindowTools::setToolRenderMode(int mode)
{
    m_toolRenderMode = mode;
    m_host->refreshVolumeRenderer(false);
}

// Defaulted here, where ToolResultProcessor is a complete type, as its unique_ptr needs in order
// to delete it.
MainWindowTools::~MainWindowTools() = default;

krv::KRVViewport* MainWindowTools::viewportAt(int index) const
{
    return m_parts.viewports ? m_parts.viewports->viewport(index) : nullptr;
}

// Prepares an icon for the views: turns it upside down, because VTK images start with the bottom
// row, draws a grey frame and gives every pixel a minimum of opacity.
QImage MainWindowTools::viewIcon(const QImage& icon)
{
    const QImage source = icon.convertToFormat(QImage::Format_RGBA8888);
    const int width = source.width(), height = source.height();
    QImage out(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        // The QRgb pointer only serves as a step of 4 bytes a pixel. With a height of 40, output
        // row 1 reads source row 38.
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(height - 1 - y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            uchar* p = target + 4 * x;
            // The frame replaces the outermost pixels of the picture, so 38 x 38 of a 40 x 40 icon
            // remain. Alpha 85 of 255 makes it one third opaque.
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                p[0] = p[1] = p[2] = 170;
                p[3] = 85;
                continue;
            }
            // RGBA8888 bytes are red, green, blue, alpha in memory order.
            const uchar* s = reinterpret_cast<const uchar*>(row + x);
            // A fully transparent pixel may carry any colour, which would show once its alpha is
            // raised below, so its colour is set to black.
            const bool transparent = s[3] == 0;
            p[0] = transparent ? 0 : s[0];
            p[1] = transparent ? 0 : s[1];
            p[2] = transparent ? 0 : s[2];
            // Alpha 0 and 10 both become 25, while 200 stays 200. The icon's empty area thus shows
            // as a faint dark ground.
            p[3] = std::max<uchar>(s[3], 25);
        }
    }
    return out;
}

// Finds the structure a newly opened tool starts from. Masks go before meshes, and the first tree
// with a selection decides: if none of its rows holds a structure the answer is null, and the
// other tree is not tried.
kernel::CRSegmentedStructure* MainWindowTools::structureFromSelection() const
{
    TreeWidgetWrapper* trees = m_parts.trees;
    if (!trees)
        return nullptr;
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)}) {
        QItemSelectionModel* selection = trees->selectionModel(category);
        if (!selection || !selection->hasSelection())
            continue;
        QModelIndexList rows = selection->selectedRows(0);
        // The selection model does not promise row order. QModelIndex compares by row number
        // first, so rows picked as 5, 0, 2 give the structure of row 5, or that of row 2 if row 5
        // has none.
        std::sort(rows.begin(), rows.end());
        kernel::CRSegmentedStructure* last = nullptr;
        for (const QModelIndex& index : rows) {
            auto* item = static_cast<TreeWidgetItem*>(index.internalPointer());
            if (item && item->structure())
                last = item->structure();
        }
        return last;
    }
    return nullptr;
}

// Remembers the rows that a tool's result has just selected, so that selectionIsOwn can later tell
// them from a choice of the user. Persistent indexes follow their rows when others are inserted or
// removed.
void MainWindowTools::noteOwnSelection()
{
    m_ownSelection.clear();
    if (TreeWidgetWrapper* trees = m_parts.trees)
        for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)})
            if (QItemSelectionModel* selection = trees->selectionModel(category))
                for (const QModelIndex& row : selection->selectedRows(0))
                    m_ownSelection << QPersistentModelIndex(row);
}

// Collects the present selection in the same order as noteOwnSelection, masks before meshes,
// because the list comparison depends on order. Another selected row, or one fewer, makes the
// answer false.
bool MainWindowTools::selectionIsOwn() const
{
    TreeWidgetWrapper* trees = m_parts.trees;
    // Without the test for an empty note, two empty selections would compare equal and count as a
    // tool's own.
    if (!trees || m_ownSelection.isEmpty())
        return false;
    QList<QPersistentModelIndex> now;
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)})
        if (QItemSelectionModel* selection = trees->selectionModel(category))
            for (const QModelIndex& row : selection->selectedRows(0))
                now << QPersistentModelIndex(row);
    return now == m_ownSelection;
}

// Opens a tool in a fixed order: input structure, check of the inputs, lock, links, slices,
// dataset, views, then the structures and annotations. The tool is stored only once its inputs are
// accepted.
void MainWindowTools::setActiveTool(std::shared_ptr<Tool> tool, ToolWidget* parameterWidget)
{
    (void)parameterWidget;
    if (!tool)
        return;
    krv::RightControlPanel* bar = m_parts.toolSideBar;
    m_inputStructure = structureFromSelection();
    // The annotation colour follows a structure the user picked. If the selection is still the one
    // left by the last result, the colour stays as it is.
    if (m_inputStructure && !selectionIsOwn())
        ColorManager::setTemporaryAnnotationColor(structureColor(m_inputStructure));
    const std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(tool->getToolId());
    // The validator is asked before the tool-in-use lock, which disables every tool button.
    const bool inputsMet = !info || !bar || bar->validator()->isToolEnabled(*info);
    m_host->setControlsEnabled(false, true);
    // A refused tool is not stored in m_activeTool, so the lock, the colour and the input
    // structure are taken back here and not left to closeActiveTool.
    if (!inputsMet) {
        m_host->setControlsEnabled(true, true);
        ColorManager::clearTemporaryAnnotationColor();
        m_inputStructure = nullptr;
        if (bar)
            bar->panel()->closeAllTools(false);
        return;
    }
    m_activeTool = tool;
    linkTool(tool.get());
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i) {
        krv::KRVViewport* viewport = viewportAt(i);
        // A 2D view at slice 57 passes 57, any other view passes -1. Where a viewport is missing,
        // its number stands in for the perspective.
        const bool is2D = viewport && viewport->viewType() == krv::KRVViewport::View2DType;
        tool->setCurrentSlice(viewport ? viewport->viewPerspective() : i, is2D ? viewport->slicePosition() : -1);
    }
    setToolIcon(tool);
    if (tool->usesVolumeRendererButtons())
        m_host->setVolumeRendererButtonsEnabled(false);
    auto* materialTool = dynamic_cast<MaterialTool*>(tool.get());
    // The panel is both the context and the captured pointer, so the connection ends before the
    // lambda could use a deleted panel.
    if (materialTool && bar)
        connect(materialTool, &MaterialTool::closeTool, bar->panel(), [panel = bar->panel()] { panel->closeAllTools(false); });
    // Dataset and material are set before the loop below asks the tool for its views.
    tool->setInputDataset(m_host->currentDataset());
    if (materialTool && m_parts.materials)
        materialTool->setMaterial(m_parts.materials->selectedMaterial());
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i)
        if (krv::KRVViewport* viewport = viewportAt(i))
            viewport->setToolView(tool->createView(viewport->viewType()));
    // Gives the starting position only; later moves of the crosshair arrive through the
    // connections made in linkTool.
    if (krv::ViewPlaneControl* planes = m_parts.viewports ? m_parts.viewports->viewPlaneControl() : nullptr)
        tool->setCurrentPosition(planes->crosshairPosition());
    tool->setInputStructure(m_inputStructure);
    hideInputMaskOverlay(*tool);
    AnnotationControlsPanel* annotations = m_parts.annotations;
    // A selected structure takes precedence: the current annotation is offered as input only when
    // there is none.
    if (!m_inputStructure && annotations)
        tool->setInputAnnotation(annotations->currentAnnotation());
    if (annotations) {
        QList<kernel::CRAnnotationLeaf*> leaves;
        annotations->collectAnnotations(leaves);
        tool->setAllAnnotations(leaves);
    }
    QList<kernel::CRSegmentedStructure*> structures;
    if (TreeWidgetWrapper* trees = m_parts.trees)
        for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)})
            structures << trees->descendantItems(trees->rootItem(category));
    tool->setAllStructures(structures);
    // The tool sees the window's events from here on, until closeActiveTool removes the filter.
    if (m_parts.window)
        m_parts.window->installEventFilter(tool.get());
    m_host->refreshVolumeRenderer(true);
}

// Connects the tool to the crosshair, the line width, the annotation colour and slice requests. In
// the connect calls here the tool is sender or receiver, so Qt drops those connections when the
// tool is destroyed, and the lambda's raw pointer is not used after that.
void MainWindowTools::linkTool(Tool* tool)
{
    // Slices by view perspective (0 the XY, 1 the YZ, 2 the XZ slices), then the position.
    if (krv::ViewPlaneControl* planes = m_parts.viewports ? m_parts.viewports->viewPlaneControl() : nullptr) {
        connect(planes, &krv::ViewPlaneControl::crosshairPlaneChanged, tool, &Tool::handleSliceChanged);
        connect(planes, &krv::ViewPlaneControl::crosshairPositionChanged, tool,
                [tool](vorl::DatasetCoordinates position) { tool->setCurrentPosition(position); });
    }
    m_host->followLineWidth(tool);
    ColorManager::connectAnnotationColorChanged(tool, SIGNAL(annotationColorChanged()));
    connect(tool, &Tool::requestSliceChange, this, [this](int slice, int direction) {
        krv::RenderWidget* widget = m_parts.container ? m_parts.container->renderWidget() : nullptr;
        if (!widget || !widget->viewportStateTransitionControl())
            return;
        // Looks through viewports 0 to 2 for a 2D view of the wanted direction and moves only the
        // first one found. Direction 2 moves the view of the XZ slices; if there is no such view
        // the request is dropped.
        for (int i = 0; i < 3; ++i)
            if (krv::KRVViewport* viewport = viewportAt(i))
                if (viewport->viewType() == krv::KRVViewport::View2DType && viewport->viewPerspective() == direction) {
                    widget->viewportStateTransitionControl()->animateToSlice(slice, i);
                    return;
                }
    });
    // The starting line width comes from viewport 1 alone, or is 0 without it.
    krv::KRVViewport* second = viewportAt(1);
    tool->setAnnotationLineWidth(second ? second->lineWidth() : 0);
}

// Takes back what setActiveTool did. The early return makes a second call harmless, so closing may
// be signalled more than once.
void MainWindowTools::closeActiveTool()
{
    if (!m_activeTool)
        return;
    // The viewports and the event filter let go while the tool still exists; the member is reset
    // only further down.
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i)
        if (krv::KRVViewport* viewport = viewportAt(i)) {
            viewport->setToolView(nullptr);
            viewport->setToolIcon(nullptr);
            viewport->toggleToolDisplays(false);
        }
    if (m_parts.window)
        m_parts.window->removeEventFilter(m_activeTool.get());
    m_host->setVolumeRendererButtonsEnabled(true);
    showInputMaskOverlay();
    ColorManager::clearTemporaryAnnotationColor();
    m_host->setControlsEnabled(true, true);
    m_inputStructure = nullptr;
    // This gives up one share of the tool. It lives on if another shared_ptr still holds it.
    m_activeTool.reset();
    // Reset before the refresh, so that the volume is not drawn again in the closed tool's mode.
    m_toolRenderMode = 0;
    m_host->refreshVolumeRenderer(false);
    // The help line drops the closed tool's hints.
    if (krv::StatusHelpControl* help = m_parts.help)
        help->toolStatusChanged();
}

// Draws the tool's icon once and gives each viewport its own VTK copy. Without tool information or
// a drawable icon, the viewports are left as they are.
void MainWindowTools::setToolIcon(std::shared_ptr<Tool> tool)
{
    if (!tool)
        return;
    const std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(tool->getToolId());
    if (!info)
        return;
    const QIcon icon = info->icon(styleId());
    // An icon may be smaller than the side asked for, so the size that is really available sets
    // the dimensions from here on.
    const QSize size = icon.actualSize(QSize(iconSide, iconSide));
    if (size.isEmpty())
        return;
    // Drawn at one device pixel per pixel, so that a high-density screen
    // still gives the views a 40 x 40 picture.
    QImage picture(size, QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels, and the painter covers only what the icon draws.
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        icon.paint(&painter, QRect(QPoint(0, 0), size));
    }
    const QImage flipped = viewIcon(picture);
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i) {
        krv::KRVViewport* viewport = viewportAt(i);
        if (!viewport)
            continue;
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(size.width(), size.height(), 1);
        image->AllocateScalars(VTK_UNSIGNED_CHAR, 4);
        // Copies row by row at 4 bytes a pixel, 160 bytes for a width of 40. No turning is needed,
        // since viewIcon has put the bottom row first.
        for (int y = 0; y < size.height(); ++y)
            std::copy_n(flipped.constScanLine(y), 4 * size.width(),
                        static_cast<uchar*>(image->GetScalarPointer(0, y, 0)));
        viewport->setToolIcon(image);
        // All viewports receive the icon, but it is switched on only where the tool allows its
        // display.
        if (tool->toolDisplayAllowedIn(viewport->viewPerspective()))
            viewport->toggleToolDisplays(true);
    }
}

// Hides the input mask in the 2D views while the tool's preview stands in for it, and notes where,
// for showInputMaskOverlay to undo.
void MainWindowTools::hideInputMaskOverlay(const Tool& tool)
{
    // Brings back an earlier hidden mask first. Otherwise the list of viewports would mix two
    // masks while only one can be remembered.
    showInputMaskOverlay();
    if (!m_inputStructure || !tool.previewReplacesInputMask() || !m_parts.caseLayer)
        return;
    // Holding the resource keeps the dataset behind m_hiddenMask alive for as long as the raw
    // pointer is used.
    m_hiddenMaskResource = m_parts.caseLayer->maskOf(m_inputStructure);
    m_hiddenMask = m_hiddenMaskResource ? m_hiddenMaskResource->dataset() : nullptr;
    if (!m_hiddenMask)
        return;
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i) {
        krv::KRVViewport* viewport = viewportAt(i);
        // Only views that show the mask are noted. If the user had switched it off in one of three
        // views, closing the tool brings it back in the other two.
        if (!viewport || viewport->viewType() != krv::KRVViewport::View2DType ||
            !viewport->isOverlayVisible(m_hiddenMask))
            continue;
        viewport->setOverlayVisible(m_hiddenMask, false);
        m_maskHiddenIn << viewport;
        viewport->update();
    }
}

void MainWindowTools::showInputMaskOverlay()
{
    // A viewport deleted meanwhile reads as null through its QPointer, and an overlay removed
    // meanwhile must not be switched on, hence both tests.
    for (const QPointer<krv::KRVViewport>& viewport : m_maskHiddenIn)
        if (viewport && viewport->containsOverlay(m_hiddenMask)) {
            viewport->setOverlayVisible(m_hiddenMask, true);
            viewport->update();
        }
    // With all three members cleared, a second call finds nothing to do.
    m_maskHiddenIn.clear();
    m_hiddenMask = nullptr;
    m_hiddenMaskResource.reset();
}

// Shows a mask the result processor has just written in the 2D views. Without a mask resource for
// the item nothing is drawn.
void MainWindowTools::showMaskOverlay(TreeWidgetItem* item)
{
    kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
    const std::shared_ptr<KRV_ResourceMask> resource =
        m_parts.caseLayer ? m_parts.caseLayer->maskOf(structure) : nullptr;
    const vorl::ImageDataset* mask = resource ? resource->dataset() : nullptr;
    if (!mask)
        return;
    const QColor color = structureColor(structure);
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i) {
        krv::KRVViewport* viewport = viewportAt(i);
        if (!viewport || viewport->viewType() != krv::KRVViewport::View2DType)
            continue;
        // A view that already has this mask only refreshes it, which avoids a second overlay of
        // the same data. A new overlay pairs the value 1 with the structure's colour.
        if (viewport->containsOverlay(mask))
            viewport->updateOverlay(mask);
        else
            viewport->addOverlay(mask, {{1, color}}, 0.5);
        viewport->update();
    }
}

// Hands a list of results to the processor and reports whether they were applied. If they were
// not, the project is not marked and the tool stays open.
bool MainWindowTools::rewriteStructures(Tool* sourceTool, QList<ToolResult> results)
{
    TreeWidgetWrapper* trees = m_parts.trees;
    if (!trees)
        return false;
    // The array has 4 places and is filled up to viewportCount, so the two must agree. Missing
    // viewports stay null.
    std::array<krv::KRVViewport*, 4> viewports{};
    for (int i = 0; i < krv::ViewportsController::viewportCount; ++i)
        viewports[std::size_t(i)] = viewportAt(i);
    // Made once, on the first list: the trees, layer, materials and panels
    // it holds are the window's for its whole life; the viewports are not.
    if (!m_processor) {
        m_processor = std::make_unique<krv::ToolResultProcessor>(
            m_parts.caseLayer, trees, m_parts.annotations, viewports, qobject_cast<QMainWindow*>(m_parts.window));
        m_processor->setMaskWrittenHandler([this](TreeWidgetItem* item) { showMaskOverlay(item); });
    }
    krv::ToolResultProcessor& processor = *m_processor;
    // The processor outlives single calls, so the viewports and the dialog runner are renewed each
    // time. The overwrite question is passed only when one is set, which leaves the processor's
    // own in place otherwise.
    processor.setViewports(viewports);
    processor.setCreationDialogRunner(m_runCreationDialog);
    if (m_overwriteQuestion)
        processor.setOverwriteQuestion(m_overwriteQuestion);
    ToolResultTarget target;
    kernel::MedicalCaseRecordModule* module = m_parts.caseRecordModule.data();
    target.caseRecord = module ? module->caseRecord() : nullptr;
    target.currentDataset = m_host->currentDataset();
    // A material converted to a mask proposes the material's name and colour.
    const MaskResult* converted = results.size() == 1 ? results.first().as<MaskResult>() : nullptr;
    // Applies only to a single mask result that came without a source tool and is linked to a
    // material. Any other list leaves the proposed name and colour unset.
    if (!sourceTool && converted && converted->materialMode == MaskMaterialMode::Link && converted->material) {
        target.name = converted->material->name();
        target.color = converted->material->color();
    }
    const bool applied = processor.processResults(target, results);
    // Noted so that the next tool opened on this selection does not change the annotation colour.
    if (processor.selectedNewStructure())
        noteOwnSelection();
    if (applied) {
        // Every applied result changes the case (a corrected dataset as well
        // as a new mask): the title marks it as Close asks about it.
        m_host->markProjectModified();
        if (krv::RightControlPanel* bar = m_parts.toolSideBar)
            bar->panel()->closeAllTools(false);
    }
    return applied;
}

// Applies a result that concerns the whole case. The payload is visited twice: the first pass only
// looks for missing contents, the second makes the change.
bool MainWindowTools::takeOwnerResult(Tool*, OwnerResult result)
{
    // Refused before anything changes, as a list of the case's results is.
    const PayloadVisitor check{
        [](const std::monostate&) { return QString(); },
        [](const MaterialResult& material) {
            return material.material ? QString() : tr("A tool result holds no material.");
        },
        [](const DatasetResult& dataset) {
            return dataset.dataset ? QString() : tr("A tool result holds no dataset.");
        },
        [](const CaseModificationResult& change) {
            return change.modifier ? QString() : tr("A tool result holds no change of the project.");
        },
    };
    // An empty text means that the payload may be applied. std::visit needs an overload for every
    // kind of payload, so a new kind must be added to both visitors before this compiles.
    if (const QString why = std::visit(check, result.payload); !why.isEmpty()) {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Warning");
        request.title = tr("Tool Result");
        request.text = why;
        request.parent = m_parts.window;
        krv::MessageBoxPresenter::show(request);
        return false;
    }
    const PayloadVisitor apply{
        [](const std::monostate&) { return true; },
        [this](const MaterialResult& material) {
            // The controller copies it and asks before it overwrites or adds;
            // a declined question applies nothing.
            return m_parts.materials && m_parts.materials->takeMaterialFromTool(material.material.get());
        },
        [this](const DatasetResult& dataset) {
            setCurrentDatasetFromTool(dataset.dataset.get());
            return true;
        },
        [this](const CaseModificationResult& change) {
            // This returns while the change is still running as a task; the new record takes its
            // place later, in the finish handler.
            runCaseModifier(change.modifier, change.message);
            return true;
        },
    };
    // A declined material question ends here, with the project unmarked and the tool still open.
    if (!std::visit(apply, result.payload))
        return false;
    // As for the case's results: the project changed and the tools close.
    m_host->markProjectModified();
    if (krv::RightControlPanel* bar = m_parts.toolSideBar)
        bar->panel()->closeAllTools(false);
    return true;
}

// Answers through the accepted pointer, which the sender can read after the signal only because
// the slot runs directly. The dialog starts from the material's own name and colour, and they are
// written back only on acceptance.
void MainWindowTools::askForNewMaterial(Material* material, bool* accepted)
{
    if (!material || !accepted)
        return;
    TreeItemCreationInteraction interaction;
    interaction.dialogParent = m_parts.window;
    kernel::MedicalCaseRecordModule* module = m_parts.caseRecordModule.data();
    // The record is looked up when the interaction asks for it. The captured module pointer is
    // used only within this call, as the interaction is a local object.
    interaction.caseRecordProvider = [module] { return module ? module->caseRecord() : nullptr; };
    interaction.runDialog = m_runCreationDialog;
    QString name = material->name();
    QColor color = material->color();
    *accepted = interaction.askForNewItem(TreeWidgetItem::Material, false, name, color).accepted;
    if (*accepted) {
        material->setName(name);
        material->setColor(color);
    }
}

// Runs in two halves: this call copies the record, locks the window and starts the task, and the
// finish handler swaps the record in and fills the window again. Without a modifier or a record
// nothing happens.
void MainWindowTools::runCaseModifier(std::shared_ptr<CaseModifier> modifier, QString title)
{
    kernel::MedicalCaseRecordModule* module = m_parts.caseRecordModule.data();
    kernel::MedicalCaseRecord* record = module ? module->caseRecord() : nullptr;
    if (!modifier || !record)
        return;
    // Tools close before the copy is made, because an open tool refers to structures of the record
    // that is about to be replaced.
    if (krv::RightControlPanel* bar = m_parts.toolSideBar)
        bar->panel()->closeAllTools(false);
    // The worker changes a copy while the trees and panels go on reading the
    // record; the copy takes the record's place on the GUI thread when it is
    // done, and a failed run leaves the record as it was. The controls stay
    // locked meanwhile, so no edit of the record is lost with the swap.
    std::unique_ptr<kernel::InformationTreeNode> deepCopy(kernel::CaseRecordHelper::createDeepCopy(record));
    // deepCopy still owns the result here, so a copy of the wrong type is freed on return. The
    // check also makes the static_cast further down valid.
    if (!dynamic_cast<kernel::MedicalCaseRecord*>(deepCopy.get())) {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Warning");
        request.title = title;
        request.text = tr("The project could not be prepared for this change; it was left as it is.");
        request.parent = m_parts.window;
        krv::MessageBoxPresenter::show(request);
        return;
    }
    // The inner unique_ptr keeps a single owner that can hand the record on; the outer shared_ptr
    // lets the finish handler hold it in a copyable capture.
    auto copy = std::make_shared<std::unique_ptr<kernel::MedicalCaseRecord>>(
        static_cast<kernel::MedicalCaseRecord*>(deepCopy.release()));
    m_host->setControlsEnabled(false, false);
    m_host->setToolsEnabled(false);
    // Where the views look now; the modifier moves these along with the case,
    // for the views to return to after a change of the world embedding.
    auto states = std::make_shared<QVector<krv::ViewportState>>();
    krv::RenderWidget* widget = m_parts.container ? m_parts.container->renderWidget() : nullptr;
    // Without a render widget the list stays empty, and the loop over it in the task does nothing.
    if (widget && widget->viewportStateTransitionControl())
        *states = widget->viewportStateTransitionControl()->currentViewportStates();
    KRV_ResourceManager* resources = m_parts.resources;
    // The task works on a raw pointer to the copy. What keeps the copy alive is the finish
    // handler's capture of it, so that capture must stay.
    auto* task = new KRV_TaskSingle([modifier, root = copy->get(), resources, states](ThreadProgress* progress) {
        modifier->setProgress(progress);
        modifier->apply(root, resources);
        // The saved views are adjusted after apply has run, so the modifier can use what it worked
        // out there.
        for (krv::ViewportState& state : *states)
            modifier->adjustViewportState(state);
        // The handler keeps the modifier beyond the run, so it must not be left with the task's
        // progress object.
        modifier->setProgress(nullptr);
    });
    task->setName(title);
    // Shared by the ways out that leave the old record in place: failure, termination, a missing
    // case layer and a refused swap.
    const auto unlock = [this] {
        m_host->setControlsEnabled(true, false);
        m_host->setToolsEnabled(true);
    };
    connect(task, &KRV_Task::taskFinished, this, [this, modifier, copy, states, unlock, title] {
        krv::CaseLayer* layer = m_parts.caseLayer;
        if (!layer) {
            unlock();
            return;
        }
        krv::CaseLayer::RecordSwap swap = layer->adoptChangedRecord(std::move(*copy));
        // A text means that the layer did not take the copy; the controls are unlocked before the
        // message is shown.
        if (!swap.text.isEmpty()) {
            unlock();
            krv::MessageBoxRequest request;
            request.iconType = QStringLiteral("Warning");
            request.title = title;
            request.text = swap.text;
            request.parent = m_parts.window;
            krv::MessageBoxPresenter::show(request);
            return;
        }
        // The trees hold nodes of the old record until the window is filled anew.
        const std::unique_ptr<kernel::MedicalCaseRecord> old = std::move(swap.previous);
        // The old record is held by a local until the handler ends, so the trees are emptied and
        // the window is refilled before its nodes are freed.
        if (TreeWidgetWrapper* trees = m_parts.trees)
            trees->clear();
        // Set only by a modifier that produces a new volume, and put in place before the window is
        // filled from the new record.
        if (modifier->resultDataset)
            setCurrentDatasetFromTool(modifier->resultDataset);
        m_host->fillWindow();
        // Removes the emptied structures from the new record, then unlocks.
        m_host->finishCaseModification(*modifier, *states);
        emit caseModified();
    });
    // After a failure or termination the copy is not adopted, and unlocking is all that remains to
    // do.
    connect(task, &KRV_Task::taskFailed, this, unlock);
    connect(task, &KRV_Task::taskTerminated, this, unlock);
    // The task is queued last, with its handlers connected, so that even a very short run cannot
    // finish unheard.
    m_parts.tasks->addTask(task, true);
}

// Replaces the case's current volume by one from a tool and shows it. A null dataset is ignored,
// which leaves the present volume in place.
void MainWindowTools::setCurrentDatasetFromTool(vorl::ImageDataset* dataset)
{
    if (!dataset)
        return;
    // Read before the views are emptied, since it names the volume to replace and the one to
    // return to.
    const vorl::ImageDataset* shown = m_host->currentDataset();
    // The views let go of the old volume before its resource does.
    m_host->showDataset(nullptr);
    // An empty text means success. On failure the views go back to the old volume first, and the
    // error is shown after that.
    const QString failed = m_parts.caseLayer->replaceDataset(shown, dataset);
    // Not replaced, the views show what the case still holds: a volume no
    // resource holds would go with the tool's result.
    m_host->showDataset(failed.isEmpty() ? dataset : shown);
    if (!failed.isEmpty())
        m_host->showToolError(failed);
}

#include "moc_MainWindowTools.cpp"
