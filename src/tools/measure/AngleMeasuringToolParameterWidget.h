/*
 * Declares the angle panel: slots that take a new angle, go on to the next measurement or reset
 * it, and accessors that hand out its label and buttons.
 */
#pragma once

#include "tools/bases/MeasuringToolWidget.h"

class AngleMeasuringTool;
class QLabel;
class QPushButton;

// The angle panel: the current angle, Reset, Next, and Apply/Cancel.
class AngleMeasuringToolParameterWidget : public MeasuringToolWidget {
    Q_OBJECT
public:
    AngleMeasuringToolParameterWidget(AngleMeasuringTool* tool, QWidget* parent = nullptr);

    // Gives out labelResult, not the member called labelAngle.
    QLabel* angleLabel() const { return labelResult; }
    QPushButton* resetButton() const { return pushButtonReset; }
    QPushButton* nextButton() const { return pushButtonNew; }
    QPushButton* applyPushButton() const { return pushButtonApply; }
    QPushButton* cancelPushButton() const { return pushButtonCancel; }

public slots:
    void setCurrentAngle(double angle);
    void increaseAngleMeasurment();
    void resetAngleMeasurement();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    // The pointers have no initial value, so the constructor must set each one before an accessor
    // is used.
    AngleMeasuringTool* measuring;
    QLabel* labelAngleCaption;
    QLabel* labelAngle;
    QLabel* labelResult;
    QPushButton* pushButtonReset;
    QPushButton* pushButtonNew;
    QPushButton* pushButtonClose;
    QPushButton* pushButtonApply;
    QPushButton* pushButtonCancel;
    bool hasCurrent = false;
};
