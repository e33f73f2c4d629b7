/*
 * Shows the current and the total length and passes the buttons' commands on to the distance tool.
 * The tool owns the measurements; the panel keeps only the numbers needed for its total, fed by
 * setCurrentDistance and settled by addCurrentToTotal before each command that goes on to another
 * measurement.
 */
#pragma once

#include "tools/bases/MeasuringToolWidget.h"

class DistanceMeasuringTool;
class QLabel;
class QPushButton;

// The length panel: the current and the total length, Reset, Next,
// Connected and Close-chain buttons, and Apply/Cancel.
class DistanceMeasuringToolParameterWidget : public MeasuringToolWidget {
    Q_OBJECT
public:
    DistanceMeasuringToolParameterWidget(DistanceMeasuringTool* tool, QWidget* parent = nullptr);

    QLabel* lengthLabel() const { return labelResult; }
    QLabel* totalLabel() const { return labelTotalResult; }
    QPushButton* resetButton() const { return pushButtonReset; }
    QPushButton* seriesButton() const { return pushButtonSeries; }
    QPushButton* closeChainButton() const { return pushButtonCloseMeasurement; }
    QPushButton* nextButton() const { return pushButtonNew; }
    QPushButton* applyPushButton() const { return pushButtonApply; }
    QPushButton* cancelPushButton() const { return pushButtonCancel; }

public slots:
    void setCurrentDistance(double distance);
    void additionalMeasurement() { increaseDistanceMeasurment(false); }
    void continuityMeasurement() { increaseDistanceMeasurment(true); }
    void increaseDistanceMeasurment(bool isContinuity);
    void increaseDistanceMeasurment() { increaseDistanceMeasurment(false); }
    void closeConnectedMeasurement();
    void resetDistanceMeasurement();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void showTotal();
    void addCurrentToTotal();

    DistanceMeasuringTool* measuring;
    // None of these pointers has an initial value: the constructor must set them all before
    // retranslate runs.
    QLabel* labelLengthCaption;
    QLabel* labelLength;
    QLabel* labelResult;
    QLabel* labelTotalLength;
    QLabel* labelTotalResult;
    QPushButton* pushButtonReset;
    QPushButton* pushButtonSeries;
    QPushButton* pushButtonCloseMeasurement;
    QPushButton* pushButtonNew;
    QPushButton* pushButtonClose;
    QPushButton* pushButtonApply;
    QPushButton* pushButtonCancel;
    // True from the first reported length until it is added or reset; a length of 0 alone could
    // not tell the two apart.
    bool hasCurrent = false;
    double currentDistance = 0;
    // Sum of the finished lengths in mm, without the current one; Reset leaves it unchanged.
    double totalLength = 0;
};
