/*
 * Builds the length panel and keeps its running total in step with the measuring tool. Lengths
 * arrive through the tool's distanceChanged signal and are shown at once, but they enter the total
 * only when the user goes on to the next, a connected or a closing measurement. The button
 * handlers therefore settle the panel's own numbers first and call the tool afterwards, while the
 * tool's state still describes the old measurement. Apply is enabled by the completion of a
 * measurement and disabled by a reset that leaves none.
 */
#include "tools/measure/DistanceMeasuringToolParameterWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "tools/measure/DistanceMeasuringTool.h"
#include "tools/measure/MeasuringForm.h"

namespace {

QString lengthNotMeasured() { return measuringform::notMeasured("DistanceMeasuringToolParameterWidget"); }
// The form's texts are looked up under another context than the "not measured" text above. Under a
// wrong context Qt finds no translation and shows the source text.
QString lengthFormText(const char* text) { return QCoreApplication::translate("DistanceMeasurementForm", text); }

}  // namespace

// Creates the widgets from top to bottom, then connects them, and sets the texts last, because
// retranslate writes to nearly all of them.
DistanceMeasuringToolParameterWidget::DistanceMeasuringToolParameterWidget(DistanceMeasuringTool* tool, QWidget* parent)
    : MeasuringToolWidget(tool, parent), measuring(tool)
{
    setObjectName(QStringLiteral("DistanceMeasurementForm"));
    resize(248, 291);
    QFrame* mainFrame = measuringform::mainFrame(this);
    auto* column = new QVBoxLayout(mainFrame);
    using measuringform::button;
    using measuringform::separatorLine;
    const auto label = [&](const char* name) { return measuringform::label(name, mainFrame); };
    labelLengthCaption = label("labelLengthCaption");
    column->addWidget(labelLengthCaption);
    labelLength = label("labelLength");
    labelLength->setMinimumWidth(100);  // at least: longer translations stay whole
    labelResult = label("labelResult");
    labelResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelResult->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // One grid, so that both values start in the same column.
    auto* rows = new QGridLayout;
    rows->addWidget(labelLength, 0, 0);
    rows->addWidget(labelResult, 0, 1);
    labelTotalLength = label("labelTotalLength");
    labelTotalLength->setMinimumWidth(100);
    labelTotalResult = label("labelTotalResult");
    rows->addWidget(labelTotalLength, 1, 0);
    rows->addWidget(labelTotalResult, 1, 1);
    column->addLayout(rows);
    pushButtonReset = button("pushButtonReset", mainFrame);
    column->addWidget(pushButtonReset);
    column->addWidget(separatorLine("frameLine", mainFrame));
    pushButtonSeries = button("pushButtonSeries", mainFrame);
    pushButtonCloseMeasurement = button("pushButtonCloseMeasurement", mainFrame);
    pushButtonNew = button("pushButtonNew", mainFrame);
    column->addWidget(pushButtonSeries);
    column->addWidget(pushButtonCloseMeasurement);
    column->addWidget(pushButtonNew);
    column->addWidget(separatorLine("frameLine_2", mainFrame));
    pushButtonClose = button("pushButtonClose", mainFrame);
    column->addWidget(pushButtonClose);
    // Apply and Cancel are created here and handed back through the arguments, so this must come
    // before the first use of either pointer.
    column->addWidget(
        measuringform::applyCancelRow(this, measuring, mainFrame, pushButtonApply, pushButtonCancel, 6));
    // Inherited pointers, through which the base class can reach these two buttons.
    newMeasurementButton = pushButtonNew;
    closeButton = pushButtonClose;

    // There is no chain to close yet; the completion handler below enables the button.
    pushButtonCloseMeasurement->setEnabled(false);
    pushButtonClose->hide();

    connect(pushButtonReset, &QPushButton::clicked, this, &DistanceMeasuringToolParameterWidget::resetDistanceMeasurement);
    connect(pushButtonNew, &QPushButton::clicked, this, &DistanceMeasuringToolParameterWidget::additionalMeasurement);
    connect(pushButtonSeries, &QPushButton::clicked, this, &DistanceMeasuringToolParameterWidget::continuityMeasurement);
    connect(pushButtonCloseMeasurement, &QPushButton::clicked, this,
            &DistanceMeasuringToolParameterWidget::closeConnectedMeasurement);
    connect(measuring, &DistanceMeasuringTool::distanceChanged, this,
            &DistanceMeasuringToolParameterWidget::setCurrentDistance);
    // Apply follows completion itself, not only the length: whichever of
    // the two comes last, a complete measurement can be kept.
    connect(measuring, &DistanceMeasuringTool::measuringCompleted, this, [this] {
        // An id of 0 means that there is no current measurement, as in resetDistanceMeasurement.
        pushButtonCloseMeasurement->setEnabled(measuring->getCurrentId() > 0);
        pushButtonApply->setEnabled(true);
    });

    retranslate();
    labelTotalResult->setText(lengthNotMeasured());
}

// Runs once from the constructor and again at each language change, so it may only touch what can
// be set repeatedly.
void DistanceMeasuringToolParameterWidget::retranslate()
{
    labelLengthCaption->setText(lengthFormText("Measurements"));
    labelLength->setText(lengthFormText("Length:"));
    labelTotalLength->setText(lengthFormText("Total Length:"));
    labelTotalResult->setText(lengthNotMeasured());
    pushButtonReset->setText(lengthFormText("Reset"));
    pushButtonSeries->setText(lengthFormText("Connected Measurement"));
    pushButtonCloseMeasurement->setText(lengthFormText("Close Connected Measurement"));
    pushButtonNew->setText(lengthFormText("Next Measurement"));
    pushButtonClose->setText(lengthFormText("Close"));
    pushButtonApply->setText(lengthFormText("Apply"));
    pushButtonCancel->setText(lengthFormText("Cancel"));
    // After the texts: a button's text replaces its shortcut with the mnemonic.
    pushButtonReset->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_R));
    pushButtonNew->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_N));
    pushButtonSeries->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_A));
    pushButtonCloseMeasurement->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_C));
    // Needs the shortcuts set above, and shows them in the platform's own notation.
    for (QPushButton* b : {pushButtonReset, pushButtonNew, pushButtonSeries, pushButtonCloseMeasurement})
        b->setToolTip(b->shortcut().toString(QKeySequence::NativeText));
    // Replaces the shortcut tip the loop has just given this button.
    pushButtonCloseMeasurement->setToolTip(QCoreApplication::translate(
        "DistanceMeasuringToolParameterWidget", "Perform a connected measurement from the last measurement to the beginning"));
    // A measured length on display is left alone; only the placeholder has words to translate.
    if (!hasCurrent)
        labelResult->setText(lengthNotMeasured());
}

void DistanceMeasuringToolParameterWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    MeasuringToolWidget::changeEvent(event);
}

// Shows the sum without storing it, so that repeated signals during a drag do not pile up. With a
// total of 12.5 and d = 7.25 the labels read "7.250 mm" and "19.750 mm", while totalLength stays
// 12.5.
void DistanceMeasuringToolParameterWidget::setCurrentDistance(double d)
{
    currentDistance = d;
    labelResult->setText(QString::number(d, 'f', 3) + QStringLiteral(" mm"));
    labelTotalResult->setText(QString::number(totalLength + d, 'f', 3) + QStringLiteral(" mm"));
    hasCurrent = true;
    // Paints at once instead of waiting for the event loop, so the number keeps up with the mouse.
    repaint();
    if (measuring->getState() == DistanceMeasuringTool::Complete)
        pushButtonApply->setEnabled(true);
}

// Puts the labels into the state between two measurements. It leaves hasCurrent to the caller, and
// a total of exactly 0 is shown as not measured.
void DistanceMeasuringToolParameterWidget::showTotal()
{
    labelResult->setText(lengthNotMeasured());
    labelTotalResult->setText(totalLength == 0 ? lengthNotMeasured() : QString::number(totalLength, 'f', 3));
}

// Must run before the tool is told to go on, because it asks the tool for the state of the old
// measurement. A total of 12.5 and a complete length of 7.25 make 19.75; an incomplete one leaves
// 12.5.
void DistanceMeasuringToolParameterWidget::addCurrentToTotal()
{
    // Only a complete measurement is kept by the tool; one still being drawn
    // is dropped and must not count.
    if (hasCurrent && measuring->getState() == DistanceMeasuringTool::Complete)
        totalLength += currentDistance;
    currentDistance = 0;
    showTotal();
    // From here a second call adds nothing until a new length arrives.
    hasCurrent = false;
}

// Serves both the Next and the Connected button; the total is settled first, since the tool's call
// ends the current measurement.
void DistanceMeasuringToolParameterWidget::increaseDistanceMeasurment(bool isContinuity)
{
    addCurrentToTotal();
    measuring->increaseDistanceMeasurment(isContinuity);
}

void DistanceMeasuringToolParameterWidget::closeConnectedMeasurement()
{
    // The tool keeps the current measurement before it closes the chain, so
    // the total keeps it too.
    addCurrentToTotal();
    measuring->closeDistanceMeasurement();
}

// Drops the current length without adding it; the total of the earlier ones stays. The fields are
// cleared before the tool deletes, so a signal sent meanwhile meets a panel already reset.
void DistanceMeasuringToolParameterWidget::resetDistanceMeasurement()
{
    showTotal();
    hasCurrent = false;
    currentDistance = 0;
    measuring->deleteCurrentDistanceMeasuring();
    // Asked after the deletion: Apply stays as it is while the tool still has a current
    // measurement.
    if (measuring->getCurrentId() == 0)
        pushButtonApply->setEnabled(false);
}

#include "moc_DistanceMeasuringToolParameterWidget.cpp"
