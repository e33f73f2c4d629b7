/*
 * Compares the selected mask with a chosen one on a worker and turns the outcome into panel
 * results, two depth lines and distance annotations. setInputStructure only stores the basic mask;
 * choosing a target starts the run, and its outcome comes back through the finished signal to
 * finalizeAnalysis. The flag analysisComputed gates what is shown or exported: it drops when the
 * input changes or a run starts or is cancelled, and rises only for a complete run of the masks
 * still chosen.
 */
#include "tools/comparison/ui/ContactOverlapAnalysisTool.h"

#include <QCoreApplication>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tools/comparison/ui/ContactOverlapAnalysisToolWidget.h"

namespace {

// Gives null for no resource, for one that is not a mask and for a mask without a dataset. Both
// the start of a run and the check in finalizeAnalysis get their handles here, which keeps them
// comparable.
vorl::ConstImageDatasetPtr maskData(const std::shared_ptr<KRV_Resource>& resource)
{
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    return mask && mask->dataset() ? vorl::ConstImageDatasetPtr::share(mask->dataset()) : nullptr;
}

// The name is empty for a null structure, a missing Name entry or an entry that is not a string.
QString structureName(kernel::CRSegmentedStructure* s)
{
    auto* name = s ? dynamic_cast<kernel::ITStringAttribute*>(s->findByPath("Name")) : nullptr;
    return name ? QString::fromStdString(name->getValue()) : QString();
}

AnnotationsData depthRecord(const vorl::WorldCoordinates& deepest, const vorl::WorldCoordinates& boundary,
                            const QString& name)
{
    AnnotationsData d;
    d.type = Distance;
    d.viewports = {{true, true, true, true}};
    d.startPoint = {{deepest[0], deepest[1], deepest[2]}};
    d.endPoint = {{boundary[0], boundary[1], boundary[2]}};
    // The third point is the middle of the line: ends (0, 0, 0) and (4, 2, 6) give (2, 1, 3).
    d.angularPoint = {{0.5 * (deepest[0] + boundary[0]), 0.5 * (deepest[1] + boundary[1]), 0.5 * (deepest[2] + boundary[2])}};
    d.name = name;
    d.nameFromText = false;
    return d;
}

}  // namespace

ContactOverlapAnalysisTool::ContactOverlapAnalysisTool() : thread(new ContactOverlapAnalysisThread)
{
    // Qt looks up the argument types of queued signals by name, so the pointer is registered under
    // the spelling that analysisResultsComputed uses, not under that of its declared metatype.
    qRegisterMetaType<const comparison::ContactOverlapResult*>("const ContactOverlapAnalysisThread::Result*");
    connect(thread.get(), &ContactOverlapAnalysisThread::finished, this,
            [this](const ContactOverlapAnalysisThread::Outcome& o) {
                lastOutcome = o;
                finalizeAnalysis();
            });
    connect(thread.get(), &ContactOverlapAnalysisThread::progressBarChanged, this, &Tool::changeProgressBar,
            Qt::QueuedConnection);
    connect(thread.get(), &ContactOverlapAnalysisThread::analysisImpossible, this, &AnalysisTool::analysisImpossible,
            Qt::QueuedConnection);
}

ContactOverlapAnalysisTool::~ContactOverlapAnalysisTool()
{
    // Joined before the tool's members go; the worker's destructor does the
    // same, this keeps the order explicit.
    thread->cancel();
    thread->wait();
    thread.reset();
}

ToolWidget* ContactOverlapAnalysisTool::createWidget(QWidget* parent)
{
    return new ContactOverlapAnalysisToolWidget(this, parent);
}

ToolView* ContactOverlapAnalysisTool::createView(int)
{
    return new ContactOverlapAnalysisToolView(this);
}

void ContactOverlapAnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    // The former results stop counting at once. A run still going is not stopped here;
    // finalizeAnalysis drops its outcome because the input no longer matches.
    analysisComputed = false;
    if (!structure) {
        inputMask.reset();
        emit analysisStateChanged(NotPossible);
        return;
    }
    if (isMaskStructure(structure)) {
        const std::shared_ptr<KRV_ResourceMask> mask = krv::CaseEntries::maskOf(resourceManager, structure);
        inputMask = mask;
        if (!mask || mask->isEmpty()) {
            emit analysisStateChanged(NotPossible);
            return;
        }
        emit analysisStateChanged(Ready);
        emit finishedLoading();
        return;
    }
    inputMask.reset();
    emit analysisStateChanged(NotPossible);
}

void ContactOverlapAnalysisTool::setTargetMask(int dbId)
{
    if (dbId == -1) {
        clearTargetMask();
        return;
    }
    auto resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    if (!mask || mask->isEmpty()) {
        clearTargetMask();
        emit analysisImpossible();
        return;
    }
    // Set only after the checks, so a refused id never becomes the target. From here on, an
    // outcome computed for a different target fails the comparison in finalizeAnalysis.
    targetMask = resource;
    // The worker's masks change only while it stands still.
    if (thread->isRunning()) {
        thread->cancel();
        thread->wait();
    }
    emit changeProgressBar(0);
    emit analysisStateChanged(Running);
    analysisComputed = false;
    thread->start({maskData(inputMask), maskData(targetMask)});
    qDebug().noquote() << "Target Mask Changed: " + resource->fileName();
}

void ContactOverlapAnalysisTool::clearTargetMask()
{
    targetMask.reset();
}

void ContactOverlapAnalysisTool::finalizeAnalysis()
{
    // The end of a run cancelled for a newer one: that one reports itself.
    if (thread->isRunning())
        return;
    emit analysisStateChanged(Ready);
    // Results of other masks than those now chosen are not announced.
    const ContactOverlapAnalysisThread::Outcome& o = lastOutcome;
    // The outcome carries the masks it was computed from; they are held against the masks chosen
    // now. A target cleared during the run gives null here, so that outcome is dropped as well.
    const bool current = o.inputMask == maskData(inputMask) && o.targetMask == maskData(targetMask);
    const comparison::ContactOverlapStatus status = o.status;
    if (current && status == comparison::ContactOverlapStatus::TooLarge)
        emit analysisImpossibleReason(
            QCoreApplication::translate("ContactOverlapAnalysisTool", "The common grid of both masks is too large."));
    else if (current && status == comparison::ContactOverlapStatus::Incomparable)
        emit analysisImpossibleReason(gridMismatchReason(o.inputMask.get(), o.targetMask.get()));
    if (status != comparison::ContactOverlapStatus::Complete || !current)
        return;
    // This must be set before the lines are placed, because placeDepthLine does nothing without
    // it. The result is copied into the member first, since the signal passes its address and
    // later toggles of the lines read it again.
    analysisComputed = true;
    result = o.result;
    emit analysisResultsComputed(&result);
    placeDepthLine(0, depthInOtherShown, result.deepestPointInTarget, result.boundaryPointInTarget);
    placeDepthLine(1, depthInSelectedShown, result.deepestPointInInput, result.boundaryPointInInput);
}

void ContactOverlapAnalysisTool::placeDepthLine(int id, bool shown, const vorl::WorldCoordinates& from,
                                                const vorl::WorldCoordinates& to)
{
    // Ticking a line before a result exists is not lost: the caller has stored the flag, and
    // finalizeAnalysis places the line from it.
    if (!analysisComputed)
        return;
    if (!shown) {
        emit actorWithIdRemoved(id);
        return;
    }
    const double a[3] = {from[0], from[1], from[2]}, b[3] = {to[0], to[1], to[2]};
    emit actorCreated(id, Distance);
    emit actorPositionChanged(id, a, b);
}

void ContactOverlapAnalysisTool::cancelAnalysis()
{
    // Clearing the flag also makes results() return nothing until another run completes.
    analysisComputed = false;
    thread->cancel();
    emit analysisStateChanged(Ready);
}

void ContactOverlapAnalysisTool::waitForFinishedThread()
{
    thread->wait();
}

void ContactOverlapAnalysisTool::showDepthInOther(bool b)
{
    depthInOtherShown = b;
    placeDepthLine(0, b, result.deepestPointInTarget, result.boundaryPointInTarget);
}

void ContactOverlapAnalysisTool::showDepthInSelected(bool b)
{
    depthInSelectedShown = b;
    placeDepthLine(1, b, result.deepestPointInInput, result.boundaryPointInInput);
}

QList<ToolResult> ContactOverlapAnalysisTool::results()
{
    if (!analysisComputed)
        return {};
    const QString inputName = structureName(inputStructure);
    QString targetName;
    const int targetId = targetMask ? targetMask->id() : -1;
    // The target is known only by the id of its mask, so the structure holding it is searched for
    // its name, which stays empty when none matches.
    for (kernel::CRSegmentedStructure* s : selectMaskStructures())
        if (structureMaskId(s) == targetId) {
            targetName = structureName(s);
            break;
        }
    const QString depthIn = QCoreApplication::translate("ContactOverlapAnalysisTool", "Depth in");
    QList<ToolResult> list;
    // Each shown line becomes one annotation that names the other structure first: for input A and
    // target B, this one reads "A - Depth in B" and the next "B - Depth in A".
    if (depthInOtherShown)
        list.append(AnnotationResult{depthRecord(result.deepestPointInTarget, result.boundaryPointInTarget,
                                                 inputName + " - " + depthIn + " " + targetName),
                                     {}});
    if (depthInSelectedShown)
        list.append(AnnotationResult{depthRecord(result.deepestPointInInput, result.boundaryPointInInput,
                                                 targetName + " - " + depthIn + " " + inputName),
                                     {}});
    return list;
}

#include "moc_ContactOverlapAnalysisTool.cpp"
