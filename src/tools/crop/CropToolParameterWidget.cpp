/*
 * Links six spin boxes to the crop tool in both directions. An edit passes through spinBoxChanged
 * to the tool as lower and upper corners, and a box set by the tool comes back through
 * changeSpinBox into the same fields. The tool's enableTool signal switches the fields, Apply and
 * Reset on or off together. The constructor builds the widgets first, then sets their texts, and
 * connects last, so the initial values never reach the tool.
 */
#include "tools/crop/CropToolParameterWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/crop/CropTool.h"

CropToolParameterWidget::CropToolParameterWidget(CropTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), cropTool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 9, 11, 9);

    title = new QLabel(this);
    title->setStyleSheet("font-weight:bold");
    outer->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    for (int row = 0; row < 3; ++row) {
        rowLabels[row] = new QLabel(this);
        grid->addWidget(rowLabels[row], row, 0);
        for (int k = 0; k < 2; ++k) {
            QSpinBox* s = new QSpinBox(this);
            // QSpinBox starts with the range 0 to 99 and clamps what it is given, so without this
            // a limit of 511 would show as 99.
            s->setRange(-100000, 100000);
            s->setSingleStep(1);
            // A typed number reaches the tool when it is complete (Enter or
            // leaving the field); digit by digit each prefix would be a box
            // of its own, clamped, and written back under the typing.
            s->setKeyboardTracking(false);
            s->setValue(0);
            s->setEnabled(false);
            // Lower limits sit at even indices and upper ones at odd: row 1 with k = 1 is
            // spins[3], the upper y limit. spinBoxChanged and changeSpinBox rely on this order.
            spins[row * 2 + k] = s;
            grid->addWidget(s, row, 1 + k);
        }
    }
    outer->addLayout(grid);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(4, 5, 0, 5);
    fullDataset = new QToolButton(this);
    fit = new QToolButton(this);
    resetCrop = new QToolButton(this);
    resetCrop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    for (QToolButton* b : {fullDataset, fit, resetCrop}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        middle->addWidget(b);
    }
    outer->addLayout(middle);

    auto* background = new QFrame(this);
    background->setMinimumSize(235, 1);
    background->setProperty("LayoutType", "background");
    // The only item here with a stretch factor, so spare height goes to this empty frame and the
    // controls above keep their size.
    outer->addWidget(background, 132);

    outer->addLayout(createButtonRow());
    resetCrop->setEnabled(false);
    setApplyEnabled(false);
    retranslateButtons();
    connectToTool();
}

void CropToolParameterWidget::retranslateButtons()
{
    ToolWidget::retranslateButtons();
    title->setText(tr("Subarea Dimensions"));
    const char* rows[3] = {"X:", "Y:", "Z:"};
    for (int i = 0; i < 3; ++i)
        rowLabels[i]->setText(tr(rows[i]));
    fullDataset->setText(tr("Full Dataset"));
    fit->setText(tr("FitToClippingBoxText"));
    resetCrop->setText(tr("Reset"));
    resetCrop->setToolTip(resetCrop->shortcut().toString(QKeySequence::NativeText));
}

// Call once per widget: the connections are not unique, so a second call would deliver each edit
// and click twice.
void CropToolParameterWidget::connectToTool()
{
    ToolWidget::connectToTool();
    if (!cropTool)
        return;
    for (QSpinBox* s : spins)
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, &CropToolParameterWidget::spinBoxChanged);
    connect(resetCrop, &QToolButton::clicked, cropTool, &CropTool::abortCropping);
    connect(fit, &QToolButton::clicked, cropTool, &CropTool::setCropBoxFromClippingBox);
    connect(fullDataset, &QToolButton::clicked, cropTool, &CropTool::setFullDataset);
    connect(cropTool, &CropTool::enableTool, this, &CropToolParameterWidget::enableTool);
    connect(cropTool, &CropTool::cuboidChanged, this, &CropToolParameterWidget::changeSpinBox);
    connect(this, &CropToolParameterWidget::cuboidChanged, cropTool, &CropTool::changeCuboid);
    connect(this, &CropToolParameterWidget::enablePreview, cropTool, &CropTool::enablePreview);
}

void CropToolParameterWidget::applyClicked()
{
    if (cropTool)
        cropTool->performCropping();
}

void CropToolParameterWidget::spinBoxChanged()
{
    // The arrays live only until this method returns, so a receiver must read them during the emit
    // and not keep the pointers.
    const int lower[3] = {spins[0]->value(), spins[2]->value(), spins[4]->value()};
    const int upper[3] = {spins[1]->value(), spins[3]->value(), spins[5]->value()};
    emit cuboidChanged(lower, upper);
}

void CropToolParameterWidget::changeSpinBox(const int* p1, const int* p2)
{
    if (!p1 || !p2)
        return;
    // Interleaves the corners into spin order: p1 = {1, 2, 3} and p2 = {4, 5, 6} give 1, 4, 2, 5,
    // 3, 6.
    const int values[6] = {p1[0], p2[0], p1[1], p2[1], p1[2], p2[2]};
    // Fields that already hold their value are left alone, so a box echoed back by the tool sets
    // nothing again.
    for (int i = 0; i < 6; ++i)
        if (spins[i]->value() != values[i])
            spins[i]->setValue(values[i]);
}

// Switching off also zeroes the fields; switching on leaves their values as they are. Full Dataset
// and Fit keep their state either way.
void CropToolParameterWidget::enableTool(bool enabled)
{
    for (QSpinBox* s : spins) {
        if (!enabled) {
            // Zeroing must not feed back into the tool as a typed box.
            const QSignalBlocker quiet(s);
            s->setValue(0);
        }
        s->setEnabled(enabled);
    }
    setApplyEnabled(enabled);
    resetCrop->setEnabled(enabled);
}

#include "moc_CropToolParameterWidget.cpp"
