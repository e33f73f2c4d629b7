#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"

namespace annotationstest {

// Runs a Python script that reads JSON on standard input and prints JSON;
// false (with the test skipped, or failed on CI) when numpy is missing.
inline bool haveNumpy()
{
    return QProcess::execute("/usr/bin/python3", {"-c", "import numpy"}) == 0;
}

inline QJsonDocument runPython(const char* script, const QJsonDocument& input)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script});
    python.write(input.toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

}  // namespace annotationstest

#define ANNOTATIONS_REQUIRE_NUMPY() VORL_NEEDS(annotationstest::haveNumpy(), "numpy is missing")
