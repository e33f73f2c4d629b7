/*
 * Builds the masking panel and keeps its controls in step with the tool in both directions. User
 * input goes to the tool's setters, while the tool's signals set value, range, chosen mask and
 * lock state. Mask choice is a loop: changeStructure passes the field's entry to the tool, and the
 * tool's structureSelected comes back to setStructure. The loop ends because each side first
 * compares ids and does nothing when they already match. Apply locks the panel until the tool
 * reports that it may be used again.
 */
#include "tools/masking/ui/MaskingToolWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "tools/bases/StructureInputField.h"
#include "tools/masking/ui/MaskingTool.h"

namespace {

// A separator made of a frame one pixel high.
QFrame* thinLine(QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setFixedHeight(1);
    l->setProperty("LayoutType", "background");
    return l;
}

}  // namespace

MaskingToolWidget::MaskingToolWidget(MaskingTool* tool, QWidget* parent) : ToolWidget(tool, parent), maskingTool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* grid = new QGridLayout(this);
    // The settings share one frame, so setProgressBarVisible can hide them together.
    content = new QFrame(this);
    content->setMinimumWidth(235);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    maskLabel = new QLabel(content);
    maskLabel->setStyleSheet("font-weight:bold");
    field = new StructureInputField(content);
    invertCheck = new QCheckBox(content);
    line = thinLine(content);
    valueLabel = new QLabel(content);
    valueLabel->setStyleSheet("font-weight:bold");
    replaceRadio = new QRadioButton(content);
    // Matches the tool's initial replace mode; nothing is connected yet, so the tool is not told.
    replaceRadio->setChecked(true);
    addRadio = new QRadioButton(content);
    for (QRadioButton* r : {replaceRadio, addRadio}) {
        r->setProperty("LayoutType", "ControlButton");
        r->setMinimumWidth(80);
    }
    spin = new QDoubleSpinBox(content);
    spin->setValue(0);
    minimumButton = new QToolButton(content);
    maximumButton = new QToolButton(content);
    for (QToolButton* b : {minimumButton, maximumButton}) {
        b->setProperty("LayoutType", "Control Button");
        b->setMinimumSize(40, 18);
    }
    // One above the other: side by side the panel's width cuts both names.
    auto* radios = new QVBoxLayout;
    radios->addWidget(replaceRadio);
    radios->addWidget(addRadio);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(spin, 1);
    valueRow->addWidget(minimumButton);
    valueRow->addWidget(maximumButton);
    v->addWidget(maskLabel);
    v->addWidget(field);
    v->addWidget(invertCheck);
    v->addWidget(line);
    v->addWidget(valueLabel);
    v->addLayout(radios);
    v->addLayout(valueRow);
    message = new QLabel(content);
    message->setWordWrap(true);
    message->hide();
    v->addWidget(message);
    grid->addWidget(content, 0, 0);
    ToolWidget::addProgressBar(tool, grid);
    auto* bottom = new QVBoxLayout;
    bottomLine = thinLine(this);
    applyButtonControl = new QToolButton(this);
    cancelButtonControl = new QToolButton(this);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {applyButtonControl, cancelButtonControl}) {
        b->setProperty("LayoutType", "Control Button");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    bottom->addWidget(bottomLine);
    bottom->addLayout(buttons);
    grid->addLayout(bottom, 2, 0);
    // Comes after the controls are created because it sets their texts and also fills the mask
    // field through updateMaskList.
    retranslateButtons();
    // The mask-dependent controls stay locked until the tool emits segmentationAvailable(true).
    enableActions(false);
    connectToTool();
}

void MaskingToolWidget::connectToTool()
{
    if (maskingTool) {
        connect(maskingTool, &MaskingTool::segmentationAvailable, this, &MaskingToolWidget::enableActions);
        connect(maskingTool, &MaskingTool::setSpinBoxValue, this, &MaskingToolWidget::setSpinBoxValue);
        connect(maskingTool, &MaskingTool::setSpinBoxRange, this, &MaskingToolWidget::setSpinBoxRange);
        connect(maskingTool, &Tool::allStructuresChanged, this, &MaskingToolWidget::updateMaskList);
        connect(maskingTool, &MaskingTool::structureSelected, this, &MaskingToolWidget::setStructure);
        connect(maskingTool, &Tool::finishedLoading, this, &MaskingToolWidget::updateSpinBoxDecimalPlace);
        connect(maskingTool, &MaskingTool::maskingStopped, this, &MaskingToolWidget::showStopped);
        // A value set by the tool comes back this way: Minimum asks the tool, the tool emits
        // setSpinBoxValue, and the changed spin box stores the number through setReplacingValue.
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), maskingTool, &MaskingTool::setReplacingValue);
        connect(minimumButton, &QToolButton::clicked, maskingTool, &MaskingTool::setSpinBoxValueMin);
        connect(maximumButton, &QToolButton::clicked, maskingTool, &MaskingTool::setSpinBoxValueMax);
        connect(invertCheck, &QCheckBox::stateChanged, maskingTool, &MaskingTool::setInvertState);
        // clicked, unlike toggled, fires just for user action, so setting a button in code would
        // not change the tool's mode.
        connect(replaceRadio, &QRadioButton::clicked, maskingTool, &MaskingTool::setReplaceState);
        connect(addRadio, &QRadioButton::clicked, maskingTool, &MaskingTool::setAddState);
    }
    connect(applyButtonControl, &QToolButton::clicked, this, &MaskingToolWidget::applyMask);
    connect(cancelButtonControl, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    connect(field, qOverload<int>(&QComboBox::currentIndexChanged), this, &MaskingToolWidget::changeStructure);
    ToolWidget::connectToTool();
}

void MaskingToolWidget::enableActions(bool enable)
{
    // applyMask locks the whole panel, and a child cannot be used while its parent is disabled, so
    // the panel is unlocked first. Locking acts on the single controls and leaves the mask field
    // and Cancel usable.
    if (enable)
        setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{invertCheck, spin, minimumButton, maximumButton, replaceRadio,
                                                      addRadio, applyButtonControl})
        w->setEnabled(enable);
}

void MaskingToolWidget::setSpinBoxValue(double value)
{
    // The spin box clamps to its range and rounds to its decimals. With three decimals, a dataset
    // minimum of 0.12345 becomes 0.123, and that is what the tool stores.
    spin->setValue(value);
}

void MaskingToolWidget::setSpinBoxRange(double minimum, double maximum)
{
    // A current value outside the new range is clamped, which also updates the tool through
    // valueChanged.
    spin->setRange(minimum, maximum);
}

void MaskingToolWidget::updateSpinBoxDecimalPlace()
{
    const vorl::ImageDataset* d = maskingTool ? maskingTool->getInputDataset() : nullptr;
    const int type = d ? int(d->type_id()) : 0;
    // Types 10 and 11 get three decimals; the others get none, so that a value of 2.6 would become
    // 3.
    spin->setDecimals(type == 10 || type == 11 ? 3 : 0);
}

void MaskingToolWidget::applyMask()
{
    message->hide();
    // Locked before the call, because a refusal emits maskingStopped inside applyMasking and
    // showStopped must have the last word.
    setEnabled(false);
    if (maskingTool)
        maskingTool->applyMasking();
}

void MaskingToolWidget::setProgressBarVisible(bool visible)
{
    ToolWidget::setProgressBarVisible(visible);
    // The settings and both buttons give way to the progress bar and return when it is hidden, so
    // Cancel cannot be reached in the meantime.
    for (QWidget* w : std::initializer_list<QWidget*>{content, bottomLine, applyButtonControl, cancelButtonControl})
        w->setVisible(!visible);
}

void MaskingToolWidget::updateMaskList()
{
    if (!maskingTool)
        return;
    const int remembered = field->currentIndex();
    // Rebuilding the list moves the current index. Without the block each step would call
    // changeStructure and could make the tool load another mask.
    field->blockSignals(true);
    field->setMaskStructures(maskingTool->selectMaskStructures(), true, tr("Set mask dataset"), true, false);
    // Where the tool's mask is gone, the field shows the whole dataset and
    // the tool is told below, so field and tool agree.
    field->setCurrentIndex(remembered >= 0 && remembered < field->count() ? remembered : 0);
    field->blockSignals(false);
    // Positions may have shifted in the new list, so the tool's mask is looked up by its id.
    // Selecting it sends a signal, but changeStructure sees the same id and stops there.
    const int found = field->findData(maskingTool->selectedMaskId());
    if (found >= 0)
        field->setCurrentIndex(found);
    else if (maskingTool->selectedMaskId() >= 0)
        field->setCurrentIndex(0), changeStructure();
    else if (field->currentIndex() != 0)
        field->setCurrentIndex(0);
}

void MaskingToolWidget::setStructure(int dbId)
{
    if (dbId < 0) {
        // The empty entry has an id of its own, while the tool uses negative ids for the whole
        // dataset, so the two are not compared directly.
        if (field->currentData().toInt() != field->emptyEntryId())
            field->setCurrentIndex(0);
        return;
    }
    if (field->currentData().toInt() == dbId)
        return;
    // An id missing from the list leaves the field as it is.
    const int found = field->findData(dbId);
    if (found >= 0)
        field->setCurrentIndex(found);
}

void MaskingToolWidget::changeStructure()
{
    // The index is negative while the field has no current entry, and there is nothing to pass on
    // then.
    if (!maskingTool || field->currentIndex() < 0)
        return;
    int id = field->currentData().toInt();
    // Translates the field's empty entry into the tool's -1 before comparing; otherwise the whole
    // dataset would look like a new choice and be prepared again.
    if (id == field->emptyEntryId())
        id = -1;
    if (id != maskingTool->selectedMaskId())
        maskingTool->selectMask(id);
}

void MaskingToolWidget::retranslateButtons()
{
    applyButtonControl->setText(tr("Apply"));
    cancelButtonControl->setText(tr("Cancel"));
    minimumButton->setText(tr("Minimum"));
    maximumButton->setText(tr("Maximum"));
    maskLabel->setText(tr("Mask:"));
    valueLabel->setText(tr("Value:"));
    invertCheck->setText(tr("invert mask"));
    replaceRadio->setText(tr("Replace mask by value"));
    addRadio->setText(tr("Add value to dataset"));
    // The mask list contains a translated text as well, so it is rebuilt with the new language.
    updateMaskList();
}

void MaskingToolWidget::showStopped(const QString& text)
{
    // Unlocks the panel itself; controls locked one by one through enableActions stay locked until
    // that is called with true.
    setEnabled(true);
    message->setText(text);
    message->setVisible(!text.isEmpty());
}

#include "moc_MaskingToolWidget.cpp"
