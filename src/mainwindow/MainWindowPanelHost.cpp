#include "mainwindow/MainWindowPanelHost.h"

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "project/MedicalCaseRecordModule.h"

MainWindowPanelHost::MainWindowPanelHost(MainWindow* window) : QObject(window), m_window(window) {}

kernel::MedicalCaseRecord* MainWindowPanelHost::panelCaseRecord() const
{
    return m_window->caseRecordModule() ? m_window->caseRecordModule()->caseRecord() : nullptr;
}

bool MainWindowPanelHost::hasCurrentImageDataset() const
{
    return m_window->currentDataset() != nullptr;
}

bool MainWindowPanelHost::saveCase()
{
    return m_window->project() && m_window->project()->saveCase();
}

ProjectPanelHost::ProjectMenuEntries MainWindowPanelHost::projectMenuEntries() const
{
    ProjectMenuEntries entries;
    krv::ProjectMenu* menu = m_window->mainMenuBar() ? m_window->mainMenuBar()->projectMenu() : nullptr;
    if (!menu)
        return entries;
    entries.projectCollection = menu->projectCollectionAction();
    entries.open = menu->openAction();
    entries.recentFiles = menu->recentFilesMenu();
    entries.save = menu->saveAction();
    entries.saveAs = menu->saveAsAction();
    entries.exportProject = menu->exportAction();
    entries.properties = menu->propertiesAction();
    entries.close = menu->closeAction();
    return entries;
}
