// Export Project and Export Dataset from the window: the legacy project
// opens again equal; MetaImage and VTI read back voxel-equal with VTK's
// readers; a rotated dataset asks before it goes to VTI.
#include "StructureFiles.h"

#include "../support/ModalAnswer.h"
#include "dataset/ImageDataset.h"
#include "mainwindow/MainWindowForm.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/StatusBarWidget.h"

#include <QAbstractButton>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkNew.h>
#include <vtkXMLImageDataReader.h>

#include <gtest/gtest.h>

namespace structurefiles {
namespace {

// Drives a main window through its project and dataset exports, then reads the written files back
// to compare them with what went in. The fixture fills the window with a 16-voxel cube of grey
// values and one mask, and its helper swaps the file dialog's backend for a fixed answer. An
// export may still be running when its call returns, so the tests wait for saveEnded or an idle
// task manager before they trust the file. The grey depends on x alone, from 3 at x = 0 to 153 at
// x = 15, so it fits a byte.
int greyValue(int x, int, int)
{
    return 10 * x + 3;
}

// The order of bases and members matters: AppFirst is constructed before the window member, and
// the window is destroyed before the temporary directory its files live in.
struct ExportFixture : mainwindowtest::AppFirst, ::testing::Test {
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/export-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
        // loaded dataset.
        ASSERT_TRUE(openAndFill(window, writeByteVolume(dir, "grey", 16, greyValue)));
        window.importMasks(QStringList{writeByteVolume(dir, "core", 16, cube(3, 9))});
    }
    // Runs an export with the save dialog answered by target; the dialog's
    // caption and filter list.
    QStringList exportTo(const QString& target, const std::function<bool()>& run, bool* started)
    {
        QStringList asked;
        // The backend captures the local list by reference, so it must be replaced again before
        // this method returns.
        const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
            // Each request adds two entries, so one dialog gives a list of two and a run that
            // opens no dialog gives an empty one.
            asked << r.caption << r.filter;
            return QStringList{target};
        });
        *started = run();
        KRV_FileDialog::setBackend(previous);
        return asked;
    }
};

bool holdsTheGrey(vtkImageData* image)
{
    int e[3];
    image->GetDimensions(e);
    // Checked before the loops, which would otherwise ask for voxels outside a smaller image.
    if (e[0] != 16 || e[1] != 16 || e[2] != 16)
        return false;
    // Exact comparison of doubles holds here because the values are whole numbers no larger than
    // 153.
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (image->GetScalarComponentAsDouble(x, y, z, 0) != greyValue(x, y, z))
                    return false;
    return true;
}

}  // namespace

TEST_F(ExportFixture, ExportedProjectOpensAgainEqual)
{
    const QString target = dir.filePath("legacy.qvnm");
    // The spy must exist before the export starts, or a quick saveEnded would be missed and the
    // wait would time out.
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    bool started = false;
    const QStringList asked = exportTo(target, [&] { return window.exportCase(); }, &started);
    ASSERT_TRUE(started);
    EXPECT_EQ(asked, QStringList({"Export Project", "Release 2016 Project (*.qvnm)"}));
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
    ASSERT_TRUE(ended.first().first().toBool());
    EXPECT_TRUE(window.recentFiles().contains(target));

    MainWindow reopened;
    ASSERT_TRUE(openAndFill(reopened, target));
    EXPECT_EQ(structureNames(reopened, TreeWidgetItem::Mask), structureNames(window, TreeWidgetItem::Mask));
    ASSERT_TRUE(reopened.currentDataset());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(reopened.currentDataset()->dimensions()[axis], 16u);
    // The brightest voxel lies at x = 15, so the reopened maximum must be 10 * 15 + 3 = 153.
    EXPECT_EQ(reopened.currentDataset()->getMaxValue(), greyValue(15, 0, 0));
}

// A saved project's Export Project proposes the project's name with the
// export's suffix: taken as it is, the export is written beside the project
// and the project file is left alone.
TEST_F(ExportFixture, TheProposedExportNameIsTakenAsItIs)
{
    const QString project = dir.filePath("case.qvn");
    QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
    bool saved = false;
    exportTo(project, [&] { return window.project()->saveCaseAs(); }, &saved);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
    ASSERT_EQ(window.projectFileName(), project);
    ASSERT_TRUE(ended.first().first().toBool());
    // Drops the signal of the first save; otherwise the wait after the export would be satisfied
    // at once by the old entry.
    ended.clear();
    // The lambda closes the file before the export runs and yields an empty array if it cannot be
    // opened.
    const QByteArray before = [&] {
        QFile f(project);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QString proposed;
    // Installed directly instead of through exportTo, because the answer is the path the dialog
    // itself proposes and is not known beforehand.
    const auto previous = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request& r) {
        proposed = r.directory;
        return QStringList{r.directory};
    });
    const bool started = window.exportCase();
    KRV_FileDialog::setBackend(previous);
    EXPECT_EQ(proposed.toStdString(), dir.filePath("case.qvnm").toStdString());
    ASSERT_TRUE(started);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return ended.count() > 0; }));
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_TRUE(QFile::exists(dir.filePath("case.qvnm")));
    QFile f(project);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the project file itself is untouched";
}

TEST_F(ExportFixture, DatasetReadsBackVoxelEqual)
{
    struct Case {
        const char* name;
        bool metaImage;
    };
    for (const Case& c : {Case{"out.mhd", true}, Case{"out.vti", false}}) {
        const QString target = dir.filePath(c.name);
        bool started = false;
        const QStringList asked = exportTo(target, [&] { return window.exportDataset(); }, &started);
        ASSERT_TRUE(started) << c.name;
        EXPECT_EQ(asked.value(0), "Export Dataset");
        // Both conditions count: the file can exist while it is still being written, and idle
        // alone does not show that anything was written.
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle() && QFile::exists(target); }));
        vtkImageData* image = nullptr;
        // Both readers are declared outside the branches because each owns its output; a reader
        // local to a branch would leave image dangling.
        vtkNew<vtkMetaImageReader> meta;
        vtkNew<vtkXMLImageDataReader> xml;
        if (c.metaImage) {
            meta->SetFileName(target.toUtf8().constData());
            meta->Update();
            image = meta->GetOutput();
        } else {
            xml->SetFileName(target.toUtf8().constData());
            xml->Update();
            image = xml->GetOutput();
        }
        EXPECT_TRUE(holdsTheGrey(image)) << c.name;
        // The status bar says where it went once the task has ended.
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return !window.form()->statusBarWidget->outcomeText().isEmpty(); }));
        EXPECT_EQ(window.form()->statusBarWidget->outcomeText(),
                  QStringLiteral("Dataset saved as ") + QDir::toNativeSeparators(target));
        // Empties the outcome text so that the next case waits for its own message and not the one
        // left by this case.
        window.form()->statusBarWidget->showOutcome(QString());
    }
}

// A rotated dataset asks before VTI (Cancel writes nothing); MetaImage,
// which keeps the rotation, does not ask.
TEST_F(ExportFixture, RotatedDatasetAsksBeforeVti)
{
    auto* dataset = const_cast<vorl::ImageDataset*>(window.currentDataset());
    // The two axes are (0, 1, 0) and (-1, 0, 0), a quarter turn in the slice plane; their cross
    // product is still (0, 0, 1).
    dataset->worldEmbedding.setDirectionCosines(vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));
    QStringList titles;
    // Starts as true so that the false expected below must come from the cancelled export.
    bool started = true;
    {
        vorl::test::ModalAnswer answers;
        answers.then([&](QWidget* modal) {
            if (auto* box = qobject_cast<KRV_Dialog*>(modal))
                titles << box->title();
            // Looks through the button boxes inside the dialog and clicks Cancel where a box has
            // one.
            for (QDialogButtonBox* buttons : modal->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                    cancel->click();
        });
        exportTo(dir.filePath("turned.vti"), [&] { return window.exportDataset(); }, &started);
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(titles, QStringList{"Data Loss"});
    EXPECT_FALSE(QFile::exists(dir.filePath("turned.vti")));
    vorl::test::ModalAnswer none;
    exportTo(dir.filePath("turned.mhd"), [&] { return window.exportDataset(); }, &started);
    EXPECT_TRUE(started);
    // Lets the export task end before the fixture tears down the window and its directory.
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return window.taskManager()->isIdle(); }));
}

}  // namespace structurefiles
