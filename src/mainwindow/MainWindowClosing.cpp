// Taking the case out of the window: the save question, a save that must
// succeed before anything is torn down, and a window close that waits for
// the background work still running.
#include "mainwindow/MainWindow.h"

#include "app/services/MessageBoxPresenter.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/OpenController.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/StatusHelpControl.h"
#include "materials/MaterialsController.h"
#include "project/MedicalCaseRecordModule.h"
#include "projectui/ProjectScrollTable.h"
#include "tools/framework/ToolPanel.h"
#include "viewport/KRVViewport.h"
#include "views/Annotations2D.h"
#include "views/View2D.h"
#include "widgets/FeedbackManager.h"
#include "widgets/KRV_MessageBox.h"
#include "widgets/KRV_WaitDialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the event loop until done() holds; the window stays painted meanwhile.
template <class Done>
void spinUntil(Done done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
}

}  // namespace

bool MainWindow::closeCase()
{
    if (m_loading) {
        reportFileError(tr("Please wait until the current file has been opened."));
        return false;
    }
    if (!m_caseRecordModule->hasCaseRecord() && !m_currentDataset)
        return true;
    m_materialsController->rememberPresetVisibility();
    m_toolSideBar->panel()->closeAllTools(false);
    waitForTasks(&m_taskManager, false, this);
    // An XML save writes outside the task manager; the case is not torn
    // down under it.
    spinUntil([this] { return !m_project->saveRunning(); });

    bool discarded = false;
    if (m_form->projectsPanel->isProjectModified() || m_project->isModified()) {
        const int answer = askSaveBeforeClose();
        discarded = answer == QDialogButtonBox::Discard;
        if (answer == QDialogButtonBox::Save || answer == QDialogButtonBox::SaveAll) {
            if (!saveBeforeClose(answer == QDialogButtonBox::SaveAll))
                return false;
        } else if (answer != QDialogButtonBox::Discard) {
            // Cancelled: the case, its modified flag and its backups stay as they were.
            return false;
        }
    }
    m_project->caseClosed(discarded);
    finalizeCloseCase();
    setViewContainerVisible(false);
    return true;
}

int MainWindow::askSaveBeforeClose()
{
    krv::MessageBoxRequest request;
    request.iconType = QStringLiteral("Question");
    request.title = tr("Close Project");
    request.text = tr("Do you want to save the current project record before closing?");
    request.buttons = QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Cancel;
    if (!m_projectFileName.isEmpty()) {
        request.buttons |= QDialogButtonBox::SaveAll;
        request.buttonTexts[QDialogButtonBox::SaveAll] = tr("Save Project As ...");
    }
    request.parent = this;
    return krv::MessageBoxPresenter::show(request);
}

bool MainWindow::saveBeforeClose(bool saveAs)
{
    m_closePending = 1;
    bool ended = false;
    bool succeeded = false;
    const QMetaObject::Connection outcome =
        connect(m_project.get(), &MainWindowProject::saveEnded, this, [&](bool success) {
            ended = true;
            succeeded = success;
        });
    const bool started = saveAs ? m_project->saveCaseAs() : m_project->saveCase();
    // The case goes only once this save has put its file in place.
    if (started)
        spinUntil([&] { return ended; });
    disconnect(outcome);
    waitForTasks(&m_taskManager, false, this);
    m_closePending = 0;
    return started && succeeded;
}

void MainWindow::finalizeCloseCase()
{
    setMainWindowControlsEnabled(false, false);
    setToolsEnabled(false);
    SetVoxelData(nullptr, false);
    // The closed case's patient must not be shown with the next dataset.
    for (krv::KRVViewport* v : m_viewports)
        if (krv::View2D* view = v ? v->view2D() : nullptr)
            view->annotations()->setDicomTexts({}, {}, {}, {}, {}, {}, {});
    detachPanelsFromCase();
    m_caseLayer->closeCase();
    m_projectFileName.clear();
    // The closed project's name and mark leave the title with it, also the
    // mark of a change the panels reported while they let go of the case.
    if (m_project)
        m_project->setProjectModified(false);
    m_statusHelpControl->projectLoadedChanged();
    setMainWindowControlsEnabled(true, false);
    m_currentDatasetFileName.clear();
    m_closePending = 0;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // An upload or retrieval of the collection may wait below this event
    // on the stack, inside the PACS client: the dialog is closed (an
    // upload ends after the file in transfer, a retrieval after its
    // running move) and the window closes once the dialog has returned.
    if (m_opening && m_opening->closeDicomCollection()) {
        event->ignore();
        return;
    }
    if (!m_shutdownRequested) {
        if (!closeCase()) {
            event->ignore();
            return;
        }
        m_shutdownRequested = true;
        setDisabled(true);
        // The window closes itself once the last task has ended.
        connect(&m_taskManager, &KRV_TaskManagerInterface::tasksFinished, this, &QWidget::close, Qt::QueuedConnection);
        if (m_taskManager.hasTasks()) {
            event->ignore();
            return;
        }
        m_feedbackManager->notifyGuiIsShuttingDown();
        releaseModulesOnShutdown();
        event->accept();
        return;
    }
    if (m_taskManager.hasTasks()) {
        // One note, raised again on each further request.
        if (!m_busyBox) {
            auto* box = new KRV_MessageBox(this);
            box->setIconType(QStringLiteral("Warning"));
            box->setTitle(tr("Quorvane Shutdown"));
            box->setText(tr("Please wait while the application saves data."));
            box->setStandardButtons(QDialogButtonBox::Ok);
            m_busyBox = box;
        }
        static_cast<QDialog*>(m_busyBox)->open();
        m_busyBox->raise();
        event->ignore();
        return;
    }
    delete m_busyBox;
    m_busyBox = nullptr;
    releaseModulesOnShutdown();
    m_feedbackManager->notifyGuiIsShuttingDown();
    event->accept();
}

void MainWindow::releaseModulesOnShutdown()
{
    releasePacsModule();
}
