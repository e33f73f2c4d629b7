#pragma once

#include <QPoint>

#include "tools/bases/SegmentationParameterWidget.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/framework/ToolInfo.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace krv {

class ManualCropToolImplementation;

class ManualCropToolInfo : public SegmentationEnhancedToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override;
};

// Cuts a structure's mask by hand ("Cut"): a thin tool around the crop
// engine, which keeps the history, the range and the computations. Apply
// hands over the current mask within the intensity range.
class ManualCropTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit ManualCropTool(QObject* parent = nullptr);
    ~ManualCropTool() override;

    QList<int> helpLineItems() override { return {35, 36, 57, 58, 24}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    ManualCropToolImplementation* engine() const { return implementation; }

signals:
    void thresholdChanged(double lower, double upper);
    void navigateThreshold(QPoint delta);

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void reset() override;
    void computeSegmentation() override;
    void setThreshold(double lower, double upper);

private:
    ManualCropToolImplementation* implementation;
};

// The panel: the intensity range, Crop and Cut Out with the 3D clipping box,
// Undo and Redo; hidden behind the progress bar while an edit runs.
class ManualCropToolParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    ManualCropToolParameterWidget(ManualCropTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;

public slots:
    void enableGUI(bool enable);
    void updateUndoRedoButtons();

private:
    ManualCropTool* cropTool;
    QFrame* controls = nullptr;
    QCheckBox* rangeOnly = nullptr;
    QToolButton* cropButton = nullptr;
    QToolButton* cutOutButton = nullptr;
    QLabel* displayLabel = nullptr;
    QToolButton* displayButtons[4] = {};
    QToolButton* lowButton = nullptr;
    QToolButton* highButton = nullptr;
    QToolButton* innerButton = nullptr;
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QLabel* rangeLabel = nullptr;
    QLabel* clipLabel = nullptr;
};

}  // namespace krv
