// The settings the window writes at exit and reads at the next start, their
// clamps against a damaged settings file, and the window's place on the
// screens whatever was stored.
#include "MainWindowTestApp.h"

#include "annotations/AnnotationControlsPanel.h"
#include "app/services/ColorManager.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RecentFilesMenu.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/WindowPlacement.h"
#include "support/DisplayRequirement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

void clearSettings()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

// The display toggles with the key each is kept under.
struct Toggle {
    const char* key;
    bool defaultValue;
    std::function<bool(MainWindow&)> get;
    std::function<void(MainWindow&, bool)> set;
};

std::vector<Toggle> toggles()
{
    auto button = [](QToolButton* MainWindowForm::*member) {
        return std::make_pair([member](MainWindow& w) { return (w.form()->*member)->isChecked(); },
                              [member](MainWindow& w, bool on) { (w.form()->*member)->setChecked(on); });
    };
    auto row = [&](const char* key, bool d, QToolButton* MainWindowForm::*member) {
        auto [get, set] = button(member);
        return Toggle{key, d, get, set};
    };
    return {
        // Crossed over: "_2d" holds the datasets' 3D button, "_3d" the 2D one.
        {"view/show_intensities_2d", true, [](MainWindow& w) { return w.form()->datasetsControlsPanel->is3DVisible(); },
         [](MainWindow& w, bool on) { w.form()->datasetsControlsPanel->set3DVisible(on); }},
        {"view/show_intensities_3d", true, [](MainWindow& w) { return w.form()->datasetsControlsPanel->is2DVisible(); },
         [](MainWindow& w, bool on) { w.form()->datasetsControlsPanel->set2DVisible(on); }},
        row("view/show_materials", false, &MainWindowForm::volumeRendererMaterialsButton),
        row("view/show_segmentations_3d", false, &MainWindowForm::volumeRendererMasksButton),
        row("view/show_segmentations_2d", true, &MainWindowForm::volumeRendererMasks2DButton),
        row("view/show_meshes", true, &MainWindowForm::volumeRendererMeshesButton),
        {"view/show_annotations_2d", true,
         [](MainWindow& w) { return w.form()->annotationControlsPanel->is2DVisible(); },
         [](MainWindow& w, bool on) { w.form()->annotationControlsPanel->set2DVisible(on); }},
        {"view/show_annotations_3d", true,
         [](MainWindow& w) { return w.form()->annotationControlsPanel->is3DVisible(); },
         [](MainWindow& w, bool on) { w.form()->annotationControlsPanel->set3DVisible(on); }},
    };
}

}  // namespace

TEST(WindowPlacement, TheWindowLandsInsideAScreenWhateverWasStored)
{
    const QRect wide(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    const QSize standard(1600, 900), least(500, 400);
    struct Case {
        const char* what;
        krv::StoredWindowGeometry stored;
        QVector<QRect> screens;
        QRect expected;
        int screen;
    } cases[] = {
        {"nothing stored", {}, {wide}, {160, 90, 1600, 900}, 0},
        {"nothing stored, small screen", {}, {QRect(0, 0, 1280, 720)}, {0, 0, 1280, 720}, 0},
        {"narrower than the least", {400, 800, 10, 10}, {wide}, {160, 90, 1600, 900}, 0},
        {"bottom-right off every screen", {1600, 900, 1000, 500}, {wide}, {1000, 500, 920, 580}, 0},
        {"kept on the second screen", {1000, 800, 2000, 100}, {wide, right}, {2000, 100, 1000, 800}, 1},
        {"the second screen was removed", {1000, 800, 2000, 100}, {wide}, {160, 90, 1600, 900}, 0},
        {"no x stored", {1600, 900, -1, 50}, {wide}, {160, 50, 1600, 900}, 0},
        {"far away", {800, 600, 99999, 99999}, {wide}, {160, 90, 1600, 900}, 0},
        {"negative x, positive y", {800, 600, -700, 20}, {wide}, {560, 20, 800, 600}, 0},
        {"centred on a screen away from the origin", {}, {right}, {1920, 62, 1280, 900}, 0},
        {"negative sizes", {-5, -9, 10, 10}, {wide}, {10, 10, 1600, 900}, 0},
        {"no screens", {800, 600, 10, 10}, {}, {0, 0, 1600, 900}, 0},
    };
    for (const Case& c : cases) {
        const krv::WindowPlacement p = krv::placeWindow(c.stored, standard, least, c.screens);
        EXPECT_EQ(p.geometry, c.expected) << c.what;
        EXPECT_EQ(p.screen, c.screen) << c.what;
        if (!c.screens.isEmpty()) {
            EXPECT_TRUE(c.screens[p.screen].contains(p.geometry)) << c.what;
        }
    }
}

// Every key written at exit comes back at the next start: the display
// toggles (each set against its default), the side-bar widths, the window's
// place and the recent-files group.
TEST(MainWindowSettings, WhatIsWrittenAtExitIsReadAtTheNextStart)
{
    mainwindowtest::app();
    clearSettings();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/recent-XXXXXX")};
    const QDir folder(tmp.path());
    QStringList recent;
    QSize saved;
    {
        MainWindow window;
        window.show();
        for (const Toggle& t : toggles())
            t.set(window, !t.defaultValue);
        window.form()->leftControlsPanel->setFixedWidth(310);
        window.toolSideBar()->setFixedWidth(300);
        window.setGeometry(area.x() + 10, area.y() + 20, area.width() - 40, area.height() - 60);
        QTest::qWait(50);
        saved = window.size();
        for (const char* name : {"one.qvn", "two.qvn"}) {
            mainwindowtest::writeFile(folder.filePath(name), "x");
            window.recentFilesMenu()->addRecentFile(folder.filePath(name));
        }
        recent = window.recentFiles();
        QSettings().setValue("recentfiles/stale", "left over");
        window.saveSettings();
        window.saveRecentlyOpened();
        window.hide();
    }
    {
        QSettings settings;
        for (const Toggle& t : toggles())
            EXPECT_EQ(settings.value(t.key).toBool(), !t.defaultValue) << t.key;
        EXPECT_EQ(settings.value("ui/data_bar_width").toInt(), 310);
        EXPECT_EQ(settings.value("ui/tool_bar_width").toInt(), 300);
        EXPECT_EQ(QSize(settings.value("ui/width").toInt(), settings.value("ui/height").toInt()), saved);
        for (const char* key : {"ui/x", "ui/y", "ui/is_maximized"})
            EXPECT_TRUE(settings.contains(key)) << key;
        EXPECT_FALSE(settings.contains("ui/main_window_geometry")) << "no Qt geometry blob";
        settings.beginGroup("recentfiles");
        EXPECT_EQ(settings.childKeys().size(), 5) << qPrintable(settings.childKeys().join(','));
        for (const char* key : {"dir", "maskDir", "meshDir", "1", "2"})
            EXPECT_TRUE(settings.contains(key)) << key;
    }
    {
        MainWindow window;
        window.show();
        QTest::qWait(50);
        for (const Toggle& t : toggles())
            EXPECT_EQ(t.get(window), !t.defaultValue) << t.key;
        EXPECT_EQ(window.form()->leftControlsPanel->width(), 310);
        EXPECT_EQ(window.toolSideBar()->width(), 300);
        // The stored size where the screen can hold the window at all.
        const QSize least = window.minimumSizeHint();
        if (area.width() >= least.width() && area.height() >= least.height()) {
            EXPECT_EQ(window.size(), saved);
            EXPECT_TRUE(area.contains(window.frameGeometry()));
        }
        EXPECT_EQ(window.recentFiles(), recent);
        window.hide();
    }
    clearSettings();
}

// A damaged settings file: wrong types, "nan", huge or negative numbers are
// clamped or read as their defaults.
TEST(MainWindowSettings, ADamagedSettingsFileIsClamped)
{
    mainwindowtest::app();
    struct Case {
        QVariant stored;
        int dataBar, toolBar, lineWidth;
        QColor annotation;
    };
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    const Case cases[] = {
        {"nan", 290, 280, 1, QColor(255, 255, 0)},
        {"text", 290, 280, 1, QColor(255, 255, 0)},
        {-40, 290, 280, 1, QColor(0, 0, 0)},
        {0, 290, 280, 1, QColor(0, 0, 0)},
        {100000, std::max(290, half), std::max(280, half), 10, QColor(255, 255, 255)},
        {"1e300", 290, 280, 1, QColor(255, 255, 0)},
    };
    for (const Case& c : cases) {
        clearSettings();
        QSettings settings;
        for (const char* key : {"ui/data_bar_width", "ui/tool_bar_width", "ui/linewidth", "ui/annotation_color_r",
                                "ui/annotation_color_g", "ui/annotation_color_b", "ui/width", "ui/height", "ui/x",
                                "ui/y", "ui/profile", "ui/is_maximized", "view/show_meshes"})
            settings.setValue(key, c.stored);
        settings.sync();
        MainWindow window;
        QSignalSpy widths(&window, &MainWindow::annotationLineWidthChanged);
        window.show();
        QTest::qWait(20);
        const QString what = c.stored.toString();
        EXPECT_EQ(window.form()->leftControlsPanel->width(), c.dataBar) << qPrintable(what);
        EXPECT_EQ(window.toolSideBar()->width(), c.toolBar) << qPrintable(what);
        EXPECT_EQ(window.viewportLineWidth(), c.lineWidth) << qPrintable(what);
        ASSERT_EQ(widths.count(), 1) << qPrintable(what);
        EXPECT_EQ(widths.first().first().toInt(), c.lineWidth);
        EXPECT_EQ(ColorManager::getStoredAnnotationColor(), c.annotation) << qPrintable(what);
        // Inside the screen wherever the screen can hold the window at all.
        const QRect area = window.screen()->availableGeometry();
        const QSize least = window.minimumSizeHint();
        if (area.width() >= least.width() && area.height() >= least.height()) {
            EXPECT_TRUE(area.contains(window.frameGeometry())) << qPrintable(what);
        } else {
            EXPECT_EQ(window.frameGeometry().topLeft(), area.topLeft()) << qPrintable(what);
        }
        window.hide();
    }
    clearSettings();
}

// Side bars kept for a window give up what the window cannot hold, each in
// proportion to its width above its least width, never below that.
TEST(WindowPlacement, SideBarsGiveUpTheExcessInProportion)
{
    struct Case {
        krv::SideBarWidths current;
        int excess;
        krv::SideBarWidths fitted;
    };
    const krv::SideBarWidths least{290, 280};
    const Case cases[] = {
        {{400, 400}, 115, {345, 340}},  // 110 and 120 above: 55 and 60 given up
        {{290, 280}, 50, {290, 280}},   // both at their least widths
        {{300, 290}, 100, {290, 280}},  // more to give up than they have
        {{200, 380}, 40, {290, 340}},   // a bar below its least gives nothing
        {{291, 282}, 2, {291, 281}},    // shares truncated toward zero: 0.67 and 1.33
        {{690, 280}, 100, {590, 280}},  // all from the one that has it
    };
    for (const Case& c : cases) {
        const krv::SideBarWidths got = krv::fitSideBars(c.current, least, c.excess);
        EXPECT_EQ(got.left, c.fitted.left) << c.current.left << "," << c.current.right << " less " << c.excess;
        EXPECT_EQ(got.right, c.fitted.right) << c.current.left << "," << c.current.right << " less " << c.excess;
    }
}

// In the window: bars kept for a stored window they do not fit into leave
// the views 72 pixels at that width; a window as wide as stored, or bars at
// their least widths, stay as they are.
TEST(MainWindowSettings, SideBarsAreFittedToTheStoredWindow)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    clearSettings();
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* left = window.form()->leftControlsPanel;
    QWidget* right = window.toolSideBar();
    QWidget* views = window.topToolBar();
    auto place = [&](int width, int leftWidth, int rightWidth) {
        window.setWindowState(Qt::WindowNoState);
        window.resize(width, 800);
        left->setFixedWidth(leftWidth);
        right->setFixedWidth(rightWidth);
        QTest::qWait(50);
    };
    QSignalSpy restored(&window, &MainWindow::sideBarGeometryRestored);

    // As wide as stored: nothing changes, though the bars leave little room.
    place(1200, 500, 420);
    QSettings().setValue("ui/width", window.width());
    window.restoreSideBarGeometry();
    EXPECT_EQ(left->width(), 500);
    EXPECT_EQ(right->width(), 420);

    // Wider than a stored 1000 that cannot hold 500 + 420: in a window of
    // 1000 the views would keep 72 pixels beside the bars and the margins.
    const int margins = window.width() - left->width() - right->width() - views->width();
    QSettings().setValue("ui/width", 1000);
    window.restoreSideBarGeometry();
    EXPECT_LT(left->width(), 500);
    EXPECT_LT(right->width(), 420);
    EXPECT_NEAR(double(500 - left->width()) / (420 - right->width()), 210.0 / 140.0, 0.05) << "in proportion";
    EXPECT_NEAR(left->width() + right->width() + margins + 72, 1000, 2);

    // Bars at their least widths stay there.
    place(1400, 290, 280);
    QSettings().setValue("ui/width", 500);
    window.restoreSideBarGeometry();
    EXPECT_EQ(left->width(), 290);
    EXPECT_EQ(right->width(), 280);
    // A stored width that is no number counts as 1600.
    QSettings().setValue("ui/width", "wide");
    place(1600, 600, 600);
    window.restoreSideBarGeometry();
    EXPECT_EQ(left->width(), 600);
    EXPECT_EQ(restored.count(), 4);
    window.hide();
    clearSettings();
}
