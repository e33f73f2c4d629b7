#pragma once
// DICOM files of every kind that once left a load hanging or stacked slices
// at zero spacing, each in a folder of its own (the open looks for the rest
// of a series beside the chosen file).
#include <QDir>
#include <QString>

namespace mainwindowtest {

struct BadDicomFiles {
    QString plan;        // an RT plan: no pixel data
    QString noMeta;      // a dataset without a file meta header
    QString truncated;   // the last bytes cut off
    QString random;      // random bytes named .dcm
    QString secondEcho;  // echo 2 of two echoes at each of 3 positions 3 mm apart, values 200 + z
    QString firstPhase;  // phase 1 of two phases at each of 4 positions 2 mm apart, values 10 + z
    QString copy;        // one of two plain copies at each of 3 positions 1.5 mm apart, values z
};

// Writes the files below dir; an empty plan path means a write failed (the
// failure is already recorded with the test).
BadDicomFiles writeBadDicomFiles(const QDir& dir);

}  // namespace mainwindowtest
