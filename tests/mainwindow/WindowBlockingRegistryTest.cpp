/*
 * Checks that an element blocked for several reasons at once comes free only when the last of them
 * is lifted. The first case drives a bare registry through a table of steps, each building on the
 * state the step before it left. The second drives a whole main window through its setters and
 * reads the outcome from the widgets, the menu bar and the window's own registry.
 */
#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/SliceViewContainer.h"
#include "mainwindow/WindowBlockingRegistry.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolButton>

TEST(WindowBlockingRegistry, AnElementStaysBlockedUntilEveryReasonLetsGo)
{
    using R = WindowBlockingRegistry;
    R registry;
    const QString e = QStringLiteral("MainWindowControls");
    struct Step {
        int reason;
        bool block;
        bool changed, blockedAfter;
    } steps[] = {
        {R::MainWindowControls, true, true, true},
        {R::MainWindowControls, true, false, true},  // a second block of the same reason is one block
        {R::ToolInUse, true, false, true},
        {R::MainWindowControls, false, false, true},  // the tool still holds it
        {R::Tools, false, false, true},               // lifting a reason that never blocked it
        {R::ToolInUse, false, true, false},
        {R::ToolInUse, false, false, false},
    };
    // All steps share one registry, so their order matters. setBlocked returns true just where the
    // element's state flips: at the first block and at the lift of the last reason.
    for (const Step& s : steps) {
        SCOPED_TRACE(R::reasonKey(s.reason).toStdString() + (s.block ? " blocks" : " lifts"));
        EXPECT_EQ(registry.setBlocked(s.reason, e, s.block), s.changed);
        EXPECT_EQ(registry.isBlocked(e), s.blockedAfter);
    }
    EXPECT_FALSE(registry.isBlocked(QStringLiteral("never named")));
    registry.setBlocked(R::RecentFilesUnavailable, QStringLiteral("RecentFiles"), true);
    // The block was made through the reason's name and is looked up by number, which pins the
    // value of RecentFilesUnavailable to 39.
    EXPECT_EQ(registry.blockedFor(39), QStringList{"RecentFiles"});
    EXPECT_TRUE(registry.blockedFor(R::ToolInUse).isEmpty());
    EXPECT_EQ(R::reasonKey(R::MainWindowControls), "MainWindoControls");
}

TEST(WindowBlockingRegistry, WindowControlsComeBackOnlyWhenLoadAndToolBothLetGo)
{
    mainwindowtest::app();
    MainWindow window;
    const MainWindowForm& f = *window.form();
    // The window starts locked until a case fills it.
    EXPECT_FALSE(window.mainWindowControlsEnabled());
    EXPECT_FALSE(window.toolsEnabled());
    EXPECT_FALSE(f.viewContainer->isVisibleTo(&window));

    // The second argument picks the reason, tool or load, so lifting the load in the next call
    // leaves the tool's block standing. Only the call with (true, true) further down frees the
    // controls.
    window.setMainWindowControlsEnabled(false, true);  // a tool takes the controls
    window.setMainWindowControlsEnabled(true, false);  // the load ends
    EXPECT_FALSE(window.mainWindowControlsEnabled());
    EXPECT_FALSE(f.leftControlsPanel->isEnabled());
    // A tool holds the project's menu; the other menus stay open beside it.
    QAction* project = window.mainMenuBar()->projectMenu()->menuAction();
    EXPECT_FALSE(project->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
    window.setMainWindowControlsEnabled(true, true);
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_TRUE(f.leftControlsPanel->isEnabled());
    EXPECT_TRUE(window.menuBar()->isEnabled());
    EXPECT_TRUE(project->isEnabled());
    // A load holds the whole bar.
    window.setMainWindowControlsEnabled(false, false);
    EXPECT_FALSE(window.menuBar()->isEnabled());
    window.setMainWindowControlsEnabled(true, false);
    EXPECT_TRUE(window.menuBar()->isEnabled());

    window.setViewContainerVisible(true);
    EXPECT_TRUE(f.viewContainer->isVisibleTo(&window));
    EXPECT_FALSE(f.widgetBackground->isVisibleTo(&window));

    // Starting and ending with false covers both directions of the switch, and shows that the
    // registry entry goes and comes back with the button.
    for (bool available : {false, true, false}) {
        window.setRecentFilesAvailable(available);
        EXPECT_EQ(f.recentlyOpenedButton->isEnabled(), available);
        EXPECT_EQ(window.blockingRegistry().blockedFor(WindowBlockingRegistry::RecentFilesUnavailable).size(),
                  available ? 0 : 1);
    }
}
