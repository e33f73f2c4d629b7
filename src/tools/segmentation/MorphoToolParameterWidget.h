/*
 * Declares the panel that sets the step count and scope of a MorphoTool and starts its operations.
 * The widget pointers stay null until addProgressBar() fills them in, and enableGUI() then shows
 * or hides them together.
 */
#pragma once

#include <QList>

#include "tools/bases/SegmentationParameterWidget.h"

class MorphoTool;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

// The morphology panel: repeat count ("Voxel Size:"), direction and the six
// operation buttons; the controls hide while a job runs.
class MorphoToolParameterWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    // Numbered like the entries of the direction box, whose index reaches
    // MorphoTool::setApplicationType() unchanged.
    enum ApplicationType { Volume3D = 0, PlaneXY = 1, PlaneZX = 2, PlaneYZ = 3 };

    MorphoToolParameterWidget(MorphoTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    QSpinBox* countBox() const { return count; }
    QComboBox* directionBox() const { return direction; }
    // Null for an index outside the list, because QList::value() then returns a default pointer.
    QToolButton* button(int index) const { return buttons.value(index); }

public slots:
    void enableGUI(bool enable);

private:
    MorphoTool* morphoTool;
    QLabel* settingsLabel = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* directionLabel = nullptr;
    QSpinBox* count = nullptr;
    QComboBox* direction = nullptr;
    QWidget* separator = nullptr;
    QList<QToolButton*> buttons;
};
