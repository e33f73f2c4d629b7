/*
 * Holds the markers and the result of the adaptive intensity tool and runs its calculator in the
 * background. Each input dataset gets a new calculator made for its voxel type, and the panel's
 * settings are forwarded to it. startComputation creates the output and hands compute() to a
 * worker; computationFinished then keeps the result or drops it with a message. The computing flag
 * spans that time, and the methods that change markers or settings return early while it is set,
 * because the worker reads the same data.
 */
#include "tools/masking/ui/AdaptiveIntensityTool.h"

#include <QCoreApplication>

#include "core/Mathematics.h"
#include "datasetops/DatasetFactory.h"
#include "tasks/ThreadProgress.h"
#include "tools/masking/AdaptiveIntensityCalculator.h"
#include "tools/masking/ui/AdaptiveIntensityParameterWidget.h"
#include "tools/masking/ui/AdaptiveIntensityToolView.h"

QString AdaptiveIntensityToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Adaptive Intensity");
}

// threadFinished stays connected for the tool's lifetime, while computationFinished is connected
// per run. Qt calls slots in the order of connection, so the progress bar is hidden before the
// outcome is handled.
AdaptiveIntensityTool::AdaptiveIntensityTool(QObject* parent) : Tool(parent), ProgressTrackable(progress())
{
    connect(&computation, &BackgroundRun::finished, this, &AdaptiveIntensityTool::threadFinished);
    if (trackedProgress)
        connect(trackedProgress, qOverload<int>(&ThreadProgress::progressUpdated), this,
                &AdaptiveIntensityTool::progressBarChanged);
}

AdaptiveIntensityTool::~AdaptiveIntensityTool()
{
    // Cancelling first keeps the wait short. The wait must end before the calculator is destroyed,
    // because the worker uses it through a raw pointer.
    if (trackedProgress)
        trackedProgress->cancel();
    computation.waitForFinished();
    removeAllSeedPoints();
    calculator.reset();
}

// Empty before the first run and after a run that failed.
OwnerResult AdaptiveIntensityTool::ownerResult()
{
    if (!resultDataset)
        return {};
    return DatasetResult{resultDataset};
}

ToolWidget* AdaptiveIntensityTool::createWidget(QWidget* parent)
{
    return new AdaptiveIntensityParameterWidget(this, parent);
}

ToolView* AdaptiveIntensityTool::createView(int)
{
    return new AdaptiveIntensityToolView(this);
}

// Keeps the event loop turning while waiting, so progress and other signals are still delivered.
// The final round handles a finished signal that may still be queued when isRunning turns false.
void AdaptiveIntensityTool::waitForComputation()
{
    while (computation.isRunning())
        processEventsFor(20, 20);
    QCoreApplication::processEvents();
}

// Ignored during a run, since replacing the calculator would destroy the object the worker is
// using.
void AdaptiveIntensityTool::setInputDataset(const vorl::ImageDataset* ds)
{
    if (computing)
        return;
    Tool::setInputDataset(ds);
    emit inputDatasetTypeIdChanged(ds ? ds->type_id() : vorl::TYPE_NONE);
    SetCalculator(ds);
}

// Without a dataset, or for a voxel type the factory does not support, the calculator stays null.
// The setters then do nothing and startComputation reports the reason.
void AdaptiveIntensityTool::SetCalculator(const vorl::ImageDataset* ds)
{
    if (calculator) {
        disconnect(calculator.get(), nullptr, this, nullptr);
        calculator.reset();
    }
    if (!ds)
        return;
    // The calculator gets the address of the marker list, not a copy, so the list has to outlive
    // it and must not change during a run.
    calculator.reset(createAdaptiveIntensityCalculator(int(ds->type_id()), trackedProgress, &seedPoints));
    if (!calculator)
        return;
    // Connected before the calls below, so that signals the calculator emits while being set up
    // are not missed.
    connect(calculator.get(), &AdaptiveIntensityCalculatorBase::minimumChanged, this,
            &AdaptiveIntensityTool::minimumChanged);
    connect(calculator.get(), &AdaptiveIntensityCalculatorBase::maximumChanged, this,
            &AdaptiveIntensityTool::maximumChanged);
    connect(calculator.get(), &AdaptiveIntensityCalculatorBase::segmentationSelected, this,
            &AdaptiveIntensityTool::segmentationSelected);
    connect(calculator.get(), &AdaptiveIntensityCalculatorBase::setProgressBarVisible, this,
            &Tool::setProgressBarVisible);
    calculator->setInputDataset(ds);
    calculator->setResourceManager(resourceManager);
    // -1 means no correction area, the same value emptyCorrectionAreaMaskSelected uses.
    calculator->setCorrectionAreaMask(-1);
}

// Tests the rounded position against the voxel grid. With 10 voxels on an axis, 9.4 rounds to 9
// and is inside, while 9.6 rounds to 10 and is outside; -0.4 still belongs to voxel 0. Without a
// dataset no point is inside.
bool AdaptiveIntensityTool::insideInput(const vorl::WorldCoordinates& pt) const
{
    if (!inputDataset)
        return false;
    for (int i = 0; i < 3; ++i) {
        const long long v = vorl::Mathematics::round(pt[i]);
        if (v < 0 || v >= static_cast<long long>(inputDataset->dimensions()[i]))
            return false;
    }
    return true;
}

// Returns a pointer that the tool still owns and that stays valid until the marker is removed, or
// null during a run or outside the dataset. The calculator is told whether this is the only
// marker.
vorl::WorldCoordinates* AdaptiveIntensityTool::addSeedPoint(vorl::WorldCoordinates pt)
{
    if (computing || !insideInput(pt))
        return nullptr;
    const bool first = seedPoints.empty();
    seedPoints.push_back(new vorl::WorldCoordinates(pt));
    emit markerCountChanged(int(seedPoints.size()));
    if (calculator)
        calculator->addSeedIntensity(pt, first && seedPoints.size() == 1);
    return seedPoints.back();
}

// Finds the marker by position within 1e-7 rather than by address, so a pointer to a copy works
// too. Of several markers at one place the first is moved. True means the target was acceptable,
// not that a marker matched.
bool AdaptiveIntensityTool::moveSeedPoint(vorl::WorldCoordinates* seedPoint, vorl::WorldCoordinates pt)
{
    if (computing || !seedPoint || !insideInput(pt))
        return false;
    const vorl::WorldCoordinates at = *seedPoint;
    for (std::size_t i = 0; i < seedPoints.size(); ++i) {
        if (vorl::Coordinates<double>::areSimilarWithTolerance(*seedPoints[i], at, 1e-7)) {
            *seedPoints[i] = pt;
            if (calculator)
                calculator->moveSeedIntensity(pt, i);
            break;
        }
    }
    return true;
}

// A null pointer removes nothing, but the count is still reported. After a match the tool's own
// object is deleted, so a caller that passed it must drop the pointer.
void AdaptiveIntensityTool::removeSeedPoint(vorl::WorldCoordinates* seedPoint)
{
    if (computing)
        return;
    if (seedPoint) {
        // Copied first, because seedPoint may be the very object deleted in the loop.
        const vorl::WorldCoordinates at = *seedPoint;
        for (std::size_t i = 0; i < seedPoints.size(); ++i) {
            if (vorl::Coordinates<double>::areSimilarWithTolerance(*seedPoints[i], at, 1e-7)) {
                delete seedPoints[i];
                seedPoints.erase(seedPoints.begin() + std::ptrdiff_t(i));
                // The calculator keeps its intensities in marker order, so both lists must lose
                // the same index.
                if (calculator)
                    calculator->removeSeedIntensity(i);
                break;
            }
        }
    }
    emit markerCountChanged(int(seedPoints.size()));
    if (seedPoints.empty() && calculator)
        calculator->resetIntensityRange();
}

// Signals a count of 0 even when the list was already empty, which lets the panel and view settle
// in either case.
void AdaptiveIntensityTool::removeAllSeedPoints()
{
    if (computing)
        return;
    while (!seedPoints.empty()) {
        delete seedPoints.front();
        seedPoints.erase(seedPoints.begin());
    }
    if (calculator)
        calculator->removeAllSeedIntensities();
    emit markerCountChanged(0);
    emit removedSeedPoints();
}

// Like the setters below, this drops a change made during a run or without a calculator; nothing
// is stored for later.
void AdaptiveIntensityTool::setNeighborhoodSize(int size)
{
    if (calculator && !computing)
        calculator->setNeighborhoodSize(size);
}

void AdaptiveIntensityTool::setIntensityStart(double intensity)
{
    if (calculator && !computing)
        calculator->setIntensityStart(intensity);
}

void AdaptiveIntensityTool::setIntensityDestination(double intensity)
{
    if (calculator && !computing)
        calculator->setIntensityDestination(intensity);
}

void AdaptiveIntensityTool::setCorrectionDirection(int to)
{
    if (calculator && !computing)
        calculator->setCorrectionDirection(to);
}

// Linear mode uses no markers, so they are deleted and mouse input for placing them is switched
// off. Marker mode starts with whatever the list holds.
void AdaptiveIntensityTool::setFunctionState(bool linear)
{
    if (computing)
        return;
    if (linear)
        removeAllSeedPoints();
    emit enableMouseEvents(!linear);
    if (calculator)
        calculator->setFunctionState(linear);
}

void AdaptiveIntensityTool::updateAllIntensities()
{
    if (!calculator || computing)
        return;
    // Markers and intensities are paired by index, so they are refreshed only when the counts
    // agree. The range is updated in either case.
    if (seedPoints.size() == calculator->seedIntensityCount())
        for (std::size_t i = 0; i < seedPoints.size(); ++i)
            calculator->updateSeedIntensity(i, *seedPoints[i]);
    calculator->updateIntensityRange();
}

void AdaptiveIntensityTool::setInputStructureCorrectionAreaMask(int dbID)
{
    if (calculator && !computing)
        calculator->setCorrectionAreaMask(dbID);
}

void AdaptiveIntensityTool::setInputStructureStartingAreaMask(int dbID)
{
    if (calculator && !computing)
        calculator->setStartingAreaMask(dbID);
}

void AdaptiveIntensityTool::setEmptyStartingAreaMask(bool empty)
{
    if (calculator && !computing)
        calculator->setEmptyStartingAreaMask(empty);
}

// Only true is acted on. A chosen mask arrives with its id through
// setInputStructureCorrectionAreaMask.
void AdaptiveIntensityTool::emptyCorrectionAreaMaskSelected(bool emptySelected)
{
    if (emptySelected && calculator && !computing)
        calculator->setCorrectionAreaMask(-1);
}

void AdaptiveIntensityTool::reset()
{
    Tool::reset();
    removeAllSeedPoints();
}

// Prepares an output with the input's voxel type, dimensions and world embedding, then starts the
// worker. A call during a run is ignored.
void AdaptiveIntensityTool::startComputation()
{
    if (computing)
        return;
    if (!calculator || !inputDataset) {
        emit computationStopped(tr("Only datasets of integer or real voxel values can be corrected."));
        return;
    }
    emit setProgressBarVisible(true);
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, int(inputDataset->type_id()));
    // From here resultDataset owns the new dataset and replaces the previous result; created
    // remains a plain pointer to it.
    resultDataset.reset(created);
    ImageDatasetOps::setDimensions(created, inputDataset->dimensions());
    created->worldEmbedding = inputDataset->worldEmbedding;
    calculator->setOutputDataset(created);
    // Clears a cancel left from an earlier run, which would otherwise stop this one too.
    if (trackedProgress)
        trackedProgress->resetCancel();
    // Set before the worker starts, so no edit can slip in between.
    computing = true;
    connect(&computation, &BackgroundRun::finished, this, &AdaptiveIntensityTool::computationFinished,
            Qt::UniqueConnection);
    AdaptiveIntensityCalculatorBase* c = calculator.get();
    // The result of compute() goes into a member that computationFinished reads after the worker
    // has ended.
    computation.start([this, c] { computed = c->compute(); });
}

void AdaptiveIntensityTool::threadFinished()
{
    emit setProgressBarVisible(false);
}

// Ends the run on the tool's side. The flag is cleared before any signal goes out, so slots
// reacting to the outcome can change settings or start again.
void AdaptiveIntensityTool::computationFinished()
{
    disconnect(&computation, &BackgroundRun::finished, this,
               &AdaptiveIntensityTool::computationFinished);
    computing = false;
    if (!computed) {
        // A failed run leaves no partial dataset behind, and the calculator's output pointer is
        // cleared so that it does not refer to the released one.
        resultDataset = nullptr;
        if (calculator)
            calculator->setOutputDataset(nullptr);
        emit computationStopped(AdaptiveIntensityCalculatorBase::outcomeText(calculator->runOutcome()));
        return;
    }
    rewriteMaskToCaseRecord();
}

#include "moc_AdaptiveIntensityTool.cpp"
