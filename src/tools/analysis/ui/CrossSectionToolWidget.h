#pragma once

#include <QString>

#include "tools/framework/ToolWidget.h"

class CrossSectionTool;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

// The panel of the cross-section tool: the plane, four switches for what the
// views show and Apply keeps, the current slice's measures next to the
// plane's extremes, buttons to the extreme slices, a progress frame with
// Cancel while the analysis runs and a frame for an empty mask. Every number
// in it is written by the tool.
class CrossSectionToolWidget : public ToolWidget {
    Q_OBJECT
public:
    struct Extremes {
        QString minDiameter, maxDiameter, minArea, maxArea, minDimension, maxDimension;
        QString minDiameterSlice, maxDiameterSlice, minAreaSlice, maxAreaSlice;
    };

    CrossSectionToolWidget(CrossSectionTool* tool, QWidget* parent = nullptr);

    void connectToTool() override;
    void retranslateButtons() override;

    // Whether the switch of a measurement (CrossSectionTool::Result) is on.
    bool isResultShown(int result) const;
    void showExtremes(const Extremes& e);
    void showCurrent(const QString& diameter, const QString& area, const QString& dimension, const QString& slice);
    void setDimensionCaptions(const QString& current, const QString& minimum, const QString& maximum);

public slots:
    void showAnalysisStarted();
    void showAnalysisFinished();
    void disableToolUse();
    void handleRadioButtonChange();
    void handleCheckBoxChange();
    void handleSliceButtonClick();
    void showInvalidFrame();

private:
    void retranslateTexts();
    CrossSectionTool* crossSectionTool() const;

    QFrame* frameContent;
    QFrame* frameProgressBar;
    QFrame* frameInvalid;
    QLabel *labelAnalyse, *labelPlane, *labelView, *labelInformation, *labelArea, *labelDiameter, *labelDimension;
    QRadioButton *radioButtonPlaneXY, *radioButtonPlaneXZ, *radioButtonPlaneYZ;
    QCheckBox *checkBoxArea, *checkBoxDiameterCur, *checkBoxDiameterMin, *checkBoxDiameterMax;
    QLabel *labelSliceCur, *labelSliceCurResult, *labelSliceMinArea, *labelSliceMaxArea, *labelSliceMinDiameter,
        *labelSliceMaxDiameter;
    QPushButton *buttonSliceMinAreaResult, *buttonSliceMaxAreaResult, *buttonSliceMinDiameterResult,
        *buttonSliceMaxDiameterResult;
    QLabel *labelAreaCur, *labelAreaCurResult, *labelAreaMin, *labelAreaMinResult, *labelAreaMax, *labelAreaMaxResult;
    QLabel *labelDiameterCur, *labelDiameterCurResult, *labelDiameterMin, *labelDiameterMinResult, *labelDiameterMax,
        *labelDiameterMaxResult;
    QLabel *labelDimensionCur, *labelDimensionCurResult, *labelDimensionMin, *labelDimensionMinResult,
        *labelDimensionMax, *labelDimensionMaxResult;
    QToolButton* closeButton;
    QPushButton *pushButtonApply, *pushButtonCancel, *abordButton;
    QProgressBar* bar;
    QLabel* labelInvalid;
};
