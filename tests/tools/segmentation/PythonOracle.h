#pragma once

// Runs a numpy/scipy/scikit-image script as the oracle of a test. Volumes
// travel as raw files in x-fastest order; the script prints its answer as
// raw bytes on stdout.
#include <cstdlib>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "support/DisplayRequirement.h"

namespace segtest {

inline bool pythonOracleAvailable()
{
    return QProcess::execute("/usr/bin/python3", {"-c", "import numpy, scipy.ndimage, skimage.segmentation"}) == 0;
}

// Skips (or, with CI=true, fails) a test when the oracle is missing.
#define SEGTEST_REQUIRE_ORACLE() \
    VORL_NEEDS(segtest::pythonOracleAvailable(), "python3-numpy, python3-scipy and python3-skimage are missing")

class PythonOracle {
public:
    // Writes bytes to a file of the temporary folder; returns its path.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    // Runs the script with the arguments; stdout, or empty on failure.
    QByteArray run(const QString& script, const QStringList& args)
    {
        QProcess python;
        python.start("/usr/bin/python3", QStringList{"-c", script} + args);
        if (!python.waitForFinished(120000) || python.exitCode() != 0) {
            lastError = python.readAllStandardError();
            return {};
        }
        return python.readAllStandardOutput();
    }
    QByteArray lastError;

private:
    QTemporaryDir dir;
};

}  // namespace segtest
