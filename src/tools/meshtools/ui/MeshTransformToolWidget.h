#pragma once

#include <vtkSmartPointer.h>

#include "tools/framework/ToolWidget.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class vtkMatrix4x4;

namespace krv {

class MeshTransformTool;

// The transform tool's panel: the 4 x 4 world matrix as 16 cells, the
// mesh's opacity in this tool, resets to the identity and to the matrix the
// tool started with, Apply and Cancel.
class MeshTransformToolWidget : public ToolWidget {
    Q_OBJECT
public:
    MeshTransformToolWidget(MeshTransformTool* tool, QWidget* parent = nullptr);
    ~MeshTransformToolWidget() override;

    void retranslateButtons() override;
    QDoubleSpinBox* cell(int row, int column) const { return cells[row * 4 + column]; }
    QSlider* opacitySlider() const { return opacity; }
    QPushButton* identityButton() const { return identity; }
    QPushButton* initialButton() const { return initialReset; }

public slots:
    // Shows a matrix that came from the tool; sends nothing back.
    void showMatrix(vtkMatrix4x4* matrix);

signals:
    void matrixChanged(vtkMatrix4x4* matrix);

private:
    void cellEdited(int index, double value);
    void resetTo(const vtkMatrix4x4* matrix);

    MeshTransformTool* transformTool;
    // The matrix the table stands for, unrounded: the cells show it to 3
    // decimals, and an edit replaces only the edited element.
    vtkSmartPointer<vtkMatrix4x4> exact;
    QLabel* headline;
    QLabel* opacityLabel;
    QTableWidget* table;
    QPushButton* identity;
    QPushButton* initialReset;
    QSlider* opacity;
    QDoubleSpinBox* cells[16];
};

}  // namespace krv
