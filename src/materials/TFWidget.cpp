/*
 * Extends the histogram editor with a shape box, a base transparency spin box and an opacity curve
 * laid over the bars. User input leaves as tfShapeChanged and opacityChanged, which TFController
 * turns into new points for the material. In the other direction, setMaterial() fills the controls
 * from a material and hands a copy of its transfer function, converted to data values, to the
 * overlay and the colour strip.
 */
#include "materials/TFWidget.h"

#include "materials/BarChartWidget.h"
#include "materials/ColorGradientWidget.h"
#include "materials/MaterialsComboBox.h"
#include "materials/TFOverlay.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <vtkNew.h>

#include <algorithm>

TFWidget::TFWidget(bool spinBoxFirst, QWidget* parent)
    : HistogramWidget(parent),
      m_overlay(new TFOverlay(m_barChart)),
      m_shapeModel(new QStandardItemModel(5, 1)),
      m_baseTransparency(new QSpinBox(this)),
      m_baseLabel(new QLabel(this)),
      m_shapeBox(new QComboBox(m_thresholdGroup))
{
    m_shapeBox->setObjectName(QStringLiteral("tfShape"));
    // The row number is the shape id used by Material and tfshape::build(), so the order of the
    // rows must not change.
    for (int r = 0; r < 5; ++r)
        m_shapeModel->setItem(r, new QStandardItem);
    // "Other" names free points; it is shown, never chosen.
    m_shapeModel->item(0)->setEnabled(false);
    m_shapeBox->setModel(m_shapeModel);
    m_preset->hide();
    m_thresholdLayout->insertWidget(m_thresholdLayout->indexOf(m_high), m_shapeBox);
    m_baseTransparency->setObjectName(QStringLiteral("baseTransparency"));
    m_baseTransparency->setRange(0, 100);
    m_baseTransparency->setSuffix(QStringLiteral("%"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_baseLabel);
    if (!spinBoxFirst)
        row->addStretch();
    row->addWidget(m_baseTransparency);
    if (spinBoxFirst)
        row->addStretch();
    m_outerLayout->addLayout(row);
    m_barChart->setMaximumHeight(50);
    m_barChart->setMinimumHeight(50);
    // The overlay is a child of the chart but in no layout, so its size is set by hand here and
    // later by setOverlaySize().
    m_overlay->resize(m_barChart->size());
    retranslate();
}

TFWidget::~TFWidget()
{
    // Taking the model away below can change the box's index; with the connections cut first, no
    // signal reaches this object during its destruction.
    disconnect(m_shapeBox, nullptr, this, nullptr);
    disconnect(m_baseTransparency, nullptr, this, nullptr);
    disconnect(m_colorStrip, nullptr, this, nullptr);
    disconnect(m_barChart, nullptr, this, nullptr);
    // The box gets an empty model of its own before the old one goes. m_shapeModel has no parent,
    // so it is deleted explicitly.
    m_shapeBox->setModel(new QStandardItemModel(m_shapeBox));
    delete m_shapeModel;
}

void TFWidget::retranslate()
{
    // Relabelling must not look like a choice of shape to listeners.
    const bool blocked = m_shapeBox->blockSignals(true);
    const QStringList names = {tr("Other"), tr("Gain"), tr("Triangle"), tr("Trapezoid"), tr("Rectangle")};
    for (int r = 0; r < 5; ++r)
        m_shapeModel->item(r)->setText(names[r]);
    m_shapeBox->blockSignals(blocked);
    m_baseLabel->setText(tr("Base Transparency:"));
}

void TFWidget::setupConnections()
{
    connectSignals(false);
    connect(m_barChart, &BarChartWidget::sizeChanged, this, &TFWidget::setOverlaySize);
    connect(m_colorStrip, &ColorGradientWidget::clicked, this, &TFWidget::colorGradientClicked);
    connect(m_shapeBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TFWidget::tfShapeChanged);
    connect(m_baseTransparency, qOverload<int>(&QSpinBox::valueChanged), this, &TFWidget::updateOpacity);
}

int TFWidget::currentShape() const
{
    return m_shapeBox->currentIndex();
}

void TFWidget::setCurrentShape(int id)
{
    // A negative index would clear the selection in a QComboBox.
    if (id < 0)
        return;
    m_shapeBox->setCurrentIndex(id);
}

void TFWidget::setOverlaySize(int width, int height)
{
    m_overlay->resize(width, height);
}

void TFWidget::updateOpacity()
{
    // Sends a fraction: 30 of 100 becomes 0.3.
    emit opacityChanged(double(m_baseTransparency->value()) / double(m_baseTransparency->maximum()));
}

void TFWidget::setMaterial(AbstractMaterial* material)
{
    m_material = material;
    auto* m = dynamic_cast<Material*>(material);
    if (m) {
        // Signals are not blocked here, so TFController sets its busy flag around this call.
        m_shapeBox->setCurrentIndex(m->shape());
        int index = -1;
        double value = 0, alpha = 0;
        m->maxOpacityPoint(index, value, alpha);
        // Adding 0.5 before the cut to int rounds to the nearest step: 0.296 shows as 30, not 29.
        m_baseTransparency->setValue(int(m_baseTransparency->maximum() * alpha + 0.5));
        const double a = map(minimumValue());
        const double b = map(maximumValue());
        // A table with a negative slope swaps the order of the mapped limits, so they are sorted
        // before clamping.
        const double lo = std::min(a, b);
        const double hi = std::max(a, b);
        const auto clamp = [&](double v) { return std::min(hi, std::max(lo, v)); };
        // Read before the range is set, because a range signal that reaches
        // TFController::setThreshold() can change the shape; a material with free points gets
        // shape 0 back below.
        const int shape = m->shape();
        setValueModality(clamp(m->lowerThreshold()), clamp(m->upperThreshold()));
        if (shape == 0) {
            m->setShape(0);
            m_shapeBox->setCurrentIndex(0);
        }
    }
    if (material && material->transferFunction()) {
        vtkNew<VolumeTransferFunction> mapped;
        // The material's points are in modality values while the overlay draws data values, hence
        // the converted copy. The material itself is not changed.
        material->transferFunction()->copyMapped(mapped, modalityTable());
        m_overlay->setTransferFunction(mapped, minimumValue(), maximumValue());
        m_colorStrip->setTransferFunction(mapped);
    } else {
        // Removes the curve; the colour strip keeps what it showed.
        m_overlay->setTransferFunction(nullptr, minimumValue(), maximumValue());
    }
    update();
}

#include "moc_TFWidget.cpp"
