/*
 * Declares the Qt panel that operates a MaskingTool, with its controls held as plain pointers. It
 * derives from ToolWidget and overrides that class's hooks for button texts, the connection to the
 * tool and the progress bar. The setters for value, range and enabled state are public slots, so
 * signals can drive them as well as direct calls.
 */
#pragma once

#include "tools/framework/ToolWidget.h"

// Only pointers to these classes are used here, so code that calls into a returned control must
// include that control's own header.
class MaskingTool;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QRadioButton;
class QToolButton;
class StructureInputField;

// The masking tool's panel: the mask, its inversion, replace or add, the
// value with Minimum and Maximum, Apply and Cancel.
class MaskingToolWidget : public ToolWidget {
    Q_OBJECT
public:
    MaskingToolWidget(MaskingTool* tool, QWidget* parent = nullptr);
    void retranslateButtons() override;
    void connectToTool() override;

    // The accessors return the live controls, so a change made through such a pointer shows in the
    // panel.
    StructureInputField* maskField() const { return field; }
    QCheckBox* invertBox() const { return invertCheck; }
    QDoubleSpinBox* valueBox() const { return spin; }
    QRadioButton* replaceButton() const { return replaceRadio; }
    QRadioButton* addButton() const { return addRadio; }
    QToolButton* applyControl() const { return applyButtonControl; }
    QLabel* messageLabel() const { return message; }

public slots:
    void enableActions(bool enable);
    void setSpinBoxValue(double value);
    void setSpinBoxRange(double minimum, double maximum);
    void updateSpinBoxDecimalPlace();
    void applyMask();
    void setProgressBarVisible(bool visible) override;
    void updateMaskList();
    void setStructure(int dbId);
    void changeStructure();
    void showStopped(const QString& text);

private:
    MaskingTool* maskingTool;
    QFrame* content;
    QLabel* maskLabel;
    StructureInputField* field;
    QCheckBox* invertCheck;
    QFrame* line;
    QLabel* valueLabel;
    QRadioButton* replaceRadio;
    QRadioButton* addRadio;
    QDoubleSpinBox* spin;
    QToolButton* minimumButton;
    QToolButton* maximumButton;
    QFrame* bottomLine;
    QToolButton* applyButtonControl;
    QToolButton* cancelButtonControl;
    QLabel* message;
};
