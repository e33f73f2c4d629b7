/*
 * Answers the project panel from the parts handed to the constructor. The module and the menu are
 * held by QPointer, so once either is destroyed the matching call returns null or unfilled entries
 * instead of following a dangling pointer. The two callbacks may be left empty, and their queries
 * then answer false.
 */
#include "mainwindow/MainWindowPanelHost.h"

#include "mainwindow/ProjectMenu.h"
#include "mainwindow/RecentFilesMenu.h"
#include "project/MedicalCaseRecordModule.h"

MainWindowPanelHost::MainWindowPanelHost(Parts parts, QObject* parent)
    : QObject(parent)
    , m_caseRecordModule(parts.caseRecordModule)
    , m_projectMenu(parts.projectMenu)
    , m_hasCurrentImageDataset(std::move(parts.hasCurrentImageDataset))
    , m_saveCase(std::move(parts.saveCase))
{
}

kernel::MedicalCaseRecord* MainWindowPanelHost::panelCaseRecord() const
{
    return m_caseRecordModule ? m_caseRecordModule->caseRecord() : nullptr;
}

bool MainWindowPanelHost::hasCurrentImageDataset() const
{
    return m_hasCurrentImageDataset && m_hasCurrentImageDataset();
}

bool MainWindowPanelHost::saveCase()
{
    // Calling an empty std::function throws std::bad_function_call, so it is tested first.
    return m_saveCase && m_saveCase();
}

ProjectPanelHost::ProjectMenuEntries MainWindowPanelHost::projectMenuEntries() const
{
    // Without a menu the entries are returned as default-constructed.
    ProjectMenuEntries entries;
    krv::ProjectMenu* menu = m_projectMenu;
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
