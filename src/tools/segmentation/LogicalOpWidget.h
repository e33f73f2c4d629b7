#pragma once

#include <QPixmap>

#include <QList>

#include "tools/bases/SegmentationParameterWidget.h"

class LogicalOpTool;
class QFrame;
class QLabel;
class QToolButton;
class StructureInputField;

// The boolean operation panel: "Combine with:" structure B and the six
// operation buttons (EMPTY, FILL, NOT; AND, OR, SUB). The two-mask buttons
// stay disabled while no structure B is chosen; all hide while a job runs.
class LogicalOpWidget : public SegmentationParameterWidget {
    Q_OBJECT
public:
    enum Button { Empty, Fill, Not, And, Or, Sub };

    LogicalOpWidget(LogicalOpTool* tool, QWidget* parent = nullptr);

    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;
    QToolButton* button(Button b) const { return buttons.value(b); }
    StructureInputField* structureField() const { return field; }

public slots:
    void updateInputFields();
    void disableBinaryActions(bool disabled);
    void triggerAlgorithmIsRunning(bool isRunning);

private:
    // The picture of one operation (a Button) on its button.
    static QPixmap operationPicture(int operation);
    LogicalOpTool* logicalTool;
    QFrame* controls = nullptr;
    QLabel* settingsLabel = nullptr;
    QLabel* combineLabel = nullptr;
    StructureInputField* field = nullptr;
    QList<QToolButton*> buttons;
    bool binaryDisabled = false;
};
