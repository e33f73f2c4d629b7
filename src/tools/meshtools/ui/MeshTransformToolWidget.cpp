/*
 * Lets the user edit a 4 x 4 matrix in spin boxes and sends each change to the tool as a whole
 * matrix. The unrounded values live in exact, and the cells are only a view of it, rounded to
 * three decimals. Matrices from the tool enter through showMatrix without a reply, while edits and
 * the two reset buttons update exact and emit matrixChanged. The constructor builds the cells
 * before it connects them, so filling them in sends nothing.
 */
#include "tools/meshtools/ui/MeshTransformToolWidget.h"

#include <algorithm>

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vtkMatrix4x4.h>

#include "tools/meshtools/ui/MeshTransformTool.h"

namespace krv {

MeshTransformToolWidget::MeshTransformToolWidget(MeshTransformTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), transformTool(tool), exact(vtkSmartPointer<vtkMatrix4x4>::New())
{
    // Matches the cells, which start at 0, until the tool sends its first matrix.
    exact->Zero();
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* column = new QVBoxLayout(this);
    headline = new QLabel(this);
    QFont bold = headline->font();
    bold.setWeight(75);
    headline->setFont(bold);
    column->addWidget(headline);

    auto* tableRow = new QHBoxLayout;
    tableRow->setAlignment(Qt::AlignCenter);
    table = new QTableWidget(4, 4, this);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setCascadingSectionResizes(true);
    table->verticalHeader()->setCascadingSectionResizes(true);
    table->horizontalHeader()->setDefaultSectionSize(70);
    table->verticalHeader()->setHighlightSections(true);
    table->verticalHeader()->setStretchLastSection(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setAutoScroll(false);
    // Cells are numbered row by row: cell 7 sits in row 1, column 3. cellEdited and showMatrix
    // split the index the same way.
    for (int i = 0; i < 16; ++i) {
        auto* box = new QDoubleSpinBox(table);
        box->setDecimals(3);
        box->setRange(-1e9, 1e9);
        // The last column holds shifts, which step by whole units; the other elements step by
        // 0.05, since 1 would be a large change in a scale or turn.
        box->setSingleStep(i % 4 == 3 ? 1.0 : 0.05);
        box->setValue(0);
        // Cells 12 to 15 form the last row, which must stay 0 0 0 1 for the tool to take the
        // matrix, so they cannot be edited.
        box->setEnabled(i < 12);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        cells[i] = box;
        table->setCellWidget(i / 4, i % 4, box);
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, i](double v) { cellEdited(i, v); });
    }
    // Fifty pixels with spin arrows cut "1.000" to "1.0": the cells step with
    // the arrow keys and the wheel instead, and are as wide as a value of
    // three digits with three decimals needs.
    const int width = std::max(50, cells[0]->fontMetrics().horizontalAdvance(QStringLiteral("-000.000")) + 8);
    for (int j = 0; j < 4; ++j)
        table->setColumnWidth(j, width);
    // The scroll bars are off, so the table must be exactly as large as its cells or some would be
    // out of reach. The columns were just given equal widths, so the first stands for all four.
    table->setFixedSize(4 * table->columnWidth(0), 4 * table->rowHeight(0));
    tableRow->addWidget(table);
    column->addLayout(tableRow);

    opacityLabel = new QLabel(this);
    opacityLabel->setFont(bold);
    column->addWidget(opacityLabel);
    opacity = new QSlider(Qt::Horizontal, this);
    opacity->setRange(0, 255);
    // Set before the slider is connected, so opening the panel sends no opacity change.
    opacity->setValue(255);
    column->addWidget(opacity);
    identity = new QPushButton(this);
    column->addWidget(identity);
    initialReset = new QPushButton(this);
    column->addWidget(initialReset);
    column->addLayout(createButtonRow());
    retranslateButtons();

    connect(tool, &MeshTransformTool::tellWidgetMatrixChanged, this, &MeshTransformToolWidget::showMatrix);
    connect(this, &MeshTransformToolWidget::matrixChanged, tool,
            &MeshTransformTool::forwardTransformationMatrixToCallback);
    connect(opacity, &QSlider::valueChanged, tool, &MeshTransformTool::setOpacityValue);
    connect(identity, &QPushButton::clicked, this, [this] {
        // A new vtkMatrix4x4 is the identity.
        vtkNew<vtkMatrix4x4> one;
        resetTo(one);
    });
    connect(initialReset, &QPushButton::clicked, this, [this] { resetTo(transformTool->initialMatrix()); });
}

MeshTransformToolWidget::~MeshTransformToolWidget() = default;

void MeshTransformToolWidget::retranslateButtons()
{
    ToolWidget::retranslateButtons();
    // English source texts: the catalogue has no entries for this panel.
    headline->setText(tr("Transformation Matrix", "Headline of the matrix table view"));
    opacityLabel->setText(tr("Opacity"));
    opacity->setToolTip(tr("Controls the opacity of the 3D model in this tool."));
    identity->setText(tr("Reset to Identity Matrix", "Load identity matrix"));
    initialReset->setText(tr("Reset to Initial Matrix", "Load matrix from start of the tool"));
}

void MeshTransformToolWidget::showMatrix(vtkMatrix4x4* matrix)
{
    if (!matrix)
        return;
    // Stored before the cells round it: an element 0.70711 shows as 0.707 but stays 0.70711 here.
    exact->DeepCopy(matrix);
    for (int i = 0; i < 16; ++i) {
        // Without the blocker, setValue would call cellEdited, which would write the rounded
        // number into exact and send a half-filled matrix to the tool.
        const QSignalBlocker block(cells[i]);
        cells[i]->setValue(matrix->GetElement(i / 4, i % 4));
    }
}

void MeshTransformToolWidget::cellEdited(int index, double value)
{
    // Changes this one element and leaves the other 15 unrounded, so editing a shift does not
    // disturb a rotation shown to three decimals.
    exact->SetElement(index / 4, index % 4, value);
    // Receivers get a copy, so they cannot alter exact through the pointer.
    vtkNew<vtkMatrix4x4> sent;
    sent->DeepCopy(exact);
    emit matrixChanged(sent);
}

void MeshTransformToolWidget::resetTo(const vtkMatrix4x4* matrix)
{
    bool same = true;
    // Compares with exact, not with the cells: 0.9999 is shown as 1.000 but still differs from the
    // identity, so the reset goes ahead. If all 16 elements are equal, nothing is sent.
    for (int i = 0; i < 16; ++i)
        same = same && exact->GetElement(i / 4, i % 4) == matrix->GetElement(i / 4, i % 4);
    if (same)
        return;
    // The cast is only there to match the slot's signature; showMatrix reads the matrix and does
    // not change it. Since it sends nothing, the new matrix is emitted separately below.
    showMatrix(const_cast<vtkMatrix4x4*>(matrix));
    vtkNew<vtkMatrix4x4> sent;
    sent->DeepCopy(exact);
    emit matrixChanged(sent);
}

}  // namespace krv

#include "moc_MeshTransformToolWidget.cpp"
