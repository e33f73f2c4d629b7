/*
 * Turns two picked points, a text and a text position into an arrow annotation record, and loads
 * an existing arrow back into the same state for editing. The tool holds that state and announces
 * changes by signals. The parameter widget shows them and sends the user's edits back through the
 * tool's setters, dropping values the tool already holds so that the two do not keep triggering
 * each other.
 */
#include "tools/annotate/AnnotationArrowTool.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kernel/CRAnnotationLeaf.h"
#include "tools/annotate/AnnotationForm.h"
#include "tools/measure/MeasuringForm.h"

QString AnnotationArrowToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Arrow");
}

ToolWidget* AnnotationArrowTool::createWidget(QWidget* parent)
{
    return new AnnotationArrowToolParameterWidget(this, parent);
}

AnnotationsData AnnotationArrowTool::record() const
{
    AnnotationsData data;
    data.type = Arrow;
    data.text = text;
    data.textPosition = textPosition;
    data.textSize = 12;
    // The translated word is filled in even when nameFromText is true, so an arrow without text
    // still carries a name.
    data.name = QCoreApplication::translate("AnnotationArrowTool", "Arrow");
    data.nameFromText = !text.isEmpty();
    data.viewports = {{true, true, true, true}};
    return withPoints(data);
}

void AnnotationArrowTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    // The cast gives null both for a null annotation and for a group, so one check covers both.
    // These, like leaves of another type, leave the tool's state as it was.
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != Arrow)
        return;
    takePoints(data);
    // The text is stored before the signal fills the editor, so the editor's change handler finds
    // equal texts and sends nothing back.
    setText(data.text);
    emit initialTextChanged(data.text);
    setTextPosition(data.textPosition);
}

void AnnotationArrowTool::setTextPosition(int position)
{
    // "Default" and unknown words have no entry of their own: the text stays
    // at the nock, the arrow's usual place.
    textPosition = position == TextAtCenter ? TextAtCenter : TextAtEnd;
    // The combo box follows this signal and its handler compares the index with getTextPosition,
    // so textPosition has to be assigned before the emit.
    emit textPositionChanged(textPosition);
    emit previewChanged();
}

// ---------------------------------------------------------------------------

AnnotationArrowToolParameterWidget::AnnotationArrowToolParameterWidget(AnnotationArrowTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), arrowTool(tool)
{
    // The label and editor members have no initial values; this call and addTextSection set them,
    // so nothing may use them earlier.
    annotationform::Column form = annotationform::beginTwoPoints(
        this, "AnnotationArrowWidget", 200, 266, "labelPosition2Caption", labelPositionHeader, labelPositionCaption,
        labelPosition, labelPosition2Caption, labelPosition2);
    QFrame* frame = form.frame;
    QVBoxLayout* column = form.layout;
    labelPositionCaption->setMinimumWidth(75);
    labelPosition2Caption->setMinimumWidth(75);
    column->addWidget(measuringform::separatorLine("frameLine", frame));
    annotationform::addTextSection(form, labelTextHeader, plainTextEdit);
    column->addWidget(measuringform::separatorLine("frameLine2", frame));
    auto* choice = new QHBoxLayout;
    label = measuringform::label("label", frame);
    comboBoxPosition = new QComboBox(frame);
    comboBoxPosition->setObjectName(QStringLiteral("comboBoxPosition"));
    // The empty items reserve rows 0 and 1, which retranslateButtons later names. The row number
    // is used directly as the text position, so the order must match TextAtEnd and TextAtCenter.
    comboBoxPosition->addItems({QString(), QString()});
    // Selected before the signals are connected, so the initial choice is not sent to the tool as
    // an edit.
    comboBoxPosition->setCurrentIndex(tool->getTextPosition());
    choice->addWidget(label);
    choice->addWidget(comboBoxPosition, 1);
    column->addLayout(choice);
    column->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    retranslateButtons();

    connect(tool, &TwoPointAnnotationTool::positionChanged, this, &AnnotationArrowToolParameterWidget::showPosition);
    connect(tool, &TwoPointAnnotationTool::initialTextChanged, plainTextEdit, &QPlainTextEdit::setPlainText);
    connect(tool, &AnnotationArrowTool::textPositionChanged, comboBoxPosition, &QComboBox::setCurrentIndex);
    connect(plainTextEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (plainTextEdit->toPlainText() != arrowTool->getText())
            arrowTool->setText(plainTextEdit->toPlainText());
    });
    connect(comboBoxPosition, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The index is -1 when the combo box has no selection, which is not a text position.
        if (index >= 0 && index != arrowTool->getTextPosition())
            arrowTool->setTextPosition(index);
    });
}

// Point 2 comes from the first click and is the arrow's start, so it goes to the label beside the
// start caption. Apply is checked again with each reported position and needs both points.
void AnnotationArrowToolParameterWidget::showPosition(int number, const double* position)
{
    (number == 2 ? labelPosition : labelPosition2)->setText(formatAnnotationPosition(position));
    pushButtonApply->setEnabled(arrowTool->hasBothPoints());
}

void AnnotationArrowToolParameterWidget::retranslateButtons()
{
    const auto tr = [](const char* s) { return QCoreApplication::translate("AnnotationArrowWidget", s); };
    labelPositionHeader->setText(tr("Position"));
    labelPositionCaption->setText(tr("Start Position:"));
    labelPosition2Caption->setText(tr("End Position:"));
    labelTextHeader->setText(tr("Text"));
    label->setText(tr("Text Position:"));
    comboBoxPosition->setItemText(0, tr("End of Arrow"));
    comboBoxPosition->setItemText(1, tr("Centered"));
    pushButtonApply->setText(tr("Apply"));
    pushButtonCancel->setText(tr("Cancel"));
}

#include "moc_AnnotationArrowTool.cpp"
