/*
 * Builds the panel of the angle tool and keeps its result label and Apply button in step with the
 * measurement. The tool reports a value through angleChanged, which setCurrentAngle() shows; the
 * Reset and Next Measurement buttons first clear the label and then call the tool. hasCurrent
 * records whether the label holds a number, so a language change can renew the placeholder text
 * without wiping a result.
 */
#include "tools/measure/AngleMeasuringToolParameterWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/measure/AngleMeasuringTool.h"
#include "tools/measure/MeasuringForm.h"

namespace {

QString angleNotMeasured() { return measuringform::notMeasured("AngleMeasuringToolParameterWidget"); }
QString angleFormText(const char* text) { return QCoreApplication::translate("AngleMeasurementForm", text); }

}  // namespace

AngleMeasuringToolParameterWidget::AngleMeasuringToolParameterWidget(AngleMeasuringTool* tool, QWidget* parent)
    : MeasuringToolWidget(tool, parent), measuring(tool)
{
    using measuringform::button;
    setObjectName(QStringLiteral("AngleMeasurementForm"));
    resize(185, 212);
    QFrame* mainFrame = measuringform::mainFrame(this);
    auto* column = new QVBoxLayout(mainFrame);
    labelAngleCaption = measuringform::label("labelAngleCaption", mainFrame);
    QFont bold = labelAngleCaption->font();
    bold.setBold(true);
    labelAngleCaption->setFont(bold);
    column->addWidget(labelAngleCaption);
    labelAngle = measuringform::label("labelAngle", mainFrame);
    labelResult = measuringform::label("labelResult", mainFrame);
    labelResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelResult->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->addWidget(labelAngle);
    row->addWidget(labelResult);
    column->addLayout(row);
    pushButtonReset = button("pushButtonReset", mainFrame);
    column->addWidget(pushButtonReset);
    column->addWidget(measuringform::separatorLine("frameLine", mainFrame));
    pushButtonNew = button("pushButtonNew", mainFrame);
    column->addWidget(pushButtonNew);
    column->addWidget(measuringform::separatorLine("frameLine_2", mainFrame));
    pushButtonClose = button("pushButtonClose", mainFrame);
    column->addWidget(pushButtonClose);
    // The row supplies the Apply and Cancel buttons, so it has to be made before retranslate()
    // sets their texts.
    column->addWidget(measuringform::applyCancelRow(this, measuring, mainFrame, pushButtonApply, pushButtonCancel));
    newMeasurementButton = pushButtonNew;
    closeButton = pushButtonClose;

    pushButtonClose->hide();
    connect(pushButtonReset, &QPushButton::clicked, this, &AngleMeasuringToolParameterWidget::resetAngleMeasurement);
    connect(pushButtonNew, &QPushButton::clicked, this, &AngleMeasuringToolParameterWidget::increaseAngleMeasurment);
    connect(measuring, &AngleMeasuringTool::angleChanged, this, &AngleMeasuringToolParameterWidget::setCurrentAngle);
    retranslate();
}

void AngleMeasuringToolParameterWidget::retranslate()
{
    labelAngleCaption->setText(angleFormText("Measurements"));
    labelAngle->setText(angleFormText("Angle:"));
    pushButtonReset->setText(angleFormText("Reset"));
    pushButtonNew->setText(angleFormText("Next Measurement"));
    pushButtonClose->setText(angleFormText("Close"));
    pushButtonApply->setText(angleFormText("Apply"));
    pushButtonCancel->setText(angleFormText("Cancel"));
    // After the texts: a button's text replaces its shortcut with the mnemonic.
    pushButtonReset->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    pushButtonNew->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_N));
    // Read back from the shortcuts just set, so the tooltips show Ctrl+R and Ctrl+Shift+N in the
    // portable, untranslated form.
    for (QPushButton* b : {pushButtonReset, pushButtonNew})
        b->setToolTip(b->shortcut().toString(QKeySequence::PortableText));
    if (!hasCurrent)
        labelResult->setText(angleNotMeasured());
}

void AngleMeasuringToolParameterWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    MeasuringToolWidget::changeEvent(event);
}

void AngleMeasuringToolParameterWidget::setCurrentAngle(double angle)
{
    // Three decimals here but whole degrees in the annotation: 47.6 reads 47.600 in the panel and
    // 48 in the result.
    labelResult->setText(QString::number(angle, 'f', 3) + QChar(0x00B0));
    hasCurrent = true;
    repaint();
    // The signal also arrives while a point still follows the mouse, so Apply waits for the
    // complete state. This handler never disables the button.
    if (measuring->getState() == AngleMeasuringTool::Complete)
        pushButtonApply->setEnabled(true);
}

void AngleMeasuringToolParameterWidget::increaseAngleMeasurment()
{
    // The tool emits no angleChanged when it clears its points, so the label has to be reset here.
    labelResult->setText(angleNotMeasured());
    hasCurrent = false;
    // Apply is not touched: a complete angle is stored by this call and is still reported by
    // results().
    measuring->increaseAngleMeasurment();
}

void AngleMeasuringToolParameterWidget::resetAngleMeasurement()
{
    labelResult->setText(angleNotMeasured());
    hasCurrent = false;
    measuring->deleteCurrentAngleMeasuring();
    // At id 0 no angle has been stored, so after the reset nothing is left to apply. From 1
    // upwards earlier angles are still reported, and the button stays as it is.
    if (measuring->getCurrentId() == 0)
        pushButtonApply->setEnabled(false);
}

#include "moc_AngleMeasuringToolParameterWidget.cpp"
