/*
 * Builds the project menu once and gives its entries their words in a separate step. The
 * constructor creates the actions through make() in the order they appear, with object names and
 * shortcuts but no visible text. retranslateUi() must therefore run before the menu is shown, and
 * can run again after a language change because it only replaces texts.
 */
#include "mainwindow/ProjectMenu.h"

#include "app/services/GlobalDefinitions.h"
#include "mainwindow/RecentFilesMenu.h"

#include <QAction>

namespace krv {

ProjectMenu::ProjectMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("projectMenu"));
    // Owned by the parent like the actions; addMenu() below places it without taking ownership.
    m_recent = new RecentFilesMenu(parent);
    m_startCenter = make("actionShowStartCenter");
    m_startCenter->setShortcut(QKeySequence(shortcuts::ShowStartCenter));
    addSeparator();
    m_projectCollection = make("actionProjectCollection");
    m_projectCollection->setShortcut(QKeySequence(shortcuts::ProjectCollection));
    m_dicomCollection = make("actionDicomCollection");
    m_dicomCollection->setShortcut(QKeySequence(shortcuts::DicomCollection));
    addSeparator();
    m_new = make("actionNewDataset");
    m_open = make("actionOpenFile");
    m_open->setShortcut(QKeySequence::Open);
    addMenu(m_recent);
    addSeparator();
    m_save = make("actionSaveProject");
    m_save->setShortcut(QKeySequence::Save);
    m_saveAs = make("actionSaveProjectAs");
    m_export = make("actionExportProject");
    addSeparator();
    m_properties = make("actionProjectProperties");
    addSeparator();
    m_close = make("actionCloseProject");
    m_quit = make("actionQuit");
    // Standard keys resolve per platform; where none is bound to Quit, the action simply has no
    // shortcut.
    m_quit->setShortcut(QKeySequence::Quit);
}

// The parent widget owns the action, since addAction(QAction*) only appends it to the menu.
QAction* ProjectMenu::make(const char* objectName)
{
    auto* action = new QAction(parentWidget());
    action->setObjectName(QLatin1String(objectName));
    // Tool buttons that take the action show its picture only.
    action->setIconText(QStringLiteral(" "));
    addAction(action);
    return action;
}

void ProjectMenu::retranslateUi()
{
    setTitle(tr("Project"));
    m_recent->setTitle(tr("Recent Files"));
    m_startCenter->setText(tr("Show Start Center ..."));
    m_projectCollection->setText(tr("Project Collection ..."));
    m_projectCollection->setToolTip(tr("Project Collection"));
    m_dicomCollection->setText(tr("DICOM Collection ..."));
    m_new->setText(tr("New ..."));
    // Qt derives an unset tooltip from the text without its dots; setting it here keeps them.
    m_new->setToolTip(tr("New ..."));
    m_open->setText(tr("Open ..."));
    m_save->setText(tr("Save Project"));
    m_saveAs->setText(tr("Save Project As ..."));
    m_export->setText(tr("Export Project ..."));
    m_properties->setText(tr("Properties ..."));
    m_close->setText(tr("Close Project"));
    // An action added to this menu needs its text set above and a place in the list below.
    m_quit->setText(tr("Quit"));
    // The icon text would follow the text; the buttons keep showing no text.
    for (QAction* action : {m_startCenter, m_projectCollection, m_dicomCollection, m_new, m_open, m_save, m_saveAs,
                            m_export, m_properties, m_close, m_quit})
        action->setIconText(QStringLiteral(" "));
}

}  // namespace krv

#include "moc_ProjectMenu.cpp"
