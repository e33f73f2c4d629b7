#include "app/program/CrashHandler.h"
#include "app/program/CrashLogWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr const char* ChildModeVariable = "QV_CRASH_TEST_CHILD";

// Kept out of line and unoptimised so every level leaves a frame of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion" // the stack overflow is the point
__attribute__((noinline)) int recurseForever(volatile int depth)
{
    volatile char padding[256];
    padding[0] = char(depth);
    return recurseForever(depth + 1) + padding[0];
}
#pragma GCC diagnostic pop

// The sanitizer's null check would stop the child before the fault. The
// pointer and what it points to are volatile: an optimising compiler drops
// a store through a pointer it knows is null, or one to an int it may
// assume is never read, and the child then ends unfaulted.
__attribute__((noinline, no_sanitize("null"))) void writeThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

struct ChildResult {
    int exitCode = 0;
    QString log;
    QString logPath;
    QByteArray standardError;
};

// Runs this test program again with only the child test, crashing the given way.
ChildResult runCrashingChild(const char* mode, const QString& dataHome)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildModeVariable), QString::fromLatin1(mode));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // The sanitizer's own fault handlers would run before ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                      "handle_abort=0:detect_leaks=0:use_sigaltstack=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=CrashHandlerChild.DISABLED_CrashesAsToldByParent")});
    ChildResult result;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return result;
    }
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1000;
    result.standardError = child.readAllStandardError();
    const QFileInfoList logs = QDir(dataHome + QStringLiteral("/Harvelt"))
                                   .entryInfoList({QStringLiteral("Quorvane-crash-*.log")}, QDir::Files);
    if (logs.size() == 1) {
        result.logPath = logs.first().absoluteFilePath();
        QFile file(result.logPath);
        if (file.open(QIODevice::ReadOnly))
            result.log = QString::fromUtf8(file.readAll());
    }
    return result;
}

}  // namespace

// The crashing side of the tests below, run only as their child: disabled,
// so that a normal run neither runs nor skips it.
TEST(CrashHandlerChild, DISABLED_CrashesAsToldByParent)
{
    const QByteArray mode = qgetenv(ChildModeVariable);
    ASSERT_FALSE(mode.isEmpty()) << "runs as the child of CrashHandlerTest";
    ASSERT_TRUE(installCrashHandlers());
    if (mode == "segv")
        writeThroughNull();
    else if (mode == "abort")
        std::abort();
    else if (mode == "recursion")
        recurseForever(0);
    std::_Exit(3);
}

TEST(CrashHandlerTest, CrashWritesLogWithCallStackIntoDataFolder)
{
    struct Case {
        const char* mode;
        const char* reason;
    };
    for (const Case& c : {Case{"segv", "Segmentation violation"}, Case{"abort", "Abort signal"}}) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir dataHome;
        ASSERT_TRUE(dataHome.isValid());
        const ChildResult result = runCrashingChild(c.mode, dataHome.path());
        EXPECT_EQ(result.exitCode, 255);  // exit(-1)
        ASSERT_FALSE(result.logPath.isEmpty()) << result.standardError.constData();

        const QString name = QFileInfo(result.logPath).fileName();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quorvane-crash-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.log$"))
                        .match(name)
                        .hasMatch())
            << name.toStdString();
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(result.logPath).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        EXPECT_TRUE(result.log.startsWith(QStringLiteral("SymInit: Symbol-SearchPath: '"))) << result.log.left(200).toStdString();
        EXPECT_TRUE(result.log.contains(QStringLiteral("\nOS-Version: ")));
        EXPECT_TRUE(result.log.contains(QStringLiteral("libqvApp.so (")));  // module line
        // The handler's own frames prove the stack was walked from the crash.
        EXPECT_TRUE(result.log.contains(QStringLiteral("(filename not available): ")));
        EXPECT_TRUE(result.log.contains(QStringLiteral("reportCrash"))) << result.log.toStdString();
        EXPECT_TRUE(result.standardError.contains(c.reason));
        EXPECT_TRUE(result.standardError.contains(QFile::encodeName(result.logPath)));
    }
}

TEST(CrashHandlerTest, StackOverflowIsReportedAsEndlessCallStack)
{
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    const ChildResult result = runCrashingChild("recursion", dataHome.path());
    EXPECT_EQ(result.exitCode, 255);
    ASSERT_FALSE(result.logPath.isEmpty()) << result.standardError.constData();
    EXPECT_TRUE(result.log.contains(QStringLiteral("ERROR: StackWalk64-Endless-Callstack!, GetLastError: 0 (Address: ")))
        << result.log.right(2000).toStdString();
}

TEST(CrashHandlerTest, CrashFileNameCarriesLocalTime)
{
    char name[128];
    // 2024-03-03 14:05:09 as local seconds since the epoch.
    const std::int64_t seconds = 1709474709;
    ASSERT_GT(krv::CrashLogWriter::crashFileName(name, sizeof name, "Quorvane", seconds), 0u);
    EXPECT_STREQ(name, "Quorvane-crash-2024-03-03-140509.log");
    ASSERT_GT(krv::CrashLogWriter::crashFileName(name, sizeof name, "Quorvane", 0), 0u);
    EXPECT_STREQ(name, "Quorvane-crash-1970-01-01-000000.log");
    EXPECT_EQ(krv::CrashLogWriter::crashFileName(name, 10, "Quorvane", seconds), 0u);
}
