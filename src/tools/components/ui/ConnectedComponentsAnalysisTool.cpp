/*
 * Labels the connected regions of a mask and lets the user erase components or fill holes, by size
 * range or by Shift+click in a view. The tool runs analysis and edits on one background watcher,
 * and when a job ends its finished signal leads either to a new histogram and preview or to
 * saving. The views turn clicks into world positions, which the tool maps to label ids. Tool and
 * jobs share one analyzer, so a job must have ended before another starts or the input changes.
 * Analysis mode 1 means components and 0 means holes.
 */
#include "caselayer/CaseEntries.h"
#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/components/ui/ConnectedComponentsRegistration.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <vtkColorTransferFunction.h>
#include <vtkCellPicker.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsTwoPass.h"
#include "tools/components/ui/ConnectedComponentsWidget.h"
#include "tools/framework/SceneEvents.h"
#include "views/View2DInteractorStyle.h"
#include "views/ViewWidgetBase.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

// Channels are passed on as fractions from 0 to 1, the scale that the VTK colour functions and
// QColor::fromRgbF() in updatePreview() work with.
ComponentPreview::Rgb rgbOf(const QColor& c)
{
    return {c.redF(), c.greenF(), c.blueF()};
}

// The colour manager's colours, asked when the preview is built.
class ManagerColours : public ComponentPreview::Colours {
public:
    int currentIndex() const override { return ColorManager::getColorIndex(); }
    ComponentPreview::Rgb annotation() const override { return rgbOf(ColorManager::getAnnotationColor()); }
    ComponentPreview::Rgb lighterAnnotation() const override
    {
        return rgbOf(ColorManager::getLighterAnnotationColor());
    }
    ComponentPreview::Rgb indexed(int index) const override { return rgbOf(ColorManager::getIndexedColor(index)); }
};

}  // namespace

ConnectedComponentsAnalysisTool::ConnectedComponentsAnalysisTool(QObject* parent)
    : SegmentationTool(parent), analyzer(std::make_unique<ConnectedComponentsTwoPass>())
{
    analyzer->setNeighborhood(0);
    // The analyzer gets the tool's own progress object, so cancelling that object in the
    // destructor reaches a job that is still running.
    analyzer->setProgress(progress());
    segmentation.reset(new MaskDataset);

    previewTransferFunction = vtkSmartPointer<VolumeTransferFunction>::New();
    // Starting values only: 0 is transparent and 1 has opacity 0.9. updatePreview() replaces these
    // points with one per label as soon as the analyzer delivers a preview.
    previewTransferFunction->scalarOpacity()->AddPoint(0, 0);
    previewTransferFunction->scalarOpacity()->AddPoint(1, 0.9, 0.5, 1);
    const QColor a = ColorManager::getAnnotationColor();
    previewTransferFunction->colorTransferFunction()->AddRGBPoint(0.9, a.redF(), a.greenF(), a.blueF(), 0.5, 1);

    connectRefresh(true);
}

ConnectedComponentsAnalysisTool::~ConnectedComponentsAnalysisTool()
{
    blankMask.reset();
    // Cancel comes before the wait so that a long analysis is asked to stop instead of being sat
    // out. The analyzer is released after the wait because the job works through a raw pointer to
    // it.
    progress()->cancel();
    watcher.waitForFinished();
    watcher.disconnect(this);
    analyzer.reset();
}

// Chooses what follows the next finished job: true refreshes histogram and preview, false writes
// the mask to the case record. The old connection is dropped first, so the two never both run and
// repeated calls don't stack up. Call it before starting the job it is meant for.
void ConnectedComponentsAnalysisTool::connectRefresh(bool refresh)
{
    disconnect(&watcher, &BackgroundRun::finished, this, nullptr);
    if (refresh)
        connect(&watcher, &BackgroundRun::finished, this,
                &ConnectedComponentsAnalysisTool::computeHistogramAndPreview);
    else
        connect(&watcher, &BackgroundRun::finished, this, &Tool::rewriteMaskToCaseRecord);
    savePending = !refresh;
}

// Blocks until the job is done, then processes pending events so that a finished signal still in
// the queue can reach its handler before the caller goes on.
void ConnectedComponentsAnalysisTool::waitForJob()
{
    watcher.waitForFinished();
    QCoreApplication::processEvents();
}

// Takes a structure as input and starts its analysis in the background. A null structure, one
// whose original data type is not "Mask", or one without a mask dataset leaves inputMask null and
// starts nothing; segmentationAvailable(false) has been emitted by then.
void ConnectedComponentsAnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    // The analyzer is shared with the running job: a new input waits for it.
    watcher.waitForFinished();
    SegmentationTool::setInputStructure(structure);
    inputMask = nullptr;
    emit segmentationAvailable(false);
    if (!structure)
        return;
    kernel::ITStringAttribute* type = kernel::getOriginalDataType(structure);
    if (!type || type->getValue() != "Mask")
        return;
    const auto resource = krv::CaseEntries::maskOf(resourceManager, structure);
    KRV_ResourceMask* maskResource = resource.get();
    if (!maskResource || !maskResource->dataset())
        return;

    inputMask = maskResource->dataset();
    // An empty mask is replaced by a zero-filled volume of the same element type with the
    // dimensions and embedding of the image, so the analysis has voxels to work on. blankMask owns
    // that volume and inputMask merely points to it, so the two must change together.
    if (inputMask->isEmpty() && inputDataset) {
        vorl::ImageDataset* blank = nullptr;
        ImageDatasetOps::createDataset(blank, int(inputMask->type_id()));
        blankMask.reset(blank);
        if (blankMask) {
            ImageDatasetOps::setDimensions(blankMask.get(), inputDataset->dimensions());
            blankMask->worldEmbedding = inputDataset->worldEmbedding;
            blankMask->modalityLut = inputDataset->modalityLut;
            ImageDatasetOps::fillWithByte(blankMask.get(), 0);
            inputMask = blankMask.get();
        }
    }

    if (inputDataset) {
        segmentation->setDimensions(inputDataset->dimensions());
        segmentation->worldEmbedding = inputDataset->worldEmbedding;
        ImageDatasetOps::fillWithByte(segmentation.get(), 0);
        segmentation->setMinMaxValue(0, 1);
    }
    emit previewVolumeChanged(segmentation.get());
    emit previewTransferFunctionChanged(previewTransferFunction);

    emit hideGUI();
    // A cancel left over from an earlier run would make computeHistogramAndPreview() return at
    // once, so the flag is cleared before the job starts.
    progress()->resetCancel();
    connectRefresh(true);
    analyzer->setInputDataset(inputMask);
    // The job gets the bare analyzer pointer, which stays valid because the destructor waits for
    // the watcher before releasing the analyzer.
    ConnectedComponentsTwoPass* a = analyzer.get();
    watcher.start([a] { a->analyze(); });
    // Emitted right after the start, not at the end of the analysis. The views enable Shift+click
    // on this signal, and selectComponent() turns clicks away while the job runs.
    emit finishedLoading();
}

// Brings histogram, size limits and preview in line with the analyzer's current labels. It runs
// when a job finishes and is also called directly by switchMode(), undo(), redo() and results().
// Any selection in progress is dropped, since its ids refer to the labels as they were before.
void ConnectedComponentsAnalysisTool::computeHistogramAndPreview()
{
    if (progress()->canceled())
        return;
    emit previewVolumeChanged(analyzer->labelDataset());
    selectedIds.clear();
    selectionKind = -1;
    // Direct callers such as switchMode() may arrive while a job is running; error text and
    // histograms are read after it has ended.
    watcher.waitForFinished();
    if (!analyzer->errorText().isEmpty())
        emit showErrorMessage(analyzer->errorText());
    if (inputMask && !inputMask->isEmpty()) {
        const double minval = analyzer->histogramMin();
        const double maxval = analyzer->histogramMax();
        std::vector<double> histogram =
            analysisMode == 1 ? analyzer->componentHistogram() : analyzer->holeHistogram();
        // Histogram positions are logarithmic, with 256 steps per doubling of size: position 0 is
        // size 1, 256 is size 2 and 2560 is size 1024. The limits start at both ends of the
        // histogram, so the full range is selected.
        lowerSize = lastLowerSize = std::exp2(minval / 256.0);
        upperSize = lastUpperSize = std::exp2(maxval / 256.0);
        emit histogramChanged(minval, maxval, histogram);
    }
    updatePreview();
    emit segmentationAvailable(true);
    emit resultComputed();
    emit showGUI();
}

// Asks the analyzer for colour and opacity points that fit the limits, mode and selection, then
// loads them into the transfer function for the volume and into a colour map for the label
// overlay. If the analyzer builds no preview, the previous one stays.
void ConnectedComponentsAnalysisTool::updatePreview()
{
    const ManagerColours colours;
    ComponentPreview::Points points;
    if (!analyzer->buildPreview(lowerSize, upperSize, analysisMode == 0, separatedMasks, selectedIds, colours,
                                points, nullptr))
        return;
    vtkColorTransferFunction* colour = previewTransferFunction->colorTransferFunction();
    vtkPiecewiseFunction* opacity = previewTransferFunction->scalarOpacity();
    // One point per label, labels 0, 1, 2, ...: built as one table, sorted
    // once. Added a point at a time, each sorted the whole function again,
    // which held the window for minutes on a mask of many components.
    const std::size_t n = std::min(points.colour.size() / 4, points.opacity.size() / 2);
    // VTK spreads a table evenly between its first and last position, so the table is right only
    // if labels rise by exactly 1 and both arrays agree on them. Labels 0 to 3 give four entries
    // from 0 to 3, one per label. The upper bound is there because VTK takes the table size as an
    // int.
    bool regular = n > 0 && n <= std::size_t(std::numeric_limits<int>::max());
    for (std::size_t i = 1; regular && i < n; ++i)
        regular = points.colour[4 * i] == points.colour[0] + double(i) && points.opacity[2 * i] == points.colour[4 * i];
    if (regular) {
        std::vector<double> rgb(3 * n), alpha(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::copy_n(&points.colour[4 * i + 1], 3, &rgb[3 * i]);
            alpha[i] = points.opacity[2 * i + 1];
        }
        const double first = points.colour[0], last = points.colour[4 * (n - 1)];
        colour->BuildFunctionFromTable(first, last, int(n), rgb.data());
        opacity->BuildFunctionFromTable(first, last, int(n), alpha.data());
    } else {
        // With gaps in the labels an even table would put colours on the wrong ones, so the points
        // are added one by one at their own positions.
        colour->RemoveAllPoints();
        opacity->RemoveAllPoints();
        for (std::size_t i = 0; i + 3 < points.colour.size(); i += 4)
            colour->AddRGBPoint(points.colour[i], points.colour[i + 1], points.colour[i + 2], points.colour[i + 3]);
        for (std::size_t i = 0; i + 1 < points.opacity.size(); i += 2)
            opacity->AddPoint(points.opacity[i], points.opacity[i + 1]);
    }

    QMap<int, QColor> map;
    for (const auto& [label, rgb] : points.shown)
        map.insert(label, QColor::fromRgbF(rgb.r, rgb.g, rgb.b));
    if (const vorl::ImageDataset* labels = analyzer->labelDataset()) {
        // The overlay is taken off and added again because the colour map is handed over when it
        // is added.
        removeOverlay(labels);
        addOverlay(labels, map, 1.0);
    }
    emit previewTransferFunctionChanged(previewTransferFunction);
    updateViews();
}

void ConnectedComponentsAnalysisTool::updateTransferfunction()
{
    emit previewTransferFunctionChanged(previewTransferFunction);
}

void ConnectedComponentsAnalysisTool::setLowerSizeThreshold(double low)
{
    // Same scale as in computeHistogramAndPreview(): 512 gives exp2(2), a size of 4.
    const double s = std::exp2(low / 256.0);
    // Equal positions give equal results here, so exact comparison is enough to skip a costly
    // preview for a repeated value. The comparison uses the last size set here or by a refresh;
    // applyDefault() changes lowerSize without touching it.
    if (s == lastLowerSize)
        return;
    lowerSize = lastLowerSize = s;
    updatePreview();
}

void ConnectedComponentsAnalysisTool::setUpperSizeThreshold(double upp)
{
    const double s = std::exp2(upp / 256.0);
    if (s == lastUpperSize)
        return;
    upperSize = lastUpperSize = s;
    updatePreview();
}

void ConnectedComponentsAnalysisTool::switchMode(int mode)
{
    if (analysisMode == mode)
        return;
    analysisMode = mode;
    emit statusChanged();
    // The labels cover both modes, so no new analysis is started; only histogram, limits and
    // preview are redone.
    computeHistogramAndPreview();
}

void ConnectedComponentsAnalysisTool::switchToComponents()
{
    switchMode(1);
}

void ConnectedComponentsAnalysisTool::switchToHoles()
{
    switchMode(0);
}

void ConnectedComponentsAnalysisTool::applyToComponents(QList<int> ids)
{
    // Runs on a worker: no overlay is touched here (the views show the label
    // volume, never a region's own mask), and no region mask is made, which
    // for millions of specks would cost far more than the edit.
    if (analysisMode == 1)
        analyzer->eraseComponents(ids);
    else
        analyzer->fillHoles(ids);
}

// Starts the edit on the worker once any earlier job has ended. The ids are captured by value, so
// the refresh may clear selectedIds without changing the list the job works from.
void ConnectedComponentsAnalysisTool::startJob(const QList<int>& ids)
{
    watcher.waitForFinished();
    watcher.start([this, ids] { applyToComponents(ids); });
}

void ConnectedComponentsAnalysisTool::applySelection()
{
    QList<int> ids;
    for (int id : analyzer->componentList()) {
        const double size = analyzer->componentSize(id);
        // Both limits belong to the range that is kept: with limits 10 and 1000, sizes 9 and 1001
        // are listed, 10 and 1000 are not.
        if (size < lowerSize || size > upperSize)
            ids.append(id);
    }
    emit hideGUI();
    startJob(ids);
}

void ConnectedComponentsAnalysisTool::applyDefault()
{
    if (analysisMode == 1) {
        // Only components of exactly the largest size stay.
        const double largest = analyzer->largestComponentSize(false);
        // For a largest size of 500 the range is 499.5 to 500.5, so 499 is erased and several
        // components of 500 all remain.
        lowerSize = largest - 0.5;
        upperSize = largest + 0.5;
    } else {
        // A range of 0 to 0 puts each region with a size above 0 on the list for filling.
        lowerSize = upperSize = 0;
    }
    applySelection();
}

void ConnectedComponentsAnalysisTool::selectComponent(const double* pos, Qt::KeyboardModifiers modifiers)
{
    if (watcher.isRunning() || !pos)
        return;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Kind 1 means the clicked regions are the ones to edit, kind 0 that they are spared and the
    // rest is edited. With components, a plain click spares and Ctrl erases; with holes, a plain
    // click fills and Ctrl spares.
    const int kind = (ctrl == (analysisMode == 1)) ? 1 : 0;
    // The first click fixes the kind, even if it hits no region, and clicks of the other kind are
    // ignored until the selection ends. Mixing them would leave one list with two opposite
    // meanings.
    if (selectionKind == -1)
        selectionKind = kind;
    else if (selectionKind != kind)
        return;
    const int id = analyzer->componentAt(pos);
    if (id < 0 || analyzer->isOutside(id))
        return;
    const bool hole = analyzer->isHole(id);
    if ((analysisMode == 1 && hole) || (analysisMode == 0 && !hole) || selectedIds.contains(id))
        return;
    selectedIds.append(id);
    emit segmentationAvailable(false);
    updatePreview();
}

// Ends a Shift selection and starts its edit. The list is not cleared here; the refresh after the
// job does that.
void ConnectedComponentsAnalysisTool::handleSelectedComponents()
{
    if (selectedIds.isEmpty()) {
        // Clicks that hit nothing may have fixed a kind, so it is released for the next selection.
        selectionKind = -1;
        return;
    }
    emit hideGUI();
    if (selectionKind == 1) {
        startJob(selectedIds);
        return;
    }
    // Kind 0 edits the complement: with regions 1 to 4 and region 2 selected, the job gets 1, 3
    // and 4.
    QList<int> ids = analyzer->componentList();
    for (int id : selectedIds)
        ids.removeOne(id);
    startJob(ids);
}

bool ConnectedComponentsAnalysisTool::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The flag makes the first press with Shift open the selection; later key presses,
        // auto-repeat included, go on to the base class. Qt reports the modifiers as they are
        // after the event, so pressing Shift itself counts.
        if (!shiftSelecting && key->modifiers().testFlag(Qt::ShiftModifier)) {
            shiftSelecting = true;
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Releasing another key while Shift is still down does not end the selection, because the
        // modifier is still reported.
        if (shiftSelecting && !key->modifiers().testFlag(Qt::ShiftModifier)) {
            shiftSelecting = false;
            handleSelectedComponents();
            return true;
        }
    }
    return SegmentationTool::eventFilter(watched, event);
}

void ConnectedComponentsAnalysisTool::undo()
{
    watcher.waitForFinished();
    analyzer->undo();
    // Undo starts no job, so no finished signal would bring the refresh; it is called directly.
    // The same holds for redo().
    computeHistogramAndPreview();
}

void ConnectedComponentsAnalysisTool::redo()
{
    watcher.waitForFinished();
    analyzer->redo();
    computeHistogramAndPreview();
}

void ConnectedComponentsAnalysisTool::setSeparatedMasks(int value)
{
    separatedMasks = value != 0;
    updatePreview();
}

void ConnectedComponentsAnalysisTool::applySelectionAndSave()
{
    // Must precede applySelection(), or the finished job would refresh the preview instead of
    // saving. results() switches the connection back.
    connectRefresh(false);
    applySelection();
}

QList<ToolResult> ConnectedComponentsAnalysisTool::results()
{
    connectRefresh(true);
    // A job started for saving ended without a refresh, so histogram and preview are brought up to
    // date here.
    computeHistogramAndPreview();
    if (separatedMasks) {
        QList<ToolResult> list;
        for (int id : analyzer->componentList()) {
            if (analyzer->isHole(id) || analyzer->isOutside(id))
                continue;
            // Each mask is taken from the current labels, so filled holes
            // belong to it; the result holds the only reference.
            auto mask = analyzer->currentMask(id);
            if (!mask)
                continue;
            MaskResult r;
            r.mask = std::move(mask);
            list.append(ToolResult(std::move(r)));
        }
        return list;
    }
    // A new dataset is filled on each call, so a combined result does not write into the mask used
    // before.
    segmentation.reset(new MaskDataset);
    analyzer->writeResultMask(segmentation.get());
    return SegmentationTool::results();
}

QList<int> ConnectedComponentsAnalysisTool::helpLineItems()
{
    return analysisMode == 1 ? QList<int>{57, 58} : QList<int>{59, 60};
}

ToolWidget* ConnectedComponentsAnalysisTool::createWidget(QWidget* parent)
{
    return new ConnectedComponentsWidget(this, parent);
}

// Kind 1 gives the 2D view and kind 2 the 3D view; for other kinds the caller gets null.
ToolView* ConnectedComponentsAnalysisTool::createView(int kind)
{
    if (kind == 1)
        return new ConnectedComponentAnalysisToolView2D(this);
    if (kind == 2)
        return new ConnectedComponentAnalysisToolView3D(this);
    return nullptr;
}

QString ConnectedComponentToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "CCA");
}

QString ConnectedComponentToolInfo::identifier() const
{
    return QStringLiteral("zusammenhangskomponentenanalyse");
}

// ---- views

ConnectedComponentAnalysisToolView::ConnectedComponentAnalysisToolView(ConnectedComponentsAnalysisTool* tool,
                                                                       bool is3D)
    : SegmentationToolView(tool), threeD(is3D)
{
    connect(tool, &SegmentationTool::previewMaskChanged, this, &ConnectedComponentAnalysisToolView::changePreviewMask);
    connect(this, &ConnectedComponentAnalysisToolView::positionSelected, tool,
            &ConnectedComponentsAnalysisTool::selectComponent);
    connect(tool, &Tool::finishedLoading, this, &ConnectedComponentAnalysisToolView::enableShiftInteraction);
}

ConnectedComponentAnalysisToolView::~ConnectedComponentAnalysisToolView()
{
    // The interactor style belongs to the view, so the Shift setting made by
    // enableShiftInteraction() is taken back when this object goes.
    switchShiftInteraction(false);
    if (currentOverlay)
        removeOverlay(currentOverlay);
}

void ConnectedComponentAnalysisToolView::switchShiftInteraction(bool on)
{
    krv::ToolViewport* port = viewport();
    // Viewport, view or style may be absent, for instance during teardown; the call then does
    // nothing.
    krv::ViewWidgetBase* view = port ? port->view() : nullptr;
    auto* style = view ? view->getInteractorStyle() : nullptr;
    if (!style)
        return;
    if (!threeD) {
        if (auto* s2 = dynamic_cast<krv::View2DInteractorStyle*>(style))
            s2->enableShiftInteraction(on);
    }
    // The 3D style leaves Shift+clicks to tools unless someone turns its own
    // Shift navigation on, so there is nothing to switch off there.
}

void ConnectedComponentAnalysisToolView::enableShiftInteraction()
{
    switchShiftInteraction(true);
}

void ConnectedComponentAnalysisToolView::scenePressEvent(krv::SceneMouseEvent* event)
{
    // Kept so that the release can tell a click from a drag.
    pressPosition = event->pos();
}

void ConnectedComponentAnalysisToolView::sceneReleaseEvent(krv::SceneMouseEvent* event)
{
    // Only a left Shift+click at exactly the pressed position selects; moving by a single pixel
    // makes it a drag.
    if (event->button() != Qt::LeftButton || !event->modifiers().testFlag(Qt::ShiftModifier) ||
        event->pos() != pressPosition)
        return;
    if (!threeD) {
        const double* world = event->resolveWorldPosition();
        if (event->worldPositionState() == 1)
            emit positionSelected(world, event->modifiers());
        return;
    }
    vtkRenderer* renderer = viewport() ? viewport()->mainRenderer() : nullptr;
    if (!renderer)
        return;
    double display[2];
    event->displayPosition(display);
    auto picker = vtkSmartPointer<vtkCellPicker>::New();
    // The tolerance is a fraction of the render window's diagonal, so it scales with the window.
    // The isovalue makes the pick stop where volume opacity reaches 0.95, passing through fainter
    // regions.
    picker->SetTolerance(0.0005);
    picker->SetVolumeOpacityIsovalue(0.95);
    picker->Pick(display[0], display[1], 0, renderer);
    if (picker->GetCellId() == -1)
        return;
    // The position goes into a member because the signal carries just a pointer to it.
    picker->GetPickPosition(pickedPosition);
    emit positionSelected(pickedPosition, event->modifiers());
}

// Shows a mask as overlay, at most one at a time. The same mask again is updated in place, another
// one replaces it, and null just removes it.
void ConnectedComponentAnalysisToolView::changePreviewMask(vorl::ImageDataset* mask, double r, double g, double b)
{
    if (mask == currentOverlay && mask) {
        updateOverlay(mask);
        return;
    }
    if (currentOverlay) {
        removeOverlay(currentOverlay);
        emit renderUpdateNeeded();
    }
    currentOverlay = mask;
    if (mask)
        addOverlay(mask, r, g, b, 0.6);
}

void ConnectedComponentAnalysisToolView::reset()
{
    if (!currentOverlay)
        return;
    removeOverlay(currentOverlay);
    // Cleared so that the destructor does not remove the same overlay a second time.
    currentOverlay = nullptr;
    emit segmentationAvailable(false);
    updateView();
}

void registerConnectedComponentsTool(ToolRegistry& registry)
{
    // Tool and info are registered under the same number, so a change to one must be made to the
    // other. Each factory call creates a new object.
    registry.registerTool(34, [] { return new ConnectedComponentsAnalysisTool; });
    registry.registerToolInfo(34, [] { return new ConnectedComponentToolInfo; });
}

#include "moc_ConnectedComponentsAnalysisTool.cpp"
