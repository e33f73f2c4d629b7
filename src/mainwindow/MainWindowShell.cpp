// The window shell around the main window's work: its menus, the top tool
// bar, the view state, the data bar's controller and the help line, and how
// they reach the window's slots.
#include "mainwindow/MainWindow.h"
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationsTreeWidget.h"

#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/MessageBoxPresenter.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/HelpMenu.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/LeftControlPanel.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowSettingsHost.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "snapshots/SnapshotControlPanel.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "mainwindow/StatusHelpControl.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "tasks/KRV_TaskManager.h"

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include "mainwindow/WindowLevelSubmenu.h"
#include "project/MedicalCaseRecordModule.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolSet.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/framework/ToolWidget.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QSettings>
#include <QToolButton>

// Takes the menus and their actions from the menu bar and ties each to a slot of the window, so
// m_mainMenuBar and m_form have to exist by now. It may run before the tool bar and the view state
// are made: the texts it sets at the end skip parts that are still null.
void MainWindow::createMenus()
{
    krv::ProjectMenu* project = m_mainMenuBar->projectMenu();
    m_recentFilesMenu = project->recentFilesMenu();
    m_windowLevelMenu = m_mainMenuBar->viewMenu()->contrastMenu();
    connect(project->openAction(), &QAction::triggered, this, &MainWindow::openProject);
    connect(project->newAction(), &QAction::triggered, this, &MainWindow::newDataset);
    // The lambda supplies both arguments itself, so the checked flag that triggered carries does
    // not end up as the first one.
    connect(project->dicomCollectionAction(), &QAction::triggered, this,
            [this] { openPatientCollection(krv::Tribool::Indeterminate, false); });
    connect(project->closeAction(), &QAction::triggered, this, [this] { closeCase(); });
    // Quitting goes through QWidget::close, so the window gets the same close event as from its
    // title bar and can still refuse it.
    connect(project->quitAction(), &QAction::triggered, this, &QWidget::close);
    connect(m_recentFilesMenu, &krv::RecentFilesMenu::openRecentFile, this, &MainWindow::openRecentFile);
    connect(project->startCenterAction(), &QAction::triggered, this, &MainWindow::showGettingStartedDialog);
    connect(project->propertiesAction(), &QAction::triggered, this, &MainWindow::showProjectProperties);
    connect(m_form->projectsPanel, &ProjectScrollTable::openProperties, this, &MainWindow::showProjectProperties);
    connect(m_form->datasetsControlsPanel, &DatasetsControlsPanel::requestProperties, this,
            &MainWindow::showDatasetProperties);
    // Actions without a slot of their own yet. QT_TR_NOOP only marks the text for translation; tr
    // runs at the click, so the message follows the language in use then.
    const std::pair<QAction*, const char*> later[] = {
        {project->projectCollectionAction(), QT_TR_NOOP("The project collection")}};
    for (const auto& [action, what] : later) {
        // A lambda cannot capture a structured binding in C++17, hence the plain pointer. It
        // points at a string literal, which outlives this local table.
        const char* text = what;
        connect(action, &QAction::triggered, this, [this, text] { notAvailableYet(tr(text)); });
    }
    krv::HelpMenu* help = m_mainMenuBar->helpMenu();
    connect(help, &krv::HelpMenu::showAboutDialog, this, &MainWindow::showAboutDialog);
    connect(help, &krv::HelpMenu::showLicenseAgreementDialog, this, &MainWindow::showLicenseAgreementDialog);
    connect(help, &krv::HelpMenu::showAcknowledgementDialog, this, &MainWindow::showAcknowledgementDialog);
    connect(help, &krv::HelpMenu::showGettingStartedDialog, this, &MainWindow::showGettingStartedDialog);
    connect(help, &krv::HelpMenu::showOnlineTutorialsWebpage, this, &MainWindow::showOnlineTutorialsWebpage);
    connect(m_mainMenuBar->settingsMenu(), &krv::SettingsMenu::showSettingsDialog, this,
            &MainWindow::showSettingsWindow);
    retranslateMenus();
    // Saving and the timed backups take the project menu's save actions.
    m_project = std::make_unique<MainWindowProject>(this);
}

// Expects the name already translated and puts it in place of %1, so a translation can move it
// within the sentence.
void MainWindow::notAvailableYet(const QString& what)
{
    krv::MessageBoxRequest request;
    request.iconType = QStringLiteral("Info");
    request.title = tr("Not Available");
    request.text = tr("%1 is not part of this version yet.").arg(what);
    request.buttons = QDialogButtonBox::Ok;
    request.parent = this;
    krv::MessageBoxPresenter::show(request);
}

// Sets the texts anew and can be called at any stage once the menu bar and the form exist. The
// other parts are tested one by one, because the first call comes from createMenus and a later one
// from wireShell.
void MainWindow::retranslateMenus()
{
    // The cast gives null when the program object is of another class. The menus then get profile
    // 0 instead of failing.
    auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance());
    ApplicationState* state = application ? application->applicationState() : nullptr;
    m_mainMenuBar->retranslateUi(state ? state->profileId() : 0);
    if (m_topToolBar)
        m_topToolBar->retranslate();
    if (m_viewStateControl)
        m_viewStateControl->retranslate();
    if (m_leftControlPanel)
        m_leftControlPanel->snapshotControlPanel()->retranslate();
    if (m_toolSideBar)
        m_toolSideBar->retranslate();
    if (m_form->annotationControlsPanel)
        m_form->annotationControlsPanel->retranslate();
}

// Ties the segmentation, mesh and annotation panels, with their menu and toggle actions, to a
// condition each, then arranges for the conditions to be looked at again after changes. The
// view-state control must exist before this runs.
void MainWindow::registerConditionalPanels()
{
    MainWindowForm& f = *m_form;
    krv::SettingsMenu* settings = m_mainMenuBar->settingsMenu();
    // Until the structure trees arrive, the case record says what they would list.
    auto hasItems = [this](int category) {
        // Each call of hasItems makes a separate condition that holds its category by value. The
        // trees and the case record are looked up when the condition is called, so one made before
        // a case is open works for later cases too.
        return [this, category] {
            // The trees once they are there: a mask's structure holds an
            // empty model entry, which is no model.
            if (m_treeWrapper && m_treeWrapper->rootItem(category))
                return !m_treeWrapper->descendantItems(m_treeWrapper->rootItem(category)).isEmpty();
            // Each step down the record may be missing. Without a case, a structure list or its
            // entries the answer is false, and the panel counts as having nothing to show.
            kernel::MedicalCaseRecord* caseRecord = m_caseRecordModule ? m_caseRecordModule->caseRecord() : nullptr;
            auto* structures = caseRecord ? kernel::getStructures(caseRecord) : nullptr;
            auto* entries = structures ? structures->getEntries() : nullptr;
            if (!entries)
                return false;
            for (int i = 0, n = int(entries->getChildCount()); i < n; ++i) {
                // Entries of another type give null here and are passed over.
                auto* structure = dynamic_cast<kernel::CRSegmentedStructure*>(entries->childAt(i));
                if (!structure)
                    continue;
                // Category 1 asks for a structure, category 2 for one with a mesh entry. With two
                // structures of which only the second has a mesh, category 1 answers true at i = 0
                // and category 2 at i = 1.
                if (category == 1)
                    return true;
                auto* meshes = kernel::getMeshList(structure);
                if (meshes && meshes->getEntries() && meshes->getEntries()->getChildCount() > 0)
                    return true;
            }
            return false;
        };
    };
    // The number passed to hasItems has to match the actions and the panel beside it: 1 for
    // segmentations, 2 for meshes.
    m_viewStateControl->addConditionalVisibleObject(
        {hasItems(1), settings->objectWidgetAction(SegmentationsWidget), f.actionToggleSegmentations,
         f.structureControlsPanel});
    m_viewStateControl->addConditionalVisibleObject(
        {hasItems(2), settings->objectWidgetAction(MeshesWidget), f.actionToggleMeshes, f.meshControlsPanel});
    // The QPointer turns null when the tree widget is destroyed, so the condition below answers
    // false instead of reading a dead widget. It is null from the start when there is no
    // annotation panel.
    QPointer<QTreeWidget> notes = f.annotationControlsPanel ? f.annotationControlsPanel->treeWidget() : nullptr;
    m_viewStateControl->addConditionalVisibleObject(
        {[notes] { return notes && notes->topLevelItemCount() > 0; }, settings->objectWidgetAction(AnnotationsWidget),
         f.actionToggleAnnotations, f.annotationControlsPanel});
    // The panels follow what the case holds as it changes, not only when a
    // project is opened: the first mask, model or measurement shows its
    // panel, the last one gone hides it. Looked at once the change is done.
    auto* later = new QTimer(this);
    // A zero, single-shot timer fires once control is back in the event loop, and starting it
    // again while it waits only restarts it. Ten resources added in one go therefore cause ten
    // starts but one update of the panels.
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, [this] { m_viewStateControl->updateConditionalVisibleObjects(); });
    auto schedule = [later] { later->start(); };
    // The timer is also the context object of these connections: they end with it, so the pointer
    // held by schedule cannot be used after it is gone, and the lambda runs in the timer's thread,
    // as QTimer::start requires.
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAdded, later, schedule);
    connect(&m_resourceManager, &KRV_ResourceManager::resourceAboutToBeRemoved, later, schedule);
    // A conversion's new row holds its data once its task has ended.
    connect(&m_taskManager, &KRV_TaskManager::tasksFinished, later, schedule);
    if (notes) {
        // The tree's own model reports added and removed rows. A reset is listened to as well,
        // because it replaces the rows without a signal for each.
        connect(notes->model(), &QAbstractItemModel::rowsInserted, later, schedule);
        connect(notes->model(), &QAbstractItemModel::rowsRemoved, later, schedule);
        connect(notes->model(), &QAbstractItemModel::modelReset, later, schedule);
    }
}

// Joins the finished parts of the shell. The panels, the tool bar, the side bar, the tool set, the
// view state and the help line are used here directly, so all of them have to be made first.
// Connections come before the stored settings are loaded, so that signals sent during loading find
// their slots.
void MainWindow::wireShell()
{
    connect(m_mainMenuBar->settingsMenu(), &krv::SettingsMenu::objectWidgetVisibilityChanged, m_leftControlPanel,
            &krv::LeftControlPanel::setObjectWidgetVisible);
    connect(m_leftControlPanel, &krv::LeftControlPanel::requestVisibilityChange, this,
            &MainWindow::setLeftControlPanelVisible);
    krv::ViewMenu* view = m_mainMenuBar->viewMenu();
    connect(view->resetViewsAction(), &QAction::triggered, this, [this] { resetViews(true); });
    krv::SnapshotControlPanel* snapshots = m_leftControlPanel->snapshotControlPanel();
    connect(view->restoreLastSnapshotAction(), &QAction::triggered, snapshots,
            &krv::SnapshotControlPanel::restoreLastSnapshot);
    // The button is looked up by this name, which must stay the same as in the tool bar.
    connect(m_topToolBar->button(QStringLiteral("quickSnapshotButton")), &QToolButton::clicked, snapshots,
            &krv::SnapshotControlPanel::createSnapshot);
    // The view menu's texts depend on the profile, so they follow a change of it while the program
    // runs. QOverload picks the retranslateUi that takes a profile id.
    if (auto* application = qobject_cast<krv::Application*>(QCoreApplication::instance()))
        if (ApplicationState* state = application->applicationState())
            connect(state, &ApplicationState::profileChanged, view,
                    QOverload<krv::ProfileId>::of(&krv::ViewMenu::retranslateUi));

    // The help line follows the navigation mode, the clipping box and the tool.
    m_statusHelpControl->navigationModeProvider = [this] { return m_viewStateControl->navigationMode(); };
    // The help line is given functions instead of values, so each call reads the window's present
    // state and there is no copy to keep in step.
    m_statusHelpControl->clippingBoxProvider = [this] { return m_viewStateControl->clippingBoxEnabled(); };
    m_statusHelpControl->datasetShownProvider = [this] { return m_currentDataset != nullptr; };
    // An empty pointer stands for no active tool, also when the side bar is not there.
    m_statusHelpControl->activeToolProvider = [this] {
        return m_toolSideBar ? m_toolSideBar->panel()->activeTool() : std::shared_ptr<Tool>();
    };
    // The navigation mode and the clipping box reach it through the window's
    // own handlers, which tell the viewports first.
    connect(m_toolSideBar->panel(), &krv::ToolPanel::activeToolChanged, m_statusHelpControl,
            &krv::StatusHelpControl::toolStatusChanged);
    connect(m_toolSet, &ToolSet::statusChanged, m_statusHelpControl, &krv::StatusHelpControl::toolStatusChanged);
    // A new dataset touches two of the states the providers above report, so both notices are
    // sent. With the help control as context the connection ends when it does.
    connect(this, &MainWindow::datasetChanged, m_statusHelpControl, [this] {
        m_statusHelpControl->projectLoadedChanged();
        m_statusHelpControl->clippingBoxChanged();
    });

    // The shell's texts: the tool bar and the view state did not exist when the menus got theirs.
    retranslateMenus();
    // The stored view state, panels and top bar.
    m_viewStateControl->loadSettings();
    // Without arguments QSettings opens the store named by the application's organisation and
    // name.
    QSettings settings;
    m_leftControlPanel->loadSettings(settings);
    // The labels are set before the layout is worked out, so that the layout is made for the label
    // state just chosen.
    m_topToolBar->setLabelsVisible(m_mainMenuBar->settingsMenu()->showTopBarLabelsAction()->isChecked());
    m_topToolBar->updateCategoryBarLayout();
    m_statusHelpControl->projectLoadedChanged();
}

// The panel shows only when the caller wants it and the data bar button is checked. A request for
// true with the button unchecked leaves it hidden; a missing button does not hold it back.
void MainWindow::setLeftControlPanelVisible(bool visible)
{
    QToolButton* button = m_topToolBar->button(QStringLiteral("showDataBarButton"));
    m_form->leftControlsPanel->setVisible(visible && (!button || button->isChecked()));
    updateCategoryBarLayout();
}

// Does nothing before the tool bar exists, so callers need not test for it.
void MainWindow::updateCategoryBarLayout()
{
    if (m_topToolBar)
        m_topToolBar->updateCategoryBarLayout();
}
