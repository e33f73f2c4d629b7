/*
 * Declares the tool's side panel, which turns clicks and range changes into calls on the tool and
 * shows what the tool reports back. Its public slots are mostly targets for the tool's signals,
 * and they leave the masks themselves alone. The accessors hand out the live controls, which
 * remain owned by the panel.
 */
#pragma once

#include <vector>

#include "tools/bases/SegmentationParameterWidget.h"

class ConnectedComponentsAnalysisTool;
class ConnectedComponentsHistogramWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The connected components panel: scope (components or holes), "Separate
// Components", the size distribution with its range and the count of
// regions in it, "Keep Selection", "Keep Largest" / "Fill All", Undo, Redo.
class ConnectedComponentsWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    ConnectedComponentsWidget(ConnectedComponentsAnalysisTool* tool, QWidget* parent = nullptr);

    void retranslateButtons() override;
    void connectToTool() override;

    QWidget* form() const { return container; }
    QRadioButton* componentsButton() const { return radioButtonComponents; }
    QRadioButton* holesButton() const { return radioButtonHoles; }
    QPushButton* keepSelectionButton() const { return buttonKeepSelection; }
    QPushButton* defaultButton() const { return buttonKeepLargest; }
    QPushButton* undoButton() const { return buttonUndo; }
    QPushButton* redoButton() const { return buttonRedo; }
    QCheckBox* separateBox() const { return checkBoxSeparateComponents; }
    QLabel* selectionLabel() const { return labelSelectionValue; }
    ConnectedComponentsHistogramWidget* histogramWidget() const { return widgetHistogram; }

public slots:
    void enableGUI(bool enable);
    // minval and maxval are log axis values: 0 stands for 1 voxel and 256 for 2.
    void updateHistogram(double minval, double maxval, std::vector<double> histogram);
    void setGUIvisible();
    void setGUIinvisible();
    void handleRedoUndoButtons();
    // Updates only the text of the default button; the tool changes its mode through its own
    // slots.
    void switchMode();
    void updateSelectionLabel();
    void applyClicked() override;

private:
    void buildControls();
    void connectRange(bool on);

    // Used without a null check by several slots, so the tool must exist for as long as they can
    // be called.
    ConnectedComponentsAnalysisTool* ccTool;
    // Stays null until buildControls runs, which retranslateButtons uses as its sign that there
    // are no controls yet.
    QWidget* container = nullptr;
    QLabel* labelScope = nullptr;
    QLabel* labelSettings = nullptr;
    QLabel* labelSizeDistribution = nullptr;
    QLabel* labelSelection = nullptr;
    QLabel* labelSelectionValue = nullptr;
    QRadioButton* radioButtonComponents = nullptr;
    QRadioButton* radioButtonHoles = nullptr;
    QCheckBox* checkBoxSeparateComponents = nullptr;
    ConnectedComponentsHistogramWidget* widgetHistogram = nullptr;
    QPushButton* buttonKeepSelection = nullptr;
    QPushButton* buttonKeepLargest = nullptr;
    QPushButton* buttonUndo = nullptr;
    QPushButton* buttonRedo = nullptr;
};
