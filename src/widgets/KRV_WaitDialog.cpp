/*
 * Blocks the caller in a nested event loop, behind a modal progress dialog, until the task manager
 * reports the end of its tasks. waitForTasks() prepares the dialog, connects it both ways and runs
 * it: progress and the end come in from the manager, cancel requests go out to it. The user's ways
 * of closing are swallowed by reject() and closeEvent(), which leaves accept(), connected to
 * tasksFinished, to end the loop.
 */
#include "widgets/KRV_WaitDialog.h"

#include "tasks/TaskInterfaces.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

int KRV_WaitDialog::cancelClickCount = 0;

KRV_WaitDialog::KRV_WaitDialog(QWidget* parent) : KRV_Dialog(parent)
{
    QWidget* form = contentWidget;
    form->setObjectName(QStringLiteral("KRV_WaitDialog"));
    resize(503, 94);
    setMinimumWidth(450);

    auto* grid = new QGridLayout(form);
    auto* frame = new QFrame(form);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    grid->addWidget(frame, 0, 0, 1, 1);
    auto* column = new QVBoxLayout(frame);
    auto* row = new QHBoxLayout;
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("pb_progress"));
    m_progress->setValue(0);
    m_progress->setAlignment(Qt::AlignCenter);
    // An empty format keeps the percentage text off the bar.
    m_progress->setFormat(QString());
    m_cancelButton = new QToolButton(frame);
    m_cancelButton->setObjectName(QStringLiteral("cancelAllTasksButton"));
    m_cancelButton->setMinimumSize(0, 0);
    m_cancelButton->setMaximumSize(22, 22);
    row->addWidget(m_progress);
    row->addWidget(m_cancelButton);
    column->addLayout(row);
    m_cancelledLabel = new QLabel(frame);
    m_cancelledLabel->setObjectName(QStringLiteral("labelTasksCancelled"));
    m_cancelledLabel->setWordWrap(true);
    column->addWidget(m_cancelledLabel);
}

void KRV_WaitDialog::retranslate()
{
    const QString title = QCoreApplication::translate("KRV_WaitDialog", "Waiting for tasks to finish ...");
    setTitle(title);
    setWindowTitle(title);
    m_cancelButton->setToolTip(QCoreApplication::translate("KRV_WaitDialog", "Cancel Tasks"));
    m_cancelledLabel->setText(QCoreApplication::translate(
        "KRV_WaitDialog", "Not all running tasks could be cancelled. Please wait for the remaining ones to finish."));
}

void KRV_WaitDialog::updateProgress(int p)
{
    m_progress->setValue(p);
}

// QDialog calls this for Escape; the empty body keeps the dialog open.
void KRV_WaitDialog::reject() {}

void KRV_WaitDialog::closeEvent(QCloseEvent* event)
{
    // Refuses the window system's close request as well, which does not come through reject()
    // first.
    event->ignore();
}

void KRV_WaitDialog::cancelButtonClicked()
{
    emit safeCancelRequest();
    ++cancelClickCount;
    // With a threshold of 3 and a count of 0, two clicks emit just the safe request; the third
    // emits both and sets the count back to 0.
    if (hardCancelThreshold > 0 && cancelClickCount >= hardCancelThreshold) {
        cancelClickCount = 0;
        emit hardCancelRequest();
    }
}

void waitForTasks(KRV_TaskManagerInterface* tasks, bool showCancelButton, QWidget* parent)
{
    // A null manager counts as idle.
    if (!tasks || tasks->isIdle())
        return;
    // Everything up to exec() runs without returning to the event loop, so the
    // end of the tasks cannot slip in before accept() is connected.
    KRV_WaitDialog dialog(parent);
    // Zero turns off the hard request in cancelButtonClicked(), so clicks in this wait ask for
    // cancelTasks() alone.
    dialog.hardCancelThreshold = 0;
    dialog.cancelledLabel()->hide();
    // Needed here because the constructor sets no texts.
    dialog.retranslate();
    dialog.cancelButton()->hide();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setModal(true);
    // The slot is protected; this function can name it because it is a friend of the class.
    QObject::connect(dialog.cancelButton(), &QToolButton::clicked, &dialog, &KRV_WaitDialog::cancelButtonClicked,
                     Qt::DirectConnection);
    // The label hidden above appears with the first cancel click.
    QObject::connect(dialog.cancelButton(), &QToolButton::clicked, dialog.cancelledLabel(), &QWidget::show);
    dialog.setSizeGripEnabled(false);
    dialog.cancelButton()->setVisible(showCancelButton);
    // Direct, so cancelTasks() runs within the click itself, even if the manager object belongs to
    // another thread.
    QObject::connect(&dialog, &KRV_WaitDialog::safeCancelRequest, tasks, &KRV_TaskManagerInterface::cancelTasks,
                     Qt::DirectConnection);
    QObject::connect(&dialog, &KRV_WaitDialog::hardCancelRequest, tasks, &KRV_TaskManagerInterface::cancelAllTasks,
                     Qt::DirectConnection);
    // Not forced to be direct: a signal emitted in another thread is queued and closes the dialog
    // in its own thread.
    QObject::connect(tasks, &KRV_TaskManagerInterface::tasksFinished, &dialog, &QDialog::accept);
    QObject::connect(tasks, qOverload<int>(&KRV_TaskManagerInterface::progressUpdated), &dialog,
                     &KRV_WaitDialog::updateProgress);
    dialog.exec();
}

#include "moc_KRV_WaitDialog.cpp"
