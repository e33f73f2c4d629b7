/*
 * Builds the histogram editor and keeps its spin boxes, slider, bars and colour strip on one
 * selected range. The selection and its limits are held in data values, while the spin boxes show
 * them mapped through m_table. setValue clamps a new pair, stores it and signals it in both units;
 * the parts follow one another once connectSignals has wired them. setDataset, setHistogram and
 * copyFrom load new bars and set table and limits before setModel, because updateBars reads both.
 */
#include "materials/HistogramWidget.h"

#include "dataset/ImageDataset.h"
#include "materials/BarChartWidget.h"
#include "materials/ColorGradientWidget.h"
#include "materials/DraggableTriangleWidget.h"
#include "materials/HistogramBars.h"
#include "materials/MaterialsComboBox.h"
#include "materials/RangeEquality.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const char* const BuiltInFull = "Voll";
const char* const BuiltInOptimal = "Optimal";

QDoubleSpinBox* makeSpin(QWidget* parent, const char* name)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    spin->setProperty("Type", QStringLiteral("ToolSpin"));
    spin->setDecimals(2);
    // Without keyboard tracking a value is reported when typing is finished, so entering 150 does
    // not first apply 1 and 15.
    spin->setKeyboardTracking(false);
    return spin;
}

}  // namespace

HistogramWidget::HistogramWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("histogramWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 109);
    setMinimumWidth(220);
    setProperty("Type", QStringLiteral("HistoBackground"));

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_outerLayout->setSpacing(9);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QVBoxLayout;
    stack->setObjectName(QStringLiteral("verticalLayout_4"));
    stack->setSpacing(0);
    m_outerLayout->addLayout(stack);

    m_background = new QFrame(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_background->setFrameShape(QFrame::NoFrame);
    m_background->setFrameShadow(QFrame::Raised);
    m_background->setProperty("Type", QStringLiteral("HistoBackground"));
    auto* backgroundLayout = new QVBoxLayout(m_background);
    backgroundLayout->setObjectName(QStringLiteral("verticalLayout"));
    backgroundLayout->setSpacing(0);
    backgroundLayout->setContentsMargins(0, 5, 0, 0);

    auto* centered = new QFrame(m_background);
    centered->setObjectName(QStringLiteral("centeredWidgets"));
    centered->setFrameShape(QFrame::NoFrame);
    centered->setFrameShadow(QFrame::Plain);
    centered->setMinimumSize(0, 0);
    auto* centeredLayout = new QVBoxLayout(centered);
    centeredLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    centeredLayout->setSpacing(2);
    // Bars and strip get the 16 pixel inset that the slider applies to its own axis, so the slider
    // is placed outside this frame.
    centeredLayout->setContentsMargins(16, 0, 16, 0);

    m_barChart = new BarChartWidget(centered);
    m_barChart->setObjectName(QStringLiteral("barChart"));
    m_barChart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_barChart->setMinimumSize(0, 35);
    m_barChart->setMaximumSize(16777215, 35);
    centeredLayout->addWidget(m_barChart);

    m_colorStrip = new ColorGradientWidget(centered);
    m_colorStrip->setObjectName(QStringLiteral("colorGradient"));
    m_colorStrip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_colorStrip->setMinimumHeight(10);
    m_colorStrip->setAutoFillBackground(false);
    centeredLayout->addWidget(m_colorStrip);
    backgroundLayout->addWidget(centered);

    m_slider = new DraggableTriangleWidget(m_background);
    m_slider->setObjectName(QStringLiteral("draggableTriangleWidget"));
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_slider->setMinimumHeight(16);
    backgroundLayout->addWidget(m_slider);
    stack->addWidget(m_background);

    m_thresholdGroup = new QWidget(this);
    m_thresholdGroup->setObjectName(QStringLiteral("thresholdGroup"));
    m_thresholdGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_thresholdGroup->setAutoFillBackground(false);
    m_thresholdLayout = new QHBoxLayout(m_thresholdGroup);
    m_thresholdLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_thresholdLayout->setSpacing(0);
    m_thresholdLayout->setContentsMargins(0, 0, 0, 0);
    m_low = makeSpin(m_thresholdGroup, "thresholdLow");
    m_preset = new MaterialsComboBox(m_thresholdGroup);
    m_preset->setObjectName(QStringLiteral("thresholdPreset"));
    m_preset->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_high = makeSpin(m_thresholdGroup, "thresholdHigh");
    m_thresholdLayout->addWidget(m_low);
    m_thresholdLayout->addWidget(m_preset);
    m_thresholdLayout->addWidget(m_high);
    stack->addWidget(m_thresholdGroup);

    // Neither model has a parent, so the destructor deletes them. The bar model starts as a single
    // flat bar that setModel replaces; the three preset columns are name, low and high.
    m_barModel = new QStandardItemModel(1, 1);
    m_barModel->setData(m_barModel->index(0, 0), 0);
    m_presetList = new QStandardItemModel(1, 3);
}

HistogramWidget::~HistogramWidget()
{
    // The base destructor hides the children, and a spin box losing focus
    // then would signal into a half-destroyed editor.
    for (QObject* child : {static_cast<QObject*>(m_low), static_cast<QObject*>(m_high),
                           static_cast<QObject*>(m_slider), static_cast<QObject*>(m_preset)})
        disconnect(child, nullptr, this, nullptr);
    delete m_barModel;
    delete m_presetList;
}

QComboBox* HistogramWidget::materialsComboBox() const
{
    return m_preset;
}

// Must run once per widget: a second call would connect everything twice and run each slot twice
// per signal.
void HistogramWidget::connectSignals(bool withPresetBox)
{
    using DSB = QDoubleSpinBox;
    // Spin box values are in mapped units and go to the Modality slots; the slider works in data
    // values and goes to the plain ones further down.
    connect(m_high, qOverload<double>(&DSB::valueChanged), this, &HistogramWidget::setHighValueModality);
    connect(m_low, qOverload<double>(&DSB::valueChanged), this, &HistogramWidget::setLowValueModality);
    connect(m_low, &DSB::editingFinished, this, &HistogramWidget::editingFinished);
    connect(m_high, &DSB::editingFinished, this, &HistogramWidget::editingFinished);
    connect(m_slider, &DraggableTriangleWidget::thresholdChanged, this, &HistogramWidget::editingFinished);
    if (withPresetBox) {
        connect(m_preset, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &HistogramWidget::editingFinished);
        connect(m_preset, &MaterialsComboBox::lowValueChangedModality, this,
                &HistogramWidget::setLowValueModality);
        connect(m_preset, &MaterialsComboBox::highValueChangedModality, this,
                &HistogramWidget::setHighValueModality);
        connect(this, &HistogramWidget::lowValueChangedModality, m_preset,
                &MaterialsComboBox::OnLowValueChangedModality);
        connect(this, &HistogramWidget::highValueChangedModality, m_preset,
                &MaterialsComboBox::OnHighValueChangedModality);
    }
    connect(m_slider, &DraggableTriangleWidget::highValueChanged, this, &HistogramWidget::setHighValue);
    connect(m_slider, &DraggableTriangleWidget::lowValueChanged, this, &HistogramWidget::setLowValue);
    // These close a ring with the two connections above. It ends because setValue ignores calls
    // made during its own signals and the slider drops a fraction it already holds.
    connect(this, &HistogramWidget::lowValueChanged, m_slider, &DraggableTriangleWidget::setLowValue);
    connect(this, &HistogramWidget::highValueChanged, m_slider, &DraggableTriangleWidget::setHighValue);
    connect(this, &HistogramWidget::valueChanged, m_barChart, &BarChartWidget::setValue);
    connect(this, &HistogramWidget::modelChanged, m_barChart, &BarChartWidget::setModel);
    connect(this, &HistogramWidget::highestChanged, m_barChart, &BarChartWidget::setHighest);
    connect(this, &HistogramWidget::valueChanged, m_colorStrip, &ColorGradientWidget::setValue);
    connect(this, &HistogramWidget::modelChanged, m_colorStrip, &ColorGradientWidget::setModelCount);
    connect(this, &HistogramWidget::flagChanged, m_colorStrip, &ColorGradientWidget::setFlag);
}

void HistogramWidget::setTable(const vorl::ModalityLUT& table)
{
    // Values are mapped in both directions, and a slope of 0 has no inverse, so an unusable table
    // is replaced by a default one.
    const double slope = table.getSlope();
    if (slope != 0.0 && std::isfinite(slope) && std::isfinite(table.getIntercept()))
        m_table = table;
    else
        m_table = vorl::ModalityLUT();
}

void HistogramWidget::setSpinRange(double a, double b)
{
    // A negative slope maps the range backwards; the spin boxes need it
    // forwards.
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    // With slope -1 and intercept 100, limits 0 and 200 map to 100 and -100, and the boxes get
    // -100 to 100. setRange also cuts the current value to the new limits, which can emit
    // valueChanged.
    m_low->setRange(lo, hi);
    m_high->setRange(lo, hi);
}

void HistogramWidget::setValue(double lower, double upper)
{
    if (m_updating)
        return;
    const auto clamp = [this](double v) {
        // Negated so that NaN fails the test and becomes the minimum.
        if (!(v >= m_minimum))
            v = m_minimum;
        if (v > m_maximum)
            v = m_maximum;
        return v;
    };
    lower = clamp(lower);
    upper = clamp(upper);
    // Crossed ends meet in the middle: 120 and 80 both become 100.
    if (lower > upper) {
        lower = upper = clamp((lower + upper) / 2);
    }
    const bool lowChanged = !materials::nearlyEqual(lower, m_lower);
    const bool highChanged = !materials::nearlyEqual(upper, m_upper);
    // Repeating a pair that nearly equals the stored one sends no signals.
    if (!lowChanged && !highChanged)
        return;
    m_lower = lower;
    m_upper = upper;
    const double mappedLower = map(lower);
    const double mappedUpper = map(upper);
    // Setting a spin box emits valueChanged with the value rounded to its decimals. Without the
    // flag, 10.126 could come back as 10.13 and replace the exact end. Both ends are stored before
    // this point, so listeners see the new pair.
    m_updating = true;
    if (lowChanged) {
        m_low->setValue(mappedLower);
        emit lowValueChanged(lower);
        emit lowValueChangedModality(mappedLower);
    }
    if (highChanged) {
        m_high->setValue(mappedUpper);
        emit highValueChanged(upper);
        emit highValueChangedModality(mappedUpper);
    }
    emit valueChanged(lower, upper);
    emit valueModalityChanged(mappedLower, mappedUpper);
    m_updating = false;
}

void HistogramWidget::setValueModality(double lower, double upper)
{
    const double u = unmap(upper);
    const double l = unmap(lower);
    setValue(l, u);
}

void HistogramWidget::navigateValue(QPoint delta)
{
    // Horizontal motion widens the range by 4 per pixel and vertical motion shifts both ends by 2.
    // From 100 to 200, a delta of (5, 10) gives 110 to 230; if narrowing makes the ends cross,
    // setValue joins them at the middle.
    setValue(m_lower - 2.0 * delta.x() + 2.0 * delta.y(), m_upper + 2.0 * delta.x() + 2.0 * delta.y());
}

void HistogramWidget::setMinimumValue(double minVal)
{
    m_minimum = minVal;
    // Keeps the limits in order. Setting the minimum first and the maximum second also works for a
    // range that lies elsewhere: 0 to 100 becomes 500 to 500 and then 500 to 900.
    if (minVal > m_maximum)
        m_maximum = minVal;
    m_slider->setMinimumValue(minVal);
    m_barChart->setMinimumValue(minVal);
    m_colorStrip->setMinimumValue(minVal);
}

void HistogramWidget::setMaximumValue(double maxVal)
{
    m_maximum = maxVal;
    if (maxVal < m_minimum)
        m_minimum = maxVal;
    m_slider->setMaximumValue(maxVal);
    m_barChart->setMaximumValue(maxVal);
    m_colorStrip->setMaximumValue(maxVal);
}

void HistogramWidget::setDataset(const vorl::ImageDataset* dataset)
{
    // The pointer is kept but not owned. With a null dataset the present bars, limits and table
    // stay.
    m_dataset = dataset;
    if (!dataset)
        return;
    setTable(dataset->modalityLut);
    double lo = dataset->getMinValue();
    double hi = dataset->getMaxValue();
    // An unknown or non-finite range (no comparable voxel) reads as [0, 0].
    if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi))
        lo = hi = 0.0;
    setMinimumValue(lo);
    setMaximumValue(hi);
    const std::vector<double> fractions = histogrambars::datasetFractions(dataset);
    std::size_t voxels = 0;
    // Without a usable voxel count the scale is 0, which makes the bars flat.
    if (!vorl::ImageDataset::voxelCount(dataset->dimensions(), voxels))
        voxels = 0;
    const std::vector<double> heights = histogrambars::heightsFromFractions(fractions, voxels);
    auto* model = new QStandardItemModel(histogrambars::BarCount, 1);
    for (int i = 0; i < histogrambars::BarCount; ++i)
        model->setData(model->index(i, 0), i < int(heights.size()) ? heights[std::size_t(i)] : 0.0);
    setModel(model);
    // setModel has updated the bars already but ends by putting the row count into the high box;
    // this second pass returns it to the mapped maximum.
    updateBars();
}

void HistogramWidget::setHistogram(const std::vector<double>& counts, double minimum, double maximum,
                                   const vorl::ModalityLUT& table)
{
    setTable(table);
    setMinimumValue(minimum);
    setMaximumValue(maximum);
    const std::vector<double> heights = histogrambars::heightsFromCounts(counts);
    auto* model = new QStandardItemModel(histogrambars::BarCount, 1);
    for (int i = 0; i < histogrambars::BarCount; ++i)
        model->setData(model->index(i, 0), heights[std::size_t(i)]);
    setModel(model);
}

// Recovers voxel counts from the stored heights, one per bar and not per original bin; a height of
// 10 gives 10 voxels.
void HistogramWidget::barValues(QVector<double>& values) const
{
    const int rows = m_barModel ? m_barModel->rowCount() : 0;
    values.resize(rows);
    for (int i = 0; i < rows; ++i)
        values[i] = histogrambars::countOfHeight(m_barModel->data(m_barModel->index(i, 0)).toDouble());
}

// Takes ownership of model, which must have no other owner. The old one is deleted before
// modelChanged goes out, so receivers must not touch it in their slots. Null is accepted and
// counts as no bars.
void HistogramWidget::setModel(QStandardItemModel* model)
{
    // Passing the current model again must not delete it.
    if (model == m_barModel)
        return;
    delete m_barModel;
    m_barModel = model;
    updateBars();
    m_high->setValue(double(model ? model->rowCount() : 0));
}

void HistogramWidget::updateBars()
{
    emit modelChanged(m_barModel);
    double top = 0.0;
    const int rows = m_barModel ? m_barModel->rowCount() : 0;
    for (int i = 0; i < rows; ++i) {
        const double v = m_barModel->data(m_barModel->index(i, 0)).toDouble();
        if (std::isfinite(v))
            top = std::max(top, v);
    }
    m_highest = materials::nearestInt(top);
    emit highestChanged(m_highest);
    // The range comes first because a spin box cuts values to its limits: under old limits of 0 to
    // 100 a new maximum of 900 would end as 100. Once connected, the calls below also reach the
    // Modality slots through valueChanged.
    setSpinRange(map(m_minimum), map(m_maximum));
    m_low->setValue(map(m_minimum));
    m_high->setValue(map(m_maximum));
}

void HistogramWidget::copyFrom(const HistogramWidget& other)
{
    const int rows = other.m_barModel ? other.m_barModel->rowCount() : 0;
    // The bars are copied cell by cell because each widget deletes its own model; sharing one
    // would free it twice. The dataset pointer below is shared, as it is not owned.
    auto* model = new QStandardItemModel(rows, 1);
    for (int i = 0; i < rows; ++i)
        model->setData(model->index(i, 0), other.m_barModel->data(other.m_barModel->index(i, 0)));
    setMinimumValue(other.m_minimum);
    setMaximumValue(other.m_maximum);
    m_table = other.m_table;
    m_dataset = other.m_dataset;
    setModel(model);
    // Selects the whole copied range, not the selection of other. The upper end is set first, so
    // the second call passes the new m_upper.
    setValue(m_lower, other.m_maximum);
    setValue(other.m_minimum, m_upper);
    m_preset->setMaterialsModel(other.m_preset->model());
    if (other.m_integerMode)
        setIntegerValues();
    else
        setDecimalValues();
}

void HistogramWidget::setIntegerValues()
{
    // Fewer decimals also round the value in the box, and going back to two decimals does not
    // restore the lost fraction.
    m_low->setDecimals(0);
    m_high->setDecimals(0);
    m_integerMode = true;
    m_slider->setIntegerMode(true);
}

void HistogramWidget::setDecimalValues()
{
    m_low->setDecimals(2);
    m_high->setDecimals(2);
    m_integerMode = false;
    m_slider->setIntegerMode(false);
}

void HistogramWidget::onHighChanged()
{
    // The box holds mapped units while setHighValue takes data values.
    setHighValue(unmap(m_high->value()));
}

void HistogramWidget::onLowChanged()
{
    setLowValue(unmap(m_low->value()));
}

// Stores the current box values, as whole numbers, under the selected preset and rewrites the
// saved list. For the two built-in names it returns before anything is written.
void HistogramWidget::saveFile()
{
    const QString name = m_preset->currentText();
    const int row = m_preset->currentIndex();
    if (name == QLatin1String(BuiltInFull) || name == QLatin1String(BuiltInOptimal))
        return;
    // m_presetList uses the row numbers of the combo box and grows to reach a new one. With no
    // entry selected the list is written as it stands.
    if (row >= 0) {
        if (row >= m_presetList->rowCount())
            m_presetList->setRowCount(row + 1);
        m_presetList->setData(m_presetList->index(row, 0), name);
        m_presetList->setData(m_presetList->index(row, 1), materials::nearestInt(m_low->value()));
        m_presetList->setData(m_presetList->index(row, 2), materials::nearestInt(m_high->value()));
    }
    QSettings settings;
    // Clearing the group first removes keys of a formerly longer list: after going from three
    // saved rows to two, key 3 would otherwise remain.
    settings.remove(QStringLiteral("HistogramWidget/Preset"));
    settings.beginGroup(QStringLiteral("HistogramWidget/Preset"));
    // Rows 0 and 1 are not saved, and keys count from 1: row 3 with Bone, 150 and 900 is written
    // under key 2 as Bone,150,900.
    for (int r = 2; r < m_presetList->rowCount(); ++r) {
        QStringList parts;
        for (int c = 0; c < 3; ++c)
            parts << m_presetList->data(m_presetList->index(r, c)).toString();
        settings.setValue(QString::number(r - 1), parts.join(QLatin1Char(',')));
    }
    settings.endGroup();
}

void HistogramWidget::deleteEntry()
{
    const QString name = m_preset->currentText();
    if (name == QLatin1String(BuiltInFull) || name == QLatin1String(BuiltInOptimal))
        return;
    const int row = m_preset->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) {
        // Both lists lose the same row, which keeps their row numbers in step; the preset list may
        // be shorter than the box, hence the check.
        if (row < m_presetList->rowCount())
            m_presetList->removeRow(row);
        m_preset->removeItem(row);
    }
    saveFile();
}

#include "moc_HistogramWidget.cpp"
