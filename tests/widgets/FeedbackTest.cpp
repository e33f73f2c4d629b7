#include "HttpsStub.h"
#include "ScreenshotSaver.h"
#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "widgets/FeedbackDialog.h"
#include "widgets/FeedbackManager.h"
#include "widgets/FeedbackSender.h"
#include "widgets/UsageTimeTracker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

using widgettest::HttpsStub;
using widgettest::LeafKind;

namespace {

// Test time: a fixed start plus seconds the test moves on; shared with the
// tracker's thread.
struct FakeClock {
    const QDateTime base = QDateTime::currentDateTime();
    std::atomic<qint64> seconds{0};
    UsageTimeTracker::Timing timing(int intervalMs = 25)
    {
        return {[this]() { return base.addSecs(seconds.load()); }, intervalMs, 30};
    }
    QDateTime now() const { return base.addSecs(seconds.load()); }
};

bool waitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

QString setting(const char* key)
{
    return QSettings().value(key).toString();
}

bool has(const char* key)
{
    return QSettings().contains(key);
}

class Feedback : public ::testing::Test {
protected:
    void SetUp() override { widgettest::clearSettings(); }
    void TearDown() override { widgettest::clearSettings(); }
};

QHash<QString, QVariant> twoAnswers()
{
    return {{"order", QStringList{"Q one?", "Zwei & drei = Ä+?"}},
            {"Q one?", "fine, 5/5 + more"},
            {"Zwei & drei = Ä+?", "line 1\nline 2\tend"}};
}

// The service's side of the form: items split at "&" and "=", then decoded.
QList<QPair<QString, QString>> parseForm(const QByteArray& body)
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray& item : body.split('&')) {
        const int eq = item.indexOf('=');
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(item.left(eq))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(item.mid(eq + 1)))});
    }
    return items;
}

}  // namespace

// --- survey dialog ---------------------------------------------------------

TEST_F(Feedback, DialogSendsOnlyWithFourAnswersAndReportsChoices)
{
    FeedbackDialog dialog;
    EXPECT_EQ(dialog.title().toStdString(), "Feedback");
    EXPECT_EQ(dialog.questionText(0).toStdString(), "Are you generally satisfied with Quorvane? How do you rate the product?");
    EXPECT_EQ(dialog.questionText(1).toStdString(), "What features appear most useful to you?");
    EXPECT_EQ(dialog.questionText(3).toStdString(),
              "Are there any features you'd like to have but did not find in Quorvane? If yes, what would they be?");
    EXPECT_EQ(dialog.sendButton()->text().toStdString(), "Send");
    EXPECT_EQ(dialog.laterButton()->text().toStdString(), "Remind Me Later");
    EXPECT_EQ(dialog.discardButton()->text().toStdString(), "Don't Send Feedback");
    EXPECT_TRUE(dialog.questionText(4).isEmpty());
    EXPECT_TRUE(dialog.answerText(-1).isEmpty());

    EXPECT_FALSE(dialog.sendButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        dialog.answerEdit(i)->setPlainText(QStringLiteral("answer %1").arg(i));
    dialog.answerEdit(3)->setPlainText(" \n\t ");
    EXPECT_FALSE(dialog.sendButton()->isEnabled()) << "white space is no answer";
    dialog.answerEdit(3)->setPlainText(" \n\tx ");
    EXPECT_TRUE(dialog.sendButton()->isEnabled());
    EXPECT_EQ(dialog.answerText(3).toStdString(), " \n\tx ") << "untrimmed";
    dialog.answerEdit(3)->setPlainText(" \n\t ");
    EXPECT_FALSE(dialog.sendButton()->isEnabled());

    QSignalSpy send(&dialog, &FeedbackDialog::sendFeedbackChosen);
    QSignalSpy later(&dialog, &FeedbackDialog::remindLaterChosen);
    QSignalSpy none(&dialog, &FeedbackDialog::noFeedbackChosen);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.answerEdit(0)->setFocus();
    QTest::keyClick(dialog.answerEdit(0), Qt::Key_Tab);
    EXPECT_TRUE(dialog.answerEdit(1)->hasFocus()) << "Tab moves on";
    EXPECT_EQ(dialog.answerText(0).toStdString(), "answer 0");
    dialog.laterButton()->click();
    dialog.discardButton()->click();
    EXPECT_TRUE(dialog.isVisible()) << "the receiver closes it";
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(send.size(), 0);
    EXPECT_EQ(later.size(), 1);
    EXPECT_EQ(none.size(), 1);
}

// --- usage-time tracker ------------------------------------------------------

TEST_F(Feedback, TrackerSumsSecondsOverRunsAndWritesEachInterval)
{
    FakeClock clock;
    {
        UsageTimeTracker tracker(0, clock.timing());
        tracker.start();
        EXPECT_FALSE(tracker.isInitialized()) << "not before the start delay";
        ASSERT_TRUE(waitFor([&] { return tracker.isInitialized(); }));
        clock.seconds = 180;
        EXPECT_TRUE(waitFor([] { return setting("feedback/usage_time") == "180"; }));
    }
    EXPECT_FALSE(has("feedback/start_count")) << "mode 0 counts no starts";

    QSettings().setValue("feedback/usage_time", 1000);
    {
        UsageTimeTracker tracker(1, clock.timing(60000));
        tracker.start();
        ASSERT_TRUE(waitFor([&] { return tracker.isInitialized(); }));
        EXPECT_EQ(tracker.usageTime(), 1000u);
        EXPECT_EQ(setting("feedback/start_count").toStdString(), "1");
        clock.seconds += 60;
        EXPECT_EQ(tracker.usageTime(), 1060u);
        clock.seconds -= 100;
        EXPECT_EQ(tracker.usageTime(), 1040u) << "a clock set back still counts forward";
        clock.seconds += 100;
    }
    EXPECT_EQ(setting("feedback/usage_time").toStdString(), "1060") << "the last write on destruction";
}

TEST_F(Feedback, TrackerStopAndResetEndTheWrites)
{
    FakeClock clock;
    QSettings().setValue("feedback/usage_time", 500);
    {
        UsageTimeTracker tracker(1, clock.timing());
        tracker.start();
        ASSERT_TRUE(waitFor([&] { return tracker.isInitialized(); }));
        tracker.stop();
        clock.seconds = 1000;
        QTest::qWait(100);
    }
    EXPECT_EQ(setting("feedback/usage_time").toStdString(), "500") << "nothing written after stop";
    {
        UsageTimeTracker tracker(1, clock.timing(60000));
        tracker.start();
        ASSERT_TRUE(waitFor([&] { return tracker.isInitialized(); }));
        EXPECT_EQ(setting("feedback/start_count").toStdString(), "2");
        tracker.reset();
    }
    EXPECT_FALSE(has("feedback/usage_time"));
    EXPECT_FALSE(has("feedback/start_count"));
    {
        UsageTimeTracker neverStarted(0, clock.timing());
    }
    EXPECT_FALSE(has("feedback/usage_time")) << "a tracker never started touches nothing";
}

TEST_F(Feedback, TrackerReadsBadStoredTotalsAsZeroAndNeverWraps)
{
    struct Case {
        const char* stored;
        quint64 expected;
    };
    const Case cases[] = {{"-5", 0}, {"abc", 0}, {"12.5", 0}, {"", 0}, {"42", 42},
                          {"18446744073709551615", std::numeric_limits<quint64>::max()}};
    FakeClock clock;
    for (const Case& c : cases) {
        QSettings().setValue("feedback/usage_time", c.stored);
        clock.seconds = 0;
        UsageTimeTracker tracker(0, clock.timing(60000));
        tracker.start();
        ASSERT_TRUE(waitFor([&] { return tracker.isInitialized(); }));
        EXPECT_EQ(tracker.usageTime(), c.expected) << c.stored;
        clock.seconds = 30;
        EXPECT_GE(tracker.usageTime(), c.expected) << c.stored << ": saturates instead of wrapping";
    }
}

// --- sender ----------------------------------------------------------------

TEST_F(Feedback, FormBodyBytesAndOrder)
{
    const QByteArray body = FeedbackSender::formBody(twoAnswers());
    // The query's pretty form decodes spaces and UTF-8 again; delimiters,
    // "+" and control characters stay encoded, so the service reads it back.
    EXPECT_EQ(body.toStdString(),
              "question_0=Q one%3F&feedback_0=fine%2C 5%2F5 %2B more"
              "&question_1=Zwei %26 drei %3D \xC3\x84%2B%3F&feedback_1=line 1%0Aline 2%09end"
              "&os=Linux&product=Quorvane&version=0.1.0&lang=en");
    const auto items = parseForm(body);
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[3].second, "line 1\nline 2\tend");
    EXPECT_EQ(items[2].second, "Zwei & drei = Ä+?");
    EXPECT_EQ(FeedbackSender::formBody({{"Q", "A"}}).toStdString(), "os=Linux&product=Quorvane&version=0.1.0&lang=en")
        << "no order, no questions";
}

namespace {

struct SenderRun {
    bool succeeded = false;
    bool failed = false;
    bool finished = false;
    qint64 ms = 0;
};

SenderRun send(const FeedbackServiceConfig& config)
{
    SenderRun run;
    FeedbackSender sender(twoAnswers());
    QObject::connect(&sender, &FeedbackSender::success, [&] { run.succeeded = true; });
    QObject::connect(&sender, &FeedbackSender::failed, [&] { run.failed = true; });
    QObject::connect(&sender, &FeedbackSender::finished, [&] { run.finished = true; });
    QElapsedTimer timer;
    timer.start();
    sender.post(config);
    EXPECT_TRUE(waitFor([&] { return run.finished; }, 20000));
    run.ms = timer.elapsed();
    EXPECT_NE(run.succeeded, run.failed);
    return run;
}

FeedbackServiceConfig configFor(const widgettest::PemPair& ca, quint16 port, int timeoutMs = 3000)
{
    FeedbackServiceConfig config;
    config.endpoint = QUrl(QStringLiteral("https://127.0.0.1:%1/answers").arg(port));
    config.caCertificates = QSslCertificate::fromData(ca.certificate, QSsl::Pem);
    config.user = "survey";
    config.password = "s3cret";
    config.timeoutMs = timeoutMs;
    return config;
}

HttpsStub::Response reply(int status, const QByteArray& body)
{
    HttpsStub::Response r;
    r.status = status;
    r.body = body;
    return r;
}

}  // namespace

TEST_F(Feedback, SenderAcceptsOnlyAPlainOkWithoutError)
{
    const auto ca = widgettest::makeTestCa("feedback test CA");
    const auto leaf = widgettest::makeTestLeaf(ca, LeafKind::Good);
    struct Case {
        int status;
        QByteArray body;
        bool accepted;
    };
    const Case cases[] = {
        {200, "OK", true},   {200, " OK\n", true},   {200, "ok", false}, {200, "OK.", false},
        {200, "", false},    {500, "OK", false},     {404, "OK", false}, {302, "OK", false},
        {200, QByteArray(100000, 'x'), false},
    };
    for (const Case& c : cases) {
        HttpsStub stub(leaf, [&c](const HttpsStub::Request&, int) {
            HttpsStub::Response r = reply(c.status, c.body);
            if (c.status == 302)
                r.headers.append(qMakePair(QByteArray("Location"), QByteArray("https://127.0.0.1:1/elsewhere")));
            return r;
        });
        ASSERT_TRUE(stub.start());
        const SenderRun run = send(configFor(ca, stub.serverPort()));
        EXPECT_EQ(run.succeeded, c.accepted) << c.status << " " << c.body.left(10).toStdString();
        ASSERT_EQ(stub.requests.size(), 1) << c.status;
        EXPECT_EQ(stub.requests[0].method.toStdString(), "POST");
        EXPECT_EQ(stub.requests[0].path.toStdString(), "/answers");
        EXPECT_EQ(stub.requests[0].contentType.toStdString(), "application/x-www-form-urlencoded");
        EXPECT_EQ(stub.requests[0].body, FeedbackSender::formBody(twoAnswers()));
    }
}

TEST_F(Feedback, SenderAnswersOneChallengeWithTheConfiguredAccount)
{
    const auto ca = widgettest::makeTestCa("feedback test CA");
    const auto leaf = widgettest::makeTestLeaf(ca, LeafKind::Good);
    const QByteArray expected = "Basic " + QByteArray("survey:s3cret").toBase64();
    auto challenge = [] {
        HttpsStub::Response r = reply(401, "login");
        r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"feedback\"")));
        return r;
    };
    {
        HttpsStub stub(leaf, [&](const HttpsStub::Request& request, int) {
            return request.authorization == expected ? reply(200, "OK") : challenge();
        });
        ASSERT_TRUE(stub.start());
        EXPECT_TRUE(send(configFor(ca, stub.serverPort())).succeeded);
        ASSERT_EQ(stub.requests.size(), 2);
        EXPECT_TRUE(stub.requests[0].authorization.isEmpty()) << "no account before a challenge";
        EXPECT_EQ(stub.requests[1].authorization, expected);
    }
    {
        // A refused account is not offered again and again.
        HttpsStub stub(leaf, [&](const HttpsStub::Request&, int) { return challenge(); });
        ASSERT_TRUE(stub.start());
        EXPECT_TRUE(send(configFor(ca, stub.serverPort())).failed);
        EXPECT_EQ(stub.requests.size(), 2);
    }
}

TEST_F(Feedback, SenderFailsOnUntrustedPeersAndDeadServices)
{
    const auto ca = widgettest::makeTestCa("feedback test CA");
    const auto otherCa = widgettest::makeTestCa("someone else's CA");
    struct Case {
        const char* what;
        LeafKind leaf;
        bool trustOtherCa;
        QSsl::SslProtocol serverProtocol;
    };
    const Case cases[] = {
        {"wrong CA", LeafKind::Good, true, QSsl::TlsV1_2OrLater},
        {"expired", LeafKind::Expired, false, QSsl::TlsV1_2OrLater},
        {"wrong host", LeafKind::WrongHost, false, QSsl::TlsV1_2OrLater},
        // An old service that speaks nothing newer than TLS 1.0 gets nothing.
        {"TLS 1.0 only", LeafKind::Good, false, QSsl::TlsV1_0},
    };
    for (const Case& c : cases) {
        HttpsStub stub(widgettest::makeTestLeaf(ca, c.leaf), [](const HttpsStub::Request&, int) { return reply(200, "OK"); },
                       c.serverProtocol);
        ASSERT_TRUE(stub.start());
        EXPECT_TRUE(send(configFor(c.trustOtherCa ? otherCa : ca, stub.serverPort())).failed) << c.what;
        EXPECT_TRUE(stub.requests.isEmpty()) << c.what << ": the answers never left";
    }

    // Refused: a port nobody listens on any more.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_TRUE(send(configFor(ca, closedPort)).failed);

    // Stalled: the whole exchange is cut off at the configured time.
    HttpsStub stalled(widgettest::makeTestLeaf(ca, LeafKind::Good), [](const HttpsStub::Request&, int) {
        HttpsStub::Response r;
        r.stall = true;
        return r;
    });
    ASSERT_TRUE(stalled.start());
    const SenderRun run = send(configFor(ca, stalled.serverPort(), 400));
    EXPECT_TRUE(run.failed);
    EXPECT_LT(run.ms, 5000);
    EXPECT_EQ(stalled.requests.size(), 1);

    // Not https, or nothing configured: fails without sending.
    FeedbackServiceConfig plain = configFor(ca, stalled.serverPort());
    plain.endpoint.setScheme("http");
    EXPECT_TRUE(send(plain).failed);
    EXPECT_TRUE(send(FeedbackServiceConfig{}).failed);
    EXPECT_EQ(stalled.requests.size(), 1);
}

// --- manager ---------------------------------------------------------------

namespace {

struct ManagerRun {
    explicit ManagerRun(FakeClock& clock, const FeedbackServiceConfig& config = {})
        : manager(nullptr, clock.timing(60000))
    {
        manager.setQuitFunction([this] { ++quits; });
        manager.setServiceConfig(config);
        QObject::connect(&manager, &FeedbackManager::feedbackDialogShown, [this] { events << "shown"; });
        QObject::connect(&manager, &FeedbackManager::feedbackDialogHidden, [this] { events << "hidden"; });
        // initialize() runs after the start delay (the tracker after its
        // own): every run starts from settings read, however late the timer.
        EXPECT_TRUE(waitFor([this] { return manager.isInitialized(); })) << "the manager never read its settings";
    }
    bool waitForTracker()
    {
        return waitFor([this] { return manager.tracker()->isInitialized(); });
    }
    FeedbackManager manager;
    int quits = 0;
    QStringList events;
};

void answerAll(FeedbackDialog* dialog)
{
    for (int i = 0; i < FeedbackDialog::questionCount; ++i)
        dialog->answerEdit(i)->setPlainText(QStringLiteral("answer %1").arg(i));
}

}  // namespace

TEST_F(Feedback, ManagerAsksOnlyAtClosingAfterHalfAnHour)
{
    FakeClock clock;
    {
        ManagerRun run(clock);
        ASSERT_TRUE(run.waitForTracker());
        clock.seconds = 1740;
        run.manager.notifyGuiHasFinished();
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(run.quits, 1) << "29 minutes: quits at once";
        EXPECT_TRUE(run.events.isEmpty());
    }
    EXPECT_EQ(setting("feedback/usage_time").toStdString(), "1740");

    ManagerRun run(clock);
    ASSERT_TRUE(run.waitForTracker());
    clock.seconds += 60;
    run.manager.notifyGuiHasFinished();
    EXPECT_TRUE(run.events.isEmpty()) << "due, but not while the program runs";
    EXPECT_EQ(run.quits, 0);

    vorl::test::ModalAnswer answers;
    answers.then([&](QWidget* w) {
        EXPECT_EQ(run.events, QStringList{"shown"});
        widgettest::saveScreenshot(w->grab(), "feedback_survey");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    run.manager.notifyGuiIsShuttingDown();
    EXPECT_EQ(run.events, (QStringList{"shown", "hidden"}));
    EXPECT_EQ(run.quits, 1);
    EXPECT_EQ(setting("feedback/state").toStdString(), "1") << "Escape is Remind Me Later";
    EXPECT_EQ(QSettings().value("feedback/dialog_last_shown").toDateTime(), clock.now());
    EXPECT_FALSE(has("feedback/usage_time"));
    EXPECT_FALSE(has("feedback/answers"));
}

TEST_F(Feedback, ManagerRemindsAfterADayAndDontSendEndsIt)
{
    FakeClock clock;
    QSettings().setValue("feedback/state", 1);
    QSettings().setValue("feedback/dialog_last_shown", clock.now().addSecs(-23 * 3600));
    {
        ManagerRun run(clock);
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(run.quits, 1);
        EXPECT_TRUE(run.events.isEmpty()) << "23 hours after the reminder";
        EXPECT_FALSE(run.manager.tracker()->isActive()) << "no counting while reminded";
    }
    QSettings().setValue("feedback/dialog_last_shown", clock.now().addSecs(-25 * 3600));
    QSettings().setValue("feedback/usage_time", 5);
    {
        ManagerRun run(clock);
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* w) { static_cast<FeedbackDialog*>(w)->discardButton()->click(); });
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(run.events, (QStringList{"shown", "hidden"}));
        EXPECT_EQ(run.quits, 1);
    }
    EXPECT_EQ(setting("feedback/state").toStdString(), "3");
    for (const char* key : {"feedback/answers", "feedback/dialog_last_shown", "feedback/start_count", "feedback/usage_time"})
        EXPECT_FALSE(has(key)) << key;
    {
        QSettings().setValue("feedback/usage_time", 100000);
        ManagerRun run(clock);
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_TRUE(run.events.isEmpty()) << "declined for good";
        EXPECT_EQ(run.quits, 1);
    }
}

TEST_F(Feedback, ManagerKeepsFailedAnswersAndResubmitsThemLaterWithoutAsking)
{
    const auto ca = widgettest::makeTestCa("feedback test CA");
    const auto leaf = widgettest::makeTestLeaf(ca, LeafKind::Good);
    FakeClock clock;
    QSettings().setValue("feedback/usage_time", 1800);
    {
        ManagerRun run(clock);  // no service configured: the post fails
        ASSERT_TRUE(run.waitForTracker());
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* w) {
            auto* dialog = static_cast<FeedbackDialog*>(w);
            answerAll(dialog);
            dialog->sendButton()->click();
        });
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(run.quits, 0) << "not before the sender finished";
        EXPECT_TRUE(waitFor([&] { return run.quits == 1; }));
    }
    EXPECT_EQ(setting("feedback/state").toStdString(), "2");
    const QHash<QString, QVariant> stored = QSettings().value("feedback/answers").toHash();
    ASSERT_EQ(stored.size(), 5);
    const QStringList order = stored.value("order").toStringList();
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(stored.value(order[2]).toString().toStdString(), "answer 2");
    EXPECT_EQ(setting("feedback/failed_submissions").toStdString(), "1");

    HttpsStub stub(leaf, [](const HttpsStub::Request&, int) { return reply(200, "OK"); });
    ASSERT_TRUE(stub.start());
    {
        ManagerRun run(clock, configFor(ca, stub.serverPort()));
        ASSERT_TRUE(run.waitForTracker());
        QTest::qWait(50);
        EXPECT_TRUE(stub.requests.isEmpty()) << "not before the window is ready";
        run.manager.notifyGuiHasFinished();
        EXPECT_TRUE(waitFor([&] { return stub.requests.size() == 1; })) << "resubmitted without the window";
        EXPECT_TRUE(waitFor([&] { return !run.manager.isSubmitting(); }));
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(run.quits, 1);
        EXPECT_TRUE(run.events.isEmpty());
    }
    ASSERT_EQ(stub.requests.size(), 1);
    EXPECT_EQ(stub.requests[0].body, FeedbackSender::formBody(stored));
    EXPECT_EQ(setting("feedback/state").toStdString(), "2");
    EXPECT_FALSE(has("feedback/answers"));
    EXPECT_FALSE(has("feedback/usage_time"));
}

TEST_F(Feedback, ClosingNeverWaitsLongOnTheServiceAndRetriesAreCapped)
{
    const auto ca = widgettest::makeTestCa("feedback test CA");
    HttpsStub stalled(widgettest::makeTestLeaf(ca, LeafKind::Good), [](const HttpsStub::Request&, int) {
        HttpsStub::Response r;
        r.stall = true;
        return r;
    });
    ASSERT_TRUE(stalled.start());
    FakeClock clock;
    QSettings().setValue("feedback/state", 2);
    QSettings().setValue("feedback/answers", twoAnswers());
    QSettings().setValue("feedback/usage_time", 4000);
    QSettings().setValue("feedback/failed_submissions", FeedbackManager::maxFailedSubmissions - 1);
    {
        ManagerRun run(clock, configFor(ca, stalled.serverPort(), 400));
        ASSERT_TRUE(run.waitForTracker());
        QElapsedTimer timer;
        timer.start();
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_TRUE(waitFor([&] { return run.quits == 1; }, 10000));
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(run.quits, 1) << "one submission at a time, one quit";
    }
    EXPECT_FALSE(has("feedback/answers")) << "the last allowed failure drops the answers";
    EXPECT_EQ(setting("feedback/state").toStdString(), "2");
}

TEST_F(Feedback, ManagerReadsBadSettingsSafely)
{
    FakeClock clock;
    struct Case {
        const char* what;
        QVariant state, reminder, answers;
        bool asks;
    };
    const Case cases[] = {
        {"state 7 reads as no decision", 7, {}, {}, true},
        {"answers not a hash", 2, {}, QString("garbage"), false},
        {"garbled reminder", 1, QString("yesterday-ish"), {}, true},
        {"reminder in the future", 1, clock.now().addDays(30), {}, false},
    };
    for (const Case& c : cases) {
        widgettest::clearSettings();
        QSettings settings;
        settings.setValue("feedback/state", c.state);
        if (c.reminder.isValid())
            settings.setValue("feedback/dialog_last_shown", c.reminder);
        if (c.answers.isValid())
            settings.setValue("feedback/answers", c.answers);
        settings.setValue("feedback/usage_time", 2000);
        settings.sync();
        ManagerRun run(clock);
        if (c.state.toInt() != 1 && c.asks)
            ASSERT_TRUE(run.waitForTracker()) << c.what;
        vorl::test::ModalAnswer answers;
        if (c.asks)
            answers.then([](QWidget* w) { static_cast<FeedbackDialog*>(w)->laterButton()->click(); });
        run.manager.notifyGuiIsShuttingDown();
        EXPECT_EQ(!run.events.isEmpty(), c.asks) << c.what;
        EXPECT_EQ(run.quits, 1) << c.what;
    }
}

TEST_F(Feedback, ServiceSettingsComeFromAFileAndOnlyHttpsCounts)
{
    QTemporaryDir folder;
    const auto ca = widgettest::makeTestCa("feedback test CA");
    const auto second = widgettest::makeTestCa("second CA");
    {
        QFile pem(folder.filePath("cas.pem"));
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(ca.certificate + second.certificate);
    }
    const QString path = folder.filePath("Quorvane-feedback.conf");
    {
        QFile conf(path);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[service]\nurl=https://feedback.example:8443/answers\nca_files=cas.pem, missing.pem\n"
                   "user=survey\npassword=s3cret\ntimeout_ms=900\n");
    }
    const FeedbackServiceConfig config = FeedbackServiceConfig::fromFile(path);
    EXPECT_TRUE(config.isUsable());
    EXPECT_EQ(config.endpoint.port(), 8443);
    EXPECT_EQ(config.caCertificates.size(), 2);
    EXPECT_EQ(config.user.toStdString(), "survey");
    EXPECT_EQ(config.password.toStdString(), "s3cret");
    EXPECT_EQ(config.timeoutMs, 900);

    struct Case {
        const char* url;
        bool usable;
    };
    for (const Case& c : {Case{"http://feedback.example/answers", false}, Case{"ftp://feedback.example/", false},
                          Case{"https:///answers", false}, Case{"not a url at all", false},
                          Case{"https://feedback.example/answers", true}}) {
        QFile conf(path);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(QByteArray("[service]\nurl=") + c.url + "\ntimeout_ms=-4\n");
        conf.close();
        const FeedbackServiceConfig read = FeedbackServiceConfig::fromFile(path);
        EXPECT_EQ(read.isUsable(), c.usable) << c.url;
        EXPECT_EQ(read.timeoutMs, 15000) << "a bad time limit keeps the default";
    }
    EXPECT_FALSE(FeedbackServiceConfig::fromFile(folder.filePath("none.conf")).isUsable());
}
