#pragma once

#include <memory>

#include "resources/KRV_Resource.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/comparison/ContactOverlapAnalysisThread.h"

// Tool 16: volumes, overlap, contact surfaces and cutting depths of the
// selected mask ("Basic") against a chosen one ("Selection"), the two depth
// lines in the views (actor 0 the depth in the target, 1 in the input) and,
// on Apply, the shown lines as distance annotations.
//
// A new comparison stops a running computation first. A run's results are
// announced only when it completed for the input and target that are still
// chosen; a run whose input changed meanwhile is dropped.
class ContactOverlapAnalysisTool : public AnalysisTool {
    Q_OBJECT
public:
    ContactOverlapAnalysisTool();
    ~ContactOverlapAnalysisTool() override;

    QList<ToolResult> results() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    ContactOverlapAnalysisThread* worker() const { return thread.get(); }
    bool isAnalysisComputed() const { return analysisComputed; }
    const ContactOverlapAnalysisThread::Result& announcedResult() const { return result; }

signals:
    void analysisResultsComputed(const ContactOverlapAnalysisThread::Result* result);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setTargetMask(int dbId);
    void clearTargetMask();
    void finalizeAnalysis();
    void cancelAnalysis();
    void waitForFinishedThread();
    void showDepthInOther(bool b);
    void showDepthInSelected(bool b);

private:
    void placeDepthLine(int id, bool shown, const vorl::WorldCoordinates& from, const vorl::WorldCoordinates& to);

    std::unique_ptr<ContactOverlapAnalysisThread> thread;
    std::shared_ptr<KRV_Resource> inputMask;
    std::shared_ptr<KRV_Resource> targetMask;
    // What the last announced run found, and from which masks.
    ContactOverlapAnalysisThread::Outcome lastOutcome;
    ContactOverlapAnalysisThread::Result result;
    bool analysisComputed = false;
    bool depthInSelectedShown = false;
    bool depthInOtherShown = false;
};

// The result travels by pointer to the panel, under its own type name.
Q_DECLARE_METATYPE(const comparison::ContactOverlapResult*)

class ContactOverlapAnalysisToolView : public AnalysisToolView {
    Q_OBJECT
public:
    using AnalysisToolView::AnalysisToolView;
};
