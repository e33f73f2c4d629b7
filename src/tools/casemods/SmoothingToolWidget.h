#pragma once

#include <QList>

#include "tools/framework/ToolWidget.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class SmoothingTool;

// The smoothing tool's panel: method, its filter size (odd only, bounded by
// the input's voxel type), the bilateral intensity interval, the direction,
// and Apply / Cancel. Apply is disabled while the chosen filter refuses the
// input's type, whose message then stands in place of the settings. The
// panel is disabled from Apply until the run ends without a result.
class SmoothingToolWidget : public ToolWidget {
    Q_OBJECT
public:
    SmoothingToolWidget(SmoothingTool* tool, QWidget* parent = nullptr);
    void connectToTool() override;
    void retranslateButtons() override;

    // The checked method as a SmoothingTool::FILTER_ID, or -1.
    int selectedMethod() const;

    QRadioButton* radioButtonGaussian;
    QRadioButton* radioButtonBilateral;
    QRadioButton* radioButtonMedian;
    QLabel* descriptionLabel;
    QLabel* labelStatusSmoothing;
    QFrame* frameGaussian;
    QFrame* frameBilateral;
    QFrame* frameMedian;
    QSpinBox* gaussKernelSizeSpinBox;
    QComboBox* gaussSlicingPlaneComboBox;
    QSpinBox* medianKernelSizeSpinBox;
    QComboBox* medianSlicingPlaneComboBox;
    QDoubleSpinBox* bilateralKernelSizeDoubleSpinBox;
    QDoubleSpinBox* bilateralSigmaColorDoubleSpinBox;
    QComboBox* bilateralSlicingPlaneComboBox;
    QToolButton* applyButton;
    QToolButton* closeButton;

public slots:
    void showStatusMessage(QString message);
    void setStatusMessage(QString message, bool visible);
    void handleMedianKernelSizeChange();
    void handleGaussianKernelSizeChange();
    void checkCompatibility();
    void handleRadioButtons();
    void applyFilter();
    void methodChanged(int method);
    void updateFilterBounds();

private:
    // The settings controls of a method (all of them for -1).
    QList<QWidget*> settingsOf(int method) const;
    static int oddSize(int value, int minimum);

    SmoothingTool* smoothingTool;
    QVBoxLayout* mainLayout;
    QSpacerItem* statusSpacer;
    QList<QWidget*> gaussianSettings, medianSettings, bilateralSettings;
    QList<QLabel*> texts;
};
