/*
 * Supplies the record, the loading of stored annotations and the parameter panel for a point with
 * a text and an optional connecting line. Edits in the panel go straight to the tool, which
 * announces preview changes. Loading runs the other way: the tool takes the stored values and
 * emits the "initial" signals, which fill the text box and the check box. The panel enables Apply
 * according to whether both points are set.
 */
#include "tools/annotate/AnnotationPointTool.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "kernel/CRAnnotationLeaf.h"
#include "tools/annotate/AnnotationForm.h"
#include "tools/measure/MeasuringForm.h"

QString AnnotationPointToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Point");
}

ToolWidget* AnnotationPointTool::createWidget(QWidget* parent)
{
    return new AnnotationPointToolParameterWidget(this, parent);
}

AnnotationsData AnnotationPointTool::record() const
{
    AnnotationsData data;
    data.type = Point;
    // The line's visibility is stored as the line type, and setInputAnnotation reads it back from
    // there.
    data.lineType = lineVisible ? LinePoint : LinePointOnly;
    data.text = text;
    data.textSize = 12;
    data.name = QCoreApplication::translate("AnnotationPointTool", "Point");
    // An empty text cannot supply a name, so the fixed name is used then.
    data.nameFromText = !text.isEmpty();
    data.viewports = {{true, true, true, true}};
    return withPoints(data);
}

void AnnotationPointTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    // An annotation of another type leaves the tool untouched.
    if (data.type != Point)
        return;
    lineVisible = data.lineType == LinePoint;
    emit lineVisibilityChanged(lineVisible);
    takePoints(data);
    setText(data.text);
    // Filling the box makes it report its text to the tool once more, which by then is the same
    // text, so nothing changes. The check box below behaves likewise.
    emit initialTextChanged(data.text);
    emit initialLineVisibilityChanged(lineVisible);
}

void AnnotationPointTool::updateLineVisibility(int state)
{
    // Receives Qt's check state: 0 is unchecked, 2 is checked, and a partial 1 would count as
    // visible.
    lineVisible = state != 0;
    emit lineVisibilityChanged(lineVisible);
    emit previewChanged();
}

// ---------------------------------------------------------------------------

AnnotationPointToolParameterWidget::AnnotationPointToolParameterWidget(AnnotationPointTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), pointTool(tool)
{
    annotationform::Column column = annotationform::beginTwoPoints(
        this, "AnnotationPointWidget", 199, 300, "labelPositionCaption2", labelPositionHeader, labelPositionCaption,
        labelPosition, labelPositionCaption2, labelPosition2);
    QFrame* frame = column.frame;
    column.layout->addWidget(measuringform::separatorLine("frameLine", frame));
    checkBoxConnectingLine = new QCheckBox(frame);
    checkBoxConnectingLine->setObjectName(QStringLiteral("checkBoxConnectingLine"));
    // Set before the signals are connected, so that the starting state is not sent back to the
    // tool.
    checkBoxConnectingLine->setChecked(tool->isLineVisible());
    column.layout->addWidget(checkBoxConnectingLine);
    auto* plain = measuringform::separatorLine("frame", frame);
    // Setting an invalid QVariant removes a dynamic property in Qt, so this separator no longer
    // carries LayoutType.
    plain->setProperty("LayoutType", QVariant());
    column.layout->addWidget(plain);
    annotationform::addTextSection(column, labelTextHeader, plainTextEdit);
    column.layout->addWidget(measuringform::separatorLine("frameLine2", frame));
    column.layout->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    // Needs both buttons, which applyCancelRow has filled in by now.
    retranslateButtons();

    connect(tool, &TwoPointAnnotationTool::positionChanged, this, &AnnotationPointToolParameterWidget::showPosition);
    connect(plainTextEdit, &QPlainTextEdit::textChanged, this,
            [this] { pointTool->setText(plainTextEdit->toPlainText()); });
    connect(checkBoxConnectingLine, &QCheckBox::stateChanged, tool, &AnnotationPointTool::updateLineVisibility);
    connect(tool, &TwoPointAnnotationTool::initialTextChanged, plainTextEdit, &QPlainTextEdit::setPlainText);
    connect(tool, &AnnotationPointTool::initialLineVisibilityChanged, checkBoxConnectingLine, &QCheckBox::setChecked);
}

void AnnotationPointToolParameterWidget::showPosition(int number, const double* position)
{
    (number == 1 ? labelPosition : labelPosition2)->setText(formatAnnotationPosition(position));
    // Checked again on each reported position, whichever point it belongs to; the text and the
    // line play no part in it.
    pushButtonApply->setEnabled(pointTool->hasBothPoints());
}

void AnnotationPointToolParameterWidget::retranslateButtons()
{
    // Looks the texts up under AnnotationPointWidget instead of the class name that QObject::tr
    // would use.
    const auto tr = [](const char* s) { return QCoreApplication::translate("AnnotationPointWidget", s); };
    setWindowTitle(QString());
    labelPositionHeader->setText(tr("Position"));
    labelPositionCaption->setText(tr("Point of interest:"));
    labelPositionCaption2->setText(tr("Text position:"));
    checkBoxConnectingLine->setText(tr("Show Connecting Line"));
    labelTextHeader->setText(tr("Text"));
    pushButtonApply->setText(tr("Apply"));
    pushButtonCancel->setText(tr("Cancel"));
}

#include "moc_AnnotationPointTool.cpp"
