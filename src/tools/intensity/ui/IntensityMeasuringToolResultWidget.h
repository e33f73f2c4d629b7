#pragma once

#include <QWidget>

#include "dataset/ModalityLUT.h"
#include "resources/ResourceServices.h"

class HistogramWidget;
class QLabel;

// One block of intensity figures: a bold caption, the emptiness warning,
// minimum, maximum, mean, median, standard deviation and variance with three
// decimals, and the record's histogram in a disabled histogram editor whose
// range marks the measured range. Keeps no copy of the record.
class IntensityMeasuringToolResultWidget : public QWidget {
    Q_OBJECT
public:
    explicit IntensityMeasuringToolResultWidget(QWidget* parent = nullptr);
    ~IntensityMeasuringToolResultWidget() override;

    void retranslateLabels();
    void updateHistogramCaption();

    QLabel* caption() const { return captionLabel; }
    QLabel* warning() const { return warningLabel; }
    // Row 0 minimum ... row 5 variance.
    QLabel* valueLabel(int row) const;
    HistogramWidget* histogram() const { return histogramWidget; }

public slots:
    void setCaption(QString caption);
    void setEmptinessWarning(QString warning);
    void hideData();
    void clearData(bool showEmptinessWarning = true);
    void setData(const IntensityMeasuringToolResult& data);

private:
    QLabel* captionLabel;
    QLabel* warningLabel;
    QWidget* valuesWidget;
    QLabel* nameLabels[6];
    QLabel* valueLabels[6];
    HistogramWidget* histogramWidget;
    vorl::ModalityLUT lut;
    int decimals = 3;
};
