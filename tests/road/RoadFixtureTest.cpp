// The road fixture's own promises, each seen from outside in a child run of
// this program: a step failing inside a modal window ends the test at
// once, not at the time limit of its waits; a peer the test started dies
// with the test when that is killed; and the test finds a home of its own.

#include "RoadFixture.h"

#include "../dicom/net/NetTestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fstream>

namespace {

constexpr const char* PidFileVariable = "QV_ROAD_FIXTURE_PID_FILE";

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's leaks are not what these tests look at.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS") + ":detect_leaks=0");
    return environment;
}

void startChild(QProcess& child, const char* test, const QProcessEnvironment& environment)
{
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=RoadFixtureChild.") + QString::fromLatin1(test)});
}

// A process that is gone or a zombie nobody reaped yet: it runs no more.
bool ended(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return field == "Z" || field == "X";
}

}  // namespace

// The children of the tests below, run only by them: disabled, so that a
// normal run neither runs nor skips them.

// An answer's work fails inside the modal window, whose answer waits ten
// minutes; the test then waits ten minutes more.
TEST(RoadFixtureChild, DISABLED_FailsInsideAModalWindow)
{
    mainwindowtest::app();
    vorl::test::ModalAnswer answers(600000);
    answers.then([](QWidget* modal) {
        QTimer::singleShot(0, modal, [] { ASSERT_TRUE(false) << "the step inside the dialog"; });
    });
    QDialog dialog;
    dialog.exec();
    EXPECT_TRUE(answers.failed());
    EXPECT_FALSE(mainwindowtest::waitFor([] { return false; }, 600000)) << "a later wait";
    EXPECT_FALSE(vorl::test::becomesTrue(std::chrono::minutes(10), [] { return false; })) << "and another";
}

// A storage server started as the road starts its peers; its pid written
// to the file the parent names; then nothing, until the parent kills it.
TEST(RoadFixtureChild, DISABLED_StartsAPeerAndWaits)
{
    const QString pidFile = qEnvironmentVariable(PidFileVariable);
    ASSERT_FALSE(pidFile.isEmpty()) << "runs as the child of RoadFixture";
    mainwindowtest::app();
    const int port = vorl::test::net::freePort();
    QTemporaryDir received;
    vorl::test::net::Peer storescp("storescp", {"-od", received.path(), QString::number(port)}, port);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();
    mainwindowtest::writeFile(pidFile + ".part", QByteArray::number(storescp.pid()));
    ASSERT_TRUE(QFile::rename(pidFile + ".part", pidFile));
    QThread::sleep(600);
}

TEST(RoadFixture, AStepFailingInAModalWindowEndsTheTestAtOnce)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    startChild(child, "DISABLED_FailsInsideAModalWindow", childEnvironment());
    const bool finished = child.waitForFinished(120000);
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_LT(clock.elapsed(), 60000) << "the test ended long before its waits' limits";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(child.exitCode(), 0) << "and failed";
    EXPECT_TRUE(output.contains(QStringLiteral("the step inside the dialog"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("left unused"))) << output.toStdString();
}

TEST(RoadFixture, APeerEndsWithTheTestThatStartedItWhenThatIsKilled)
{
    mainwindowtest::app();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("peer.pid"));
    QProcessEnvironment environment = childEnvironment();
    environment.insert(QString::fromLatin1(PidFileVariable), pidFile);
    QProcess child;
    startChild(child, "DISABLED_StartsAPeerAndWaits", environment);
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return QFile::exists(pidFile) || child.state() == QProcess::NotRunning; },
                                        120000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QString::fromUtf8(child.readAll()).toStdString();
    const pid_t peer = pid_t(file.readAll().toInt());
    ASSERT_GT(peer, 0);
    EXPECT_FALSE(ended(peer)) << "the peer runs";
    ::kill(pid_t(child.processId()), SIGKILL);
    EXPECT_TRUE(child.waitForFinished(10000));
    const bool gone = mainwindowtest::waitFor([&] { return ended(peer); }, 10000);
    EXPECT_TRUE(gone) << "the peer outlived the test that started it";
    if (!gone)
        ::kill(peer, SIGKILL);
}

// The home, settings and working folder are the test's own, fresh, and
// what the machine's user had is back after it.
TEST(RoadFixture, EachRoadTestHasAHomeOfItsOwn)
{
    mainwindowtest::app();
    const QString home = QDir::homePath(), working = QDir::currentPath();
    QString inside;
    {
        vorl::test::OwnHome own;
        inside = QDir::homePath();
        EXPECT_NE(inside, home);
        EXPECT_TRUE(QDir(inside).exists());
        EXPECT_FALSE(QFile::exists(inside + QStringLiteral("/quorvane-dicom-index.cache")));
        EXPECT_TRUE(QDir::currentPath().startsWith(vorl::test::OwnHome::path()));
        EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(inside));
        EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(inside));
        EXPECT_TRUE(QSettings().fileName().startsWith(inside)) << QSettings().fileName().toStdString();
        QSettings().setValue("left/by", "this test");
        {
            vorl::test::OwnHome nested;
            EXPECT_EQ(QDir::homePath(), inside) << "a home shared within the test";
        }
        EXPECT_EQ(QDir::homePath(), inside);
    }
    EXPECT_EQ(QDir::homePath(), home);
    EXPECT_EQ(QDir::currentPath(), working);
    EXPECT_FALSE(QDir(inside).exists()) << "the home went with the test";
    EXPECT_FALSE(QSettings().contains("left/by"));
    vorl::test::OwnHome again;
    EXPECT_FALSE(QSettings().contains("left/by")) << "the next test's settings fresh";
}
