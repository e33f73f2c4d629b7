/*
 * Drives a real MainWindow through opening files, fitting its frame to a screen, its first show
 * and its link to the program state, and ends with a small splash screen test. The windows share
 * the process-wide ApplicationState, settings and message box presenter. Settings are therefore
 * cleared, and where needed filled, before a window is built. Late initialisation must run before
 * the state is compared with the window: show() triggers it in one test, and another calls it
 * directly.
 */
#include "AppTestEnvironment.h"

#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/MessageBoxPresenter.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "widgets/StatusBarWidget.h"
#include "mainwindow/SliceViewContainer.h"
#include "views/View2D.h"
#include "widgets/SplashScreen.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

TEST(MainWindow, OpenFileReportsWhatItCannotOpen)
{
    apptest::clearSettings();
    // The unsupported-format box is modal: answered here.
    const auto previous = krv::MessageBoxPresenter::setPresenter(
        [](const krv::MessageBoxRequest&) { return int(QDialogButtonBox::Ok); });
    MainWindow window;
    QSignalSpy errors(&window, &MainWindow::fileErrorReported);
    // An empty file list, or a file with no type to open it as, does nothing and reports nothing.
    // The second call shows that the types are looked at first, since a.mhd does not exist either.
    window.openFile(QStringList(), MainWindow::OpenProject);
    window.openFile(QStringList{"a.mhd"}, MainWindow::OpenFileTypes());
    EXPECT_EQ(errors.count(), 0);

    QTemporaryDir dir;
    // Creates empty files: the temporary QFile closes each one again at the end of the statement.
    // Their names pass or fail the suffix check, and having no content makes the accepted ones
    // fail later.
    for (const char* name : {"volume.mhd", "notes.xyz", "mesh.STL", "mesh.stl"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    const QString volume = dir.filePath("volume.mhd");
    const MainWindow::OpenFileTypes all = MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh;
    struct Case {
        QString file;
        MainWindow::OpenFileTypes types;
        QString start;
    };
    // The upper-case suffix of mesh.STL is accepted as a mesh, so the failure comes from the
    // import itself. The mesh.stl row is refused earlier, because only images were asked for.
    const Case cases[] = {
        {dir.filePath("notes.xyz"), all, "The file could not be opened."},
        {volume, all, "The file \"" + volume + "\" is empty."},
        {dir.filePath("mesh.STL"), MainWindow::OpenMesh, "Cannot import the mesh \"mesh.STL\""},
        {dir.filePath("mesh.stl"), MainWindow::OpenImage, "The file could not be opened."},
        // What is not there is called missing, by its name, whatever the suffix promises.
        {dir.filePath("missing.vti"), MainWindow::OpenImage, "The file \"" + dir.filePath("missing.vti") + "\" does not exist."},
        {dir.filePath("x.nii"), all, "The file \"" + dir.filePath("x.nii") + "\" does not exist."},
        {dir.filePath("gone.stl"), all, "The file \"" + dir.filePath("gone.stl") + "\" does not exist."},
        {dir.path(), all, "\"" + dir.path() + "\" is a folder, not a file."},
    };
    for (const Case& c : cases) {
        // Clearing the spy makes the count below belong to this case alone.
        errors.clear();
        window.openFile(QStringList{c.file}, c.types);
        ASSERT_EQ(errors.count(), 1) << qPrintable(c.file);
        // Only the beginning is compared, so a message may go on with further detail.
        EXPECT_TRUE(errors.at(0).at(0).toString().startsWith(c.start)) << qPrintable(errors.at(0).at(0).toString());
    }

    // Masks and meshes given on the command line are checked the same way.
    errors.clear();
    window.importMasks({dir.filePath("mask.vti")});
    window.importMeshes({dir.filePath("mesh.stl"), dir.filePath("other.stl")});
    // Three paths were given but two errors are expected: mesh.stl exists and adds none here.
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(0).at(0).toString(), "The file \"" + dir.filePath("mask.vti") + "\" does not exist.");
    EXPECT_EQ(errors.at(1).at(0).toString(), "The file \"" + dir.filePath("other.stl") + "\" does not exist.");
    // The presenter is shared by the whole process, so the one found at the start is put back.
    krv::MessageBoxPresenter::setPresenter(previous);
}

// The size is first cut down to the area, then the frame is moved only as far as needed to lie
// inside it. A frame that already fits keeps its place, and an empty area changes nothing.
TEST(MainWindow, FrameIsFittedIntoTheScreenArea)
{
    struct Case {
        QRect frame;
        QRect area;
        QRect fitted;
    };
    const QRect small(0, 0, 1280, 1024);
    // For the 600 x 400 frame, x becomes 1280 - 600 = 680 and y becomes 1024 - 400 = 624. On the
    // second screen the origin is added: x is 1920 + 1280 - 800 = 2400 and y is 32 + 992 - 600 =
    // 424.
    const Case cases[] = {
        // Inside already: unchanged.
        {{160, 90, 1600, 900}, {0, 0, 1920, 1080}, {160, 90, 1600, 900}},
        // The default centred on a narrower screen reached to x = -160.
        {{-160, 62, 1600, 900}, small, {0, 62, 1280, 900}},
        // Saved on a 1920 x 1080 screen: shrunk and moved onto the smaller one.
        {{40, 30, 1880, 1000}, small, {0, 24, 1280, 1000}},
        {{1500, 1100, 600, 400}, small, {680, 624, 600, 400}},
        // A second screen to the right, below a panel: the area's own origin counts.
        {{1900, 0, 800, 600}, {1920, 32, 1280, 992}, {1920, 32, 800, 600}},
        {{3000, 900, 800, 600}, {1920, 32, 1280, 992}, {2400, 424, 800, 600}},
        // No usable area: left alone.
        {{-160, 62, 1600, 900}, QRect(), {-160, 62, 1600, 900}},
    };
    for (const Case& c : cases) {
        const QRect fitted = MainWindow::fittedInto(c.frame, c.area);
        EXPECT_EQ(fitted, c.fitted) << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x"
                                    << c.frame.height();
        // An empty rectangle contains nothing, so this check makes sense only for a usable area.
        if (!c.area.isEmpty()) {
            EXPECT_TRUE(c.area.contains(fitted));
        }
    }
}

TEST(MainWindow, FirstShowRunsLateInitAndSavesIntoTheSettings)
{
    apptest::clearSettings();
    // The profile must be stored before the window is built, so that start-up finds it and passes
    // it on to the program state and the slice views.
    QSettings().setValue("ui/profile", 1);
    ApplicationState* state = apptest::application()->applicationState();
    {
        // The inner block destroys the window before the settings are examined below, while the
        // program state outlives it.
        MainWindow window;
        window.setStartedWithoutData(true);
        EXPECT_FALSE(window.lateInitDone());
        window.show();
        // Late initialisation runs within show() itself, as no events have been processed yet.
        EXPECT_TRUE(window.lateInitDone());
        EXPECT_EQ(state->profileId(), 1);
        // The slice views took the stored profile, though it was read before they listened.
        for (int v = 0; v < SliceViewContainer::viewCount; ++v)
            EXPECT_EQ(window.viewContainer()->view(v)->getProfile(), 1) << "view " << v;
        // No stored geometry: the default size, as far as the screen (and the
        // form's least size) allows, inside the screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize least = window.minimumSizeHint();
        // The order matters: the screen limits the size first, then the form's least size wins. On
        // a 1280 x 1024 area 1600 x 900 becomes 1280 x 900, and grows again only if the form needs
        // more.
        EXPECT_EQ(window.size(), QSize(1600, 900).boundedTo(area.size()).expandedTo(least));
        // When the form's least size is larger than the screen the window cannot lie inside it, so
        // the check is left out.
        if (area.width() >= least.width() && area.height() >= least.height()) {
            EXPECT_TRUE(area.contains(window.frameGeometry()));
        }
        // Lets queued work run first; after that the window no longer counts as started without
        // data.
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.startedWithoutData());
        window.saveSettings();
        window.saveRecentlyOpened();
        window.hide();
    }
    QSettings settings;
    // Only the presence of the keys is checked, as their values depend on the screen and the
    // machine.
    EXPECT_TRUE(settings.contains("ui/is_maximized"));
    EXPECT_TRUE(settings.contains("recentfiles/dir"));
    apptest::clearSettings();
}

// The program's state and the window, wired both ways: each of the state's
// signals fired, and what the window does with it checked.
TEST(MainWindow, ProgramStateReachesTheWindowAndBack)
{
    apptest::clearSettings();
    ApplicationState* state = apptest::application()->applicationState();
    MainWindow window;
    // Called directly, so this test does not need to show the window.
    window.lateInit();
    krv::ViewStateControl* view = window.viewStateControl();
    QAction* xy = window.mainMenuBar()->viewMenu()->perspectiveAction(0, krv::ViewPerspective(0));
    ASSERT_TRUE(xy);
    // The program state outlives this window, so the style sheet and profile are remembered here
    // and put back at the end.
    const int style = state->stylesheetId();
    const krv::ProfileId profile = state->profileId();
    // Kept outside the table because one lambda writes it and another reads it.
    int rebuilds = 0;
    QSignalSpy interpolation(&window, &MainWindow::voxelInterpolationChanged);
    struct Row {
        const char* what;
        std::function<void()> fire;
        std::function<void()> check;
    };
    // The rows run in order and build on each other: the second switches off the stereo mode the
    // first switched on, and the profile goes to 1 before it goes back to 0.
    const Row rows[] = {
        {"stereo on in the program state reaches the view state",
         [&] { state->setStereoscopicRenderingEnabled(true); },
         [&] { EXPECT_TRUE(view->stereoscopicRenderingEnabled()); }},
        {"stereo off in the view state reaches the program state",
         [&] { view->setStereoscopicRenderingEnabled(false); },
         [&] { EXPECT_FALSE(state->stereo3DParameters().isEnabled()); }},
        {"the scientific profile names the axial view XY", [&] { state->setProfileId(1); },
         [&] { EXPECT_EQ(xy->text(), "XY"); }},
        {"the medical one X -Y", [&] { state->setProfileId(0); }, [&] { EXPECT_EQ(xy->text(), "X -Y"); }},
        {"a new style sheet polishes the window again",
         [&] {
             // The count is taken just before the change, so earlier rebuilds do not matter. The
             // new style is 3, or 1 if 3 is already in use, so it always differs from the current
             // one.
             rebuilds = window.form()->statusBarWidget->helpRebuildCount();
             state->setStylesheetId(style == 3 ? 1 : 3);
         },
         [&] { EXPECT_GT(window.form()->statusBarWidget->helpRebuildCount(), rebuilds); }},
        {"nearest-voxel slices go to the viewports", [&] { state->setVoxelInterpolation(0); },
         [&] {
             // Guards last(), which must not be called on an empty list. A failed ASSERT leaves
             // only this lambda, not the whole test.
             ASSERT_FALSE(interpolation.isEmpty());
             EXPECT_EQ(interpolation.last().at(0).toInt(), 0);
         }},
        {"interpolated slices too", [&] { state->setVoxelInterpolation(1); },
         [&] { EXPECT_EQ(interpolation.last().at(0).toInt(), 1); }},
    };
    for (const Row& row : rows) {
        // All rows are fired from the same two lines, so the trace adds the row's description to a
        // failure message.
        SCOPED_TRACE(row.what);
        row.fire();
        row.check();
    }
    // The window is still alive here, so it follows these two changes as well.
    state->setStylesheetId(style);
    state->setProfileId(profile);
    apptest::clearSettings();
}

// The message is kept exactly as given, markup and line break included. successText and
// warningText are static and only wrap a text in a span whose class names the outcome; the caller
// passes the result on.
TEST(SplashScreen, MessagesAndMarkup)
{
    krv::SplashScreen splash(nullptr);
    EXPECT_TRUE(splash.message().isEmpty());
    splash.setMessage("<p>Checking</p>\n");
    EXPECT_EQ(splash.message().toStdString(), "<p>Checking</p>\n");
    EXPECT_EQ(krv::SplashScreen::successText("OK").toStdString(), "<span class=\"success\">OK</span>");
    EXPECT_EQ(krv::SplashScreen::warningText("w").toStdString(), "<span class=\"warning\">w</span>");
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
}
