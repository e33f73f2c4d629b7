#pragma once

#include "tools/framework/ToolWidget.h"

class CropTool;
class QLabel;
class QSpinBox;
class QToolButton;

// The crop tool's panel: the six voxel limits, Full Dataset, Fit to
// Clipping Box, Reset, Apply and Cancel.
class CropToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    CropToolParameterWidget(CropTool* tool, QWidget* parent = nullptr);

    void retranslateButtons() override;
    void connectToTool() override;

    // x lower, x upper, y lower, y upper, z lower, z upper.
    QSpinBox* spinBox(int i) const { return spins[i]; }
    QToolButton* fullDatasetButton() const { return fullDataset; }
    QToolButton* fitButton() const { return fit; }
    QToolButton* resetButton() const { return resetCrop; }

signals:
    void cuboidChanged(const int* p1, const int* p2);
    void enablePreview(bool enabled);

public slots:
    void enableTool(bool enabled);
    void changeSpinBox(const int* p1, const int* p2);
    void spinBoxChanged();

protected slots:
    void applyClicked() override;

private:
    CropTool* cropTool;
    QSpinBox* spins[6];
    QLabel* title;
    QLabel* rowLabels[3];
    QToolButton* fullDataset;
    QToolButton* fit;
    QToolButton* resetCrop;
};
