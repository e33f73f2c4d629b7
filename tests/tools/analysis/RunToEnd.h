#pragma once

// Running an analysis worker to its end in a test: the outcome its
// finished() brings on the event loop, as the tool receives it.

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "support/EventLoopWait.h"

namespace analysistest {

// An application object for the length of a test: the workers' ends arrive
// by its event loop.
struct EventLoopApp {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

// Starts the worker and returns the outcome of that run.
template <class Worker>
typename Worker::Outcome runToEnd(Worker& worker, typename Worker::Parameters parameters,
                                  std::chrono::milliseconds limit = std::chrono::milliseconds(60000))
{
    typename Worker::Outcome outcome;
    bool ended = false;
    const QMetaObject::Connection c =
        QObject::connect(&worker, &Worker::finished, [&](const typename Worker::Outcome& o) {
            outcome = o;
            ended = true;
        });
    EXPECT_TRUE(worker.start(std::move(parameters)));
    EXPECT_TRUE(vorl::test::becomesTrue(limit, [&] { return ended; }));
    QObject::disconnect(c);
    return outcome;
}

}  // namespace analysistest
