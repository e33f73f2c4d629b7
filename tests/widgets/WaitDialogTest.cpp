/*
 * Drives the wait dialog through a fake task manager that never ends work by itself, so each test
 * decides when the dialog may go away. waitForTasks blocks in a modal loop, so the tests register
 * a handler with ModalAnswer first, let it inspect and click from inside that loop, and check the
 * captured results after the call returns. Another test drives a dialog directly, without a modal
 * loop, to check the click counting. The last one leaves the dialog unanswered on purpose and
 * expects exactly one reported failure.
 */
#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_WaitDialog.h"
#include "tasks/TaskInterfaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

// Holds tasks until told to finish them; counts cancel requests.
class FakeTaskManager : public KRV_TaskManagerInterface {
public:
    bool isIdle() const override { return tasks == 0; }
    void cancelTasks() override { ++safeCancels; }
    void cancelAllTasks() override { ++hardCancels; }
    void finishAll()
    {
        // Cleared before the signal goes out, so a slot that asks isIdle() during tasksFinished
        // already gets true.
        tasks = 0;
        emit tasksFinished();
    }
    int tasks = 0;
    int safeCancels = 0;
    int hardCancels = 0;
};

}  // namespace

TEST(WaitDialog, IdleTaskManagerShowsNothing)
{
    FakeTaskManager tasks;
    vorl::test::ModalAnswer answers(200);
    waitForTasks(&tasks, true, nullptr);
    EXPECT_EQ(answers.answered(), 0);
}

TEST(WaitDialog, StaysUntilTheTasksHaveEndedAndCannotBeClosed)
{
    FakeTaskManager tasks;
    tasks.tasks = 2;
    vorl::test::ModalAnswer answers;
    // These start at the opposite of the expected results, so a handler that never ran cannot pass
    // for success.
    bool stayedOpen = false;
    int progress = -1;
    QString format;
    bool cancelShown = true;
    answers.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<KRV_WaitDialog*>(modal);
        // ASSERT leaves only this lambda, not the test; the expectations after waitForTasks still
        // run.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), QStringLiteral("Waiting for tasks to finish ..."));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_FALSE(dialog->titleBarWidget()->minimizeButtonWidget()->isVisible());
        cancelShown = dialog->cancelButton()->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCloseEvent close;
        QApplication::sendEvent(dialog, &close);
        dialog->close();
        // Delivers anything the three close attempts left queued, so visibility is sampled after
        // they have taken effect.
        QApplication::processEvents();
        stayedOpen = dialog->isVisible();
        emit tasks.progressUpdated(42);
        progress = dialog->progressBar()->value();
        format = dialog->progressBar()->text();
        // Deferred to the event loop so that this handler returns before the dialog is told to
        // end.
        QTimer::singleShot(0, &tasks, [&tasks]() { tasks.finishAll(); });
    });
    waitForTasks(&tasks, false, nullptr);
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(progress, 42);
    EXPECT_TRUE(format.isEmpty()) << "the bar writes no percentage";
}

TEST(WaitDialog, CancelButtonAsksForSafeCancelEveryTime)
{
    FakeTaskManager tasks;
    tasks.tasks = 1;
    // The count is static and outlives each dialog, so clicks from an earlier test would carry
    // over.
    KRV_WaitDialog::cancelClickCount = 0;
    vorl::test::ModalAnswer answers;
    bool labelHiddenBefore = false, labelShownAfter = false;
    answers.then([&](QWidget* modal) {
        auto* dialog = static_cast<KRV_WaitDialog*>(modal);
        labelHiddenBefore = dialog->cancelledLabel()->isHidden();
        dialog->cancelButton()->click();
        dialog->cancelButton()->click();
        dialog->cancelButton()->click();
        labelShownAfter = dialog->cancelledLabel()->isVisible();
        EXPECT_EQ(dialog->cancelledLabel()->text(),
                  QStringLiteral("Not all running tasks could be cancelled. Please wait for the remaining tasks to finish."));
        QTimer::singleShot(0, &tasks, [&tasks]() { tasks.finishAll(); });
    });
    waitForTasks(&tasks, true, nullptr);
    EXPECT_TRUE(labelHiddenBefore);
    EXPECT_TRUE(labelShownAfter);
    EXPECT_EQ(tasks.safeCancels, 3);
    EXPECT_EQ(tasks.hardCancels, 0) << "no threshold: never a hard cancel";
    EXPECT_EQ(KRV_WaitDialog::cancelClickCount, 3);
}

TEST(WaitDialog, HardCancelAfterThresholdClicks)
{
    KRV_WaitDialog dialog;
    KRV_WaitDialog::cancelClickCount = 0;
    dialog.hardCancelThreshold = 2;
    int hard = 0, safe = 0;
    QObject::connect(&dialog, &KRV_WaitDialog::hardCancelRequest, [&hard]() { ++hard; });
    QObject::connect(&dialog, &KRV_WaitDialog::safeCancelRequest, [&safe]() { ++safe; });
    QObject::connect(dialog.cancelButton(), &QToolButton::clicked, [&dialog]() {
        // Called by name, which also reaches a slot that is not public; the direct connection
        // finishes it before click() returns.
        QMetaObject::invokeMethod(&dialog, "cancelButtonClicked", Qt::DirectConnection);
    });
    for (int i = 0; i < 5; ++i)
        dialog.cancelButton()->click();
    EXPECT_EQ(safe, 5);
    // With a threshold of 2 the count runs 1, 2 (hard, back to 0), 1, 2 (hard, back to 0), 1. The
    // safe request goes out on all five clicks, including the two that also ask for a hard cancel.
    EXPECT_EQ(hard, 2);
    EXPECT_EQ(KRV_WaitDialog::cancelClickCount, 1);
}

TEST(ModalWatchdog, AnUnansweredModalFailsInsteadOfHanging)
{
    // A wait dialog ignores Escape and close: only the watchdog's forced close ends it.
    FakeTaskManager tasks;
    tasks.tasks = 1;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Declared after the reporter, so it is destroyed first and its failure is still
        // intercepted. The checks below the block report normally again.
        vorl::test::ModalAnswer guard(300);
        waitForTasks(&tasks, false, nullptr);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("stayed open unanswered"), std::string::npos);
}
