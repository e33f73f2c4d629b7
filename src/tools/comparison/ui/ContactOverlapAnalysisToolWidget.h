#pragma once

#include "tools/bases/AnalysisToolWidget.h"
#include "tools/comparison/ContactOverlapAnalysisThread.h"

class ContactOverlapAnalysisTool;

// The panel of the contact/overlap analysis: which depth lines to show
// (view items 1 "Basic", 0 "Selection"), the comparison structure, and the
// surfaces, volumes, overlap ratios and cutting depths of the last complete
// run. Apply hands the shown lines over and is enabled while one is ticked.
class ContactOverlapAnalysisToolWidget : public AnalysisToolWidget {
    Q_OBJECT
public:
    enum Block : uint { ViewBlock = 0, ComparisonBlock = 1, ContactBlock = 2, BoundaryBlock = 3, VolumeBlock = 4,
                        RatioBlock = 5, DepthBlock = 6 };

    ContactOverlapAnalysisToolWidget(ContactOverlapAnalysisTool* tool, QWidget* parent = nullptr);
    ~ContactOverlapAnalysisToolWidget() override;

    void retranslateButtons() override;
    void connectToTool() override;
    bool hasApplyButton() override { return true; }

public slots:
    void updateApplyAvailability();
    void handleViewChanges(uint viewItemId, bool visible);
    void updateResults(const ContactOverlapAnalysisThread::Result* results);
    void updateInputFields();

private:
    ContactOverlapAnalysisTool* owner;
};
