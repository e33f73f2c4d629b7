#include "tools/similarity/ui/SimilarityAnalysisTool.h"

#include <QCoreApplication>
#include <QDebug>

#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/ThreadProgress.h"
#include "tools/similarity/SimilarityMeasures.h"
#include "tools/similarity/ui/SimilarityAnalysisToolWidget.h"

namespace {

// A mask resource whose dataset holds voxels; none otherwise.
std::shared_ptr<KRV_Resource> usableMask(const std::shared_ptr<KRV_Resource>& resource)
{
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    if (!mask || mask->isEmpty() || !mask->dataset() || mask->dataset()->isEmpty())
        return nullptr;
    return resource;
}

vorl::ImageDataset* datasetOf(const std::shared_ptr<KRV_Resource>& resource)
{
    auto* mask = dynamic_cast<KRV_ResourceMask*>(resource.get());
    return mask ? mask->dataset() : nullptr;
}

}  // namespace

SimilarityAnalysisTool::SimilarityAnalysisTool()
    : thread(new SimilarityAnalysisThread), measures(new SimilarityMeasures(progress()))
{
    // The end of a run counts only for the attempt that started it.
    connect(thread, &SimilarityAnalysisThread::finished, this,
            [this](const SimilarityAnalysisThread::SimilarityResults& r) {
                lastResults = r;
                resultsAttempt = runAttempt;
                threadFinished();
            });
    connect(this, &SimilarityAnalysisTool::analysisFinished, this, &SimilarityAnalysisTool::finalizeAnalysis);
    connect(progress(), QOverload<int>::of(&ThreadProgress::progressUpdated), this,
            &SimilarityAnalysisTool::progressBarChanged);
    connect(thread, &SimilarityAnalysisThread::progressBarChanged, this, &SimilarityAnalysisTool::progressBarChanged);
    connect(thread, &SimilarityAnalysisThread::analysisImpossible, this, &AnalysisTool::analysisImpossible);
}

SimilarityAnalysisTool::~SimilarityAnalysisTool()
{
    // The run uses the measures: joined before they go.
    thread->cancel();
    thread->wait();
    delete thread;
    delete measures;
}

ToolWidget* SimilarityAnalysisTool::createWidget(QWidget* parent)
{
    if (!widget)
        widget = new SimilarityAnalysisToolWidget(this, parent);
    return widget;
}

ToolView* SimilarityAnalysisTool::createView(int kind)
{
    (void)kind;
    return new SimilarityAnalysisToolView(this);
}

void SimilarityAnalysisTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    if (!structure)
        return;
    if (!isMaskStructure(structure)) {
        emit noInputAvailable();
        return;
    }
    inputMask = krv::CaseEntries::maskOf(resourceManager, structure);
    if (!usableMask(inputMask)) {
        emit finishedLoading();
        emit showInvalidFrame();
        return;
    }
    emit finishedLoading();
}

void SimilarityAnalysisTool::setTargetMask(int dbId)
{
    if (dbId == -1) {
        emit noInputAvailable();
        return;
    }
    KRV_ResourceManager::ResourcePtr resource = krv::CaseEntries::resourceOfId(resourceManager, dbId);
    targetMask = usableMask(resource);
    if (!targetMask) {
        emit analysisImpossible();
        return;
    }
    // A comparison that is still on its way out (its cancel not yet seen)
    // ends first, so that the new one really runs; that takes well under a
    // second.
    if (thread->isRunning()) {
        thread->cancel();
        thread->wait();
    }
    // Every attempt counts, run or not: a record of an earlier run is never
    // taken for this one's.
    ++attempt;
    emit progressBarChanged(0);
    emit analysisStarted(true);
    if (!usableMask(inputMask)) {
        emit analysisFinished();
        emit analysisImpossible();
        return;
    }
    // The start clears the cancel: one given from now on is kept.
    runAttempt = attempt;
    thread->start({vorl::ImageDatasetPtr::share(datasetOf(inputMask)),
                   vorl::ImageDatasetPtr::share(datasetOf(targetMask)), measures});
    qDebug().noquote() << "Target Mask Changed: " + targetMask->fileName();
}

void SimilarityAnalysisTool::clearTargetStructure()
{
    targetMask = nullptr;
}

void SimilarityAnalysisTool::threadFinished()
{
    if (resultsAttempt != attempt || finishedAttempt == attempt)
        return;
    finishedAttempt = attempt;
    emit analysisFinished();
}

void SimilarityAnalysisTool::finalizeAnalysis()
{
    // Only the record of the current attempt's ended run is shown: during a
    // run (after a cancel) the panel gets an invalid one.
    SimilarityAnalysisThread::SimilarityResults results;
    if (attempt > 0 && resultsAttempt == attempt)
        results = lastResults;
    emit analysisResultsComputed(results);
}

void SimilarityAnalysisTool::cancelAnalysis()
{
    thread->cancel();
    emit analysisFinished();
}

void SimilarityAnalysisTool::waitForFinishedThread()
{
    thread->wait();
}

SimilarityAnalysisToolInfo::SimilarityAnalysisToolInfo()
{
    inputInfo().accepts = ToolInputInfo::singleMask;
}

QString SimilarityAnalysisToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Similarity");
}

SimilarityAnalysisToolView::~SimilarityAnalysisToolView() = default;

void registerSimilarityTool(ToolRegistry& registry)
{
    registry.registerTool(17, [] { return new SimilarityAnalysisTool; });
    registry.registerToolInfo(17, [] { return new SimilarityAnalysisToolInfo; });
}

#include "moc_SimilarityAnalysisTool.cpp"
