// Runs the program itself: its command line, and a whole start on the display
// the tests run under, closed again through the test hook.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/DisplayRequirement.h"

namespace {

struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVANE_EXECUTABLE), arguments);
    ProgramRun run;
    run.finished = process.waitForStarted(timeoutMs) && process.waitForFinished(timeoutMs);
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The program's environment: the test process's own platform choice removed.
QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    // Qt's X11 event reader hands strndup a buffer that is not terminated within
    // the reply; strict string checks would stop the program inside Qt for it.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    asan.replace(QStringLiteral("strict_string_checks=1"), QStringLiteral("strict_string_checks=0"));
    if (!asan.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    return environment;
}

// The same, for a whole start: the main window closes through the test hook soon after it appeared.
QProcessEnvironment closingEnvironment(const QString& home)
{
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(QStringLiteral("QUORVANE_QUIT_AFTER_SHOW_MS"), QStringLiteral("300"));
    return environment;
}

}  // namespace

TEST(Startup, CommandLineAnswersAndExitCodes)
{
    QTemporaryDir home;
    const QProcessEnvironment environment = programEnvironment(home.path());
    const ProgramRun help = runProgram({"--help"}, environment);
    EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.out.contains("--config-dir, -c <path>")) << qPrintable(help.out);
    EXPECT_TRUE(help.out.contains("Path to the image or project file."));

    const ProgramRun version = runProgram({"-version"}, environment);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Quorvane ")) << qPrintable(version.out);

    struct Case {
        QStringList arguments;
        const char* message;
    };
    for (const Case& c : {Case{{"--frobnicate"}, "Unknown option 'frobnicate'."},
                          Case{{"file.mhd", "-c"}, "Missing value after '-c'."}}) {
        const ProgramRun bad = runProgram(c.arguments, environment);
        EXPECT_EQ(bad.exitCode, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(bad.err.contains(c.message)) << qPrintable(bad.err);
        EXPECT_TRUE(bad.out.isEmpty());
    }

    // Without any display the program says so instead of aborting.
    QProcessEnvironment headless = environment;
    headless.remove(QStringLiteral("DISPLAY"));
    headless.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const ProgramRun noDisplay = runProgram({}, headless);
    EXPECT_EQ(noDisplay.exitCode, 1);
    EXPECT_TRUE(noDisplay.err.contains("no display available")) << qPrintable(noDisplay.err);
}

TEST(Startup, StartsShowsTheMainWindowAndExitsCleanly)
{
    VORL_NEEDS_DISPLAY(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs a display (ctest runs under xvfb-run)");
    QTemporaryDir home;
    const QProcessEnvironment environment = closingEnvironment(home.path());
    const QString configDir = home.filePath("moved-settings");
    const QString volume = home.filePath("sample.mhd");
    QFile(volume).open(QIODevice::WriteOnly);

    const ProgramRun run = runProgram({"-c", configDir, volume}, environment);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The hardware check ran and reported every measure.
    EXPECT_TRUE(run.out.contains("GPU-memory: detected ")) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("Resolution (height): detected ")) << qPrintable(run.out);
    // The file was handed to the main window, which says why it cannot open it.
    EXPECT_TRUE(run.err.contains("The file \"" + volume + "\" is empty.")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("main window shown")) << qPrintable(run.err);
    // Settings written at exit went below the config-dir folder, none to the default place.
    EXPECT_TRUE(QFile::exists(configDir + "/Harvelt/Quorvane.conf"));
    // It holds enciphered secrets, Qt's own file the dialogs' recent folders:
    // their owner alone reads them.
    for (const QString& file : {configDir + "/Harvelt/Quorvane.conf", configDir + "/QtProject.conf"}) {
        ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
        EXPECT_EQ(QFile::permissions(file) & 0x00ff, QFileDevice::Permissions())
            << qPrintable(file) << " " << std::hex << int(QFile::permissions(file));
    }
    EXPECT_FALSE(QFile::exists(home.filePath("config/Harvelt/Quorvane.conf")));

    // A settings folder that is a file cannot keep anything: the start says
    // so instead of losing the session's settings in silence; a folder that
    // can be made gives no such word.
    const QString notAFolder = home.filePath("settings-file");
    QFile(notAFolder).open(QIODevice::WriteOnly);
    const ProgramRun unwritable = runProgram({"-c", notAFolder}, environment);
    EXPECT_EQ(unwritable.exitCode, 0) << qPrintable(unwritable.err);
    EXPECT_TRUE(unwritable.err.contains("The settings folder \"" + notAFolder + "\" cannot be written"))
        << qPrintable(unwritable.err);
    EXPECT_TRUE(unwritable.err.contains("main window shown")) << qPrintable(unwritable.err);
    EXPECT_FALSE(run.err.contains("cannot be written")) << qPrintable(run.err);

    // Only a segmentation: it is imported at once, without a file to open first.
    QFile(home.filePath("mask.vti")).open(QIODevice::WriteOnly);
    const ProgramRun maskOnly = runProgram({"-s", home.filePath("mask.vti")}, environment);
    EXPECT_EQ(maskOnly.exitCode, 0) << qPrintable(maskOnly.err);
    EXPECT_TRUE(maskOnly.err.contains("Cannot import the segmentation \"mask.vti\"")) << qPrintable(maskOnly.err);
    EXPECT_FALSE(maskOnly.err.contains("Cannot open"));

    // A debug log that cannot be created holds the start in a box before the
    // event loop runs; the test hook still ends it, and the reason is on stderr.
    const QString log = home.filePath("no-such-folder/trace");
    const ProgramRun boxed = runProgram({"-c", configDir, "--log-debug", log}, environment, 60000);
    ASSERT_TRUE(boxed.finished) << "the start hung in the box: " << qPrintable(boxed.err);
    EXPECT_EQ(boxed.exitCode, 0) << qPrintable(boxed.err);
    EXPECT_TRUE(boxed.err.contains("The log file could not be created at " + log + ".bin.log")) << qPrintable(boxed.err);
    EXPECT_TRUE(boxed.err.contains("main window shown")) << qPrintable(boxed.err);
}

namespace {

// A virtual screen of the given size of its own, found through -displayfd so that
// parallel runs never race for a display number.
class VirtualScreen {
public:
    explicit VirtualScreen(const QString& size)
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", size + "x24"});
        m_server.start();
        if (!m_server.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        if (number.contains('\n'))
            m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~VirtualScreen()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// The window's place as the settings keep it at exit: its position and size.
QRect savedWindow(const QSettings& settings)
{
    bool ok[4] = {};
    const QRect r(settings.value("ui/x").toInt(&ok[0]), settings.value("ui/y").toInt(&ok[1]),
                  settings.value("ui/width").toInt(&ok[2]), settings.value("ui/height").toInt(&ok[3]));
    return ok[0] && ok[1] && ok[2] && ok[3] ? r : QRect();
}

}  // namespace

TEST(Startup, MainWindowOpensInsideASmallerScreen)
{
    VORL_NEEDS_DISPLAY(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(), "needs Xvfb");
    const VirtualScreen screen(QStringLiteral("1280x1024"));
    ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";
    const QRect screenArea(0, 0, 1280, 1024);

    struct Case {
        const char* name;
        QRect saved;  // as stored by a window at exit; empty for none
    };
    // The default 1600 x 900, and a window saved nearly full size on a 1920 x 1080 screen.
    for (const Case& c : {Case{"default", QRect()}, Case{"from 1920x1080", QRect(20, 40, 1880, 1000)}}) {
        QTemporaryDir home;
        QProcessEnvironment environment = closingEnvironment(home.path());
        environment.insert(QStringLiteral("DISPLAY"), screen.display());
        const QString configDir = home.filePath("settings");
        const QString settingsFile = configDir + "/Harvelt/Quorvane.conf";
        if (!c.saved.isEmpty()) {
            QSettings stored(settingsFile, QSettings::IniFormat);
            stored.setValue("ui/x", c.saved.x());
            stored.setValue("ui/y", c.saved.y());
            stored.setValue("ui/width", c.saved.width());
            stored.setValue("ui/height", c.saved.height());
        }

        const ProgramRun run = runProgram({"-c", configDir}, environment);
        ASSERT_TRUE(run.finished) << c.name << ": " << qPrintable(run.err);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << qPrintable(run.err);
        // The geometry saved at exit is where the window was.
        const QRect frame = savedWindow(QSettings(settingsFile, QSettings::IniFormat));
        ASSERT_TRUE(frame.isValid()) << c.name;
        EXPECT_TRUE(screenArea.contains(frame)) << c.name << ": window at " << frame.x() << "," << frame.y() << " "
                                                << frame.width() << "x" << frame.height();
        EXPECT_GE(frame.width(), 1000) << c.name << ": shrunk more than the screen asks";
    }
}

// SIGTERM, as when the session ends, closes the window the way Quit does: the
// program ends normally and the file it opened is among the recent files.
TEST(Startup, TerminationSignalEndsAsQuitAndKeepsTheRecentFiles)
{
    VORL_NEEDS_DISPLAY(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs a display (ctest runs under xvfb-run)");
    QTemporaryDir home;
    QProcessEnvironment environment = programEnvironment(home.path());
    environment.insert(QStringLiteral("QUORVANE_TIMING"), QStringLiteral("1"));
    const QString configDir = home.filePath("settings");
    const QString volume = home.filePath("cube.mhd");
    {
        QFile header(volume);
        ASSERT_TRUE(header.open(QIODevice::WriteOnly));
        header.write("ObjectType = Image\nNDims = 3\nDimSize = 4 4 4\nElementSpacing = 1 1 1\n"
                     "ElementType = MET_UCHAR\nElementDataFile = cube.raw\n");
        QFile raw(home.filePath("cube.raw"));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray(64, '\x07'));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QUORVANE_EXECUTABLE), {"-c", configDir, volume});
    ASSERT_TRUE(process.waitForStarted(30000));
    QByteArray err;
    while (!err.contains("QUORVANE_TIMING window_filled") && process.state() == QProcess::Running
           && process.waitForReadyRead(120000))
        err += process.readAll();
    ASSERT_TRUE(err.contains("QUORVANE_TIMING window_filled")) << err.constData();
    process.terminate();
    const bool ended = process.waitForFinished(60000);
    if (!ended)
        process.kill();
    err += process.readAll();
    ASSERT_TRUE(ended) << err.constData();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(process.exitCode(), 0) << err.constData();
    const QSettings settings(configDir + "/Harvelt/Quorvane.conf", QSettings::IniFormat);
    EXPECT_EQ(settings.value("recentfiles/1").toString(), QFileInfo(volume).absoluteFilePath());
}
