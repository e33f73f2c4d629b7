#pragma once

// Waiting on the GUI thread for something that the event loop brings about
// (a window manager's move, a queued result, an animation's end), as a
// GoogleTest assertion: use as ASSERT_TRUE(becomesTrue(...)) or
// EXPECT_TRUE(becomesEqual(...)). Qt Test's QTRY_* and QCOMPARE macros only
// return from the test function on failure and record nothing GoogleTest
// sees, so a case resting on them passes whatever happens. A wait ends
// at once, failed, when a step that the event loop ran meanwhile (a modal
// window's answer, a timer's work) failed fatally, or in a test abandoned
// after a failure in a modal window (FatalFailures.h).

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include "support/FatalFailures.h"

#include <chrono>

namespace vorl::test {

// Events are handled while waiting; deferred deletes too, as Qt Test's wait does.
inline void handleEventsFor(std::chrono::milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (clock.elapsed() < time.count())
            QThread::msleep(5);
    } while (clock.elapsed() < time.count());
}

template <class Condition>
::testing::AssertionResult becomesTrue(std::chrono::milliseconds limit, Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    const int fatal = fatalFailures();
    for (;;) {
        if (condition())
            return ::testing::AssertionSuccess();
        if (clock.elapsed() > limit.count())
            return ::testing::AssertionFailure() << "still false after " << limit.count() << " ms";
        if (fatalFailures() > fatal || testAbandoned())
            return ::testing::AssertionFailure() << "a step failed while waiting";
        handleEventsFor(std::chrono::milliseconds(10));
    }
}

// How Qt's debug stream writes a value (QPoint(3,4), QRect(...), "text").
template <class T>
std::string describe(const T& value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text.toStdString();
}

template <class Get, class T>
::testing::AssertionResult becomesEqual(std::chrono::milliseconds limit, Get get, const T& expected)
{
    QElapsedTimer clock;
    clock.start();
    const int fatal = fatalFailures();
    for (;;) {
        const auto actual = get();
        if (actual == expected)
            return ::testing::AssertionSuccess();
        if (clock.elapsed() > limit.count())
            return ::testing::AssertionFailure() << "after " << limit.count() << " ms: " << describe(actual)
                                                 << ", expected " << describe(expected);
        if (fatalFailures() > fatal || testAbandoned())
            return ::testing::AssertionFailure() << "a step failed while waiting: " << describe(actual)
                                                 << ", expected " << describe(expected);
        handleEventsFor(std::chrono::milliseconds(10));
    }
}

}  // namespace vorl::test
