/*
 * Builds the window's menu bar in two steps. The constructor creates the menus and bar actions and
 * copies actions with shortcuts to the window, while retranslateUi supplies the texts. The two bar
 * actions start with empty text, so retranslateUi must run before they can be read, and can run
 * again for another language.
 */
#include "mainwindow/MainMenuBar.h"

#include "mainwindow/HelpMenu.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/ShellTypes.h"
#include "mainwindow/ViewMenu.h"

#include <QAction>

namespace krv {

// Qt looks these types up by name when a queued connection carries them. Registering the same name
// again is harmless, so a second menu bar changes nothing.
void registerShellMetaTypes()
{
    qRegisterMetaType<ViewPerspective>("krv::ViewPerspective");
    // Registered under both spellings, because the lookup uses the name as text and a signature
    // may be written with or without the namespace.
    qRegisterMetaType<InteractorStyleMode>("krv::InteractorStyleMode");
    qRegisterMetaType<InteractorStyleMode>("InteractorStyleMode");
    qRegisterMetaType<ViewSplittingMode>("ViewSplittingMode");
    qRegisterMetaType<ObjectWidgetIndex>("ObjectWidgetIndex");
    qRegisterMetaType<QSet<int>>("QSet<int>");
}

bool MainMenuBar::keepsMenuBarInWindow(const QByteArray& desktop)
{
    // Compares the whole value: "ubuntu:Unity" gives false, and so does an unset variable, which
    // arrives empty.
    return desktop == "Unity";
}

MainMenuBar::MainMenuBar(QWidget* parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("mainMenuBar"));
    registerShellMetaTypes();
    if (keepsMenuBarInWindow(qgetenv("XDG_CURRENT_DESKTOP")))
        setNativeMenuBar(false);
    m_project = new ProjectMenu(parent);
    m_navigation = new NavigationMenu(parent);
    m_view = new ViewMenu(parent);
    m_settings = new SettingsMenu(parent);
    m_help = new HelpMenu(parent);
    for (QMenu* menu : std::initializer_list<QMenu*>{m_project, m_navigation, m_view, m_settings, m_help})
        addMenu(menu);
    addSeparator();
    m_presentation = addAction(QString());
    m_presentation->setObjectName(QStringLiteral("actionBarPresentationMode"));
    m_presentation->setCheckable(true);
    m_fullScreen = addAction(QString());
    m_fullScreen->setObjectName(QStringLiteral("actionBarFullScreenMode"));
    m_fullScreen->setCheckable(true);
    // The window holds every menu action as well: a hidden menu bar (full
    // screen, presentation) would otherwise switch their shortcuts off, and
    // F5 must still end presentation mode.
    if (parent)
        for (QMenu* menu : parent->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (!action->shortcut().isEmpty())
                    parent->addAction(action);
}

// Looks at the top-level menus only, which stay visible while one of their submenus is open.
bool MainMenuBar::isAnyMenuOpen() const
{
    for (QMenu* menu : std::initializer_list<QMenu*>{m_project, m_navigation, m_view, m_settings, m_help})
        if (menu->isVisible())
            return true;
    return false;
}

void MainMenuBar::retranslateUi(ProfileId profile)
{
    m_project->retranslateUi();
    // Only the view menu's texts depend on the profile.
    m_view->retranslateUi(profile);
    m_navigation->retranslateUi();
    m_settings->retranslateUi();
    m_help->retranslateUi();
    m_presentation->setText(tr("Presentation Mode"));
    // In full screen the view-state control names the way back.
    if (!(parentWidget() && parentWidget()->windowState() == Qt::WindowFullScreen))
        m_fullScreen->setText(tr("Full Screen Mode"));
    // Set in either window state, unlike the text above.
    m_fullScreen->setToolTip(tr("Toggle between window and full screen mode"));
}

}  // namespace krv

#include "moc_MainMenuBar.cpp"
