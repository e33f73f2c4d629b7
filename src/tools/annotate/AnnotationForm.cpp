#include "tools/annotate/AnnotationForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include "tools/measure/MeasuringForm.h"

namespace annotationform {

QLabel* header(const char* objectName, QWidget* parent)
{
    QLabel* l = measuringform::label(objectName, parent);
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

}  // namespace annotationform
