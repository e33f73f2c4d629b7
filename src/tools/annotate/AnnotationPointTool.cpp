#include "tools/annotate/AnnotationPointTool.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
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
    data.lineType = lineVisible ? LinePoint : LinePointOnly;
    data.text = text;
    data.textSize = 12;
    data.name = QCoreApplication::translate("AnnotationPointTool", "Point");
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
    if (data.type != Point)
        return;
    lineVisible = data.lineType == LinePoint;
    emit lineVisibilityChanged(lineVisible);
    takePoints(data);
    setText(data.text);
    emit initialTextChanged(data.text);
    emit initialLineVisibilityChanged(lineVisible);
}

void AnnotationPointTool::updateLineVisibility(int state)
{
    lineVisible = state != 0;
    emit lineVisibilityChanged(lineVisible);
    emit previewChanged();
}

// ---------------------------------------------------------------------------

AnnotationPointToolParameterWidget::AnnotationPointToolParameterWidget(AnnotationPointTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), pointTool(tool)
{
    setObjectName(QStringLiteral("AnnotationPointWidget"));
    resize(199, 300);
    QFrame* frame = measuringform::mainFrame(this);
    auto* grid = new QGridLayout(frame);
    labelPositionHeader = annotationform::header("labelPositionHeader", frame);
    grid->addWidget(labelPositionHeader, 0, 0);
    const auto row = [&](int r, const char* caption, const char* value, QLabel*& c, QLabel*& v) {
        auto* line = new QHBoxLayout;
        c = measuringform::label(caption, frame);
        v = annotationform::positionValue(value, frame);
        line->addWidget(c);
        line->addWidget(v, 1);
        grid->addLayout(line, r, 0);
    };
    row(1, "labelPositionCaption", "labelPosition", labelPositionCaption, labelPosition);
    row(2, "labelPositionCaption2", "labelPosition2", labelPositionCaption2, labelPosition2);
    grid->addWidget(measuringform::separatorLine("frameLine", frame), 3, 0);
    checkBoxConnectingLine = new QCheckBox(frame);
    checkBoxConnectingLine->setObjectName(QStringLiteral("checkBoxConnectingLine"));
    checkBoxConnectingLine->setChecked(tool->isLineVisible());
    grid->addWidget(checkBoxConnectingLine, 4, 0);
    auto* plain = measuringform::separatorLine("frame", frame);
    plain->setProperty("LayoutType", QVariant());
    grid->addWidget(plain, 5, 0);
    labelTextHeader = annotationform::header("labelTextHeader", frame);
    grid->addWidget(labelTextHeader, 6, 0);
    plainTextEdit = annotationform::textField(frame);
    grid->addWidget(plainTextEdit, 7, 0);
    grid->addWidget(measuringform::separatorLine("frameLine2", frame), 8, 0);
    grid->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel), 9, 0);
    labelPosition->setText(annotationform::notPlaced("AnnotationPointWidget"));
    labelPosition2->setText(annotationform::notPlaced("AnnotationPointWidget"));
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
    pushButtonApply->setEnabled(pointTool->hasBothPoints());
}

void AnnotationPointToolParameterWidget::retranslateButtons()
{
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
