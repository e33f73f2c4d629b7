// Pictures of the window shell as a person sees it: the top tool bar with
// its button pictures, the help line, the menus, the data bar and
// presentation mode. Written to shell-pictures/ for a look; the pixel
// checks fail when the bar or the help line is missing.
#include "MainWindowTestApp.h"

#include "mainwindow/HelpMenu.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/ProjectMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/TopToolBar.h"
#include "mainwindow/ViewMenu.h"
#include "mainwindow/ViewStateControl.h"
#include "widgets/StatusBarWidget.h"
#include "support/DisplayRequirement.h"

#include <QFile>
#include <QMenu>

namespace {

// The light style sheet for as long as the test runs.
struct LightStyle {
    QString previous = qApp->styleSheet();
    LightStyle()
    {
        QFile sheet(":/qss/alternative1.qss");
        if (sheet.open(QIODevice::ReadOnly))
            qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    ~LightStyle() { qApp->setStyleSheet(previous); }
};

QString picturePath(const QString& name)
{
    QDir().mkpath("shell-pictures");
    return QDir("shell-pictures").absoluteFilePath(name + ".png");
}

// Pixels of the pictures' blue ink inside the rectangle.
int bluePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > c.red() + 60 && c.blue() > 120;
        }
    return count;
}

// Dark pixels (text and pictures) inside the rectangle.
int darkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 110;
    return count;
}

void settle()
{
    QTest::qWait(120);
    QCoreApplication::processEvents();
}

TEST(WindowShellPictures, TopBarHelpLineMenusAndPresentation)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "needs a display");
    mainwindowtest::app();
    QSettings().clear();
    LightStyle style;
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(1600, 900);
    window.viewStateControl()->setCrosshairVisible(false);
    settle();
    window.updateCategoryBarLayout();
    settle();

    QImage shot = window.grab().toImage();
    ASSERT_TRUE(shot.save(picturePath("window")));
    krv::TopToolBar* top = window.topToolBar();
    const QRect topArea(top->mapTo(&window, QPoint(0, 0)), top->size());
    StatusBarWidget* status = window.form()->statusBarWidget;
    const QRect helpArea(status->mapTo(&window, QPoint(0, 0)), status->size());
    EXPECT_GT(bluePixels(shot, topArea), 200) << "the tool bar's button pictures";
    EXPECT_GT(darkPixels(shot, helpArea), 100) << "the help line's texts and pictures";
    EXPECT_FALSE(status->helpWidgets().isEmpty());

    // Without the bar and the help line the same checks fail.
    top->hide();
    status->hide();
    settle();
    shot = window.grab().toImage();
    EXPECT_EQ(bluePixels(shot, topArea.intersected(shot.rect())), 0);
    top->show();
    status->show();
    settle();

    krv::MainMenuBar* bar = window.mainMenuBar();
    const std::pair<QMenu*, const char*> menus[] = {{bar->projectMenu(), "menu-project"},
                                                    {bar->navigationMenu(), "menu-control"},
                                                    {bar->viewMenu(), "menu-view"},
                                                    {bar->settingsMenu(), "menu-settings"},
                                                    {bar->helpMenu(), "menu-help"}};
    for (const auto& [menu, name] : menus) {
        menu->popup(window.mapToGlobal(QPoint(40, 30)));
        settle();
        EXPECT_TRUE(bar->isAnyMenuOpen()) << name;
        const QImage picture = menu->grab().toImage();
        EXPECT_TRUE(picture.save(picturePath(name)));
        EXPECT_GT(darkPixels(picture, picture.rect()), 200) << name << ": its item texts";
        menu->hide();
    }
    EXPECT_FALSE(bar->isAnyMenuOpen());

    // The data bar with its panels, and with the keys group shown.
    bar->settingsMenu()->showKeysAction()->setChecked(true);
    settle();
    EXPECT_TRUE(window.grab().toImage().save(picturePath("window-keys")));
    QWidget* dataBar = window.form()->leftControlsPanel;
    EXPECT_TRUE(dataBar->grab().toImage().save(picturePath("data-bar")));

    // Presentation: no bars; the hint card in the middle.
    window.viewStateControl()->setPresentationMode(true);
    settle();
    shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(picturePath("presentation")));
    ASSERT_TRUE(window.viewStateControl()->presentationHint());
    const QRect card = window.viewStateControl()->presentationHint()->geometry();
    EXPECT_EQ(card.size(), QSize(800, 570));
    EXPECT_GT(bluePixels(shot, card.intersected(shot.rect())), 500) << "the Esc key cap on the card";
    window.viewStateControl()->setPresentationMode(false);
    settle();
    EXPECT_TRUE(window.grab().toImage().save(picturePath("after-presentation")));
}

}  // namespace
