#include "tools/bases/MeasuringToolWidget.h"

#include <QPushButton>

// A panel that keeps this version but made no buttons labels nothing.
void MeasuringToolWidget::retranslateButtons()
{
    if (newMeasurementButton)
        newMeasurementButton->setText(tr("Abort Current Measuring"));
    if (closeButton)
        closeButton->setText(tr("Close"));
}

#include "moc_MeasuringToolWidget.cpp"
