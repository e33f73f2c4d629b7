#pragma once

#include <QGroupBox>

#include "core/TransformationMatrix.h"

class QGridLayout;
class QTableWidget;

// A voxel-to-world matrix shown read-only: a 4 x 4 table of numbers with
// three decimals in the interface language's locale, all columns as wide as
// the widest number plus a margin, the table fixed to its contents.
class WorldMatrixViewWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit WorldMatrixViewWidget(QWidget* parent);
    ~WorldMatrixViewWidget() override;

    void setMatrix(vorl::TransformationMatrix matrix);
    const vorl::TransformationMatrix& matrix() const { return m_matrix; }
    QTableWidget* table() const { return m_table; }

private:
    void updateTable();

    QGridLayout* m_layout = nullptr;
    QTableWidget* m_table = nullptr;
    vorl::TransformationMatrix m_matrix;
};
