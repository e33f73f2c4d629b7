/*
 * Builds the widgets that annotation panels have in common: position rows, bold headers and the
 * text field. A panel calls begin() or beginTwoPoints() first and passes the returned Column on to
 * the other add functions, which append below what is already there. Created widgets are handed
 * back through reference parameters, so the panel can fill them later; headers and captions get no
 * text here.
 */
#include "tools/annotate/AnnotationForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "tools/measure/MeasuringForm.h"

namespace annotationform {

QLabel* header(const char* objectName, QWidget* parent)
{
    QLabel* l = measuringform::label(objectName, parent);
    // font() gives read-only access, so a copy is changed and set back; the label's other font
    // properties stay.
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

QLabel* positionValue(const char* objectName, QWidget* parent)
{
    QLabel* l = measuringform::label(objectName, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPlainTextEdit* textField(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("plainTextEdit"));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return edit;
}

QString notPlaced(const char* context)
{
    return QCoreApplication::translate(context, "not placed");
}

// The caller's positionHeader is overwritten with the new label, whose parent is the frame.
Column begin(QWidget* panel, const char* objectName, int width, int height, QLabel*& positionHeader)
{
    panel->setObjectName(QLatin1String(objectName));
    panel->resize(width, height);
    Column column;
    column.frame = measuringform::mainFrame(panel);
    column.layout = new QVBoxLayout(column.frame);
    positionHeader = header("labelPositionHeader", column.frame);
    column.layout->addWidget(positionHeader);
    return column;
}

void addPositionRow(Column& column, const char* context, const char* captionName, const char* valueName,
                    QLabel*& caption, QLabel*& value)
{
    auto* line = new QHBoxLayout;
    caption = measuringform::label(captionName, column.frame);
    value = positionValue(valueName, column.frame);
    // The placeholder is set here, as positionValue() does not know the translation context.
    value->setText(notPlaced(context));
    // A placed point's coordinates are long: they wrap, the caption stays whole.
    caption->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    value->setWordWrap(true);
    line->addWidget(caption);
    // The stretch of 1 gives the value the width the caption leaves over.
    line->addWidget(value, 1);
    column.layout->addLayout(line);
}

Column beginTwoPoints(QWidget* panel, const char* context, int width, int height, const char* secondCaptionName,
                      QLabel*& positionHeader, QLabel*& caption, QLabel*& value, QLabel*& caption2, QLabel*& value2)
{
    // The context serves twice, as the panel's object name and as the translation context of both
    // rows, so the two must be the same string.
    Column column = begin(panel, context, width, height, positionHeader);
    addPositionRow(column, context, "labelPositionCaption", "labelPosition", caption, value);
    addPositionRow(column, context, secondCaptionName, "labelPosition2", caption2, value2);
    return column;
}

void addTextSection(Column& column, QLabel*& textHeader, QPlainTextEdit*& edit)
{
    textHeader = header("labelTextHeader", column.frame);
    column.layout->addWidget(textHeader);
    edit = textField(column.frame);
    column.layout->addWidget(edit);
}

}  // namespace annotationform
