// Recent Files across starts: the program started in one folder on a
// volume named relative to it, with its settings folder given by -c,
// closes once the volume is shown; the next start, from another folder on
// the same settings, offers the volume's full path under Project > Recent
// Files, and the entry opens it.

#include "RoadNewUserFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>

using namespace road;

TEST(RoadNewUserRecentFiles, AFileNamedRelativelyOnTheCommandLineIsOfferedAfterAStartElsewhere)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    AsTheProgramStarts program;
    const QString home = vorl::test::OwnHome::home();
    const QString settingsFolder = home + QStringLiteral("/.config");
    QDir root(home);
    ASSERT_TRUE(root.mkpath("first/scans") && root.mkpath("elsewhere"));
    const QString volume = writeVolume(QDir(root.filePath("first/scans")), scene(), QStringLiteral("ct"));
    const QString absolute = QDir::cleanPath(QFileInfo(volume).absoluteFilePath());

    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("QUORVANE_QUIT_AFTER_LOAD"), QStringLiteral("1"));
        // Qt's X11 event reader hands strndup a buffer not terminated within
        // the reply; strict string checks would stop the program inside Qt.
        QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
        asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
        if (!asan.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
        run.setProcessEnvironment(environment);
        run.setWorkingDirectory(root.filePath("first"));
        run.start(QStringLiteral(QUORVANE_EXECUTABLE), {"-c", settingsFolder, "scans/ct.mhd"});
        ASSERT_TRUE(run.waitForStarted(30000));
        const bool ended = run.waitForFinished(240000);
        if (!ended) {
            run.kill();
            run.waitForFinished(10000);
        }
        const QString err = QString::fromLocal8Bit(run.readAllStandardError());
        ASSERT_TRUE(ended) << qPrintable(err);
        EXPECT_EQ(run.exitCode(), 0) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("loaded ") + absolute)) << qPrintable(err);
    }

    // The next start, from another folder: the window reads the settings
    // the program wrote, under its own names, in the folder -c gave it.
    ASSERT_TRUE(QDir::setCurrent(root.filePath("elsewhere")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder);
    const QString testOrganization = QCoreApplication::organizationName();
    const QString testApplication = QCoreApplication::applicationName();
    const QSettings::Format testFormat = QSettings::defaultFormat();
    const auto restoreNames = qScopeGuard([&] {
        QCoreApplication::setOrganizationName(testOrganization);
        QCoreApplication::setApplicationName(testApplication);
        QSettings::setDefaultFormat(testFormat);
    });
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    QCoreApplication::setOrganizationName(QStringLiteral("Harvelt"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    ASSERT_TRUE(QFileInfo::exists(settingsFolder + QStringLiteral("/Harvelt/Quorvane.conf")));
    Road r;
    MainWindow& w = *r.window;
    EXPECT_EQ(w.recentFiles(), QStringList{absolute});
    QSignalSpy filled(&w, &MainWindow::windowFilled);
    ASSERT_TRUE(chooseFromMenuBar(w, QStringLiteral("Project"),
                                  QStringList{QStringLiteral("Recent Files"), QStringLiteral("1 ") + absolute}));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return filled.count() > 0; }, 180000)) << "the entry opened nothing";
    ASSERT_TRUE(r.idle());
    ASSERT_TRUE(w.currentDataset());
    EXPECT_EQ(w.currentDataset()->dimensions()[0], std::size_t(N));
    EXPECT_EQ(QFileInfo(w.currentDatasetFileName()).absoluteFilePath(), absolute);
    keep(&w, "recent-files-reopened");
}
