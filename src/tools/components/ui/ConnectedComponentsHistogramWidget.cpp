/*
 * Shows how many regions fall into each log-size bin and lets the user choose a size range with
 * slider handles or spin boxes. Slider moves arrive as axis values and box edits as voxel counts;
 * both end in setLowValue or setHighValue, which store the axis value, update the box and signal
 * the chart and the slider. The updating flag stops these updates from looping back. setHistogram
 * replaces the bins, the limits and the chart model, and must run before the counts mean anything.
 * Range signals follow every step, while editingFinished marks the end of an interaction.
 */
#include "tools/components/ui/ConnectedComponentsHistogramWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "materials/BarChartWidget.h"
#include "materials/DraggableTriangleWidget.h"

namespace {

// Inverse of the log axis: 0 gives 1 voxel, 256 gives 2 and 2560 gives 1024.
double voxelsOf(double axis)
{
    return std::exp2(axis / 256.0);
}

// Qt's fuzzy equality, shifted by one so that 0 compares sensibly.
bool sameValue(double a, double b)
{
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

}  // namespace

SparseSignalDoubleSpinBox::SparseSignalDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    connect(this, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &SparseSignalDoubleSpinBox::valueHasChanged);
}

// Runs for every value change, including setValue calls from code; the focus-in and mouse press
// handlers discard those earlier marks before the user's interaction starts.
void SparseSignalDoubleSpinBox::valueHasChanged(double)
{
    valueDirty = true;
}

void SparseSignalDoubleSpinBox::reportIfDirty()
{
    if (!valueDirty)
        return;
    // Cleared before the signal goes out, so a release followed by a focus loss reports one change
    // once, and a change made by a receiver counts as new.
    valueDirty = false;
    emit sparseValueChanged(value());
}

void SparseSignalDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    valueDirty = false;
    QDoubleSpinBox::focusInEvent(event);
}

void SparseSignalDoubleSpinBox::mousePressEvent(QMouseEvent* event)
{
    // Must come before the base handler, which may step the value at once when an arrow is
    // pressed; clearing afterwards would lose that step.
    valueDirty = false;
    QDoubleSpinBox::mousePressEvent(event);
}

void SparseSignalDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    // The base handler runs first because it can still interpret pending text and change the
    // value; reporting earlier would miss that change.
    QDoubleSpinBox::focusOutEvent(event);
    reportIfDirty();
}

void SparseSignalDoubleSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
    QDoubleSpinBox::mouseReleaseEvent(event);
    reportIfDirty();
}

ConnectedComponentsHistogramWidget::ConnectedComponentsHistogramWidget(QWidget* parent)
    : QWidget(parent), barModel(new QStandardItemModel(1, 1))
{
    // A one-cell model holding 0, so that model() is never null. The chart gets no model until
    // setHistogram emits modelChanged.
    barModel->setData(barModel->index(0, 0), 0, Qt::EditRole);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("connectedComponentsAnalysisHistogramWidget"));
    resize(400, 116);
    setMinimumWidth(220);
    setWindowTitle(QStringLiteral("Form"));
    setProperty("Type", "HistoBackground");

    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new QFrame(this);
    background->setObjectName(QStringLiteral("background"));
    background->setFrameShape(QFrame::NoFrame);
    background->setFrameShadow(QFrame::Raised);
    background->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    background->setProperty("Type", "HistoBackground");
    auto* inner = new QVBoxLayout(background);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 10, 0, 0);
    auto* centered = new QFrame(background);
    centered->setObjectName(QStringLiteral("centeredWidgets"));
    centered->setFrameShape(QFrame::NoFrame);
    centered->setFrameShadow(QFrame::Plain);
    centered->setMinimumSize(0, 0);
    centeredLayout = new QVBoxLayout(centered);
    centeredLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    centeredLayout->setSpacing(2);
    centeredLayout->setContentsMargins(16, 0, 16, 0);
    barChart = new BarChartWidget(centered);
    barChart->setObjectName(QStringLiteral("barChart"));
    barChart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    barChart->setFixedHeight(35);
    centeredLayout->addWidget(barChart);
    inner->addWidget(centered);
    triangles = new DraggableTriangleWidget(background);
    triangles->setObjectName(QStringLiteral("draggableTriangleWidget"));
    triangles->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    triangles->setMinimumHeight(16);
    triangles->setStyleSheet(QString());
    triangles->setIntegerMode(true);
    inner->addWidget(triangles);
    outer->addWidget(background);

    thresholdGroup = new QWidget(this);
    thresholdGroup->setObjectName(QStringLiteral("thresholdGroup"));
    thresholdGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    thresholdGroup->setAutoFillBackground(false);
    thresholdGroup->setStyleSheet(QString());
    auto* row = new QHBoxLayout(thresholdGroup);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    const auto spin = [this](const char* name) {
        auto* s = new SparseSignalDoubleSpinBox(thresholdGroup);
        s->setObjectName(QLatin1String(name));
        s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        s->setProperty("Type", "ToolSpin");
        s->setDecimals(0);
        return s;
    };
    thresholdLow = spin("thresholdLow");
    thresholdHigh = spin("thresholdHigh");
    labelVoxelNumber = new QLabel(thresholdGroup);
    labelVoxelNumber->setObjectName(QStringLiteral("labelVoxelNumber"));
    // Between the two value boxes: on two lines rather than cut.
    labelVoxelNumber->setWordWrap(true);
    labelVoxelNumber->setAlignment(Qt::AlignCenter);
    labelVoxelNumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(thresholdLow);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(labelVoxelNumber);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(thresholdHigh);
    outer->addWidget(thresholdGroup);
    retranslate();

    // valueChanged fires on every step, so the stored range follows the boxes live, while
    // sparseValueChanged below becomes editingFinished for costlier work such as the preview.
    connect(thresholdHigh, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ConnectedComponentsHistogramWidget::setHighValueSpinbox);
    connect(thresholdLow, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ConnectedComponentsHistogramWidget::setLowValueSpinbox);
    for (auto* s : {thresholdLow, thresholdHigh})
        connect(s, &SparseSignalDoubleSpinBox::sparseValueChanged, this,
                &ConnectedComponentsHistogramWidget::editingFinished);
    connect(triangles, &DraggableTriangleWidget::thresholdChanged, this,
            &ConnectedComponentsHistogramWidget::editingFinished);
    connect(triangles, &DraggableTriangleWidget::highValueChanged, this,
            &ConnectedComponentsHistogramWidget::setHighValue);
    connect(triangles, &DraggableTriangleWidget::lowValueChanged, this,
            &ConnectedComponentsHistogramWidget::setLowValue);
    // The slider is both a source and a target of the range signals. A handle move therefore comes
    // back to it through lowValueChanged or highValueChanged, and updating ends the round trip.
    connect(this, &ConnectedComponentsHistogramWidget::lowValueChanged, barChart, &BarChartWidget::setLowValue);
    connect(this, &ConnectedComponentsHistogramWidget::lowValueChanged, triangles,
            &DraggableTriangleWidget::setLowValue);
    connect(this, &ConnectedComponentsHistogramWidget::highValueChanged, barChart, &BarChartWidget::setHighValue);
    connect(this, &ConnectedComponentsHistogramWidget::highValueChanged, triangles,
            &DraggableTriangleWidget::setHighValue);
    connect(this, &ConnectedComponentsHistogramWidget::modelChanged, barChart, &BarChartWidget::setModel);
    connect(this, &ConnectedComponentsHistogramWidget::highestChanged, barChart, &BarChartWidget::setHighest);
}

ConnectedComponentsHistogramWidget::~ConnectedComponentsHistogramWidget()
{
    // The chart is a child widget and outlives this destructor body, so it must let go of the
    // model before the model is deleted. The model has no parent, hence the explicit delete.
    barChart->setModel(nullptr);
    delete barModel;
}

void ConnectedComponentsHistogramWidget::retranslate()
{
    labelVoxelNumber->setText(tr("Number of voxels"));
    labelVoxelNumber->setToolTip(labelVoxelNumber->text());
}

// Keeps lowValue <= highValue by dragging the other end along: with a range of 256 to 768, a value
// of 128 sets both ends to 128. The low end is moved and signalled first, so receivers do not see
// a high end below the low one.
void ConnectedComponentsHistogramWidget::setHighValue(double v)
{
    if (updating || sameValue(v, highValue))
        return;
    if (v < lowValue) {
        lowValue = v;
        updating = true;
        thresholdLow->setValue(voxelsOf(v));
        emit lowValueChanged(lowValue);
    }
    highValue = v;
    // Without this flag the box would send its rounded count back: axis value 300 is about 2.25
    // voxels, the box shows 2, and the stored end would jump to 256.
    updating = true;
    thresholdHigh->setValue(voxelsOf(v));
    emit highValueChanged(highValue);
    updating = false;
}

void ConnectedComponentsHistogramWidget::setLowValue(double v)
{
    if (updating || sameValue(v, lowValue))
        return;
    // Mirror case of setHighValue: a low end above the high end pushes the high end up first, so
    // the range shrinks to a single value instead of turning over.
    if (v > highValue) {
        highValue = v;
        updating = true;
        thresholdHigh->setValue(voxelsOf(v));
        emit highValueChanged(highValue);
    }
    lowValue = v;
    updating = true;
    thresholdLow->setValue(voxelsOf(v));
    emit lowValueChanged(lowValue);
    updating = false;
}

void ConnectedComponentsHistogramWidget::setLowValueSpinbox(double voxels)
{
    // Converts a count to the axis through a change of base: 8 voxels give 256 * 3 = 768.
    setLowValue(256.0 * std::log(voxels) / std::log(2.0));
}

void ConnectedComponentsHistogramWidget::setHighValueSpinbox(double voxels)
{
    setHighValue(256.0 * std::log(voxels) / std::log(2.0));
}

void ConnectedComponentsHistogramWidget::setMinimumValue(double m)
{
    minimumValue = m;
    // Keeps the two limits in order, so a new minimum above the old maximum raises the maximum as
    // well.
    if (m > maximumValue)
        maximumValue = m;
    triangles->setMinimumValue(m);
    barChart->setMinimumValue(m);
}

void ConnectedComponentsHistogramWidget::setMaximumValue(double m)
{
    maximumValue = m;
    if (m < minimumValue)
        minimumValue = m;
    triangles->setMaximumValue(m);
    barChart->setMaximumValue(m);
}

void ConnectedComponentsHistogramWidget::setHistogram(const std::vector<double>& histogram, double minimum,
                                                      double maximum)
{
    binCounts.assign(histogram.size(), 0);
    for (std::size_t i = 0; i < histogram.size(); ++i)
        binCounts[i] = int(histogram[i]);
    {
        // If the slider adjusts its handles to the new limits, its signals still reach the slots
        // here, but this widget's own range signals stay silent until both limits are set.
        const QSignalBlocker block(this);
        setMinimumValue(minimum);
        setMaximumValue(maximum);
    }

    constexpr int rows = 100;
    auto* model = new QStandardItemModel(rows, 1);
    std::vector<double> sums(rows, 0.0);
    std::vector<bool> reached(rows, false);
    const std::size_t n = binCounts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Spreads n bins over 100 rows: with 1000 bins, bins 0 to 9 share row 0 and bin 999 lands
        // in row 99. With no bins the loop does not run, so there is no division by zero.
        const std::size_t row = i * rows / n;
        sums[row] += binCounts[i];
        reached[row] = true;
    }
    double top = 0;
    for (int r = 0; r < rows; ++r) {
        // With fewer than 100 bins some rows receive none: 50 bins fill only the even rows. Such
        // rows stay without data, unlike rows whose bins sum to 0.
        if (!reached[std::size_t(r)])
            continue;
        // The fifth root flattens the counts so that rare sizes stay visible beside common ones:
        // 10 regions give a height of 10, and 1000 give only about 25.
        const double h = std::pow(sums[std::size_t(r)] * 10000.0, 0.2);
        model->setData(model->index(r, 0), h, Qt::EditRole);
        top = std::max(top, h);
    }
    // Detach, delete, then announce the new model: in any other order the chart could be left
    // holding a deleted model.
    barChart->setModel(nullptr);
    delete barModel;
    barModel = model;
    emit modelChanged(barModel);
    highest = int(top);
    emit highestChanged(highest);
    const double lo = voxelsOf(minimumValue), hi = voxelsOf(maximumValue);
    for (auto* s : {thresholdLow, thresholdHigh})
        s->setRange(lo, hi);
    // A changed box value runs through the valueChanged slots, so the stored ends follow and the
    // range signals go out. The ends come from rounded counts here; a caller that needs the exact
    // axis values must set them afterwards.
    thresholdLow->setValue(lo);
    thresholdHigh->setValue(hi);
}

int ConnectedComponentsHistogramWidget::countInRange() const
{
    // Reads the boxes rather than the stored ends, so the count matches the voxel numbers on
    // display. Both ends are inclusive: boxes at 2 and 8 add up bins 256 to 768. Flooring matters
    // for counts between powers of two: 3 voxels lie at 405.75, which is bin 405.
    const double lo = std::floor(256.0 * std::log2(thresholdLow->value()));
    const double hi = std::floor(256.0 * std::log2(thresholdHigh->value()));
    int sum = 0;
    for (std::size_t i = 0; i < binCounts.size(); ++i)
        if (double(i) >= lo && double(i) <= hi)
            sum += binCounts[i];
    return sum;
}

int ConnectedComponentsHistogramWidget::totalCount() const
{
    int sum = 0;
    // Bins above the axis maximum are left out; a maximum of 768.5 still includes bin 768.
    const int last = int(maximumValue);
    for (std::size_t i = 0; i < binCounts.size() && int(i) <= last; ++i)
        sum += binCounts[i];
    return sum;
}

void ConnectedComponentsHistogramWidget::setRangeControlsVisible(bool visible)
{
    thresholdGroup->setVisible(visible);
    triangles->setVisible(visible);
    // The side margins inset the chart while the slider is shown; without it the chart may use the
    // full width.
    const int side = visible ? 25 : 0;
    centeredLayout->setContentsMargins(side, 0, side, 0);
}

#include "moc_ConnectedComponentsHistogramWidget.cpp"
