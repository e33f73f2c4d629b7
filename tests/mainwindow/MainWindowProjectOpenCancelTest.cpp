// Cancel from the status bar while a project opens: at each moment the click
// can come, the window ends empty, unlocked and untitled, keeps nothing of
// the project, leaves its files alone, and the same project then opens whole.
// A window destroyed while a project opens goes cleanly.
#include "MainWindowTestApp.h"
#include "OpenCancelSupport.h"

#include "app/services/UnshownErrorMessages.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/MainWindowProject.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "widgets/StatusBarWidget.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <atomic>

// Named, with the tests inside: the window tests are built together (unity)
// beside others with helpers of these names.
namespace projectopencancel {

constexpr int n = 64;
// The set voxels of the saved mask: a cube of side 5.
constexpr std::size_t maskVoxels = 125;

using mainwindowtest::waitFor;

// Every file below the folder with its size and time, to see that nothing
// was written, backed up or removed.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        files << QStringLiteral("%1 %2 %3")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

std::size_t setVoxels(const vorl::ImageDataset* mask)
{
    const auto* bytes = dynamic_cast<const vorl::TImageDataset<unsigned char, 3>*>(mask);
    EXPECT_TRUE(bytes) << "the mask is read as bytes";
    if (!bytes)
        return 0;
    std::size_t count = 0;
    for (const auto& block : bytes->blocks)
        count += std::size_t(std::count_if(block.voxels.begin(), block.voxels.end(), [](unsigned char v) {
            return v != 0;
        }));
    return count;
}

// A ramp volume with a structure "Core" whose mask holds the cube, saved as
// the XML project "case.qvnm", the container "case.qvn" and the DICOM
// project archive "case.dcm".
QStringList saveProjects(const QDir& dir)
{
    const QString volume = mainwindowtest::writeShortVolume(dir, "ramp", n, [](int x, int y, int z) {
        return short(x + y + z);
    });
    MainWindow window;
    window.lateInit();
    QSignalSpy filled(&window, &MainWindow::windowFilled);
    window.openFile(QStringList{volume}, MainWindow::OpenImage);
    EXPECT_TRUE(waitFor([&] { return filled.count() > 0 && window.taskManager()->isIdle(); }));
    EXPECT_TRUE(window.currentDataset());

    auto* mask = new vorl::TImageDataset<unsigned char, 3>();
    const std::size_t dims[3] = {n, n, n};
    mask->setDimensions(dims);
    auto& v = mask->blocks.front().voxels;
    std::fill(v.begin(), v.end(), 0);
    for (int z = 20; z < 25; ++z)
        for (int y = 20; y < 25; ++y)
            for (int x = 20; x < 25; ++x)
                v[std::size_t(z) * n * n + std::size_t(y) * n + x] = 1;
    KRV_ResourceMask* resource = window.resourceManager()->addMaskResource(mask);
    mask->UnRegister();
    auto* structure = new kernel::CRSegmentedStructure("Core");
    kernel::getName(structure)->setValue("Core");
    kernel::getId(structure)->setValue("Core-id");
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->addChild(structure);
    structure->getMask()->findByPath("Filename")->fromText(resource->fileName().toStdString());
    structure->getMask()->findByPath("DB_ID")->fromText(std::to_string(resource->id()));

    QStringList saved;
    for (const QString format : {"qvnm", "qvn", "dcm"}) {
        const QString target = dir.filePath("case." + format);
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        EXPECT_TRUE(window.project()->saveCaseAsync(target, format));
        EXPECT_TRUE(waitFor([&] { return ended.count() > 0 && window.taskManager()->isIdle(); }));
        EXPECT_TRUE(!ended.isEmpty() && ended.first().first().toBool()) << qPrintable(target);
        saved << target;
    }
    return saved;
}

enum class Moment {
    // The load waits behind other work and no file has been read.
    BeforeTheRead,
    // A reader has reported its first progress and waits for the click.
    AtFirstProgress,
    // The first resource has joined the manager; the rest is not in yet.
    AfterTheFirstResource,
};

const char* nameOf(Moment m)
{
    switch (m) {
    case Moment::BeforeTheRead: return "before the read";
    case Moment::AtFirstProgress: return "at the first progress";
    case Moment::AfterTheFirstResource: return "after the first resource";
    }
    return "";
}

using mainwindowtest::holdUntilCancelled;
using mainwindowtest::ReadGate;

void expectWholeProject(MainWindow& window, const QString& project)
{
    const vorl::ImageDataset* d = window.currentDataset();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dimensions()[0], std::size_t(n));
    EXPECT_EQ(window.projectFileName(), project);
    const auto masks = window.resourceManager()->getResources(KrvResourceType::Mask);
    ASSERT_EQ(masks.size(), 1);
    EXPECT_EQ(setVoxels(static_cast<KRV_ResourceMask*>(masks.first().get())->dataset()), maskVoxels);
    kernel::CRSegmentationMask* element =
        kernel::findMaskByStructureName(window.caseRecordModule()->caseRecord(), "Core");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->findByPath("DB_ID")->toString(), std::to_string(masks.first()->id()));
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_FALSE(window.isWindowModified());
}

TEST(MainWindowProjectOpenCancel, ACancelledProjectOpenEndsEmptyAndTheProjectThenOpensWhole)
{
    mainwindowtest::app();
    kernel::registerStartupRegistrations();
    // Beside the build, outside the tests' own temporary folder (see app()).
    QTemporaryDir tmp(QDir::currentPath() + QStringLiteral("/project-XXXXXX"));
    const QDir dir(tmp.path());
    const QStringList projects = saveProjects(dir);
    ASSERT_TRUE(QFileInfo(dir.filePath("case.data")).isDir());

    for (const QString& project : projects)
    for (const Moment moment : {Moment::BeforeTheRead, Moment::AtFirstProgress, Moment::AfterTheFirstResource}) {
        SCOPED_TRACE(QFileInfo(project).fileName().toStdString() + ", " + nameOf(moment));
        const QStringList filesBefore = filesBelow(dir.path());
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

        std::atomic<bool> release{false};
        if (moment == Moment::BeforeTheRead)
            mainwindowtest::occupyTasksUntil(window.taskManager(), release);
        ReadGate gate;
        gate.watch(window.taskManager(), moment == Moment::AtFirstProgress);
        // A project folder's resources join the manager on the window's
        // thread, and the click comes there at once; a container's join it
        // on the import's worker, which waits there for the click.
        QMetaObject::Connection clickOnArrival;
        if (moment == Moment::AfterTheFirstResource)
            clickOnArrival = QObject::connect(
                window.resourceManager(), &KRV_ResourceManager::resourceAdded, window.resourceManager(),
                [&] {
                    if (gate.reached.exchange(true))
                        return;
                    if (QThread::currentThread() == qApp->thread())
                        click();
                    else
                        holdUntilCancelled(gate.progress.load());
                },
                Qt::DirectConnection);

        window.openFile(QStringList{project}, MainWindow::OpenProject | MainWindow::OpenImage);
        if (moment == Moment::BeforeTheRead)
            click();
        if (moment != Moment::BeforeTheRead) {
            ASSERT_TRUE(waitFor([&] { return gate.reached.load(); }, 20000));
            if (!sinceClick.isValid())
                click();
        }
        release = true;
        ASSERT_TRUE(waitFor([&] { return window.taskManager()->isIdle() && filled.count() > 0; }));
        EXPECT_TRUE(sinceClick.isValid()) << "the load ended before the click";
        EXPECT_LT(sinceClick.elapsed(), 5000) << "the cancel took its time";
        QTest::qWait(50);
        QObject::disconnect(clickOnArrival);

        EXPECT_FALSE(window.currentDataset());
        EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
        for (KrvResourceType type : {KrvResourceType::Image, KrvResourceType::Mask, KrvResourceType::Mesh,
                                     KrvResourceType::Thumbnail, KrvResourceType::Picture})
            EXPECT_TRUE(window.resourceManager()->getResources(type).isEmpty());
        EXPECT_TRUE(window.mainWindowControlsEnabled()) << "the window stayed locked";
        EXPECT_TRUE(cancel->isHidden());
        EXPECT_EQ(filled.count(), 1) << "the window filled once";
        EXPECT_TRUE(window.projectFileName().isEmpty());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvane[*]"));
        EXPECT_FALSE(window.isWindowModified());
        EXPECT_FALSE(window.project()->isModified());
        EXPECT_EQ(errors.count(), 0);
        EXPECT_TRUE(boxes.requests.isEmpty()) << qPrintable(boxes.requests.value(0).text);
        EXPECT_FALSE(hasUnshownErrorMessages());
        EXPECT_EQ(filesBelow(dir.path()), filesBefore) << "the project's files were touched";
        EXPECT_EQ(window.recentFiles(), recentBefore) << "a stopped open is no recent file";

        // Unlocked: the same project opens whole now.
        window.openFile(QStringList{project}, MainWindow::OpenProject | MainWindow::OpenImage);
        ASSERT_TRUE(waitFor([&] { return window.taskManager()->isIdle() && filled.count() > 1; }));
        expectWholeProject(window, project);
        EXPECT_EQ(window.recentFiles().value(0), project);
        EXPECT_TRUE(cancel->isHidden()) << "nothing is left to cancel";
    }
}

TEST(MainWindowProjectOpenCancel, AWindowDestroyedWhileAProjectOpensGoesCleanly)
{
    mainwindowtest::app();
    kernel::registerStartupRegistrations();
    QTemporaryDir tmp(QDir::currentPath() + QStringLiteral("/project-XXXXXX"));
    const QDir dir(tmp.path());
    const QStringList projects = saveProjects(dir);
    const QStringList filesBefore = filesBelow(dir.path());
    for (const QString& project : projects) {
        SCOPED_TRACE(QFileInfo(project).fileName().toStdString());
        mainwindowtest::RecordedBoxes boxes;
        MainWindow window;
        window.lateInit();
        ReadGate gate;
        gate.watch(window.taskManager(), true);
        window.openFile(QStringList{project}, MainWindow::OpenProject | MainWindow::OpenImage);
        ASSERT_TRUE(waitFor([&] { return gate.reached.load(); }, 20000));
    }
    EXPECT_EQ(filesBelow(dir.path()), filesBefore);
}

}  // namespace projectopencancel
