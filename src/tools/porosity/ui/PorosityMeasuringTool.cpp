/*
 * Runs the porosity measurement behind the tool's panel in two background steps. A new input
 * starts the labelling; its finished signal leads to algorithmEnds, which hands the labels to the
 * computation and starts that, and the record goes out by signal. A new scope repeats only the
 * second step. Both steps share runProgress, so its cancel flag must be reset after a stopped run
 * has ended and before the next one starts.
 */
#include "tools/porosity/ui/PorosityMeasuringTool.h"

#include <QCoreApplication>
#include <QDebug>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/components/ConnectedComponentsTwoPass.h"
#include "tools/porosity/ui/PorosityMeasuringToolParameterWidget.h"
#include "tools/porosity/ui/PorosityRegistration.h"

PorosityToolInfo::PorosityToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString PorosityToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Porosity");
}

PorosityMeasuringTool::PorosityMeasuringTool()
    : AnalysisTool(nullptr), labelling(std::make_unique<ConnectedComponentsTwoPass>())
{
    // The record is emitted from a worker thread, and Qt can queue an argument to another thread
    // only if its type is registered.
    qRegisterMetaType<PorosityMeasurement>("PorosityMeasurement");
    connect(&runProgress, qOverload<int>(&ThreadProgress::progressUpdated), this, &Tool::changeProgressBar);
    connect(&labellingRun, &BackgroundRun::finished, this, &PorosityMeasuringTool::algorithmEnds);
    labelling->setNeighborhood(0);
    labelling->setProgress(&runProgress);
}

// The workers use members of this object through bare pointers, so both must have ended before the
// members go. Cancelling first keeps the waits short.
PorosityMeasuringTool::~PorosityMeasuringTool()
{
    runProgress.cancel();
    labellingRun.waitForFinished();
    computationRun.waitForFinished();
}

ToolWidget* PorosityMeasuringTool::createWidget(QWidget* parent)
{
    return new PorosityMeasuringToolParameterWidget(this, parent);
}

ToolView* PorosityMeasuringTool::createView(int)
{
    return new PorosityMeasuringToolView(this, nullptr);
}

// Null for an id of 0 or less, an unknown id, or a resource that is not a mask;
// setBorderDefiningMask takes null as no scope.
vorl::ImageDataset* PorosityMeasuringTool::maskDatasetOf(int id) const
{
    if (!resourceManager || id <= 0)
        return nullptr;
    const auto resource = krv::CaseEntries::resourceOfId(resourceManager, id);
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    return mask ? mask->dataset() : nullptr;
}

vorl::ImageDataset* PorosityMeasuringTool::maskDatasetOf(kernel::CRSegmentedStructure* structure) const
{
    const auto mask = krv::CaseEntries::maskOf(resourceManager, structure);
    return mask ? mask->dataset() : nullptr;
}

QList<kernel::CRSegmentedStructure*> PorosityMeasuringTool::getMaskStructures() const
{
    QList<kernel::CRSegmentedStructure*> out;
    for (kernel::CRSegmentedStructure* s : selectMaskStructures()) {
        vorl::ImageDataset* d = maskDatasetOf(s);
        if (d && !d->isEmpty())
            out << s;
    }
    return out;
}

QString PorosityMeasuringTool::getInputStructureName() const
{
    if (!measuredStructure)
        return QString();
    // The cast gives null both for a missing attribute and for one of another type; the name is
    // then empty.
    auto* name = dynamic_cast<kernel::ITStringAttribute*>(measuredStructure->findByPath("Name"));
    return name ? QString::fromStdString(name->getValue()) : QString();
}

// Replaces the computation and starts a new labelling. A structure that is null or no mask leaves
// the current measurement as it is.
void PorosityMeasuringTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    if (!structure || !isMaskStructure(structure))
        return;
    measuredStructure = structure;
    vorl::ImageDataset* mask = maskDatasetOf(structure);
    if (!mask)
        return;
    if (mask->isEmpty()) {
        emit finishedLoading();
        emit showInvalidFrame();
        return;
    }
    // Both workers must be idle here: one may be using the computation that is about to be
    // destroyed, the other the labelling that gets a new dataset.
    runProgress.cancel();
    labellingRun.waitForFinished();
    computationRun.waitForFinished();
    // Keeps a share of the mask while it is the input, because the labelling is given only a bare
    // pointer.
    measuredMask = vorl::ImageDatasetPtr::share(mask);
    computation = std::make_unique<PorosityComputation>(mask, const_cast<vorl::ImageDataset*>(getInputDataset()));
    computation->setProgress(&runProgress);
    // The scope the panel shows stays the one measured.
    computation->setBorderDefiningMask(scopeDataset.get());
    // Must come after the waits, or the old runs could miss the cancel, and before the start,
    // since algorithmEnds drops a labelling while the flag is set.
    runProgress.resetCancel();
    labelling->setInputDataset(mask);
    ConnectedComponentsTwoPass* analyzer = labelling.get();
    labellingRun.start([analyzer] { analyzer->analyze(); });
    emit finishedLoading();
    emit setProgressBarVisible(true);
}

void PorosityMeasuringTool::algorithmEnds()
{
    qDebug() << "PorosityMeasuringTool::algorithmEnds()";
    // A finished signal may arrive when a newer labelling is already running; that run's own
    // signal will follow.
    if (labellingRun.isRunning() || !computation)
        return;
    // setLabelling rewrites arrays that a running compute reads, so the computation is stopped
    // first.
    stopComputation();
    if (runProgress.canceled())
        return;  // a labelling cut short by a new input or the end of the tool
    computation->setLabelling(labelling.get());
    startPorosityComputation();
}

// Cancels, waits, then resets, in this order: resetting before the worker has ended could let it
// run on, and not resetting would make the next compute return at its first check.
void PorosityMeasuringTool::stopComputation()
{
    if (!computationRun.isRunning())
        return;
    runProgress.cancel();
    computationRun.waitForFinished();
    runProgress.resetCancel();
}

void PorosityMeasuringTool::startPorosityComputation()
{
    labellingRun.waitForFinished();
    stopComputation();
    computationRun.start([this] { computePorosity(); });
}

// Runs on a worker thread; receivers living in the GUI thread get these signals queued, in the
// order emitted.
void PorosityMeasuringTool::computePorosity()
{
    emit setProgressBarVisible(true);
    const PorosityMeasurement record = computation->compute();
    // A cancelled run was replaced or the tool is closing: its partial
    // record is no result.
    if (computation->lastRunCancelled())
        return;
    // Sent before the bar is hidden, so the panel already holds the new values when its content
    // reappears.
    emit computedVolumeValuesChanged(record);
    emit setProgressBarVisible(false);
}

void PorosityMeasuringTool::setBorderDefiningMask(int dbID)
{
    vorl::ImageDataset* d = maskDatasetOf(dbID);
    // Kept even when there is no computation yet; setInputStructure passes it on to each new one.
    scopeDataset = vorl::ImageDatasetPtr::share(d);
    scopeId = d ? dbID : 0;
    if (!computation)
        return;
    stopComputation();
    computation->setBorderDefiningMask(d);
    // While a labelling is under way nothing is started here: algorithmEnds will start the
    // computation, which then uses the new scope.
    if (!labellingRun.isRunning() && computation->hasLabelling())
        startPorosityComputation();
}

PorosityMeasuringToolView::~PorosityMeasuringToolView() = default;

void registerPorosityTool(ToolRegistry& registry)
{
    registry.registerToolInfo(19, [] { return new PorosityToolInfo; });
    registry.registerTool(19, [] { return new PorosityMeasuringTool; });
}
