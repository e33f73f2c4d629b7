#pragma once
// A small CT series of a bright ball in air, written with DCMTK, and the
// window a series is opened in.
#include "ViewFrames.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/SliceViewContainer.h"
#include "support/DicomFixtures.h"
#include "viewport/KRVViewport.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace mainwindowtest {

// Air around a bright ball, in CT numbers.
inline short ball(int n, int x, int y, int z)
{
    const double c = (n - 1) / 2.0, r = n * 0.375;
    return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r ? 1000 : -1000;
}

// A CT series of n slices of n x n with the modality table 1 / -1024.
inline QStringList writeDicomSeries(const QDir& dir, int n)
{
    QStringList files;
    for (int z = 0; z < n; ++z) {
        vorl::test::dicom::DicomImageFixture spec;
        spec.rows = spec.columns = unsigned(n);
        spec.isSigned = false;
        spec.rescale = true;
        spec.intercept = -1024;
        spec.pixelSpacing[0] = spec.pixelSpacing[1] = 1.0;
        spec.position[2] = z;
        spec.instanceNumber = z + 1;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                spec.values.push_back(ball(n, x, y, z) + 1024);
        const QString path = dir.filePath(QString("slice%1.dcm").arg(z, 3, 10, QChar('0')));
        EXPECT_EQ(vorl::test::dicom::writeImage(spec, path.toStdString()), "");
        files << path;
    }
    return files;
}

inline bool waitFilled(QSignalSpy& filled, int ms = 60000)
{
    return filled.count() > 0 || filled.wait(ms);
}

inline const MainWindow::OpenFileTypes allTypes =
    MainWindow::OpenProject | MainWindow::OpenImage | MainWindow::OpenMesh;

// The window shown with narrow views and the medical profile (the program's
// state hands it to the viewports as the window first shows; a test runs
// without that state), the file opened until the window is filled.
inline ::testing::AssertionResult openInNarrowViews(MainWindow& window, const QString& file)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return ::testing::AssertionFailure() << "the window was not shown";
    if (::testing::AssertionResult narrow = makeViewsNarrow(&window, window.viewContainer()); !narrow)
        return narrow;
    for (int v = 0; v < SliceViewContainer::viewCount; ++v)
        window.viewport(v)->setProfile(0);
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{file}, allTypes);
    if (!waitFilled(filled) || !window.currentDataset())
        return ::testing::AssertionFailure() << "the window was not filled";
    QTest::qWait(300);
    return ::testing::AssertionSuccess();
}

}  // namespace mainwindowtest
