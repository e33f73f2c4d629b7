#pragma once

#include "mainwindow/MenuBase.h"

class QAction;

namespace krv {

class RecentFilesMenu;

// The "Project" menu: opening, saving, exporting and closing projects. The
// main window connects its items to its slots.
class ProjectMenu : public MenuBase {
    Q_OBJECT
public:
    // The actions are children of parent (the main window).
    explicit ProjectMenu(QWidget* parent);
    void retranslateUi() override;

    QAction* startCenterAction() const { return m_startCenter; }
    QAction* projectCollectionAction() const { return m_projectCollection; }
    QAction* dicomCollectionAction() const { return m_dicomCollection; }
    QAction* newAction() const { return m_new; }
    QAction* openAction() const { return m_open; }
    RecentFilesMenu* recentFilesMenu() const { return m_recent; }
    QAction* saveAction() const { return m_save; }
    QAction* saveAsAction() const { return m_saveAs; }
    QAction* exportAction() const { return m_export; }
    QAction* propertiesAction() const { return m_properties; }
    QAction* closeAction() const { return m_close; }
    QAction* quitAction() const { return m_quit; }

private:
    QAction* make(const char* objectName);

    RecentFilesMenu* m_recent = nullptr;
    QAction* m_startCenter = nullptr;
    QAction* m_projectCollection = nullptr;
    QAction* m_dicomCollection = nullptr;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_export = nullptr;
    QAction* m_properties = nullptr;
    QAction* m_close = nullptr;
    QAction* m_quit = nullptr;
};

}  // namespace krv
