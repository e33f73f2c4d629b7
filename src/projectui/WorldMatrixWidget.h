#pragma once

#include <QGroupBox>
#include <QList>

#include "core/TransformationMatrix.h"

class QDoubleSpinBox;
class QGridLayout;

// Sixteen editable fields over a voxel-to-world matrix, field 4 * row + column
// for element (row, column). The widget keeps its own copy of the matrix; a
// user edit takes all sixteen elements from the fields as displayed (two
// decimals), while a matrix set by the program keeps its full values until
// then. Values set by the program widen a field's range (never shrinks);
// non-finite values stay in the matrix but leave the range alone.
class WorldMatrixWidget : public QGroupBox {
    Q_OBJECT
public:
    WorldMatrixWidget();
    ~WorldMatrixWidget() override;

    // Emits nothing.
    void setMatrix(vorl::TransformationMatrix matrix);
    // matrix = m x matrix: the manipulation acts after the present mapping.
    void applyManipulation(vorl::TransformationMatrix m);
    const vorl::TransformationMatrix& matrix() const { return m_matrix; }
    QDoubleSpinBox* spinBox(int row, int column) const { return m_spinBoxes.value(4 * row + column); }

signals:
    void entryChanged();

public slots:
    void resetToIdentity();
    // Snaps the orientation to the nearest axis-aligned one; origin and
    // spacing stay.
    void correctDatasetPositioning();

private slots:
    void emitChange();

private:
    void updateSpinBoxes();

    QList<QDoubleSpinBox*> m_spinBoxes;
    QGridLayout* m_layout = nullptr;
    vorl::TransformationMatrix m_matrix;
    bool m_filling = false;
};
