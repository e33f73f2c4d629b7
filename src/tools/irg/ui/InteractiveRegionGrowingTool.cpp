/*
 * Stands between the region growing controller and the views. Clicks, ranges and history steps go
 * to the controller; the label volumes it sends back are cloned and shown as coloured 2D overlays
 * and as a 3D preview with its own transfer function, and are finally cut into a mask as the
 * result. The displayed wave is kept in the controller, and the drawing methods read it from
 * there, so it has to be set before they are called. The visualization mode, 0 for waves and 1 for
 * components, decides which labels fill the overlay and the preview.
 */
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include "app/services/ColorManager.h"
#include "datasetops/CopyConvert.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/SeedRange.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"
#include "tools/irg/ui/InteractiveRegionGrowingToolView.h"
#include "viewport/SceneHandle.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

// Null gives an empty pointer, so callers may pass a mask that does not exist yet. The static_cast
// holds only as long as copyConvert returns the source's own dataset type.
template <typename D>
vorl::DatasetPtr<D> cloneOf(const D* source)
{
    if (!source)
        return {};
    return vorl::DatasetPtr<D>(static_cast<D*>(ImageDatasetOps::copyConvert(source, nullptr, nullptr, 0.0, 1.0).release()));
}

// Works on the first block only, and front() of an empty list is undefined, so data from outside
// has to pass hasVoxels first.
template <typename D>
auto& voxelsOf(D* d)
{
    return d->blocks.front().voxels;
}

template <typename D>
bool hasVoxels(const D* d)
{
    return d && !d->isEmpty() && !d->blocks.empty();
}

const QColor waveColours[9] = {{68, 1, 84},     {71, 44, 122},  {59, 81, 139},  {44, 113, 142}, {33, 144, 141},
                               {39, 173, 129}, {92, 200, 99},  {170, 220, 50}, {253, 231, 37}};
// Picked by component number modulo 19: component 19 takes the first entry, and components 1 and
// 20 share a colour.
const QColor componentColours[19] = {
    {174, 199, 232}, {255, 187, 120}, {152, 223, 138}, {197, 176, 213}, {255, 152, 150}, {199, 199, 199}, {219, 219, 141},
    {158, 218, 229}, {255, 127, 14},  {196, 156, 148}, {227, 119, 194}, {188, 189, 34},  {23, 190, 207},  {247, 182, 210},
    {44, 160, 44},   {148, 103, 189}, {127, 127, 127}, {31, 119, 180},  {140, 86, 75}};

// The empty preview a reset shows: 2 x 2 x 2 voxels, all clear.
vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> emptyMask()
{
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> m(new vorl::TImageDataset<bool, 3>());
    const std::size_t e[3] = {2, 2, 2};
    m->setDimensions(e);
    return m;
}

}  // namespace

InteractiveRegionGrowingTool::InteractiveRegionGrowingTool(QObject* parent)
    : SegmentationTool(parent), controller(std::make_unique<InteractiveRegionGrowingController>())
{
    materialMode = 1;
    using C = InteractiveRegionGrowingController;
    using T = InteractiveRegionGrowingTool;
    connect(controller.get(), &C::newSeedPoint, this, &T::addSeedPoint);
    connect(controller.get(), &C::newWaveMask, this, &T::processNewWaveMask);
    connect(controller.get(), &C::newComponentMask, this, &T::processNewComponentMask);
    // One barrier change drives both drawings; Qt calls the slots in the order they were
    // connected, so the 2D overlay comes first.
    connect(controller.get(), &C::barrierChange, this, &T::renderBarrierOverlay2d);
    connect(controller.get(), &C::barrierChange, this, &T::renderBarrierOverlay3d);
    connect(controller.get(), &C::startedComputation, this, &T::processStartedComputation);
    connect(controller.get(), &C::intermediateStepFinished, this, &T::processIntermediateStepFinished);
    connect(controller.get(), &C::startPostProcessing, this, &T::processStartedPostProcessing);
    connect(controller.get(), &C::finishedComputation, this, &T::processFinishedComputation);
    connect(controller.get(), &C::jumpToWaveNumber, this, &T::setWaveNumber);
    connect(controller.get(), &C::inputDatasetRefused, this, &T::refuseInput);
}

InteractiveRegionGrowingTool::~InteractiveRegionGrowingTool()
{
    // The workers stop (and their threads are joined) before the copies go.
    controller.reset();
    qDeleteAll(seedPoints);
}

std::uint16_t InteractiveRegionGrowingTool::displayedWave() const
{
    return controller->getDisplayedWave();
}

ToolWidget* InteractiveRegionGrowingTool::createWidget(QWidget* parent)
{
    parameterWidget = new InteractiveRegionGrowingParameterWidget(this, parent);
    return parameterWidget;
}

ToolView* InteractiveRegionGrowingTool::createView(int)
{
    return new InteractiveRegionGrowingToolView(this);
}

// ---- seeds and clicks

void InteractiveRegionGrowingTool::addSeedPoint(vorl::DatasetCoordinates dsCoord)
{
    // A single seed is accepted: while a handle is in the list further ones are ignored, until
    // dropSeedHandles empties it.
    if (!inputDataset || !seedPoints.isEmpty() || inputDataset->isEmpty())
        return;
    const std::size_t* e = inputDataset->dimensions();
    for (int a = 0; a < 3; ++a)
        if (dsCoord[a] < 0 || std::size_t(dsCoord[a]) >= e[a])
            return;
    auto* handle = new krv::SceneHandle;
    handle->setPosition(dsCoord[0], dsCoord[1], dsCoord[2]);
    seedPoints.append(handle);
    emit newSceneHandle(handle);
    proposeRangeAround(dsCoord);
    if (parameterWidget)
        parameterWidget->enableButtonRun();
    // Comes last because startComputation asks the histogram for its range, which
    // proposeRangeAround may just have changed.
    if (startOnSeed)
        startComputation();
}

void InteractiveRegionGrowingTool::proposeRangeAround(const vorl::DatasetCoordinates& seed)
{
    if (criterion != 0 || !inputDataset)
        return;
    double lower = 0.0, upper = 1.0;
    bool available = false;
    // The answer is written through pointers to locals, so it has to arrive during the emit, by a
    // direct connection. `available` stays false when nobody answers.
    emit queryHistogramThresholds(&lower, &upper, &available);
    if (!available)
        return;
    // Grown within the whole range of the data a seed fills the volume: a
    // range still that wide (or still the one proposed for an earlier seed)
    // was never chosen. One the user set stays as set.
    const double dataMin = inputDataset->getMinValue();
    const double dataMax = inputDataset->getMaxValue();
    // A thousandth of the data's range is tolerated: for data from 0 to 4000 the slack is 4, so a
    // range of 3 to 3998 still counts as the whole one.
    const double slack = std::isfinite(dataMax - dataMin) ? 1e-3 * (dataMax - dataMin) : 0.0;
    const auto near = [slack](double a, double b) { return std::abs(a - b) <= slack; };
    const bool wholeRange = lower <= dataMin + slack && upper >= dataMax - slack;
    const bool ownProposal = proposedRange && near(lower, proposedRange->first) && near(upper, proposedRange->second);
    if (!wholeRange && !ownProposal)
        return;
    double lo = lower, hi = upper;
    if (!IRGAH::proposeSeedRange(inputDataset, seed, lo, hi))
        return;
    proposedRange = std::make_pair(lo, hi);
    // The histogram takes it and reports it back through setThreshold.
    emit thresholdChanged(lo, hi);
}

void InteractiveRegionGrowingTool::handleClick(vorl::WorldCoordinates coord, bool shiftModifier, bool ctrlModifier)
{
    if (!inputDataset)
        return;
    controller->handleClick(inputDataset->worldEmbedding.worldToVoxel(coord), shiftModifier, ctrlModifier,
                            visualizationMode);
}

// A point picked in 3D may lie just beside a grown voxel, so the neighbourhood is searched from
// near to far: the voxel itself, its 6 face, 12 edge and 8 corner neighbours, then the 6 voxels
// two steps along an axis. The first one with a wave label is handed to the controller as the
// clicked voxel. If none of the 33 has a label, the click does nothing.
void InteractiveRegionGrowingTool::handleClick3D(vorl::WorldCoordinates coord, bool shiftModifier, bool ctrlModifier)
{
    if (!hasVoxels(waveCopy.get()) || !inputDataset)
        return;
    static const int offsets[33][3] = {
        {0, 0, 0},   {-1, 0, 0},  {1, 0, 0},    {0, -1, 0},  {0, 1, 0},   {0, 0, -1},   {0, 0, 1},
        {-1, -1, 0}, {-1, 1, 0},  {-1, 0, -1},  {-1, 0, 1},  {1, -1, 0},  {1, 1, 0},    {1, 0, -1},
        {1, 0, 1},   {0, -1, -1}, {0, -1, 1},   {0, 1, -1},  {0, 1, 1},   {-1, -1, -1}, {-1, -1, 1},
        {-1, 1, -1}, {-1, 1, 1},  {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1},    {-2, 0, 0},
        {2, 0, 0},   {0, -2, 0},  {0, 2, 0},    {0, 0, -2},  {0, 0, 2}};
    const vorl::DatasetCoordinates v = inputDataset->worldEmbedding.worldToVoxel(coord);
    const std::size_t* e = waveCopy->dimensions();
    const auto& labels = voxelsOf(waveCopy.get());
    for (const auto& o : offsets) {
        long long p[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            p[a] = (long long)v[a] + o[a];
            inside = inside && p[a] >= 0 && (unsigned long long)p[a] < e[a];
        }
        if (!inside)
            continue;
        // x runs fastest: voxel (3, 2, 1) of a 10 x 10 x 10 volume has index (1 * 10 + 2) * 10 + 3
        // = 123.
        if (labels[std::size_t((p[2] * (long long)e[1] + p[1]) * (long long)e[0] + p[0])] != 0) {
            controller->handleClick(vorl::DatasetCoordinates(int(p[0]), int(p[1]), int(p[2]), 0, 0), shiftModifier,
                                    ctrlModifier, visualizationMode);
            return;
        }
    }
}

// ---- runs

void InteractiveRegionGrowingTool::startComputation()
{
    // The range is stored for the displayed wave and the run then starts from that same wave, so
    // stepping back in the history and running again grows on from there with the new range.
    const std::uint16_t d = displayedWave();
    if (criterion == 1) {
        // The value distance comes from its spin box, not from the histogram.
        controller->setThreshold(double(valueDistance), 0.0, d);
    } else {
        double lower = 0.0, upper = 1.0;
        bool available = false;
        emit queryHistogramThresholds(&lower, &upper, &available);
        controller->setThreshold(lower, upper, d);
    }
    // Index 0 is the wave view. Set through the panel, so that its combo box and the tool's mode
    // stay in step.
    if (startOnSeed && parameterWidget)
        parameterWidget->setVisualizationIndex(0);
    controller->startFromWave(d);
}

void InteractiveRegionGrowingTool::stopComputation()
{
    controller->stop();
}

void InteractiveRegionGrowingTool::setStartOnSeedModeState(int state)
{
    // 2 is Qt::Checked; a partially checked box, 1, counts as off.
    startOnSeed = state == 2;
}

void InteractiveRegionGrowingTool::setAnimatedGrowingModeState(int state)
{
    controller->setAnimatedGrowing(state == 2);
}

// Kept in two places: the tool's own value picks where startComputation gets its range, the
// controller's belongs to the parameters of the growth.
void InteractiveRegionGrowingTool::setHomogeneityMode(int c)
{
    criterion = c;
    controller->getParameters().criterion = c;
}

// Only the lower bound carries the distance, as in startComputation. The labels on show were grown
// with another value, so the result is reported as not saveable until a run finishes.
void InteractiveRegionGrowingTool::setValueDistance(int value)
{
    valueDistance = value;
    controller->getParameters().homogeneity[displayedWave()].lower = double(value);
    emit segmentationSaveable(false);
}

// Passes the range on without storing it for a wave; startComputation queries the histogram again
// when a run begins.
void InteractiveRegionGrowingTool::setThreshold(double lower, double upper)
{
    emit thresholdChanged(lower, upper);
    emit segmentationSaveable(false);
}

void InteractiveRegionGrowingTool::processStartedComputation()
{
    if (parameterWidget)
        parameterWidget->processRunningComputation();
}

// While a run goes on the display follows the growth, the newest wave becoming the displayed one.
// Just the 2D overlay is redrawn here; the 3D preview is brought up to date when the run has
// finished.
void InteractiveRegionGrowingTool::processIntermediateStepFinished()
{
    controller->getDisplayedWave() = controller->getMaxWave();
    updateWaveOverlay();
}

void InteractiveRegionGrowingTool::processStartedPostProcessing()
{
    if (parameterWidget)
        parameterWidget->processStartedPostProcessing();
}

// Shows the end of the growth in the current mode. The displayed wave is moved to the highest one
// before any drawing, since the overlay, the preview and the transfer function all depend on it.
void InteractiveRegionGrowingTool::processFinishedComputation()
{
    if (parameterWidget)
        parameterWidget->processFinishedComputation();
    emit relativeTimeStepChanged(100);
    controller->getDisplayedWave() = controller->getMaxWave();
    emit timeStepChanged(displayedWave());
    if (visualizationMode == 1) {
        updateComponentOverlay();
        updateComponentPreview();
    } else {
        updateWaveOverlay();
        renderBarrierOverlay3d(controller->getBarrierMask());
        // renderBarrierOverlay3d announces the preview only if it changed a voxel, so a preview
        // without barriers has to be announced here.
        emit previewVolumeChanged(previewVolume.get());
        updateTransferfunction();
    }
    if (parameterWidget)
        parameterWidget->update();
    emit segmentationSaveable(true);
    emit segmentationAvailable(true);
}

// ---- history

int InteractiveRegionGrowingTool::percentOf(int wave)
{
    // Before any run there are no waves; the position is then 0.
    const int max = controller->getMaxWave();
    // Rounds down: wave 7 of 9 is 700 / 9 = 77 percent.
    return max > 0 ? wave * 100 / max : 0;
}

// Takes an int so that a step below zero can be seen and cut: ten steps back from wave 3 give -7
// and end at 0, where 16 bits would wrap to a huge wave. Before any run the maximum is 0, and each
// step ends there.
void InteractiveRegionGrowingTool::setDisplayedWave(int wave)
{
    const int max = controller->getMaxWave();
    controller->getDisplayedWave() = std::uint16_t(std::max(0, std::min(wave, max)));
    applyDisplayedWave(true);
}

void InteractiveRegionGrowingTool::oneStepBackward()
{
    setDisplayedWave(int(displayedWave()) - 1);
}

void InteractiveRegionGrowingTool::oneStepForward()
{
    setDisplayedWave(int(displayedWave()) + 1);
}

void InteractiveRegionGrowingTool::tenStepsBackward()
{
    setDisplayedWave(int(displayedWave()) - 10);
}

void InteractiveRegionGrowingTool::tenStepsForward()
{
    setDisplayedWave(int(displayedWave()) + 10);
}

void InteractiveRegionGrowingTool::twentyPercentBackward()
{
    // Whole waves only: a fifth of 23 waves is 4, and with fewer than five waves the step is 0 and
    // the display stays where it is.
    setDisplayedWave(int(displayedWave()) - controller->getMaxWave() / 5);
}

void InteractiveRegionGrowingTool::twentyPercentForward()
{
    setDisplayedWave(int(displayedWave()) + controller->getMaxWave() / 5);
}

// Turns percent into a wave, rounding down: 50 percent of 23 waves is 1150 / 100 = 11. The
// position is not reported back, because wave 11 counts as 47 percent and would pull the slider
// away from where the user put it.
void InteractiveRegionGrowingTool::processTimeSlider(int value)
{
    hideOverlay();
    controller->getDisplayedWave() = std::uint16_t(std::max(0, value) * int(controller->getMaxWave()) / 100);
    applyDisplayedWave(false);
}

// Redraws everything that depends on the displayed wave, which the caller has already set.
// reportRelative is false when the slider itself caused the change.
void InteractiveRegionGrowingTool::applyDisplayedWave(bool reportRelative)
{
    const int d = displayedWave();
    emit timeStepChanged(d);
    if (reportRelative)
        emit relativeTimeStepChanged(percentOf(d));
    if (visualizationMode == 0) {
        updateWaveOverlay();
        // Null asks for the barriers copied last; they are taken out and added again, after the
        // wave overlay.
        renderBarrierOverlay2d(nullptr);
        renderShownBarriers3d();
        updateTransferfunction();
    } else {
        // Cloned anew for each step: updateComponentOverlay and updateComponentPreview clear the
        // voxels of later waves in the copies, and a step forward could not bring them back from
        // there.
        processNewComponentMask(controller->getComponentMask());
        updateComponentOverlay();
        renderBarrierOverlay2d(nullptr);
        updateComponentPreview();
    }
    updateTransferfunction();
    // Before a run no wave has parameters of its own: the range the user
    // chose stays, instead of the empty one a lookup would make up.
    if (!controller->getWaveMask())
        return;
    const IRGAH::Homogeneity h = controller->getThreshold(std::uint16_t(d));
    emit thresholdChanged(h.lower, h.upper);
}

// Follows a jump asked for by the controller. The wave is taken as it comes, without the limits of
// setDisplayedWave, so it must lie within the grown waves.
void InteractiveRegionGrowingTool::setWaveNumber(std::uint16_t wave)
{
    controller->getDisplayedWave() = wave;
    emit timeStepChanged(wave);
    emit relativeTimeStepChanged(percentOf(wave));
    updateTransferfunction();
    updateWaveOverlay();
    renderBarrierOverlay2d(nullptr);
}

// ---- labels taken over from the controller

void InteractiveRegionGrowingTool::hideOverlay()
{
    // overlayShown, not the pointer, tells whether the views hold the overlay. This has to run
    // before `overlay` is replaced, as the removal names the dataset by its address.
    if (overlayShown && overlay)
        removeOverlay(overlay.get());
    overlayShown = false;
}

void InteractiveRegionGrowingTool::showOverlay(QMap<int, QColor> colors)
{
    // Taken out first, so the same dataset is not added twice when just its colours change.
    hideOverlay();
    addOverlay(overlay.get(), colors, 1.0);
    overlayShown = true;
}

// Makes two copies. The first serves as the wave labels and as the 2D overlay; the second is the
// 3D preview, into which barriers are painted, and the first then supplies the labels to put back
// when a barrier goes.
void InteractiveRegionGrowingTool::takeWaveMask(WaveMask* mask)
{
    hideOverlay();
    waveCopy = cloneOf(mask);
    overlay = waveCopy;
    previewVolume = cloneOf(mask);
}

void InteractiveRegionGrowingTool::processNewWaveMask(vorl::TImageDataset<std::uint16_t, 3>* mask)
{
    // In component mode the overlay and the preview hold components, so only the wave labels that
    // cut them are renewed.
    if (visualizationMode == 1) {
        waveCopy = cloneOf(mask);
        return;
    }
    takeWaveMask(mask);
    emit segmentationAvailable(true);
}

void InteractiveRegionGrowingTool::processNewComponentMask(vorl::TImageDataset<std::uint16_t, 3>* mask)
{
    if (visualizationMode != 1 || !mask)
        return;
    hideOverlay();
    overlay = cloneOf(mask);
    // Voxels without a wave label lose their component label too, so both agree on what is grown.
    // With different sizes an index would not mean the same voxel in both, and the step is left
    // out.
    if (hasVoxels(overlay.get()) && hasVoxels(waveCopy.get()) &&
        voxelsOf(overlay.get()).size() == voxelsOf(waveCopy.get()).size()) {
        auto& o = voxelsOf(overlay.get());
        const auto& w = voxelsOf(waveCopy.get());
        for (std::size_t i = 0; i < o.size(); ++i)
            if (w[i] == 0)
                o[i] = 0;
    }
    // Cloned after the clearing, so the 3D preview starts with the same voxels as the overlay.
    previewVolume = cloneOf(overlay.get());
    emit segmentationAvailable(true);
}

// The old overlay is hidden while `overlay` still points to it, and the mode is set before the
// masks are taken, because processNewComponentMask returns at once in any mode but 1. Without
// labels to show, the overlay simply stays hidden.
void InteractiveRegionGrowingTool::setVisualizationMode(int visMode)
{
    hideOverlay();
    visualizationMode = visMode;
    WaveMask* components = controller->getComponentMask();
    if (visMode == 1) {
        if (components) {
            processNewComponentMask(components);
            updateComponentOverlay();
            updateComponentPreview();
        }
        return;
    }
    if (WaveMask* waves = controller->getWaveMask()) {
        takeWaveMask(waves);
        updateWaveOverlay();
        renderBarrierOverlay3d(controller->getBarrierMask());
        emit previewVolumeChanged(previewVolume.get());
        updateTransferfunction();
    }
}

// Later waves are left out by giving them no colour, not by clearing voxels, so the same overlay
// serves steps in both directions.
void InteractiveRegionGrowingTool::updateWaveOverlay()
{
    if (!inputDataset || !overlay)
        return;
    const int d = displayedWave();
    if (d == 0) {
        hideOverlay();
        emit viewsUpdated();
        return;
    }
    // At least 1, as it divides below.
    const int max = std::max<int>(1, controller->getMaxWave());
    QMap<int, QColor> colors;
    // Earlier waves share nine colours by their part of the whole: with 20 waves, wave 5 takes
    // entry 2 and wave 19 entry 7. The displayed wave stands out in orange.
    for (int i = 1; i < d; ++i)
        colors[i] = waveColours[std::min(8, 8 * i / max)];
    colors[d] = QColor(255, 127, 0);
    showOverlay(colors);
}

// A component label does not tell when its voxel was reached, so later waves cannot be left out by
// colour as in updateWaveOverlay. The wave copy decides instead, and their voxels are cleared in
// the overlay.
void InteractiveRegionGrowingTool::updateComponentOverlay()
{
    if (!inputDataset || !hasVoxels(overlay.get()) || !hasVoxels(waveCopy.get()))
        return;
    const std::uint16_t d = displayedWave();
    auto& o = voxelsOf(overlay.get());
    const auto& w = voxelsOf(waveCopy.get());
    for (std::size_t i = 0; i < std::min(o.size(), w.size()); ++i)
        if (w[i] > d)
            o[i] = 0;
    QMap<int, QColor> colors;
    const int n = controller->getHighestComponent();
    for (int i = 1; i <= n; ++i)
        colors[i] = componentColours[i % 19];
    showOverlay(colors);
}

// With a mask the barriers are copied and shown; with null the last copy is shown again. The old
// overlay is removed before barrierCopy is replaced, while its address is still at hand.
void InteractiveRegionGrowingTool::renderBarrierOverlay2d(vorl::TImageDataset<std::uint8_t, 3>* mask)
{
    if (!mask && !barrierCopy)
        return;
    if (barrierShown && barrierCopy)
        removeOverlay(barrierCopy.get());
    barrierShown = false;
    if (mask)
        barrierCopy = cloneOf(mask);
    const int n = controller->getHighestBarrierId();
    QMap<int, QColor> colors;
    // Higher ids are a brighter red: with three barriers the values are 85, 170 and 255. With none
    // the loop does not run, so n is never a zero divisor.
    for (int x = 1; x <= n; ++x)
        colors[x] = QColor(x * 255 / n, 0, 0);
    addOverlay(barrierCopy.get(), colors, 0.8);
    barrierShown = true;
}

void InteractiveRegionGrowingTool::renderShownBarriers3d()
{
    // A history step passes the same barriers over the same preview again
    // and again: that pass over every voxel would change nothing.
    BarrierMask* mask = controller->getBarrierMask();
    if (mask && mask == barriersIn3d.get() && previewVolume && previewVolume.get() == previewWithBarriers.get())
        return;
    // The call clears both markers at its start, so they can be set only after it.
    renderBarrierOverlay3d(mask);
    barriersIn3d = vorl::DatasetPtr<BarrierMask>::share(mask);
    previewWithBarriers = previewVolume;
}

// Brings the preview in line with the barriers in one pass: a barrier voxel gets barrierValue, and
// a voxel that still has it without a barrier gets its label back. A voxel of wave 7 thus goes to
// barrierValue and returns to 7 when the barrier is removed. In component mode the labels come
// from the overlay, otherwise from the wave copy.
void InteractiveRegionGrowingTool::renderBarrierOverlay3d(vorl::TImageDataset<std::uint8_t, 3>* mask)
{
    // Any other pass may bring barriers changed in place, or follow a
    // preview changed in place.
    barriersIn3d.reset();
    previewWithBarriers.reset();
    const WaveMask* source = visualizationMode == 1 ? overlay.get() : waveCopy.get();
    if (!hasVoxels(mask) || !hasVoxels(previewVolume.get()) || !hasVoxels(source))
        return;
    auto& p = voxelsOf(previewVolume.get());
    const auto& m = voxelsOf(mask);
    const auto& s = voxelsOf(const_cast<WaveMask*>(source));
    if (m.size() != p.size() || s.size() != p.size())
        return;
    bool changed = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (m[i] != 0 && p[i] != barrierValue) {
            p[i] = barrierValue;
            changed = true;
        } else if (m[i] == 0 && p[i] == barrierValue) {
            p[i] = s[i];
            changed = true;
        }
    }
    if (changed) {
        emit previewVolumeChanged(previewVolume.get());
        updateTransferfunction();
    }
}

// Needs updateComponentOverlay to have run for the same wave, as labels under removed barriers are
// put back from the overlay, which must already be cut to that wave.
void InteractiveRegionGrowingTool::updateComponentPreview()
{
    if (!inputDataset || !hasVoxels(previewVolume.get()) || !hasVoxels(waveCopy.get()))
        return;
    const std::uint16_t d = displayedWave();
    auto& p = voxelsOf(previewVolume.get());
    const auto& w = voxelsOf(waveCopy.get());
    for (std::size_t i = 0; i < std::min(p.size(), w.size()); ++i)
        if (w[i] > d)
            p[i] = 0;
    // Painted after the clearing, which would otherwise wipe out barriers lying in later waves.
    renderBarrierOverlay3d(controller->getBarrierMask());
    emit previewVolumeChanged(previewVolume.get());
    updateTransferfunction();
}

// Builds the colours and opacities of the 3D preview from scratch for the displayed wave. A new
// object is made for each call, so one handed out earlier is not altered while a view uses it.
void InteractiveRegionGrowingTool::updateTransferfunction()
{
    const auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    vtkColorTransferFunction* colour = tf->colorTransferFunction();
    vtkPiecewiseFunction* opacity = tf->scalarOpacity();
    colour->RemoveAllPoints();
    opacity->RemoveAllPoints();
    const double d = displayedWave();
    colour->AddRGBPoint(0, 0, 0, 0);
    if (visualizationMode == 1) {
        const int n = controller->getHighestComponent();
        for (int i = 1; i <= n; ++i) {
            const QColor& c = componentColours[i % 19];
            colour->AddRGBPoint(i, c.redF(), c.greenF(), c.blueF());
        }
    } else {
        const double n = controller->getMaxWave();
        // The seven middle stops lie at eighths of the highest wave: with 40 waves at 5, 10 and so
        // on up to 35.
        const double c = n / 8;
        colour->AddRGBPoint(1, 0.26, 0, 0.33);
        const double stops[7][3] = {{0.28, 0.17, 0.48}, {0.23, 0.32, 0.55}, {0.17, 0.44, 0.56}, {0.13, 0.56, 0.55},
                                    {0.15, 0.68, 0.51}, {0.36, 0.78, 0.39}, {0.67, 0.86, 0.19}};
        for (int k = 0; k < 7; ++k)
            colour->AddRGBPoint((k + 1) * c, stops[k][0], stops[k][1], stops[k][2]);
        colour->AddRGBPoint(n, 0.99, 0.91, 0.15);
        // A stop that falls on the displayed wave is removed first, so orange alone stands there;
        // with 40 waves and wave 10 displayed this is the second of the seven.
        colour->RemovePoint(d);
        colour->AddRGBPoint(d, 1, 0.5, 0);
    }
    // Equal stops on both sides make barrierValue itself pure red, not a blend with the label
    // colours below it.
    colour->AddRGBPoint(barrierValue - 1, 1, 0, 0);
    colour->AddRGBPoint(barrierValue + 1, 1, 0, 0);
    const double n = visualizationMode == 1 ? controller->getHighestComponent() : controller->getMaxWave();
    opacity->AddPoint(0, 0);
    // In the wave view with d = 5 and n = 20, labels 1 to 5 are opaque, 5.2 to 21 clear, and from
    // 22 up to barrierValue + 1 opaque again, so barriers show beside the waves. With d = 0 the
    // single point at 0 leaves everything clear.
    if (d > 0) {
        opacity->AddPoint(0.9, 1);
        opacity->AddPoint(d + 0.1, 1);
        opacity->AddPoint(d + 0.2, 0);
        opacity->AddPoint(n + 1, 0);
        opacity->AddPoint(n + 2, 1);
        opacity->AddPoint(barrierValue + 1, 1);
        opacity->AddPoint(barrierValue + 1.1, 0);
    }
    tf->setKind(0);
    previewTransferFunction = tf;
    emit previewTransferFunctionChanged(tf);
}

// ---- result and lifecycle

QList<ToolResult> InteractiveRegionGrowingTool::results()
{
    // The result is the growth up to the displayed wave, not all of it: at wave 3 the labels 1 to
    // 3 go into the mask and 4 and above stay out. Nothing is returned while saveableFlag is off.
    if (!saveableFlag || !hasVoxels(waveCopy.get()))
        return {};
    auto* mask = new MaskDataset();
    mask->setDimensions(waveCopy->dimensions());
    if (inputDataset)
        mask->worldEmbedding = inputDataset->worldEmbedding;
    const std::uint16_t d = displayedWave();
    const auto& w = voxelsOf(waveCopy.get());
    auto& m = voxelsOf(mask);
    // Writes only true, so it relies on a newly sized mask being false everywhere.
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] > 0 && w[i] <= d)
            m[i] = true;
    segmentation.reset(mask);
    return SegmentationTool::results();
}

// Each removal is announced before the delete, so receivers still see a valid handle. The emptied
// list lets addSeedPoint take a seed again.
void InteractiveRegionGrowingTool::dropSeedHandles()
{
    for (krv::SceneHandle* h : seedPoints) {
        emit sceneHandleRemoved(h);
        delete h;
    }
    seedPoints.clear();
}

// Drops the growth but keeps the input, which the controller gets anew at the end. The signals
// carry plain pointers, so overlays and preview are withdrawn from the views before the datasets
// behind them are released. proposedRange is kept: the next seed can then recognise that range as
// a proposal and replace it.
void InteractiveRegionGrowingTool::reset()
{
    SegmentationTool::reset();
    // The controller stops an animated run before it resets.
    controller->reset();
    dropSeedHandles();
    emit segmentationSaveable(false);
    emit segmentationAvailable(false);
    hideOverlay();
    if (barrierShown && barrierCopy)
        removeOverlay(barrierCopy.get());
    barrierShown = false;
    const QColor c = ColorManager::getAnnotationColor();
    // Made anew, so no view's copy is written under it; the last one goes
    // only once the views show this one.
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> empty = emptyMask();
    emit previewMaskChanged(empty.get(), c.redF(), c.greenF(), c.blueF());
    emit viewsUpdated();
    emptyPreview = std::move(empty);
    // Nothing grown: the 3D view shows the image, as it does without the tool.
    previewTransferFunction = nullptr;
    emit previewTransferFunctionChanged(nullptr);
    emit previewVolumeChanged(nullptr);
    previewVolume.reset();
    previewWithBarriers.reset();
    barriersIn3d.reset();
    overlay.reset();
    waveCopy.reset();
    barrierCopy.reset();
    if (parameterWidget)
        parameterWidget->disableButtonRun();
    controller->setInputDataset(inputDataset);
}

// Reached in two ways: directly from setInputDataset when the controller refuses at once, and by
// inputDatasetRefused when a run was on and the refusal comes later.
void InteractiveRegionGrowingTool::refuseInput()
{
    emit showErrorMessage(tr("The volume is too large for interactive region growing on this computer."));
}

// Lets go of everything tied to the old volume before the new one is taken, and resets the
// controller before giving it the new input. Unlike reset, it also forgets proposedRange, which
// was computed from the old voxels. finishedLoading is sent after a refusal too.
void InteractiveRegionGrowingTool::setInputDataset(const vorl::ImageDataset* ds)
{
    emit previewTransferFunctionChanged(nullptr);
    hideOverlay();
    if (barrierShown && barrierCopy)
        removeOverlay(barrierCopy.get());
    barrierShown = false;
    waveCopy.reset();
    overlay.reset();
    barrierCopy.reset();
    barriersIn3d.reset();
    proposedRange.reset();
    SegmentationTool::setInputDataset(ds);
    controller->reset();
    if (!controller->setInputDataset(inputDataset))
        refuseInput();
    emit finishedLoading();
    emit viewsUpdated();
}

QString InteractiveRegionGrowingToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Interactive Region Growing");
}

void registerInteractiveRegionGrowingTool(ToolRegistry& registry)
{
    registry.registerTool(31, [] { return new InteractiveRegionGrowingTool; });
    registry.registerToolInfo(31, [] { return new InteractiveRegionGrowingToolInfo; });
}

#include "moc_InteractiveRegionGrowingTool.cpp"
