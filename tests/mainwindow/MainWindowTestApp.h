#pragma once

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/services/MessageBoxPresenter.h"
#include "support/GlTestApp.h"
#include "support/FatalFailures.h"
#include "support/OwnHome.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace mainwindowtest {

inline bool haveDisplay()
{
    return vorl::test::haveDisplay();
}

// The GL test application, with settings in a folder of its own.
inline QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        // A temporary folder of the tests' own: the checkout may lie below the
        // system's.
        const QString temporary = QDir::currentPath() + QStringLiteral("/mainwindow-temporary");
        QDir().mkpath(temporary);
        qputenv("TMPDIR", QFile::encodeName(temporary));
        instance = vorl::test::glTestApp("test_mainwindow");
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        vorl::test::OwnHome::setSettingsFolder(settings.path());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName("QuorvaneTests");
        QCoreApplication::setApplicationName("test_mainwindow");
    }
    return instance;
}

// A fixture's first member: the application exists before its widgets do.
struct AppFirst {
    AppFirst() { app(); }
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// An int16 MetaImage "<name>.mhd" of n^3 unit voxels in dir, value(x, y, z).
inline QString writeShortVolume(const QDir& dir, const QString& name, int n,
                                const std::function<short(int, int, int)>& value)
{
    QByteArray bytes(qsizetype(n) * n * n * 2, Qt::Uninitialized);
    auto* v = reinterpret_cast<short*>(bytes.data());
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                *v++ = value(x, y, z);
    writeFile(dir.filePath(name + ".raw"), bytes);
    writeFile(dir.filePath(name + ".mhd"), QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\n"
                                                   "ElementSpacing = 1 1 1\nOffset = 0 0 0\nElementType = MET_SHORT\n"
                                                   "ElementByteOrderMSB = False\nElementDataFile = %2.raw\n")
                                               .arg(n)
                                               .arg(name)
                                               .toUtf8());
    return dir.filePath(name + ".mhd");
}

// "ball.mhd": a ball of the given radius (voxels) and value in the middle,
// `outside` around it.
inline QString writeBallVolume(const QDir& dir, int n, double radius, short inside, short outside)
{
    const double c = (n - 1) / 2.0;
    return writeShortVolume(dir, QStringLiteral("ball"), n, [=](int x, int y, int z) {
        return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= radius * radius ? inside : outside;
    });
}

// Runs the event loop until done() holds; false after ms milliseconds, or
// at once when a step the event loop ran meanwhile (a modal window's
// answer) failed fatally or the test was abandoned (FatalFailures.h).
template <class Done>
bool waitFor(Done done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    const int fatal = vorl::test::fatalFailures();
    while (!done()) {
        if (clock.elapsed() > ms || vorl::test::fatalFailures() > fatal || vorl::test::testAbandoned())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The mean row of a frame's bright pixels, and their count.
inline double brightPixelsMeanRow(const QImage& frame, int* count)
{
    double rowSum = 0;
    int bright = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, y)) > 120) {
                rowSum += y;
                ++bright;
            }
    *count = bright;
    return bright > 0 ? rowSum / bright : 0.0;
}

// The bright pixels of one row of a view's frame span its width with a
// pixel or a few to spare on each side: the slice is whole, cut at neither side.
inline void expectBrightRowSpansTheWidth(const QImage& frame, int row)
{
    int first = -1, last = -1;
    for (int x = 0; x < frame.width(); ++x)
        if (qGray(frame.pixel(x, row)) > 120) {
            if (first < 0)
                first = x;
            last = x;
        }
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 4);
    EXPECT_LE(last, frame.width() - 2);
    EXPECT_GE(last, frame.width() - 5);
}

// Records the boxes the window raises and answers them with OK.
struct RecordedBoxes {
    QList<krv::MessageBoxRequest> requests;
    krv::MessageBoxPresenter::Presenter previous;
    RecordedBoxes()
    {
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            requests << r;
            return int(QDialogButtonBox::Ok);
        });
    }
    ~RecordedBoxes() { krv::MessageBoxPresenter::setPresenter(previous); }
};

}  // namespace mainwindowtest
