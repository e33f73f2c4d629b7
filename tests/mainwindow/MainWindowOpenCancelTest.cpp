// Cancel from the status bar while a volume opens: for each kind of volume
// file and at each moment the click can come, the window ends empty and
// unlocked, says nothing about what the user chose, and keeps nothing of the
// load.
#include "BallSeries.h"
#include "MainWindowTestApp.h"
#include "OpenCancelSupport.h"

#include "app/services/UnshownErrorMessages.h"
#include "dataset/TImageDataset.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace {

// A 24 x 20 x 16 ramp as "v.vti".
QString writeVti(const QDir& dir)
{
    auto* volume = new vorl::TImageDataset<short, 3>();
    const std::size_t dims[3] = {24, 20, 16};
    volume->setDimensions(dims);
    auto& voxels = volume->blocks.front().voxels;
    for (std::size_t i = 0; i < voxels.size(); ++i)
        voxels[i] = short(i % 1000);
    const QString path = dir.filePath("v.vti");
    QStringList lines;
    EXPECT_TRUE(KRV_ResourceImage(path, volume).save(path, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    volume->UnRegister();
    return path;
}

enum class Moment {
    // The load waits behind other work and its reader has not begun.
    BeforeTheRead,
    // The reader has reported its first progress and waits for the click.
    WhileReading,
    // The volume has reached the window, which has not filled yet (a nested
    // event loop, such as a question about the data, delivers the click).
    BeforeTheFill,
};

const char* nameOf(Moment m)
{
    switch (m) {
    case Moment::BeforeTheRead: return "before the read";
    case Moment::WhileReading: return "while reading";
    case Moment::BeforeTheFill: return "before the fill";
    }
    return "";
}

using mainwindowtest::ReadGate;

}  // namespace

TEST(MainWindowOpenCancel, ACancelledOpenEndsWithAnEmptyUnlockedWindowAndNothingLeft)
{
    mainwindowtest::app();
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString mhd = mainwindowtest::writeShortVolume(dir, "ball", 24, [](int x, int y, int z) {
        return short(x + y + z);
    });
    const QString vti = writeVti(dir);
    QDir(tmp.path()).mkdir("series");
    const QStringList series = mainwindowtest::writeDicomSeries(QDir(dir.filePath("series")), 6);
    const struct {
        const char* kind;
        QString file;
    } kinds[] = {{"MetaImage", mhd}, {"VTI", vti}, {"DICOM series", series.first()}};

    for (const auto& k : kinds) {
        for (const Moment moment : {Moment::BeforeTheRead, Moment::WhileReading, Moment::BeforeTheFill}) {
            SCOPED_TRACE(std::string(k.kind) + ", " + nameOf(moment));
            const QStringList filesBefore = QDir(QFileInfo(k.file).path()).entryList(QDir::Files | QDir::Hidden);
            mainwindowtest::RecordedBoxes boxes;
            MainWindow window;
            window.lateInit();
            const QStringList recentBefore = window.recentFiles();
            QSignalSpy errors(&window, &MainWindow::fileErrorReported);
            QSignalSpy filled(&window, &MainWindow::windowFilled);
            mainwindowtest::StatusBarCancel statusCancel(window);
            QToolButton* cancel = statusCancel.button;
            QElapsedTimer& sinceClick = statusCancel.sinceClick;
            auto click = [&] { statusCancel.click(); };

            // Other work that no cancel of the load stops keeps the load waiting.
            std::atomic<bool> release{false};
            if (moment == Moment::BeforeTheRead)
                mainwindowtest::occupyTasksUntil(window.taskManager(), release);
            ReadGate gate;
            if (moment == Moment::WhileReading)
                gate.watch(window.taskManager());
            QMetaObject::Connection clickOnArrival;
            if (moment == Moment::BeforeTheFill)
                clickOnArrival = QObject::connect(window.resourceManager(), &KRV_ResourceManager::resourceAdded, click);

            window.openFile(QStringList{k.file}, MainWindow::OpenImage);
            if (moment == Moment::BeforeTheRead)
                click();
            if (moment == Moment::WhileReading) {
                ASSERT_TRUE(mainwindowtest::waitFor([&] { return gate.reached.load(); }, 20000));
                click();
            }
            release = true;
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle() && filled.count() > 0; }));
            EXPECT_TRUE(sinceClick.isValid()) << "the load ended before the click";
            EXPECT_LT(sinceClick.elapsed(), 5000) << "the cancel took its time";
            QTest::qWait(50);

            EXPECT_FALSE(window.currentDataset());
            EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
            for (KrvResourceType type : {KrvResourceType::Image, KrvResourceType::Mask, KrvResourceType::Mesh})
                EXPECT_TRUE(window.resourceManager()->getResources(type).isEmpty());
            EXPECT_TRUE(window.mainWindowControlsEnabled()) << "the window stayed locked";
            EXPECT_TRUE(cancel->isHidden());
            EXPECT_EQ(filled.count(), 1) << "the window filled once";
            EXPECT_EQ(errors.count(), 0);
            EXPECT_TRUE(boxes.requests.isEmpty()) << qPrintable(boxes.requests.value(0).text);
            EXPECT_FALSE(hasUnshownErrorMessages());
            EXPECT_EQ(QDir(QFileInfo(k.file).path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
            EXPECT_EQ(window.recentFiles(), recentBefore) << "a stopped open is no recent file";

            // Unlocked: the same file opens now.
            QObject::disconnect(clickOnArrival);
            window.openFile(QStringList{k.file}, MainWindow::OpenImage);
            ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle() && filled.count() > 1; }));
            EXPECT_TRUE(window.currentDataset());
            EXPECT_EQ(window.recentFiles().value(0), k.file);
        }
    }
}
