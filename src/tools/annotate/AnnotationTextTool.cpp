/*
 * Places a text at a single position and lets the user edit its wording and font size. The tool
 * keeps position, text and size, and each accepted change emits its own signal plus
 * previewChanged. The panel writes text and size into the tool and listens for positions, which
 * come from the mouse or a stored annotation. Apply becomes available once there is both a
 * position and some text.
 */
#include "tools/annotate/AnnotationTextTool.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "kernel/CRAnnotationLeaf.h"
#include "tools/annotate/AnnotationForm.h"
#include "tools/measure/MeasuringForm.h"

QString AnnotationTextToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Text");
}

ToolWidget* AnnotationTextTool::createWidget(QWidget* parent)
{
    auto* widget = new AnnotationTextToolParameterWidget(this, parent);
    // The size box is already connected, so this may call setTextSize back; the value is the same
    // and the call ends there.
    widget->updateTextSize(textSize);
    return widget;
}

AnnotationsData AnnotationTextTool::record() const
{
    AnnotationsData data;
    data.type = Text;
    // A text has one position, used as both start and end. Before any placing the record keeps its
    // default points.
    if (position)
        data.startPoint = data.endPoint = *position;
    data.text = text;
    data.textSize = textSize;
    data.viewports = {{true, true, true, true}};
    return data;
}

void AnnotationTextTool::setInputAnnotation(kernel::CRAnnotation* annotation)
{
    auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(annotation);
    if (!leaf)
        return;
    const AnnotationsData data = annotationsDataFromCaseRecord(*leaf);
    if (data.type != Text)
        return;
    // Goes through the setter, so a non-finite stored position is dropped and the previous one
    // stays.
    setPosition(data.startPoint.data());
    setText(data.text);
    // Separate from textChanged because the panel refills its box on this signal only. If typing
    // did that too, setPlainText would reset the cursor and the undo history at each key.
    emit initialTextChanged(data.text);
}

void AnnotationTextTool::setPosition(const double* p)
{
    // Guards every listener as well: positionChanged is emitted only with a valid pointer to
    // finite coordinates.
    if (!p || !measuring::isFinite(p))
        return;
    position = measuring::toPoint(p);
    emit positionChanged(position->data());
    emit previewChanged();
}

void AnnotationTextTool::setText(const QString& newText)
{
    text = newText;
    emit textChanged(text);
    emit previewChanged();
}

void AnnotationTextTool::setTextSize(int size)
{
    // Rejects sizes below 1, and stops an unchanged size from causing another preview.
    if (size < 1 || size == textSize)
        return;
    textSize = size;
    emit textSizeChanged(textSize);
    emit previewChanged();
}

// ---------------------------------------------------------------------------

AnnotationTextToolParameterWidget::AnnotationTextToolParameterWidget(AnnotationTextTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), textTool(tool)
{
    const char* context = "AnnotationTextWidget";
    annotationform::Column form = annotationform::begin(this, context, 254, 272, labelPositionHeader);
    QFrame* frame = form.frame;
    QVBoxLayout* column = form.layout;
    annotationform::addPositionRow(form, context, "labelPositionCaption", "labelPosition", labelPositionCaption,
                                   labelPosition);
    column->addWidget(measuringform::separatorLine("frameLine", frame));
    annotationform::addTextSection(form, labelTextHeader, plainTextEdit);
    column->addWidget(measuringform::separatorLine("frameLine2", frame));
    auto* sizeRow = new QHBoxLayout;
    label = measuringform::label("label", frame);
    spinboxTextSize = new QSpinBox(frame);
    spinboxTextSize->setObjectName(QStringLiteral("spinboxTextSize"));
    // The lower end agrees with the smallest size setTextSize accepts.
    spinboxTextSize->setRange(1, 200);
    sizeRow->addWidget(label);
    sizeRow->addWidget(spinboxTextSize, 1);
    column->addLayout(sizeRow);
    column->addWidget(measuringform::applyCancelRow(this, tool, frame, pushButtonApply, pushButtonCancel));
    // Called after the last label and button exist, since it sets the text of each.
    retranslateButtons();

    connect(tool, &AnnotationTextTool::positionChanged, this, &AnnotationTextToolParameterWidget::setPosition);
    // Apply depends on the text, so it is checked again after each edit, including the one caused
    // by loading a stored text.
    connect(plainTextEdit, &QPlainTextEdit::textChanged, this, [this] {
        textTool->setText(plainTextEdit->toPlainText());
        checkApplyAvailability();
    });
    connect(tool, &AnnotationTextTool::initialTextChanged, plainTextEdit, &QPlainTextEdit::setPlainText);
    // The chosen size reaches the tool, its preview and the stored annotation.
    connect(spinboxTextSize, qOverload<int>(&QSpinBox::valueChanged), tool, &AnnotationTextTool::setTextSize);
}

void AnnotationTextToolParameterWidget::setPosition(const double* p)
{
    // Six significant digits, not six decimals: 123.456789 shows as 123.457 and 1234567 as
    // 1.23457e+06. The pointer must not be null.
    labelPosition->setText(QStringLiteral("%1, %2, %3")
                               .arg(QString::number(p[0], 'g', 6), QString::number(p[1], 'g', 6),
                                    QString::number(p[2], 'g', 6)));
    // Remembered here because the label's text is no reliable sign that a point was placed.
    positionSet = true;
    checkApplyAvailability();
}

void AnnotationTextToolParameterWidget::checkApplyAvailability()
{
    // The text is not trimmed, so a single space is enough to count as text.
    pushButtonApply->setEnabled(positionSet && !plainTextEdit->toPlainText().isEmpty());
}

void AnnotationTextToolParameterWidget::updateTextSize(int textSize)
{
    // The box limits the value to its range of 1 to 200.
    spinboxTextSize->setValue(textSize);
}

void AnnotationTextToolParameterWidget::retranslateButtons()
{
    // Uses the context AnnotationTextWidget, which differs from the class name that QObject::tr
    // would look under.
    const auto tr = [](const char* s) { return QCoreApplication::translate("AnnotationTextWidget", s); };
    setWindowTitle(QString());
    labelPositionHeader->setText(tr("Position"));
    labelPositionCaption->setText(tr("Position:"));
    labelTextHeader->setText(tr("Text"));
    label->setText(tr("Font Size:"));
    pushButtonApply->setText(tr("Apply"));
    pushButtonCancel->setText(tr("Cancel"));
}

#include "moc_AnnotationTextTool.cpp"
