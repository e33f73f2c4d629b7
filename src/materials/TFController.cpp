/*
 * Keeps a material's opacity points in step with a transfer-function editor. Range and shape
 * changes from the editor end in applyShape(), which has tfshape::build() compute new points,
 * writes them to the material and emits transferFunctionChanged(); opacity changes rescale the
 * existing points instead. Edits need both a material and a dataset, and are ignored while m_busy
 * is set, which keeps the controller's own updates of the editor from coming back as user edits.
 * changeOpacityBy() works from the state saved by storeBaseOpacity(), so that call comes first.
 */
#include "materials/TFController.h"

#include "dataset/ImageDataset.h"
#include "materials/TFShape.h"
#include "materials/TFWidget.h"
#include "volumerender/ui/Material.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <cmath>

TFController::TFController(QObject* parent) : QObject(parent), m_snapshot(new Material()) {}

TFController::~TFController()
{
    delete m_snapshot;
}

void TFController::setTFWidget(TFWidget* editor)
{
    m_editor = editor;
    if (!editor)
        return;
    connect(editor, &TFWidget::opacityChanged, this, &TFController::setCurrentOpacity);
    connect(editor, &TFWidget::tfShapeChanged, this, &TFController::setCurrentShape);
    connect(editor, &HistogramWidget::valueModalityChanged, this, &TFController::setThreshold);
}

void TFController::setMaterial(Material* material)
{
    m_material = material;
    if (material) {
        // The snapshot is a separate Material owned by this object; changeOpacityBy() reads its
        // points while it writes to the live ones.
        m_snapshot->copyFrom(material, false);
        m_snapshot->setOpacity(1.0);
    }
    // Filling the editor changes its shape box and spin box, whose signals lead back to this
    // class. Without the flag, merely showing a material would rebuild its points. It is a plain
    // bool, not a counter, so it is false after this call even if setBusy(true) came before.
    m_busy = true;
    if (m_editor)
        m_editor->setMaterial(material);
    m_busy = false;
}

void TFController::update()
{
    if (!m_material || !m_editor)
        return;
    m_busy = true;
    m_editor->setMaterial(m_material);
    m_busy = false;
}

void TFController::updateDataset(const vorl::ImageDataset* dataset)
{
    // The stored pointer serves this comparison alone; the values needed later are copied below.
    if (dataset == m_dataset || !dataset)
        return;
    m_dataset = dataset;
    m_hasDataset = true;
    m_dataMin = dataset->getMinValue();
    m_dataMax = dataset->getMaxValue();
    // The negated comparison also catches NaN, which fails every ordering test. Such a range
    // becomes 0 to 0, for which Bins::bin() returns 0.
    if (!(m_dataMin <= m_dataMax) || !std::isfinite(m_dataMin) || !std::isfinite(m_dataMax))
        m_dataMin = m_dataMax = 0;
    m_busy = true;
    if (m_editor) {
        m_editor->setDataset(dataset);
        // Table and bars are read back from the editor, so setDataset() has to run first. They
        // feed the weighting in weightedCenter() and weightedSum().
        m_table = m_editor->modalityTable();
        QVector<double> values;
        m_editor->barValues(values);
        m_binWeights.assign(values.begin(), values.end());
        // Without a material the editor shows the full data range, converted to modality values.
        if (m_material)
            m_editor->setMaterial(m_material);
        else
            m_editor->setValueModality(m_table.map(m_dataMin), m_table.map(m_dataMax));
    }
    m_busy = false;
}

double TFController::lowValueModality() const
{
    return m_editor ? m_editor->getLowValueModality() : 0.0;
}

double TFController::highValueModality() const
{
    return m_editor ? m_editor->getHighValueModality() : 0.0;
}

double TFController::materialOpacityAt(double x) const
{
    // Without a transfer function the factor is 1, so the bars count unchanged; an existing but
    // empty function gives 0.
    if (!m_material || !m_material->transferFunction())
        return 1.0;
    vtkPiecewiseFunction* f = m_material->transferFunction()->scalarOpacity();
    return f && f->GetSize() > 0 ? f->GetValue(x) : 0.0;
}

double TFController::weightedCenter(double lower, double upper, bool useTransferFunction) const
{
    tfshape::Bins bins{m_binWeights, m_dataMin, m_dataMax, m_table.getSlope(), m_table.getIntercept()};
    if (useTransferFunction)
        return bins.weightedCenter(lower, upper, [this](double x) { return materialOpacityAt(x); });
    return bins.weightedCenter(lower, upper, [](double) { return 1.0; });
}

double TFController::weightedSum(double lower, double upper) const
{
    tfshape::Bins bins{m_binWeights, m_dataMin, m_dataMax, m_table.getSlope(), m_table.getIntercept()};
    return bins.weightedSum(lower, upper, [this](double x) { return materialOpacityAt(x); });
}

void TFController::applyShape()
{
    if (!ready() || !m_editor)
        return;
    double lo = lowValueModality();
    double hi = highValueModality();
    const int s = m_editor->currentShape();
    // A reversed range leaves the material untouched, and no signal is sent.
    if (lo > hi)
        return;
    if (lo == hi)
        hi += 2.220446049250313e-16;
    int index = -1;
    double value = 0, a = 0;
    m_material->maxOpacityPoint(index, value, a);
    // A material without visible points takes the base transparency (or full
    // opacity), else it could never be made visible again.
    if (!(a > 0)) {
        // A spin box at 30 of 100 gives a peak of 0.3; at 0 the peak becomes 1. The max() keeps
        // the divisor above zero.
        const double base = double(m_editor->baseTransparency()->value())
                            / double(std::max(1, m_editor->baseTransparency()->maximum()));
        a = base > 0 ? base : 1.0;
    }
    tfshape::Input in;
    in.lo = lo;
    in.hi = hi;
    in.shape = s;
    in.peak = a;
    // Converted to modality values like lo and hi, because build() tests the range ends against
    // these limits for exact equality.
    in.dmin = m_table.map(m_dataMin);
    in.dmax = m_table.map(m_dataMax);
    // The centre is weighted by the bars alone. Using the current curve would make each new shape
    // depend on the one before it.
    if (s == 2 || s == 3)
        in.center = weightedCenter(lo, hi, false);
    const tfshape::Points points = tfshape::build(in);
    // Shape 0 stands for free points, so the points and thresholds stay as they are; the update
    // and the signal below still happen.
    if (s >= 1 && s <= 4) {
        m_material->clearOpacityPoints();
        for (const auto& p : points)
            m_material->addOpacityPoint(p.first, p.second);
        m_material->setThresholds(lo, hi);
    }
    m_material->updateTransferFunction();
    m_material->setShape(s);
    emit transferFunctionChanged();
}

void TFController::setCurrentOpacity(double opacity)
{
    if (!ready())
        return;
    int index = -1;
    double value = 0, a = 0;
    m_material->maxOpacityPoint(index, value, a);
    if (!(a > 0)) {
        // No visible point to scale: rebuild the shape with the new base.
        applyShape();
        return;
    }
    for (int i = 0; i < m_material->opacityPointCount(); ++i) {
        const double b = m_material->opacityPoint(i).second;
        // Scales by the ratio to the highest point: with a peak of 0.8 and a new opacity of 0.5, a
        // point at 0.4 goes to 0.25. The lower bound of 1e-4 keeps visible points above zero, so
        // they can be scaled up again, while points at zero stay there.
        if (b > 0)
            m_material->setOpacityPointAlpha(i, std::clamp(opacity * b / a, 1e-4, 1.0));
    }
    m_material->updateTransferFunction();
    emit transferFunctionChanged();
}

void TFController::storeBaseOpacity()
{
    if (!m_material)
        return;
    int index = -1;
    double value = 0;
    // Saves the peak and the points together, since changeOpacityBy() divides by one and
    // multiplies by the other.
    m_material->maxOpacityPoint(index, value, m_baseOpacity);
    m_snapshot->copyFrom(m_material, false);
}

void TFController::changeOpacityBy(double delta)
{
    if (!ready() || !(m_baseOpacity > 0))
        return;
    const double a = m_baseOpacity;
    // The material may have gained or lost points since the snapshot; the smaller count keeps the
    // index valid in both.
    const int n = std::min(m_material->opacityPointCount(), m_snapshot->opacityPointCount());
    for (int i = 0; i < n; ++i) {
        const double b = m_snapshot->opacityPoint(i).second;
        // The delta counts from the stored peak, not from the last call: with a peak of 0.8 and a
        // delta of -0.2, a point stored at 0.4 becomes 0.3, however often the call is repeated.
        m_material->setOpacityPointAlpha(i, b > 0 ? std::clamp((a + delta) / a * b, 1e-4, 1.0) : 0.0);
    }
    m_material->updateTransferFunction();
    emit transferFunctionChanged();
}

void TFController::setCurrentShape(int id)
{
    // For calls from elsewhere the editor's box has to follow. If its index changes, its signal
    // enters this slot again with the editor as sender, which skips this branch and so ends the
    // recursion.
    if (m_editor && sender() != m_editor) {
        m_editor->setCurrentShape(id);
    }
    applyShape();
}

void TFController::setThreshold(double lower, double upper)
{
    if (m_busy)
        return;
    if (m_editor && sender() != m_editor)
        m_editor->setThreshold(lower, upper);
    if (m_editor) {
        // With the box silent, selecting the shape does not start a rebuild of its own;
        // applyShape() below does it once. The previous blocking state is put back afterwards.
        const bool blocked = m_editor->shapeComboBox()->blockSignals(true);
        // A material with shape 0 gets the shape detected from its points, so that moving the
        // range can rebuild them; without a material the box shows Triangle.
        m_editor->setCurrentShape(m_material ? (m_material->shape() == 0 ? m_material->detectShape()
                                                                          : m_material->shape())
                                             : 2);
        m_editor->shapeComboBox()->blockSignals(blocked);
    }
    applyShape();
}

#include "moc_TFController.cpp"
