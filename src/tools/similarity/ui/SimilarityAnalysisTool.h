#pragma once

#include <memory>

#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"
#include "tools/similarity/SimilarityAnalysisThread.h"
#include "tools/similarity/ui/SimilarityRegistration.h"

class KRV_Resource;
class SimilarityAnalysisToolWidget;
class SimilarityMeasures;

// Tool 17, "Similarity": compares the mask of its input structure with a
// target mask chosen in its panel, on a worker thread of its own. A result
// reaches the panel only once the worker has published it; a record of a
// cancelled, refused or not yet finished comparison is marked invalid.
class SimilarityAnalysisTool : public AnalysisTool {
    Q_OBJECT
public:
    SimilarityAnalysisTool();
    ~SimilarityAnalysisTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    SimilarityAnalysisThread* analysisThread() const { return thread; }
    SimilarityMeasures* similarityMeasures() const { return measures; }

signals:
    void showStatusMessage(QString message);
    void analysisStarted(bool interruptible);
    void analysisFinished();
    void progressBarChanged(int progress);
    void noInputAvailable();
    void showInvalidFrame();
    void analysisResultsComputed(SimilarityAnalysisThread::SimilarityResults results);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setTargetMask(int dbId);
    void clearTargetStructure();
    void finalizeAnalysis();
    void cancelAnalysis();
    void waitForFinishedThread();

private slots:
    void threadFinished();

private:
    SimilarityAnalysisToolWidget* widget = nullptr;
    std::shared_ptr<KRV_Resource> inputMask;
    std::shared_ptr<KRV_Resource> targetMask;
    SimilarityAnalysisThread* thread;
    SimilarityMeasures* measures;
    // Attempts to compare (run or not), the one whose run is going or went
    // last, the one whose record arrived last and the one announced as ended.
    int attempt = 0;
    int runAttempt = -1;
    int resultsAttempt = -1;
    int finishedAttempt = -1;
    SimilarityAnalysisThread::SimilarityResults lastResults;
};

class SimilarityAnalysisToolInfo : public AnalysisToolInfo {
public:
    SimilarityAnalysisToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("aehnlichkeitsAnalyse"); }
};

class SimilarityAnalysisToolView : public AnalysisToolView {
public:
    explicit SimilarityAnalysisToolView(Tool* tool) : AnalysisToolView(tool) {}
    ~SimilarityAnalysisToolView() override;
};
