#include "AppTestEnvironment.h"

#include "app/Application.h"
#include "app/ApplicationState.h"
#include "mainwindow/MainWindow.h"
#include "widgets/SplashScreen.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MainWindow, OpenFileReportsWhatItCannotOpen)
{
    apptest::clearSettings();
    MainWindow window;
    QSignalSpy errors(&window, &MainWindow::fileErrorReported);
    window.openFile(QStringList(), MainWindow::OpenProject);
    window.openFile(QStringList{"a.mhd"}, MainWindow::OpenFileTypes());
    EXPECT_EQ(errors.count(), 0);

    QTemporaryDir dir;
    const QString volume = dir.filePath("volume.mhd");
    QFile(volume).open(QIODevice::WriteOnly);
    struct Case {
        QString file;
        MainWindow::OpenFileTypes types;
        const char* start;
    };
    const Case cases[] = {
        {dir.filePath("notes.xyz"), MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh,
         "This file type is not supported."},
        {volume, MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh, "Cannot open \"volume.mhd\" yet"},
        {dir.filePath("missing.vti"), MainWindow::OpenImage, "The file \""},
        {dir.filePath("mesh.STL"), MainWindow::OpenMesh, "Cannot import the mesh \"mesh.STL\""},
        {dir.filePath("mesh.stl"), MainWindow::OpenImage, "This file type is not supported."},
    };
    for (const Case& c : cases) {
        errors.clear();
        window.openFile(QStringList{c.file}, c.types);
        ASSERT_EQ(errors.count(), 1) << qPrintable(c.file);
        EXPECT_TRUE(errors.at(0).at(0).toString().startsWith(QString::fromUtf8(c.start)))
            << qPrintable(errors.at(0).at(0).toString());
    }
}

TEST(MainWindow, FirstShowRunsLateInitAndSavesIntoTheSettings)
{
    apptest::clearSettings();
    QSettings().setValue("ui/profile", 1);
    ApplicationState* state = apptest::application()->applicationState();
    {
        MainWindow window;
        window.setStartedWithoutData(true);
        EXPECT_FALSE(window.lateInitDone());
        window.show();
        EXPECT_TRUE(window.lateInitDone());
        EXPECT_EQ(state->profileId(), 1);
        // No stored geometry: the default size.
        EXPECT_EQ(window.size(), QSize(1600, 900));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.startedWithoutData());
        window.saveSettings();
        window.saveRecentlyOpened();
        window.hide();
    }
    QSettings settings;
    EXPECT_TRUE(settings.contains("ui/is_maximized"));
    EXPECT_TRUE(settings.contains("recentfiles/dir"));
    apptest::clearSettings();
}

TEST(SplashScreen, MessagesAndMarkup)
{
    krv::SplashScreen splash(nullptr);
    EXPECT_TRUE(splash.message().isEmpty());
    splash.setMessage("<p>Checking</p>\n");
    EXPECT_EQ(splash.message().toStdString(), "<p>Checking</p>\n");
    EXPECT_EQ(krv::SplashScreen::successHtml("OK").toStdString(), "<span class=\"success\">OK</span>");
    EXPECT_EQ(krv::SplashScreen::warningHtml("w").toStdString(), "<span class=\"warning\">w</span>");
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
}
