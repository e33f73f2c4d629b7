/*
 * Declares the panel between the user and the area tool: its signals carry requests to the tool,
 * and its slots take in both the panel's own clicks and the tool's reports.
 */
#pragma once

#include "actors/AreaGeometry.h"
#include "tools/bases/MeasuringToolWidget.h"
#include "tools/measure/ManualAreaMeasurementTool.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

// The area panel: what the figure's text shows, the shape, the figures of
// the current shape, Reset, Next, and Apply/Cancel.
class ManualAreaMeasurementToolWidget : public MeasuringToolWidget {
    Q_OBJECT
public:
    ManualAreaMeasurementToolWidget(ManualAreaMeasurementTool* tool, QWidget* parent = nullptr);

signals:
    void resetCurrentMeasurementSignal();
    void newMeasurementRequested();
    // The code adds 1 for the area and 2 for the perimeter.
    void annotationTextChanged(ManualAreaMeasurementTool::MeasurementTextFlags code);

public slots:
    void setAreaGeometryParameters(krv::AreaGeometryParameters parameters);
    void setAreaMode(ManualAreaMeasurementTool::AreaMode mode);
    void resetCurrentMeasurement();
    void requestNewMeasurement();
    void handleRadioButtons();
    void handleCheckboxes(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    // Kept as a plain pointer and used on later mode and geometry updates, so the tool must still
    // exist then.
    ManualAreaMeasurementTool* areaTool;
};
