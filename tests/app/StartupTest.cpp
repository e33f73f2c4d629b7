// Runs the program itself: its command line, and a whole start on the display
// the tests run under, closed again through the test hook.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // Mesa's driver is built without frame pointers: only the slow unwinder
    // reaches the library frames that the leak suppressions name.
    if (!asan.isEmpty())
        asan += QStringLiteral(":fast_unwind_on_malloc=0");
    if (!asan.isEmpty())
        environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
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
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display (ctest runs under xvfb-run)";
    QTemporaryDir home;
    QProcessEnvironment environment = programEnvironment(home.path());
    environment.insert(QStringLiteral("QUORVANE_QUIT_AFTER_SHOW_MS"), QStringLiteral("300"));
    const QString configDir = home.filePath("moved-settings");
    const QString volume = home.filePath("sample.mhd");
    QFile(volume).open(QIODevice::WriteOnly);

    const ProgramRun run = runProgram({"-c", configDir, volume}, environment);
    ASSERT_TRUE(run.finished) << qPrintable(run.err);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    // The hardware check ran and reported every measure.
    EXPECT_TRUE(run.out.contains("GPU-memory: detected ")) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("Resolution (height): detected ")) << qPrintable(run.out);
    // The file was handed to the main window, which says it cannot open it yet.
    EXPECT_TRUE(run.err.contains("Cannot open \"sample.mhd\" yet")) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains("main window shown")) << qPrintable(run.err);
    // Settings written at exit went below the config-dir folder, none to the default place.
    EXPECT_TRUE(QFile::exists(configDir + "/Harvelt/Quorvane.conf"));
    EXPECT_FALSE(QFile::exists(home.filePath("config/Harvelt/Quorvane.conf")));

    // Only a segmentation: it is imported at once, without a file to open first.
    const ProgramRun maskOnly = runProgram({"-s", home.filePath("mask.vti")}, environment);
    EXPECT_EQ(maskOnly.exitCode, 0) << qPrintable(maskOnly.err);
    EXPECT_TRUE(maskOnly.err.contains("Cannot import the segmentation \"mask.vti\"")) << qPrintable(maskOnly.err);
    EXPECT_FALSE(maskOnly.err.contains("Cannot open"));
}
