/*
 * Keeps a matrix and sixteen spin boxes in step in both directions. Changes by the program go to
 * m_matrix first and reach the fields through updateSpinBoxes(); a user edit takes the opposite
 * way through emitChange(). m_filling separates the two, as a spin box reports both kinds of
 * change with the same signal.
 */
#include "projectui/WorldMatrixWidget.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QVariant>

#include "dataset/DatasetWorldEmbedding.h"
#include "datasetops/OrientationSnapping.h"

WorldMatrixWidget::WorldMatrixWidget()
{
    m_layout = new QGridLayout(this);
    setProperty("LayoutType", QStringLiteral("ContentEntry"));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            auto* spin = new QDoubleSpinBox;
            spin->setProperty("MatrixSpin", QStringLiteral("Content"));
            spin->setAlignment(Qt::AlignRight);
            spin->setRange(-1000.0, 1000.0);
            connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                    &WorldMatrixWidget::emitChange);
            // Appending row by row gives the index 4 * row + column that the other methods use.
            m_spinBoxes.append(spin);
            m_layout->addWidget(spin, row, column);
        }
    }
}

WorldMatrixWidget::~WorldMatrixWidget() = default;

void WorldMatrixWidget::setMatrix(vorl::TransformationMatrix matrix)
{
    m_matrix = matrix;
    updateSpinBoxes();
}

// Works on the full values, not the fields, so a series of manipulations does not add up display
// rounding. The signal comes last, when matrix and fields agree.
void WorldMatrixWidget::applyManipulation(vorl::TransformationMatrix m)
{
    m_matrix.preMultiply(m);
    updateSpinBoxes();
    emit entryChanged();
}

void WorldMatrixWidget::resetToIdentity()
{
    m_matrix.makeIdentity();
    updateSpinBoxes();
    emit entryChanged();
}

void WorldMatrixWidget::correctDatasetPositioning()
{
    vorl::DatasetWorldEmbedding embedding;
    embedding.setVoxel2WorldMatrix(m_matrix);
    m_matrix = ImageDatasetOps::snapToAxisAlignedOrientation(embedding).getVoxel2WorldMatrix();
    updateSpinBoxes();
    emit entryChanged();
}

// Rounding reaches untouched elements too: 0.70711 is displayed as 0.71 and becomes 0.71 once
// another field is edited.
void WorldMatrixWidget::emitChange()
{
    // Without this, the first setValue() of a refill would overwrite m_matrix with the old
    // contents of the fields still to be filled.
    if (m_filling)
        return;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m_matrix(row, column) = m_spinBoxes[4 * row + column]->value();
    emit entryChanged();
}

void WorldMatrixWidget::updateSpinBoxes()
{
    m_filling = true;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            QDoubleSpinBox* spin = m_spinBoxes[4 * row + column];
            const double v = m_matrix(row, column);
            // A NaN or infinite bound would break the field for good; such
            // values show clamped (NaN as 0) and stay whole in the matrix.
            if (std::isfinite(v)) {
                // Widened before setValue(), which would otherwise clamp: 1500 in a fresh field
                // turns its range into -1000 to 1500.
                spin->setRange(std::min(spin->minimum(), v), std::max(spin->maximum(), v));
                spin->setValue(v);
            } else {
                spin->setValue(std::isnan(v) ? 0.0 : v);
            }
        }
    }
    m_filling = false;
}

#include "moc_WorldMatrixWidget.cpp"
