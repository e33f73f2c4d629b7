// The main window's file dialogs, recent files and new datasets: the
// filters it offers, the dialogs it asks, and the window they leave.
#include "MainWindowTestApp.h"

#include "../support/ModalAnswer.h"
#include "app/services/MessageBoxPresenter.h"
#include "app/services/UnshownErrorMessages.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "projectui/ProjectScrollTable.h"
#include "mainwindow/RecentFilesMenu.h"
#include "mainwindow/SliceViewContainer.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "widgets/KRV_Dialog.h"
#include "widgets/KRV_FileDialog.h"
#include "meshgen/conversion/ConversionControl.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/MeshCreatorParameters.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Answers the file dialogs with a list and records what they were asked.
struct FileDialogs {
    // Kept in the order of asking, so a test can pick a dialog by its index.
    QList<KRV_FileDialog::Request> requests;
    // Empty until a test sets it, which the window takes as a cancelled dialog.
    QStringList answer;
    // The backend found at construction, put back by the destructor.
    KRV_FileDialog::Backend previous;
    FileDialogs()
    {
        // The lambda keeps this object's address, so the object must stay in place while its
        // backend is installed. It reads the answer at the time of each request, so a test may
        // change it between two dialogs.
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request& r) {
            requests << r;
            return answer;
        });
    }
    // The backend is shared by the whole process; left in place, it would call into a destroyed
    // object from the next test that opens a file dialog.
    ~FileDialogs() { KRV_FileDialog::setBackend(previous); }
};

using mainwindowtest::RecordedBoxes;

// Reads a value from the first dataset leaf of the window's case record. A missing leaf and a
// missing attribute both give an empty string, so an empty result does not tell which of them was
// absent.
QString leafText(MainWindow& window, const char* key)
{
    kernel::CRDatasetLeaf* leaf = kernel::firstDatasetLeaf(window.caseRecordModule()->caseRecord());
    kernel::InformationTreeAttribute* attribute = leaf ? leaf->findByPath(key) : nullptr;
    return attribute ? QString::fromStdString(attribute->toString()) : QString();
}

// Fills the new-dataset dialog and accepts it.
vorl::test::ModalAnswer::Action fillNewDataset(const QString& name, int x, int y, int z)
{
    // Captures by copy, because the action runs after this function has returned and its arguments
    // are gone.
    return [=](QWidget* modal) {
        // The picture is taken before any field is filled, and just when the variable names a
        // folder.
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            modal->grab().save(QString(shots) + "/new_dataset_dialog.png");
        modal->findChild<QLineEdit*>("nameEdit")->setText(name);
        const int dims[3] = {x, y, z};
        // The spin boxes are named dimension0 to dimension2, so the axis number finds both the box
        // and its value.
        for (int a = 0; a < 3; ++a)
            modal->findChild<QSpinBox*>(QString("dimension%1").arg(a))->setValue(dims[a]);
        QComboBox* type = modal->findChild<QComboBox*>("typeCombo");
        // Chosen by its text, so the test does not depend on the order of the types in the list.
        type->setCurrentIndex(type->findText("int16"));
        // Comes last: the click accepts the dialog with the values it holds at that moment.
        for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
            box->button(QDialogButtonBox::Ok)->click();
    };
}

}  // namespace

TEST(MainWindowDialogs, FileFiltersByKind)
{
    mainwindowtest::app();
    const QStringList projects{"Quorvane Projects (*.qvn)", "Quorvane Projects (*.qvnm)",
                               "Quorvane DICOM Project Archives (*.dcm)"};
    EXPECT_EQ(MainWindow::projectFilters(), projects);
    const QStringList images = MainWindow::imageFilters();
    // Just the first three image filters are pinned, so more may follow them. The size is asserted
    // to make a short list fail here.
    ASSERT_GE(images.size(), 3);
    EXPECT_EQ(images.mid(0, 3), (QStringList{"RAW (*.raw)", "MetaIO (*.mhd)", "DICOM / DICOM-TIFF (*.dcm)"}));
    EXPECT_EQ(MainWindow::meshFilters().value(0), "Polygon Files (*.obj *.stl *.vtp)");
    // A mask of file kinds and the filter list it has to give. The list opens with "All Files" and
    // then adds the kinds in a fixed order, so projects with meshes gives that entry, the three
    // project filters and the mesh filters.
    struct Case {
        MainWindow::OpenFileTypes mask;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, {"All Files (*)"}},
        {MainWindow::OpenProjectFiles, QStringList{"All Files (*)"} + projects},
        {MainWindow::OpenImageFiles, QStringList{"All Files (*)"} + images},
        {MainWindow::OpenProjectFiles | MainWindow::OpenMeshFiles,
         QStringList{"All Files (*)"} + projects + MainWindow::meshFilters()},
    };
    // The mask is printed as a number, which tells the failing row of the table.
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::fileFilters(c.mask), c.expected) << int(c.mask);
}

TEST(MainWindowDialogs, OpenDialogsAskForTheRightKindAndCancelChangesNothing)
{
    mainwindowtest::app();
    RecordedBoxes boxes;
    // Declared before the window, so it is destroyed after it and the window never outlives the
    // backend it asks.
    FileDialogs dialogs;
    MainWindow window;
    window.lateInit();
    // An empty mask names no kind of file, so the result is empty and no dialog is asked.
    EXPECT_TRUE(window.getOpenFilenames({}).isEmpty());
    EXPECT_TRUE(dialogs.requests.isEmpty());

    // No answer is set yet, so this dialog and the image dialog after it count as cancelled.
    window.openProject();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].kind, KRV_FileDialog::Kind::OpenFileName);
    EXPECT_EQ(dialogs.requests[0].caption, "Open File");
    EXPECT_EQ(dialogs.requests[0].directory, window.lastDirectory());
    // Qt's file dialogs expect the filters in one string, parted by two semicolons.
    EXPECT_EQ(dialogs.requests[0].filter, MainWindow::fileFilters(MainWindow::OpenProjectFiles | MainWindow::OpenImageFiles
                                                                  | MainWindow::OpenMeshFiles)
                                              .join(";;"));
    window.openImage();
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[1].filter, MainWindow::fileFilters(MainWindow::OpenImageFiles).join(";;"));
    // Meshes alone: several files, from the mesh folder.
    dialogs.answer = QStringList{"/x/a.stl", "/x/b.stl"};
    // The call hands back the chosen paths without opening them, so files that do not exist will
    // do.
    EXPECT_EQ(window.getOpenFilenames(MainWindow::OpenMeshFiles), dialogs.answer);
    // This is the third request, after those for the project and the image.
    EXPECT_EQ(dialogs.requests[2].kind, KRV_FileDialog::Kind::OpenFileNames);
    EXPECT_EQ(dialogs.requests[2].caption, "Import 3D Model");
    // Cancelled dialogs opened nothing and said nothing.
    EXPECT_TRUE(boxes.requests.isEmpty());
    EXPECT_FALSE(window.currentDataset());
    EXPECT_TRUE(window.mainWindowControlsEnabled());
}

TEST(MainWindowDialogs, RecentFilesGuessTheirType)
{
    mainwindowtest::app();
    // Lies in the working directory; the folder and both files go when the object is destroyed.
    QTemporaryDir tmp(QDir::current().filePath("recent-open-XXXXXX"));
    const QString noSuffix = QDir(tmp.path()).filePath("volume");
    const QString unknown = QDir(tmp.path()).filePath("notes.xyz");
    for (const QString& path : {noSuffix, unknown}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // With 64 bytes the file is shorter than the 128-byte preamble that comes before the DICM
        // mark, so it cannot pass as a DICOM file by its content.
        f.write(QByteArray(64, 1));
    }
    RecordedBoxes boxes;
    MainWindow window;
    window.lateInit();
    // The title of the dialog that opening the file shows, closed unanswered.
    auto dialogTitle = [&window](const QString& file) {
        // Local to each call, so the second file gets a queue of its own. If no dialog opens, the
        // title stays empty and the comparison fails.
        vorl::test::ModalAnswer answers;
        QString title;
        answers.then([&title](QWidget* modal) {
            auto* dialog = qobject_cast<KRV_Dialog*>(modal);
            // A KRV_Dialog carries its own title, while for other modal widgets the window title
            // is taken.
            title = dialog ? dialog->title() : modal->windowTitle();
            vorl::test::ModalAnswer::forceClose(modal);
        });
        window.openRecentFile(file);
        // Lets the event loop work off what the closed dialog left behind before the title is
        // compared.
        QTest::qWait(50);
        return title;
    };
    // A file without suffix that is not DICOM opens as raw data: the raw dialog asks.
    EXPECT_EQ(dialogTitle(noSuffix), "Open RAW");
    // A question left unanswered must give the controls back, or the second file could not be
    // opened as a user would.
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    // An unknown suffix falls back to raw as well, so the raw dialog asks
    // again rather than refusing the file.
    EXPECT_EQ(dialogTitle(unknown), "Open RAW");
    // Both questions went unanswered: nothing opened, nothing is remembered.
    EXPECT_FALSE(window.recentFiles().contains(unknown));
    EXPECT_FALSE(window.recentFiles().contains(noSuffix));
    EXPECT_TRUE(boxes.requests.isEmpty());
    // The button must carry the very menu object of the window and not a copy. Its state is
    // compared with the list, as the list may hold entries this test did not make.
    EXPECT_EQ(window.form()->recentlyOpenedButton->menu(), window.recentFilesMenu());
    EXPECT_EQ(window.form()->recentlyOpenedButton->isEnabled(), !window.recentFiles().isEmpty());
}

TEST(MainWindowDialogs, NewDatasetMakesAnEmptyProjectOrChangesNothing)
{
    mainwindowtest::app();
    RecordedBoxes boxes;
    MainWindow window;
    window.lateInit();
    {
        // The answer is queued before the request, because the dialog runs inside the emit below
        // and the dataset is checked right after it.
        vorl::test::ModalAnswer answers;
        answers.then(fillNewDataset("Phantom", 12, 10, 8));
        // The datasets panel asks for it.
        emit window.form()->datasetsControlsPanel->requestNewDataset();
    }
    const vorl::ImageDataset* d = window.currentDataset();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type_id(), vorl::TYPE_INT16);
    // Three different sizes, so two swapped axes would be noticed.
    EXPECT_EQ(d->dimensions()[0], 12u);
    EXPECT_EQ(d->dimensions()[1], 10u);
    EXPECT_EQ(d->dimensions()[2], 8u);
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_FALSE(window.viewContainer()->isHidden());
    EXPECT_EQ(leafText(window, "Name"), "Phantom");
    EXPECT_FALSE(leafText(window, "Filename").isEmpty());
    // The window and the case record must name the same file, or a later save would refer to
    // another one than the record does.
    EXPECT_EQ(window.currentDatasetFileName(), leafText(window, "Filename"));
    EXPECT_TRUE(window.form()->projectsPanel->hasProjectEntry());
    // The panel's first line is the project's display name.
    EXPECT_EQ(window.form()->projectsPanel->projectLabelText().section('\n', 0, 0),
              kernel::projectDisplayName(window.caseRecordModule()->caseRecord()));
    // Four line breaks, which means five lines.
    EXPECT_EQ(window.form()->projectsPanel->projectLabelText().count('\n'), 4);
    EXPECT_TRUE(window.form()->datasetsControlsPanel->datasetText().startsWith("12 x 10 x 8"));
    // The new project exists in memory and has not been saved, so it has no file name yet.
    EXPECT_TRUE(window.projectFileName().isEmpty());
    // Exactly one image resource: the new volume is registered once.
    EXPECT_EQ(window.resourceManager()->getResources(KrvResourceType::Image).size(), 1);

    // An empty name, or a cancelled dialog: the old case is closed, nothing new is made.
    {
        vorl::test::ModalAnswer answers;
        // An empty name keeps OK disabled; the dialog can only be cancelled.
        answers.then([](QWidget* modal) {
            modal->findChild<QLineEdit*>("nameEdit")->setText("");
            // Each button box is asked for its OK button before Cancel closes the dialog, while
            // the empty name still applies.
            for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>()) {
                EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isEnabled());
                box->button(QDialogButtonBox::Cancel)->click();
            }
        });
        window.newDataset();
    }
    EXPECT_FALSE(window.currentDataset());
    EXPECT_TRUE(window.resourceManager()->getResources(KrvResourceType::Image).isEmpty());
    {
        // The second cancelled dialog starts without an open dataset, the first one started with
        // "Phantom" open. Both must end in the same empty window.
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* modal) { vorl::test::ModalAnswer::forceClose(modal); });
        window.newDataset();
    }
    EXPECT_FALSE(window.currentDataset());
    EXPECT_TRUE(window.mainWindowControlsEnabled());
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST(MainWindowDialogs, NewFloatDatasetReachesTheViewsFilledWithItsValue)
{
    mainwindowtest::app();
    RecordedBoxes boxes;
    MainWindow window;
    window.lateInit();
    // Holds the dataset last passed by the signal. Comparing it with the current dataset shows
    // that listeners were told of the same object the window keeps.
    const vorl::ImageDataset* shown = nullptr;
    QObject::connect(&window, &MainWindow::datasetChanged, [&](const vorl::ImageDataset* d) { shown = d; });
    {
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* modal) {
            modal->findChild<QLineEdit*>("nameEdit")->setText("Water");
            QComboBox* type = modal->findChild<QComboBox*>("typeCombo");
            type->setCurrentIndex(type->findText("float"));
            modal->findChild<QLineEdit*>("valueEdit")->setText("100");
            // A different spacing for each axis makes a swap visible, and all three values are
            // exact in binary.
            const char* sizes[3] = {"0.5", "0.75", "2"};
            for (int a = 0; a < 3; ++a) {
                // 256 along each axis makes 16,777,216 voxels, which is 64 MiB of floats.
                modal->findChild<QSpinBox*>(QString("dimension%1").arg(a))->setValue(256);
                modal->findChild<QLineEdit*>(QString("spacing%1").arg(a))->setText(sizes[a]);
            }
            for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
                box->button(QDialogButtonBox::Ok)->click();
        });
        window.newDataset();
    }
    const vorl::ImageDataset* d = window.currentDataset();
    ASSERT_TRUE(d);
    EXPECT_EQ(shown, d);
    // Asserted and not just expected, because the cast below relies on the type being float.
    ASSERT_EQ(d->type_id(), vorl::TYPE_FLOAT);
    for (int a = 0; a < 3; ++a)
        ASSERT_EQ(d->dimensions()[a], 256u);
    const auto* typed = static_cast<const vorl::TImageDataset<float, 3>*>(d);
    const auto& voxels = typed->blocks.at(0).voxels;
    ASSERT_EQ(voxels.size(), 256u * 256u * 256u);
    // Counts over the whole block, so a fill that stops early or skips a part is noticed. The size
    // is cast because std::count returns a signed number.
    EXPECT_EQ(std::count(voxels.begin(), voxels.end(), 100.0f), std::ptrdiff_t(voxels.size()));
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[0], 0.5);
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[1], 0.75);
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[2], 2.0);
    EXPECT_EQ(leafText(window, "Name"), "Water");
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST(MainWindowDialogs, LoadErrorsAreShownOnceTogether)
{
    mainwindowtest::app();
    RecordedBoxes boxes;
    MainWindow window;
    // With no message waiting, the call must not open an empty box.
    window.displayUnshownErrorMessages();
    EXPECT_TRUE(boxes.requests.isEmpty());
    // The messages are kept outside the window, in a store that free functions fill and query, so
    // they can be reported before any window shows them.
    addUnshownErrorMessages({"mask1.mhd is damaged", "mesh2.vtp is missing"});
    // A fill without anything loaded shows them and leaves the window usable.
    window.fillQvnmUi();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].title, "Resource Load Error");
    EXPECT_EQ(boxes.requests[0].text, "Some files could not be loaded.");
    EXPECT_EQ(boxes.requests[0].iconType, "Critical");
    // Both messages share one box, one on each line and in the order they were added.
    EXPECT_EQ(boxes.requests[0].details, "mask1.mhd is damaged\nmesh2.vtp is missing");
    // Showing the messages empties the store, so the next fill does not repeat them.
    EXPECT_FALSE(hasUnshownErrorMessages());
    EXPECT_TRUE(window.mainWindowControlsEnabled());
}

// The conversion control's parameter query opens the mesh generation dialog
// over the current dataset: Generate goes on, Cancel does not, and without
// a dataset nothing opens.
TEST(MainWindowDialogs, MeshParameterQueryOpensTheGenerationDialog)
{
    mainwindowtest::app();
    RecordedBoxes boxes;
    MainWindow window;
    window.lateInit();
    MeshCreatorParameters params;
    // Starts as true, so that false afterwards proves the query was answered.
    bool result = true;
    // The answer comes back through the pointer and is read right after the emit, so the slot has
    // to write it before it returns.
    emit window.conversionControl()->queryMeshConversionParams(&params, nullptr, nullptr, &result);
    EXPECT_FALSE(result);
    {
        vorl::test::ModalAnswer answers;
        answers.then(fillNewDataset("Phantom", 12, 10, 8));
        emit window.form()->datasetsControlsPanel->requestNewDataset();
    }
    ASSERT_TRUE(window.currentDataset());
    auto ball = vorl::makeDataset<vorl::TImageDataset<unsigned char, 3>>();
    // The mask has the size of the "Phantom" volume made above.
    const std::size_t extent[3] = {12, 10, 8};
    ball->setDimensions(extent);
    // Sets the single voxel x = 5, y = 5, z = 4. With 12 voxels in a row and 10 rows in a slice
    // its index is 5 + 12 * (5 + 40) = 545.
    ball->blocks.front().voxels[5 + 12 * (5 + 10 * 4)] = 1;
    KRV_ResourceMask* mask = window.resourceManager()->addMaskResource(ball.get());
    for (auto answer : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        // Preset to the opposite of what is expected: false before OK and true before Cancel. A
        // query that leaves it untouched therefore fails in both passes.
        result = answer != QDialogButtonBox::Ok;
        // Stays false when no dialog opens, and also when the dialog that opens is of another
        // class.
        bool asked = false;
        {
            vorl::test::ModalAnswer answers;
            answers.then([&](QWidget* modal) {
                // Asks by class name, so the test needs no header of the dialog.
                asked = modal->inherits("MeshGenerationDialog");
                for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>())
                    box->button(answer)->click();
            });
            emit window.conversionControl()->queryMeshConversionParams(&params, nullptr, mask, &result);
        }
        EXPECT_TRUE(asked);
        EXPECT_EQ(result, answer == QDialogButtonBox::Ok);
    }
}
