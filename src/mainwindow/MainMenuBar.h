#pragma once

#include "app/services/ProfileId.h"

#include <QMenuBar>

namespace krv {

class HelpMenu;
class NavigationMenu;
class ProjectMenu;
class SettingsMenu;
class ViewMenu;

// The main window's menu bar: the project, control, view, settings and help
// menus, then two checkable bar actions for presentation and full-screen mode.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Builds the menus and sets the shortcuts; texts come with retranslateUi.
    explicit MainMenuBar(QWidget* parent);

    // Whether the desktop named by XDG_CURRENT_DESKTOP keeps the menu bar
    // inside the window: "Unity" exactly.
    static bool keepsMenuBarInWindow(const QByteArray& desktop);

    ProjectMenu* projectMenu() const { return m_project; }
    NavigationMenu* navigationMenu() const { return m_navigation; }
    ViewMenu* viewMenu() const { return m_view; }
    SettingsMenu* settingsMenu() const { return m_settings; }
    HelpMenu* helpMenu() const { return m_help; }
    QAction* presentationModeAction() const { return m_presentation; }
    QAction* fullScreenModeAction() const { return m_fullScreen; }
    // True while any of the five menus is open.
    bool isAnyMenuOpen() const;

public slots:
    void retranslateUi(krv::ProfileId profile);

private:
    ProjectMenu* m_project = nullptr;
    NavigationMenu* m_navigation = nullptr;
    ViewMenu* m_view = nullptr;
    SettingsMenu* m_settings = nullptr;
    HelpMenu* m_help = nullptr;
    QAction* m_presentation = nullptr;
    QAction* m_fullScreen = nullptr;
};

}  // namespace krv
