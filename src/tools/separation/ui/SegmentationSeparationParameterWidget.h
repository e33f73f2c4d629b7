/*
 * Declares the panel that shows the state of a SegmentationSeparationTool and passes the user's
 * choices on to it. The slots receive the tool's signals, and the accessors lend out child widgets
 * that stay owned by the panel. The slots use the widget pointers unchecked, so buildControls must
 * have run before a signal arrives.
 */
#pragma once

#include "tools/bases/SegmentationParameterWidget.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"

class QComboBox;
class QFrame;
class QLabel;
class QToolButton;

namespace krv {

// The separation tool's panel: component and area counts, the area type,
// and Separate, Undo and Redo; the progress bar in place of the controls
// while the tool computes.
class SegmentationSeparationParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    SegmentationSeparationParameterWidget(SegmentationSeparationTool* tool, QWidget* parent = nullptr);

    void retranslateButtons() override;
    void connectToTool() override;

    QFrame* controls() const { return controlsFrame; }
    QToolButton* separateButton() const { return separateBtn; }
    QToolButton* undoButton() const { return undoBtn; }
    QToolButton* redoButton() const { return redoBtn; }
    QComboBox* areaBox() const { return areaCombo; }
    QLabel* componentsValue() const { return componentsLabel; }
    QLabel* totalAreasValue() const { return totalLabel; }
    QLabel* currentAreasValue() const { return currentLabel; }

public slots:
    void currentAreaTypeChanged();
    void setSeparationEnabled(bool enabled);
    void setControlsVisible(bool visible);
    void setComponentCount(int count);
    void setTotalAreaCount(int count);
    void setCurrentAreaCount(int count);
    void updateRedoUndoButtons();

private:
    void buildControls();

    // Borrowed from the caller and used without a null check, so it must be valid whenever a slot
    // runs.
    SegmentationSeparationTool* separationTool;
    QFrame* controlsFrame = nullptr;
    // Null until buildControls; retranslateButtons and connectToTool test this pointer to learn
    // whether the controls exist.
    QToolButton* separateBtn = nullptr;
    QToolButton* undoBtn = nullptr;
    QToolButton* redoBtn = nullptr;
    QLabel* componentsCaption = nullptr;
    QLabel* componentsLabel = nullptr;
    QLabel* areaCaption = nullptr;
    QComboBox* areaCombo = nullptr;
    QLabel* totalCaption = nullptr;
    QLabel* totalLabel = nullptr;
    QLabel* currentCaption = nullptr;
    QLabel* currentLabel = nullptr;
};

}  // namespace krv
