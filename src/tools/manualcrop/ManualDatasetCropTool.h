#pragma once

#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolWidget.h"

class QButtonGroup;
class QDoubleSpinBox;
class QLabel;
class QToolButton;

namespace krv {

class ManualCropToolImplementation;

class ManualDatasetCropToolInfo : public DatasetToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override;
};

// Cuts the image dataset itself along a drawn region ("Cut" among the
// dataset tools): the crop engine narrows the region, Apply replaces the
// dataset by the region's box with the background value outside the region
// and cuts every mask with it. The region always starts as the whole dataset.
class ManualDatasetCropTool : public Tool {
    Q_OBJECT
public:
    explicit ManualDatasetCropTool(QObject* parent = nullptr);
    ~ManualDatasetCropTool() override;

    // One case modifier (kind 5); nothing while the region is empty, so a
    // region cut to nothing never replaces the images or deletes masks.
    OwnerResult ownerResult() override;
    bool waitsForLoading() override { return true; }
    QList<int> helpLineItems() override { return {35, 36, 57, 58}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool usesVolumeRendererButtons() override { return true; }
    ManualCropToolImplementation* engine() const { return implementation; }

signals:
    void segmentationAvailable(bool available);
    void updateUndoRedoButtons();

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void performCrop() { rewriteMaskToCaseRecord(); }

private:
    ManualCropToolImplementation* implementation;
};

// The panel: 3D display, background value, Crop and Cut Out with the 3D
// clipping box, Undo and Redo, Apply and Cancel.
class ManualDatasetCropToolParameterWidget : public ToolWidget {
    Q_OBJECT
public:
    ManualDatasetCropToolParameterWidget(ManualDatasetCropTool* tool, QWidget* parent = nullptr);

    void retranslateButtons() override;
    QDoubleSpinBox* backgroundBox() const { return background; }

public slots:
    void enableGUI(bool enable);
    void updateUndoRedoButtons();

private:
    ManualCropToolImplementation* engine;
    QFrame* controls;
    QLabel* title;
    QLabel* settingsLabel;
    QLabel* backgroundLabel;
    QLabel* clipLabel;
    QToolButton* displayButtons[3];
    QToolButton* cropButton;
    QToolButton* cutOutButton;
    QToolButton* undoButton;
    QToolButton* redoButton;
    QDoubleSpinBox* background;
};

}  // namespace krv
