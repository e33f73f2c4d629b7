// The menu bar and its menus, the view-state control and the help line's
// choice of hints, built over a plain window.
#include "MainWindowTestApp.h"

#include "mainwindow/HelpMenu.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/StatusHelpControl.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "mainwindow/WindowLevelSubmenu.h"
#include "widgets/ForcedKeyHandler.h"
#include "widgets/StatusBarWidget.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using krv::ViewPerspective;

// A window with the shell's menus, tool bar and view state, and two side panels.
struct Shell {
    // Members are built in the order they are declared, and a QWidget needs an application object
    // before it, so this has to stay above the window.
    mainwindowtest::AppFirst appFirst;
    QMainWindow window;
    // The three side widgets are children of the window, which deletes them.
    QWidget* dataBar = new QWidget(&window);
    QWidget* toolBar = new QWidget(&window);
    QWidget* statusBar = new QWidget(&window);
    krv::ForcedKeyHandler keys;
    krv::MainMenuBar* bar = nullptr;
    krv::TopToolBar* top = nullptr;
    // Declared last and so destroyed first, while the window, the bars and the side widgets it was
    // given still exist.
    std::unique_ptr<krv::ViewStateControl> view;
    // Pass false to keep what is stored in QSettings, as the restart and stored value tests do.
    // Otherwise values saved by an earlier test would carry over into this shell.
    explicit Shell(bool clearSettings = true)
    {
        mainwindowtest::app();
        if (clearSettings)
            QSettings().clear();
        // The order is fixed by the arguments: the tool bar takes the menu bar, and the view state
        // takes both.
        bar = new krv::MainMenuBar(&window);
        window.setMenuBar(bar);
        top = new krv::TopToolBar(bar, &keys, &window);
        view = std::make_unique<krv::ViewStateControl>(dataBar, toolBar, bar, top, statusBar, &window);
        // The tests compare action texts, so these are set before any test reads them. The
        // argument is the profile that also decides which contrast presets show.
        bar->retranslateUi(0);
        top->retranslate();
    }
    krv::ViewMenu* menu() const { return bar->viewMenu(); }
};

// Lists the menu's texts in menu order without separators. Hidden actions are left out by default,
// so a test sees what a user would see.
QStringList texts(const QMenu* menu, bool visibleOnly = true)
{
    QStringList out;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && (!visibleOnly || action->isVisible()))
            out << action->text();
    return out;
}

TEST(MainMenuBar, FiveMenusTwoBarActionsAndTheirShortcuts)
{
    Shell shell;
    QStringList titles;
    for (QAction* action : shell.bar->actions())
        if (!action->isSeparator())
            titles << action->text();
    // The bar's actions hold the menus' titles and the two plain actions in one list, so this
    // checks their order across both kinds.
    EXPECT_EQ(titles, QStringList({"Project", "Control", "View", "Settings", "Help", "Presentation Mode",
                                   "Full Screen Mode"}));
    EXPECT_TRUE(shell.bar->presentationModeAction()->isCheckable());
    EXPECT_FALSE(shell.bar->fullScreenModeAction()->isChecked());
    EXPECT_EQ(shell.bar->fullScreenModeAction()->toolTip(), "Toggle between window and full screen mode");
    EXPECT_EQ(texts(shell.bar->helpMenu()),
              QStringList({"About Quorvane ...", "License Agreement ...", "Acknowledgements ...",
                           "Open online tutorials ..."}))
        << "the welcome dialog item is hidden";

    krv::ProjectMenu* project = shell.bar->projectMenu();
    krv::SettingsMenu* settings = shell.bar->settingsMenu();
    krv::NavigationMenu* navigation = shell.bar->navigationMenu();
    krv::ViewMenu* view = shell.menu();
    // The platform's own sequences for open, save and quit.
    EXPECT_EQ(project->openAction()->shortcut(), QKeySequence::keyBindings(QKeySequence::Open).value(0));
    EXPECT_EQ(project->saveAction()->shortcut(), QKeySequence::keyBindings(QKeySequence::Save).value(0));
    // Where a platform has no binding for a standard key, the list is empty and value(0) gives an
    // empty sequence, so the action is expected to have no shortcut there.
    EXPECT_EQ(project->quitAction()->shortcut(), QKeySequence::keyBindings(QKeySequence::Quit).value(0));
    // The layout shortcuts do not follow the action index: maximize3DAction takes 2,
    // layoutActions()[2] takes 3 and layoutActions()[1] takes 4. The empty text at the end means
    // that crosshairsAction has no shortcut.
    const std::pair<QAction*, const char*> keys[] = {
        {project->startCenterAction(), "Ctrl+W"}, {project->projectCollectionAction(), "Ctrl+P"},
        {project->dicomCollectionAction(), "Ctrl+I"}, {navigation->objectAction(), "Ctrl+Shift+O"},
        {navigation->cameraAction(), "Ctrl+Shift+V"}, {navigation->contrastAction(), "Ctrl+Shift+C"},
        {settings->fullScreenAction(), "Ctrl+F"}, {settings->presentationAction(), "F5"},
        {settings->showDataBarAction(), "Ctrl+D"}, {settings->showToolBarAction(), "Ctrl+T"},
        {view->resetViewsAction(), "Ctrl+Shift+R"}, {view->reset3DAction(), "Ctrl+Shift+H"},
        {view->restoreLastSnapshotAction(), "Ctrl+Shift+L"}, {view->layoutActions()[0], "Ctrl+Shift+1"},
        {view->maximize3DAction(), "Ctrl+Shift+2"}, {view->layoutActions()[2], "Ctrl+Shift+3"},
        {view->layoutActions()[1], "Ctrl+Shift+4"}, {view->layoutActions()[3], "Ctrl+Shift+5"},
        {view->layoutActions()[4], "Ctrl+Shift+6"}, {view->layoutActions()[5], "Ctrl+Shift+7"},
        {view->planeVisibleAction(krv::XYPlane), "Ctrl+Shift+X"}, {view->planeVisibleAction(krv::XZPlane), "Ctrl+Shift+Y"},
        {view->planeVisibleAction(krv::YZPlane), "Ctrl+Shift+Z"}, {view->planeVisibleAction(krv::FreePlane1), "Ctrl+Shift+T"},
        {view->planeVisibleAction(krv::FreePlane2), "Ctrl+Shift+U"}, {view->clippingBoxAction(), "Ctrl+Shift+B"},
        {view->datasetInformationAction(), "Ctrl+Shift+I"}, {view->positionAction(), "Ctrl+Shift+P"},
        {view->stereoscopicAction(), "Ctrl+Shift+S"}, {view->crosshairsAction(), ""}};
    // PortableText spells the keys the same on every platform, so the table needs one spelling
    // only.
    for (const auto& [action, text] : keys)
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString(text)) << qPrintable(action->text());
    // Buttons that take these actions show pictures, never the texts.
    for (QAction* action : {project->saveAction(), view->clippingBoxAction(), settings->showKeysAction()})
        EXPECT_EQ(action->iconText(), " ") << qPrintable(action->text());
    // The tool tip spells its shortcut in the platform's own way, so the expected text is built
    // with NativeText instead of being written out.
    EXPECT_EQ(shell.top->button("quickSnapshotButton")->toolTip(),
              "Add a snapshot (" + QKeySequence(Qt::CTRL | Qt::Key_A).toString(QKeySequence::NativeText) + ")");
}

TEST(MainMenuBar, OnlyTheWordUnityKeepsTheMenuBarInTheWindow)
{
    // The comparison is exact: other capitals, a trailing blank or an empty value do not count as
    // the word.
    const std::pair<const char*, bool> desktops[] = {
        {"Unity", true}, {"unity", false}, {"UNITY", false}, {"ubuntu:GNOME", false}, {"", false}, {"Unity ", false}};
    for (const auto& [desktop, inWindow] : desktops)
        EXPECT_EQ(krv::MainMenuBar::keepsMenuBarInWindow(desktop), inWindow) << desktop;
    mainwindowtest::app();
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end for the tests that follow.
    const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "Unity");
    QWidget parent;
    krv::MainMenuBar unity(&parent);
    EXPECT_FALSE(unity.isNativeMenuBar());
    qputenv("XDG_CURRENT_DESKTOP", before);
}

TEST(ViewMenu, LayoutPerspectiveAndProfile)
{
    Shell shell;
    krv::ViewMenu* view = shell.menu();
    QSignalSpy layouts(view, &krv::ViewMenu::viewportLayoutChanged);
    QSignalSpy perspectives(view, &krv::ViewMenu::viewPerspectiveChanged);
    // Mode 0 shows one viewport large and the second argument says which. Focus 3 ticks the action
    // for the 3D view, while -1 ticks the first layout action.
    view->setViewportLayout(0, 3);
    EXPECT_TRUE(view->maximize3DAction()->isChecked());
    view->setViewportLayout(0, -1);
    EXPECT_TRUE(view->layoutActions()[0]->isChecked());
    // Drops the signals of the calls above, so that the check below sees the repeated call alone.
    layouts.clear();
    view->setViewportLayout(0, -1);
    EXPECT_TRUE(layouts.isEmpty()) << "the layout already checked emits nothing";
    view->maximize3DAction()->trigger();
    view->layoutActions()[3]->trigger();
    ASSERT_EQ(layouts.size(), 2);
    // Maximizing the 3D view reports mode 0 with viewport 3, while a layout action reports its own
    // index with -1 for no focus.
    EXPECT_EQ(layouts[0], QVariantList({0, 3}));
    EXPECT_EQ(layouts[1], QVariantList({3, -1}));

    view->setViewPerspective(krv::YZPlane, 7);
    EXPECT_TRUE(view->perspectiveAction(2, krv::YZPlane)->isChecked());
    // 5 is one past FreePlane2, the last perspective. The spy has watched this call and the one
    // for viewport 7, and neither may have emitted anything.
    view->setViewPerspective(ViewPerspective(5), 0);
    EXPECT_TRUE(perspectives.isEmpty());
    EXPECT_EQ(view->viewPerspective(3), krv::XYPlane);

    const QSet<int> medical{0};
    // Builds a preset without a shortcut and with an action that does nothing. The text is handed
    // over as a function, and the captured pointer stays valid because the callers pass string
    // literals. An empty profile set means the preset shows in both profiles tried here.
    auto entry = [](const QSet<int>& profiles, const char* text) {
        return krv::WindowLevelEntry{profiles, QKeySequence(), [text] { return QString(text); }, [] {}};
    };
    view->addWindowLevelPresets({entry({}, "Full"), entry({}, "Automatic"), entry({}, "Manual ...")});
    view->addWindowLevelPresets({entry(medical, "Bones (Hounsfield)"), entry(medical, "Soft Tissue (Hounsfield)")});
    view->addWindowLevelPresets({entry(medical, "Ultrasound")});
    shell.bar->retranslateUi(0);
    EXPECT_EQ(view->perspectiveActions(0)[0]->text(), "X -Y");
    // Profile 0 shows all three groups, 3 + 2 + 1 entries. Profile 1 below hides the three that
    // name only profile 0.
    EXPECT_EQ(texts(view->contrastMenu()).size(), 6);
    shell.bar->retranslateUi(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->perspectiveActions(i)[0]->text(), "XY") << i;
    EXPECT_EQ(texts(view->contrastMenu()), QStringList({"Full", "Automatic", "Manual ..."}));
    EXPECT_EQ(view->contrastMenu()->title(), "Contrast");
}

TEST(NavigationMenu, ATriggerNamesItsModeEvenWhenChecked)
{
    Shell shell;
    krv::NavigationMenu* navigation = shell.bar->navigationMenu();
    QSignalSpy modes(navigation, &krv::NavigationMenu::navigationModeChanged);
    navigation->objectAction()->trigger();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes[0][0].value<krv::InteractorStyleMode>(), krv::ObjectNavigation);
    // The menu has no mode 7, so it ignores the call and keeps the mode that the trigger chose.
    navigation->setNavigationMode(krv::InteractorStyleMode(7));
    EXPECT_EQ(navigation->navigationMode(), krv::ObjectNavigation);
    navigation->setNavigationMode(krv::ContrastControl);
    EXPECT_EQ(navigation->navigationMode(), krv::ContrastControl);
    EXPECT_EQ(modes.size(), 1) << "setting the mode emits nothing";
}

TEST(MainMenuBar, AnOpenMenuOrSubmenuCounts)
{
    Shell shell;
    shell.window.show();
    EXPECT_FALSE(shell.bar->isAnyMenuOpen());
    // popup() returns at once, where exec() would wait for the user, so the test can open the
    // submenu on top and then ask the bar.
    shell.menu()->popup(QPoint(10, 10));
    shell.menu()->layoutMenu()->popup(QPoint(40, 40));
    EXPECT_TRUE(shell.bar->isAnyMenuOpen());
    shell.menu()->layoutMenu()->hide();
    shell.menu()->hide();
    EXPECT_FALSE(shell.bar->isAnyMenuOpen());
}

TEST(ViewStateControl, GuardedSettersEmitOnceUnguardedTwice)
{
    Shell shell;
    krv::ViewStateControl& view = *shell.view;
    QSignalSpy crosshair(&view, &krv::ViewStateControl::crosshairVisibleChanged);
    view.setCrosshairVisible(true);
    view.setCrosshairVisible(true);
    // One signal for each call: the first changes the state, the second repeats it.
    EXPECT_EQ(crosshair.size(), 2) << "also without a change";
    crosshair.clear();
    // Now the change starts at the menu action and reaches the control from there, which must give
    // one signal and not two.
    shell.menu()->crosshairsAction()->setChecked(false);
    ASSERT_EQ(crosshair.size(), 1);
    EXPECT_FALSE(crosshair[0][0].toBool());

    QSignalSpy clipping(&view, &krv::ViewStateControl::clippingBoxEnabledChanged);
    view.setClippingBoxEnabled(true);
    EXPECT_EQ(clipping.size(), 2) << "once through the action, once from the setter";
    clipping.clear();
    shell.menu()->clippingBoxAction()->setChecked(false);
    EXPECT_EQ(clipping.size(), 1);
    QSignalSpy sync(&view, &krv::ViewStateControl::windowLevelSynchronizationChanged);
    view.setWindowLevelSynchronized(true);
    // The same double signal as for the clipping box, so receivers must cope with being told the
    // same value twice.
    EXPECT_EQ(sync.size(), 2);
    EXPECT_TRUE(view.windowLevelSynchronized());

    QSignalSpy ruler(&view, &krv::ViewStateControl::rulerVisibleChanged);
    view.toggleRulerVisible();
    ASSERT_EQ(ruler.size(), 1);
    EXPECT_FALSE(ruler[0][0].toBool()) << "the ruler starts shown";
    QSignalSpy navigation(&view, &krv::ViewStateControl::navigationModeChanged);
    // The menu refuses the unknown mode 9, yet the control still emits. It sends the mode the menu
    // kept, not the one it was given.
    view.setNavigationMode(krv::InteractorStyleMode(9));
    ASSERT_EQ(navigation.size(), 1);
    EXPECT_EQ(navigation[0][0].value<krv::InteractorStyleMode>(), krv::ObjectNavigation) << "the menu's mode";
}

TEST(ViewStateControl, FreePlanesSwitchTheirTiedViewport)
{
    // Free plane 1 is tied to viewport 0 and free plane 2 to viewport 1. Showing a free plane puts
    // it in its viewport. Hiding it returns the viewport to its standard plane, XZPlane for
    // viewport 1, but only if the free plane was still shown there.
    const struct {
        const char* name;
        ViewPerspective plane;
        int viewport;
        ViewPerspective shownBefore;
        bool visible;
        ViewPerspective shownAfter;
        int perspectiveSignals;
    } cases[] = {{"show free plane 1", krv::FreePlane1, 0, krv::XYPlane, true, krv::FreePlane1, 1},
                 {"hide free plane 2 shown in viewport 1", krv::FreePlane2, 1, krv::FreePlane2, false, krv::XZPlane, 1},
                 {"hide free plane 2 while viewport 1 shows XY", krv::FreePlane2, 1, krv::XYPlane, false, krv::XYPlane, 0},
                 {"XY plane never switches", krv::XYPlane, 0, krv::YZPlane, true, krv::YZPlane, 0}};
    for (const auto& c : cases) {
        Shell shell;
        // Starts from the opposite state so that the call under test is a real change. The
        // perspective is set after it, to overwrite whatever the switch did to the viewport, and
        // the spies come last so that they miss this preparation.
        shell.menu()->planeVisibleAction(c.plane)->setChecked(!c.visible);
        shell.view->setViewPerspective(c.shownBefore, c.viewport);
        QSignalSpy planes(shell.view.get(), &krv::ViewStateControl::viewPlaneVisibleChanged);
        QSignalSpy perspectives(shell.view.get(), &krv::ViewStateControl::viewPerspectiveChanged);
        shell.view->setViewPlaneVisible(c.plane, c.visible, true);
        EXPECT_EQ(planes.size(), 1) << c.name;
        EXPECT_EQ(shell.view->viewPlaneVisible(c.plane), c.visible) << c.name;
        EXPECT_EQ(shell.view->viewPerspective(c.viewport), c.shownAfter) << c.name;
        EXPECT_EQ(perspectives.size(), c.perspectiveSignals) << c.name;
    }
}

TEST(ViewStateControl, DisablingFreePlanesTellsEveryReceiverInOrder)
{
    Shell shell;
    // Both receivers write to one list, since two separate spies would not show which signal came
    // first.
    QStringList order;
    QObject::connect(shell.view.get(), &krv::ViewStateControl::viewPlaneVisibleChanged,
                     [&](ViewPerspective p, bool v) { order << QString("plane %1 %2").arg(int(p)).arg(v); });
    QObject::connect(shell.view.get(), &krv::ViewStateControl::viewPerspectiveChanged,
                     [&](ViewPerspective p, int i) { order << QString("viewport %1 %2").arg(i).arg(int(p)); });
    shell.view->setViewPerspective(krv::XZPlane, 1);
    shell.view->setViewPerspective(krv::YZPlane, 2);
    order.clear();
    shell.view->disableFreePlanes();
    // Both free planes are reported first, then viewports 0 to 2. XZPlane has the value 2 and
    // YZPlane 1, so "viewport 1 2" is viewport 1 on XZPlane. Viewports 1 and 2 are reported
    // although they already had these planes.
    EXPECT_EQ(order, QStringList({"plane 3 0", "plane 4 0", "viewport 0 0", "viewport 1 2", "viewport 2 1"}));
}

TEST(ViewStateControl, LayoutsMarkTheViewportsTheyShow)
{
    Shell shell;
    krv::ViewStateControl& view = *shell.view;
    // This is the state straight after construction, before loadSettings, which would choose mode
    // 5 on a first start. A focus of -2 is what is stored when the layout has none.
    EXPECT_EQ(view.viewportLayout().mode, 3);
    EXPECT_EQ(view.viewportLayout().focused, -2);
    EXPECT_TRUE(shell.menu()->layoutActions()[3]->isChecked()) << "starts in 2x2";
    QSignalSpy states(&view, &krv::ViewStateControl::newInitialViewState);
    view.initInitialViewState();
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states[0][0].toBool());
    EXPECT_TRUE(view.uninitialized2DViewports().isEmpty()) << "2x2 shows every viewport";

    view.setViewportLayout(1, -1);
    view.initInitialViewState(true);
    // The rows run on one view, each starting from the set the last one left. The signal carries
    // the set as it was before the shown viewports are taken out: mode 0 with focus 2 emits {0, 1,
    // 2} and leaves {0, 1}. Modes 6 and -1 are refused and change nothing. Focus 3 is the 3D view,
    // so no 2D viewport leaves the set, and mode 5 empties it.
    const struct {
        int mode, focus, storedFocus;
        QSet<int> emittedSet, setAfter;
        bool emits;
    } cases[] = {{0, 2, 2, {0, 1, 2}, {0, 1}, true},
                 {1, 2, -2, {0, 1}, {0, 1}, true},
                 {6, 0, -2, {}, {0, 1}, false},
                 {-1, 0, -2, {}, {0, 1}, false},
                 {0, 3, 3, {0, 1}, {0, 1}, true},
                 {5, -1, -2, {0, 1}, {}, true}};
    for (const auto& c : cases) {
        // A fresh spy in each pass counts the signals of this one call.
        QSignalSpy layouts(&view, &krv::ViewStateControl::viewportLayoutChanged);
        view.setViewportLayout(c.mode, c.focus);
        ASSERT_EQ(layouts.size(), c.emits ? 1 : 0) << c.mode << "," << c.focus;
        if (c.emits) {
            EXPECT_EQ(layouts[0][1].toInt(), c.storedFocus) << c.mode << "," << c.focus;
            EXPECT_EQ(layouts[0][2].value<QSet<int>>(), c.emittedSet) << c.mode << "," << c.focus;
        }
        EXPECT_EQ(view.uninitialized2DViewports(), c.setAfter) << c.mode << "," << c.focus;
    }
}

TEST(ViewStateControl, FirstStartDefaultsAndAStoredToggleComesBack)
{
    {
        // The braces end this shell before the next one is built, as closing the program would, so
        // only the stored settings pass between them.
        Shell shell;
        shell.view->loadSettings();
        EXPECT_EQ(shell.view->viewportLayout().mode, 5);
        EXPECT_TRUE(shell.menu()->layoutActions()[5]->isChecked());
        EXPECT_EQ(shell.view->viewPerspective(0), krv::XYPlane);
        EXPECT_EQ(shell.view->viewPerspective(1), krv::XZPlane);
        EXPECT_EQ(shell.view->viewPerspective(2), krv::YZPlane);
        krv::SettingsMenu* s = shell.bar->settingsMenu();
        for (QAction* checked : {shell.menu()->datasetInformationAction(), shell.menu()->volumeRendererAction(),
                                 s->showDataBarAction(), s->showToolBarAction(), s->showTopBarLabelsAction()})
            EXPECT_TRUE(checked->isChecked()) << qPrintable(checked->text());
        for (QAction* shown : s->objectWidgetActions())
            EXPECT_TRUE(shown->isChecked()) << qPrintable(shown->text());
        for (QAction* unchecked : {shell.menu()->crosshairsAction(), shell.menu()->clippingBoxAction(),
                                   shell.menu()->stereoscopicAction(), s->showKeysAction(), s->fullScreenAction()})
            EXPECT_FALSE(unchecked->isChecked()) << qPrintable(unchecked->text());
        // Each of these three values differs from its first start default, so the restarted shell
        // can have them only from the settings.
        shell.view->setCrosshairVisible(true);
        shell.view->setViewPerspective(krv::FreePlane2, 2);
        shell.menu()->layoutActions()[1]->trigger();
        shell.view->saveSettings();
    }
    {
        Shell restarted(false);
        restarted.view->loadSettings();
        EXPECT_TRUE(restarted.view->crosshairVisible());
        EXPECT_EQ(restarted.view->viewPerspective(2), krv::FreePlane2);
        EXPECT_EQ(restarted.view->viewportLayout().mode, 1);
    }
    // Stored perspectives the views do not know are ignored; a stored free
    // plane's switch is overridden by the perspective key read after it.
    const struct {
        // A QVariant, so that a text which is no number can be stored as well. The last three rows
        // are no valid perspective and leave viewport 0 on FreePlane1, where the stored plane
        // switch put it.
        QVariant stored;
        ViewPerspective expected;
    } cases[] = {{0, krv::XYPlane},
                 {4, krv::FreePlane2},
                 {9, krv::FreePlane1},
                 {-1, krv::FreePlane1},
                 {"abc", krv::FreePlane1}};
    for (const auto& c : cases) {
        // Shell(false) does not clear the settings, so each case does it here and then stores its
        // own two values before the shell is built. The key ui/view2d1 counts from one and belongs
        // to viewport 0.
        QSettings().clear();
        QSettings().setValue("ui/view2d1", c.stored);
        QSettings().setValue("view/plane_free_1", true);
        Shell shell(false);
        QSignalSpy perspectives(shell.view.get(), &krv::ViewStateControl::viewPerspectiveChanged);
        shell.view->loadSettings();
        EXPECT_EQ(shell.view->viewPerspective(0), c.expected) << qPrintable(c.stored.toString());
        for (const QVariantList& signal : perspectives)
            EXPECT_TRUE(signal[0].toInt() >= 0 && signal[0].toInt() <= 4) << "no unknown perspective reaches the views";
    }
}

TEST(StatusHelpControl, HintListsPerModeClippingBoxAndTool)
{
    // Without a dataset the mode makes no difference and only 18 and 19 remain. With a dataset
    // they end every list, and mode 5, which has no hints of its own, falls back to them.
    const struct {
        bool dataset;
        int mode;
        QList<int> entries;
    } basic[] = {{false, 0, {18, 19}},
                 {false, 1, {18, 19}},
                 {true, 0, {2, 6, 8, 10, 13, 16, 18, 19}},
                 {true, 1, {62, 2, 6, 8, 10, 13, 21, 61, 16, 18, 19}},
                 {true, 2, {9, 4, 7, 10, 13, 17, 18, 19}},
                 {true, 5, {18, 19}}};
    for (const auto& c : basic)
        EXPECT_EQ(krv::StatusHelpControl::basicEntries(c.dataset, c.mode), c.entries) << c.dataset << "," << c.mode;
    // The clipping box hints need both flags; either one alone gives an empty list.
    EXPECT_EQ(krv::StatusHelpControl::clippingBoxEntries(true, true), QList<int>({22, 10, 23, 5}));
    EXPECT_TRUE(krv::StatusHelpControl::clippingBoxEntries(true, false).isEmpty());
    EXPECT_TRUE(krv::StatusHelpControl::clippingBoxEntries(false, true).isEmpty());

    // On the status bar: the highest level with hints shows; an unset tool function changes nothing.
    mainwindowtest::app();
    StatusBarWidget bar;
    krv::StatusHelpControl control(&bar, nullptr);
    // No provider is set yet, so this also checks that the control works without them and then
    // shows the hints for no dataset.
    control.interactionModeChanged();
    const int withoutDataset = bar.helpWidgets().size();
    EXPECT_GT(withoutDataset, 0);
    // The providers capture these by reference. Changing a variable does nothing by itself; the
    // control asks again when one of its changed methods is called.
    bool dataset = true, clipping = true;
    control.datasetShownProvider = [&] { return dataset; };
    control.navigationModeProvider = [] { return krv::CameraNavigation; };
    control.clippingBoxProvider = [&] { return clipping; };
    control.clippingBoxChanged();
    const int clippingWidgets = bar.helpWidgets().size();
    control.projectLoadedChanged();
    EXPECT_EQ(bar.helpWidgets().size(), clippingWidgets) << "level 2 still covers level 1";
    // Counting rebuilds is stricter than comparing the number of widgets, which would stay the
    // same if the line were rebuilt with equal hints.
    const int rebuilds = bar.helpRebuildCount();
    control.toolStatusChanged();
    EXPECT_EQ(bar.helpRebuildCount(), rebuilds);
    clipping = false;
    // With the box off, level 2 has no hints left and level 1 shows again: eleven entries in place
    // of the four for the clipping box.
    control.clippingBoxChanged();
    EXPECT_GT(bar.helpWidgets().size(), clippingWidgets) << "the eleven camera hints are back";
}

}  // namespace
