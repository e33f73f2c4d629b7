// The shell in the running window: shortcuts for the screen modes and side
// bars, presentation mode and its hint, the top tool bar's fit and keys, the
// data bar's panel limit and the recent entries that are no files.
#include "MainWindowTestApp.h"

#include "annotations/AnnotationControlsPanel.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/LeftControlPanel.h"
#include "projectui/ProjectScrollTable.h"
#include "structuretrees/TreeWidgetView.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RecentFilesMenu.h"
#include "widgets/CategoryFrame.h"
#include "mainwindow/SettingsMenu.h"
#include "snapshots/SnapshotControlPanel.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewStateControl.h"
#include "widgets/ForcedKeyHandler.h"
#include "widgets/StatusBarWidget.h"
#include "support/DisplayRequirement.h"

#include <QAction>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// Shows the window and makes it the active one, because Qt matches a shortcut only against the
// active window and the QTest key clicks below would otherwise be lost. Returns false if the
// window isn't exposed within the wait's time limit, so callers assert on it before sending a key.
bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowExposed(&window);
}

// One window goes through all the steps, so each step starts with the bars and the screen mode as
// the step before left them. Moving or dropping a step changes what the later ones check.
TEST(WindowShell, ShortcutsSwitchScreenModesAndSideBars)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "needs a display");
    mainwindowtest::app();
    // Cleared before the window is built, so that nothing stored by an earlier test is there to
    // shape its first state.
    QSettings().clear();
    MainWindow window;
    ASSERT_TRUE(activate(window));
    MainWindowForm& f = *window.form();
    // Found by its object name; the assertion after it stops the test before a null pointer could
    // be used.
    QWidget* toolBar = f.centralwidget->findChild<QWidget*>("rightControlPanel");
    ASSERT_TRUE(toolBar);

    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    // The window system may carry out a change to full screen some time after the key, so the
    // state is polled for up to 5 seconds instead of being read once.
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return window.isFullScreen(); }, 5000)) << "Ctrl+F";
    // The action's text names the mode that the next press leads to, not the current one.
    EXPECT_EQ(window.mainMenuBar()->fullScreenModeAction()->text(), "Window Mode");
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !window.isFullScreen(); }, 5000));
    EXPECT_EQ(window.mainMenuBar()->fullScreenModeAction()->text(), "Full Screen Mode");

    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    // isHidden tells whether this widget itself was hidden, whatever its parents' state, so it
    // fits bars inside other containers better than isVisible.
    EXPECT_TRUE(f.leftControlsPanel->isHidden()) << "Ctrl+D";
    EXPECT_EQ(window.topToolBar()->button("showDataBarButton")->toolTip(), "Show Data Bar");
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(toolBar->isHidden()) << "Ctrl+T";
    // A double click on the bar shows both hidden panels, and hides both again.
    QTest::mouseDClick(window.topToolBar(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(f.leftControlsPanel->isHidden());
    EXPECT_FALSE(toolBar->isHidden());
    QTest::mouseDClick(window.topToolBar(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(toolBar->isHidden()) << "only the left button counts";
    // Mixed state: the data bar is hidden and the tool bar is shown. From here the double click
    // hides what is left instead of showing what is missing; showing needs both to be hidden, as
    // in the first double click above.
    window.viewStateControl()->setDataPanelVisible(false);
    QTest::mouseDClick(window.topToolBar(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(f.leftControlsPanel->isHidden());
    EXPECT_TRUE(toolBar->isHidden()) << "with only the data bar hidden, both go";
    // Both bars are put back to get a known state for the presentation steps. The tool bar is then
    // hidden on purpose: only so can the end of the test tell "restore what was shown" from "show
    // everything".
    window.viewStateControl()->setDataPanelVisible(true);
    window.viewStateControl()->setToolPanelVisible(true);

    // Presentation: only the views stay; the hint shows; F5 ends it and the panels come back.
    window.viewStateControl()->setToolPanelVisible(false);
    QTest::keyClick(&window, Qt::Key_F5);
    krv::ViewStateControl* view = window.viewStateControl();
    EXPECT_TRUE(view->presentationMode()) << "F5";
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return window.isFullScreen(); }, 5000));
    // The casts give the list a single element type, which a braced list in a range loop needs.
    // The tool bar was already hidden before F5, so for it this only shows that entering the mode
    // didn't bring it back.
    for (QWidget* hidden : {static_cast<QWidget*>(window.menuBar()), static_cast<QWidget*>(window.topToolBar()),
                            static_cast<QWidget*>(f.statusBarWidget), f.leftControlsPanel, toolBar})
        EXPECT_TRUE(hidden->isHidden()) << qPrintable(hidden->objectName());
    ASSERT_TRUE(view->presentationHint());
    // Qt::ReturnByValue picks the overload that returns a pixmap instead of a pointer. The size is
    // that of the two hint pictures checked in the next test.
    EXPECT_EQ(view->presentationHint()->pixmap(Qt::ReturnByValue).size(), QSize(800, 570));
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_FALSE(view->presentationMode()) << "F5 again, though the menu bar is hidden";
    EXPECT_TRUE(mainwindowtest::waitFor([&] { return !window.isFullScreen(); }, 5000)) << "back to window mode";
    EXPECT_FALSE(view->presentationHint());
    EXPECT_FALSE(window.menuBar()->isHidden());
    EXPECT_FALSE(f.leftControlsPanel->isHidden());
    EXPECT_TRUE(toolBar->isHidden()) << "the user's hidden tool bar stays hidden";
}

// Drives the view state control by direct calls instead of keys. The window is shared by all
// blocks, and each block leaves presentation mode or full screen again before the next one begins.
TEST(WindowShell, PresentationModeFromFullScreenHintsAndStates)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "needs a display");
    mainwindowtest::app();
    QSettings().clear();
    MainWindow window;
    ASSERT_TRUE(activate(window));
    krv::ViewStateControl* view = window.viewStateControl();
    // Full screen comes first so that leaving presentation mode has two possible ends, the earlier
    // full screen or window mode; the check after leaving settles which one it is.
    view->setFullscreenMode(true);
    view->setPresentationMode(true);
    EXPECT_TRUE(window.isFullScreen());
    // The spy is made after the first call, so it counts only what the repeated call sends.
    QSignalSpy fullscreen(&window, &MainWindow::fullscreenModeChanged);
    view->setPresentationMode(true);
    EXPECT_TRUE(fullscreen.isEmpty()) << "a second call does nothing";
    // Removing the hint is separate from leaving the mode, which takes its own call below.
    view->hidePresentationHint();
    EXPECT_FALSE(view->presentationHint()) << "a click or key removes the hint";
    view->setPresentationMode(false);
    EXPECT_FALSE(window.isFullScreen()) << "leaving ends in window mode, not full screen";
    // The check mark in the settings menu has to follow the window, though the mode was ended
    // through the control and not through the menu.
    EXPECT_FALSE(window.mainMenuBar()->settingsMenu()->fullScreenAction()->isChecked());

    // Written while the window is already running: the next entry into presentation mode must take
    // the stored value into account without a restart.
    QSettings().setValue("ui/show_presentation_mode_help", false);
    view->setPresentationMode(true);
    EXPECT_FALSE(view->presentationHint()) << "switched off in the settings";
    view->setPresentationMode(false);

    // Two round trips through full screen, one from a maximised and one from a normal window. The
    // second shows that the maximised state remembered in the first isn't applied again.
    window.showMaximized();
    view->setFullscreenMode(true);
    view->setFullscreenMode(false);
    EXPECT_TRUE(window.isMaximized()) << "a maximised window comes back maximised";
    window.showNormal();
    view->setFullscreenMode(true);
    view->setFullscreenMode(false);
    EXPECT_FALSE(window.isMaximized());
    EXPECT_FALSE(window.isFullScreen());

    for (bool german : {false, true}) {
        const QPixmap hint(krv::ViewStateControl::presentationHintPath(german));
        // A picture that can't be loaded gives a null pixmap of size 0 x 0, so the size check also
        // proves that both paths lead to a picture.
        EXPECT_EQ(hint.size(), QSize(800, 570)) << german;
    }
    // QImage compares the pixels, so this fails if both languages lead to the same picture under
    // two paths.
    EXPECT_NE(QImage(krv::ViewStateControl::presentationHintPath(true)),
              QImage(krv::ViewStateControl::presentationHintPath(false)));
    // The data bar button switched off: the data bar stays as it is.
    QToolButton* dataButton = window.topToolBar()->button("showDataBarButton");
    // With the button disabled, the request to hide is refused. The menu action has to stay
    // checked as well, or menu and bar would disagree.
    dataButton->setEnabled(false);
    view->setDataPanelVisible(false);
    EXPECT_FALSE(window.form()->leftControlsPanel->isHidden());
    EXPECT_TRUE(window.mainMenuBar()->settingsMenu()->showDataBarAction()->isChecked());
}

// Builds the tool bar with only a menu bar, a key handler and a plain parent, none of them shown.
// Group visibility is therefore read with isHidden, since isVisible would be false for every
// group.
TEST(TopToolBar, GroupsFitTheWidthAndKeysReachTheHandler)
{
    mainwindowtest::app();
    QWidget window;
    krv::MainMenuBar bar(&window);
    krv::ForcedKeyHandler keys;
    krv::TopToolBar top(&bar, &keys, &window);
    top.retranslate();
    QAction* showKeys = bar.settingsMenu()->showKeysAction();
    EXPECT_EQ(top.allButtons().size(), 27);
    // Right edge that each group needs, added up from left to right with the keys group on; the
    // second group, for example, takes 394 - 276 = 118 pixels.
    const int ends[] = {276, 394, 512, 778, 822, 1014, 1058};
    showKeys->setChecked(true);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(top.fittingGroupEnd(i), ends[i]) << i;
    // A group shows only if the width is greater than its end: 276 hides the first group and 277
    // shows it, and 1000 shows the five that end at 822 or less. The first group is the keys
    // group. With it switched off, 390 still isn't enough for the second group, and at 2000 all
    // but the keys group show.
    const struct {
        int width;
        bool keys;
        QList<bool> visible;
    } cases[] = {{1000, true, {true, true, true, true, true, false, false}},
                 {276, true, {false, false, false, false, false, false, false}},
                 {277, true, {true, false, false, false, false, false, false}},
                 {390, false, {false, false, false, false, false, false, false}},
                 {2000, false, {false, true, true, true, true, true, true}}};
    for (const auto& c : cases) {
        showKeys->setChecked(c.keys);
        top.resize(c.width, 60);
        // Called by hand because Qt holds back the resize event of a widget that isn't shown.
        top.updateCategoryBarLayout();
        QList<bool> visible;
        for (krv::TopToolBar::TopBarGroup* group : top.fittingGroups())
            visible << !group->frame->isHidden();
        EXPECT_EQ(visible, c.visible) << c.width << (c.keys ? " with keys" : "");
    }
    // One-button groups are round on both sides; labels off lower the buttons.
    for (const char* name : {"clippingPlanesButton", "quickSnapshotButton", "showDataBarButton", "showToolBarButton"}) {
        EXPECT_TRUE(top.button(name)->property("RoundBorderLeft").toBool()) << name;
        EXPECT_TRUE(top.button(name)->property("RoundBorderRight").toBool()) << name;
    }
    EXPECT_FALSE(top.button("viewSplitQuadButton")->property("RoundBorderLeft").toBool());
    EXPECT_TRUE(top.button("viewSplitQuadButton")->isChecked()) << "shares the menu's 2x2 state";
    // Off, on and off again: the height of 19 must follow from the final state and not from a
    // reduction that adds up with each switch.
    bar.settingsMenu()->showTopBarLabelsAction()->setChecked(false);
    bar.settingsMenu()->showTopBarLabelsAction()->setChecked(true);
    bar.settingsMenu()->showTopBarLabelsAction()->setChecked(false);
    EXPECT_TRUE(top.groups().first()->label->isHidden());
    EXPECT_EQ(top.button("resetButton")->minimumHeight(), 19);

    top.button("mouseButtonMiddleButton")->click();
    EXPECT_FALSE(top.button("mouseButtonLeftButton")->isChecked());
    EXPECT_EQ(keys.mouseButton(), int(Qt::MiddleButton));
    // Both directions are checked in turn: first the handler sets a button, then a click on a
    // button sets the handler.
    QSignalSpy modifiers(&keys, &krv::ForcedKeyHandler::modifierKeyChanged);
    keys.setForcedModifier(Qt::ShiftModifier, true);
    EXPECT_TRUE(top.button("modifierShiftButton")->isChecked());
    EXPECT_EQ(modifiers.size(), 1) << "the button's change did not go back to the handler";
    top.button("modifierCtrlButton")->click();
    EXPECT_TRUE(keys.isModifierActive(Qt::ControlModifier));
    QSignalSpy doubleClicks(&top, &krv::TopToolBar::doubleClicked);
    QTest::mouseDClick(&top, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(doubleClicks.size(), 1);
}

// The data bar of a form of its own, with its controller.
struct DataBar {
    // Must stay the first member: members are built in the order of declaration, and a QWidget
    // can't be created before the application exists. The constructor's body runs too late for
    // that.
    mainwindowtest::AppFirst appFirst;
    QMainWindow window;
    MainWindowForm form;
    std::unique_ptr<krv::LeftControlPanel> panel;
    DataBar()
    {
        mainwindowtest::app();
        // The form has to be filled before the panel is built, as the panel is handed its widgets;
        // hence the pointer, which delays the panel until then.
        form.setupUi(&window);
        panel = std::make_unique<krv::LeftControlPanel>(nullptr, &form, &window);
    }
    // Ends the panel while the form and the window it was given still exist.
    ~DataBar() { panel.reset(); }
    // An invalid count leaves the key unset, so the default limit applies. The settings are
    // cleared first, so no earlier load or test can supply a value.
    void load(QVariant count = QVariant())
    {
        QSettings settings;
        settings.clear();
        if (count.isValid())
            settings.setValue("ui/button_panel_count", count);
        panel->loadSettings(settings);
    }
};

TEST(LeftControlPanel, LimitExclusiveExpansionAndSpacer)
{
    {
        DataBar bar;
        // The list holds panel numbers with the oldest expansion first. Before any settings are
        // loaded, all seven panels are in it.
        EXPECT_EQ(bar.panel->expandedList(), QList<int>({8, 7, 6, 5, 4, 3, 2})) << "registration order";
        bar.load();
        EXPECT_EQ(bar.panel->expandedList(), QList<int>({3, 2})) << "datasets, projects";
        EXPECT_TRUE(bar.form.materialsControlsMain->isHidden());
        EXPECT_FALSE(bar.panel->snapshotControlPanel()->isContentVisible());
        // With a limit of 2 and the list 3, 2, expanding panel 4 makes three; the front entry, 3,
        // is dropped, which leaves 2, 4.
        bar.panel->setMaximumExpanded(2);
        bar.form.actionToggleMaterials->setChecked(true);
        EXPECT_EQ(bar.panel->expandedList(), QList<int>({2, 4}));
        EXPECT_FALSE(bar.form.actionToggleDatasets->isChecked()) << "the oldest was collapsed";
        // The spacer is hidden while a panel such as the materials one can take up the height, and
        // is shown when only the project panel or none is expanded.
        EXPECT_TRUE(bar.form.widgetSpacerLeft->isHidden());
        // A double click on a head expands that panel alone, whatever the limit.
        emit bar.form.structureControlsHeadPanel->leftMBDoubleClicked();
        EXPECT_EQ(bar.panel->expandedList(), QList<int>({5}));
        emit bar.form.projectControlsHeadPanel->leftMBDoubleClicked();
        EXPECT_FALSE(bar.form.widgetSpacerLeft->isHidden()) << "only the project panel: the spacer fills";
        emit bar.form.projectControlsHeadPanel->leftMBClicked();
        EXPECT_FALSE(bar.form.actionToggleProject->isChecked()) << "a click toggles";
        EXPECT_FALSE(bar.form.widgetSpacerLeft->isHidden()) << "nothing expanded";
    }
    // Stored value and resulting limit: 9 is cut to the seven panels there are and -2 is raised to
    // 0. Text that is no number converts to 0, while a missing key gives the default of 3.
    const std::pair<QVariant, int> limits[] = {{9, 7}, {-2, 0}, {"many", 0}, {QVariant(), 3}};
    for (const auto& [stored, maximum] : limits) {
        DataBar bar;
        bar.load(stored);
        EXPECT_EQ(bar.panel->maximumExpanded(), maximum) << qPrintable(stored.toString());
    }
    DataBar none;
    none.load(0);
    // No event loop runs between this call and the check, so the collapse has to happen inside
    // setChecked itself.
    none.form.actionToggleMeshes->setChecked(true);
    EXPECT_FALSE(none.form.actionToggleMeshes->isChecked()) << "a limit of 0 collapses at once";
    EXPECT_FALSE(none.form.widgetSpacerLeft->isHidden());
}

TEST(LeftControlPanel, HiddenPanelsFreeTheirPlaceAndTheLastOneHidesTheBar)
{
    DataBar bar;
    bar.load();
    QSignalSpy visibility(bar.panel.get(), &krv::LeftControlPanel::requestVisibilityChange);
    // Hiding is not collapsing: the action stays checked, but the panel leaves the list and so no
    // longer uses up a place under the limit.
    bar.panel->setObjectWidgetVisible(DatasetsWidget, false);
    EXPECT_TRUE(bar.form.datasetsControlsPanel->isHidden());
    EXPECT_TRUE(bar.form.actionToggleDatasets->isChecked()) << "stays expanded, but uncounted";
    EXPECT_EQ(bar.panel->expandedList(), QList<int>({2}));
    EXPECT_FALSE(QSettings().value("ui/show_datasets").toBool());
    bar.panel->setObjectWidgetVisible(DatasetsWidget, true);
    // The panel returns at the end of the list, not at its old place in front, so panel 2 would
    // now be the first to be collapsed.
    EXPECT_EQ(bar.panel->expandedList(), QList<int>({2, 3})) << "the newest again";
    for (int index = ProjectsWidget; index <= SnapshotsWidget; ++index)
        bar.panel->setObjectWidgetVisible(ObjectWidgetIndex(index), false);
    ASSERT_FALSE(visibility.isEmpty());
    // The signal's argument is the visibility asked for the whole bar: false once the last panel
    // is hidden, and true again as soon as one comes back.
    EXPECT_FALSE(visibility.last()[0].toBool());
    bar.panel->setObjectWidgetVisible(MaterialsWidget, true);
    EXPECT_TRUE(visibility.last()[0].toBool());
    QSettings settings;
    // Expansion is saved apart from visibility: materials is shown but collapsed, datasets is
    // hidden but still expanded.
    bar.panel->saveSettings(settings);
    EXPECT_FALSE(settings.value("view/expand_materials").toBool());
    EXPECT_TRUE(settings.value("view/expand_datasets").toBool());
}

// The three entries exist but aren't regular files. Opening a pipe for reading blocks until
// someone writes to it, so the menu has to find out the kind of entry before anything opens it.
TEST(RecentFilesMenu, EntriesThatAreNoFilesGiveAMessageNotAHang)
{
    mainwindowtest::app();
    mainwindowtest::RecordedBoxes boxes;
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.qvn");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.qvn");
    QDir().mkpath(folder);
    for (const QString& entry : {fifo, folder, QStringLiteral("/dev/null")}) {
        krv::RecentFilesMenu menu;
        menu.setRecentFiles({entry});
        QSignalSpy opened(&menu, &krv::RecentFilesMenu::openRecentFile);
        // The recorder is shared by all three rounds, so each round compares with the count before
        // its own click.
        const int before = boxes.requests.size();
        menu.actions().first()->trigger();
        EXPECT_TRUE(opened.isEmpty()) << qPrintable(entry);
        ASSERT_EQ(boxes.requests.size(), before + 1) << qPrintable(entry);
        EXPECT_EQ(boxes.requests.last().title, "Not a File");
        // A refused entry is also taken off the list, so it can't be chosen a second time.
        EXPECT_TRUE(menu.recentFiles().isEmpty()) << qPrintable(entry);
    }
}

}  // namespace
