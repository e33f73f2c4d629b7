/*
 * Shows one statistics record as six labelled figures and a read-only histogram. The block starts
 * hidden; setData fills and shows it, or passes a record without usable figures to clearData,
 * which resets every value to "n/a" and can show a warning instead. The caption label holds the
 * only copy of the caption, and updateHistogramCaption copies it into the histogram's combo box
 * after each change.
 */
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "materials/HistogramWidget.h"

IntensityMeasuringToolResultWidget::IntensityMeasuringToolResultWidget(QWidget* parent)
    : QWidget(parent), captionLabel(new QLabel), warningLabel(new QLabel), valuesWidget(new QWidget),
      histogramWidget(new HistogramWidget)
{
    // Set once here and then passed along with every histogram, filled or empty.
    lut.set(1.0, 0.0);
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* layout = new QVBoxLayout;
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    QFont bold = captionLabel->font();
    bold.setWeight(75);
    captionLabel->setFont(bold);
    warningLabel->setWordWrap(true);
    layout->addWidget(captionLabel);
    layout->addWidget(warningLabel);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    rows->setContentsMargins(0, 0, 0, 0);
    // Each row is a layout of its own, so the common minimum width of the name labels is what
    // lines the values up. The row order is fixed again in retranslateLabels and in setData, and
    // all have to agree.
    for (int r = 0; r < 6; ++r) {
        auto* row = new QHBoxLayout;
        nameLabels[r] = new QLabel;
        nameLabels[r]->setMinimumWidth(120);
        valueLabels[r] = new QLabel;
        row->addWidget(nameLabels[r]);
        row->addWidget(valueLabels[r]);
        rows->addLayout(row);
    }
    valuesWidget->setLayout(rows);
    layout->addWidget(valuesWidget);
    histogramWidget->setupConnections();
    // Disabling the editor also disables its child widgets, so the user cannot move the marked
    // range.
    histogramWidget->setEnabled(false);
    layout->addWidget(histogramWidget);
    auto* separator = new QFrame;
    separator->setMinimumWidth(240);
    separator->setMinimumHeight(1);
    separator->setMaximumHeight(1);
    separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    separator->setProperty("LayoutType", "background");
    layout->addWidget(separator);
    // The labels and widgets were created without a parent; setting the layout makes this block
    // their parent and owner.
    setLayout(layout);
    retranslateLabels();
    hide();
    repaint();
}

IntensityMeasuringToolResultWidget::~IntensityMeasuringToolResultWidget() = default;

QLabel* IntensityMeasuringToolResultWidget::valueLabel(int row) const
{
    return row >= 0 && row < 6 ? valueLabels[row] : nullptr;
}

void IntensityMeasuringToolResultWidget::retranslateLabels()
{
    nameLabels[0]->setText(tr("Minimum:"));
    nameLabels[1]->setText(tr("Maximum:"));
    nameLabels[2]->setText(tr("Mean:"));
    nameLabels[3]->setText(tr("Median:"));
    nameLabels[4]->setText(tr("Standard Dev.:"));
    nameLabels[5]->setText(tr("Variance:"));
}

void IntensityMeasuringToolResultWidget::setCaption(QString caption)
{
    // The label has to be set first, because the histogram caption is read back from it.
    captionLabel->setText(caption);
    updateHistogramCaption();
}

void IntensityMeasuringToolResultWidget::setEmptinessWarning(QString warning)
{
    warningLabel->setText(warning);
}

void IntensityMeasuringToolResultWidget::hideData()
{
    hide();
    repaint();
}

// Without the warning the block's own visibility is left alone: a hidden block stays hidden, and a
// visible one stays with "n/a" values and no histogram.
void IntensityMeasuringToolResultWidget::clearData(bool showEmptinessWarning)
{
    warningLabel->setVisible(showEmptinessWarning);
    histogramWidget->hide();
    for (QLabel* l : valueLabels) {
        l->setText(tr("n/a"));
        l->setToolTip(QString());
    }
    histogramWidget->setHistogram({}, 0.0, 0.0, lut);
    histogramWidget->setValue(0.0, 0.0);
    histogramWidget->setIntegerValues();
    updateHistogramCaption();
    if (showEmptinessWarning)
        show();
    repaint();
}

void IntensityMeasuringToolResultWidget::setData(const IntensityMeasuringToolResult& data)
{
    if (!data.valid) {
        clearData(data.empty);
        return;
    }
    // A segment without one set voxel keeps the extremes' start values
    // (+inf above -inf) and undefined moments: nothing to show but that it
    // is empty.
    if (!(data.minimum <= data.maximum)) {
        clearData(true);
        return;
    }
    const double values[6] = {data.minimum, data.maximum,           data.mean,
                              data.median,  data.standardDeviation, data.variance};
    for (int r = 0; r < 6; ++r) {
        // Fixed notation, so 12.34567 reads 12.346 and very large values are written out in full;
        // the tooltip repeats the text in case the label is too narrow. A mean made NaN by NaN
        // voxels reads "nan".
        const QString text = QString::number(values[r], 'f', decimals);
        valueLabels[r]->setText(text);
        valueLabels[r]->setToolTip(text);
    }
    // The histogram's range can be wider than the figures. For a segment of 200 to 300 in a
    // dataset of 0 to 1000, the bins span 0 to 1000 and the next call marks 200 to 300.
    histogramWidget->setHistogram(data.histogram, data.histogramMinimum, data.histogramMaximum, lut);
    histogramWidget->setValue(data.minimum, data.maximum);
    // The type changes only the histogram editor; the labels keep their three decimals for every
    // type.
    if (data.typeId == 10 || data.typeId == 11)
        histogramWidget->setDecimalValues();
    else
        histogramWidget->setIntegerValues();
    updateHistogramCaption();
    // Removes a warning that an earlier clearData may have left visible.
    warningLabel->hide();
    histogramWidget->show();
    show();
    repaint();
}

void IntensityMeasuringToolResultWidget::updateHistogramCaption()
{
    QComboBox* box = histogramWidget->materialsComboBox();
    if (!box)
        return;
    // Emptied first so that repeated calls leave a single entry instead of adding one each time.
    box->clear();
    // The materials box shows column 1 of its materials model; this one
    // holds the caption alone.
    box->setModelColumn(0);
    box->insertItem(0, QIcon(), captionLabel->text());
    box->setCurrentIndex(0);
    // Takes effect only if the box is editable, where the edit field has a text of its own.
    box->setEditText(captionLabel->text());
}
