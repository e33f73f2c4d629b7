// Closing the case and the window: the save question and its four answers,
// a save on close that must succeed before the case goes, and a window close
// that waits for the background work still running.
#include "MainWindowTestApp.h"

#include "app/services/MessageBoxPresenter.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/ViewStateControl.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "dataset/ImageDataset.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "mainwindow/MainWindowProject.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskSingle.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/FeedbackManager.h"
#include "widgets/KRV_MessageBox.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QToolButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include <atomic>

namespace {

using mainwindowtest::waitFor;

// A small int16 cube as "cube.mhd".
QString writeCube(const QDir& dir)
{
    // An edge of 8 gives 8 * 8 * 8 = 512 voxels of 2 bytes each, so cube.raw holds 1024 bytes,
    // just what the header's DimSize and MET_SHORT call for. Change the edge here and both files
    // follow.
    constexpr int n = 8;
    QByteArray bytes(n * n * n * 2, Qt::Uninitialized);
    auto* v = reinterpret_cast<short*>(bytes.data());
    // Every voxel is written, so nothing of the uninitialised buffer reaches the file. Values run
    // 0, 100, ... 600 and start over; as 7 does not divide 8, each row starts one step further on:
    // voxel 8, the first of the second row, gets (8 % 7) * 100 = 100.
    for (int i = 0; i < n * n * n; ++i)
        v[i] = short((i % 7) * 100);
    mainwindowtest::writeFile(dir.filePath("cube.raw"), bytes);
    // The header names its data file without a folder, so both files must lie in the same one. The
    // single arg(n) fills all three %1 marks.
    mainwindowtest::writeFile(dir.filePath("cube.mhd"),
                              QString("ObjectType = Image\nNDims = 3\nDimSize = %1 %1 %1\nElementSpacing = 1 1 1\n"
                                      "ElementType = MET_SHORT\nElementByteOrderMSB = False\nElementDataFile = cube.raw\n")
                                  .arg(n)
                                  .toUtf8());
    return dir.filePath("cube.mhd");
}

// Answers the close question (and any other box) with a given button and
// records what was asked.
struct Answers {
    QList<krv::MessageBoxRequest> asked;
    // Cancel unless a test sets something else, so a close that asks is refused by default.
    int answer = QDialogButtonBox::Cancel;
    krv::MessageBoxPresenter::Presenter previous;
    // The presenter lambda holds this object's address, so an Answers must stay where it was built
    // for as long as it is installed. The destructor puts the earlier presenter back; nested or
    // successive objects therefore have to end in reverse order, as scopes make them do.
    Answers()
    {
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            // Recorded before the title is looked at, so boxes other than the close question land
            // in the list too. Those are answered with Ok and left out of questions().
            asked << r;
            return r.title == QLatin1String("Close Project") ? answer : int(QDialogButtonBox::Ok);
        });
    }
    ~Answers() { krv::MessageBoxPresenter::setPresenter(previous); }
    int questions() const
    {
        return int(std::count_if(asked.begin(), asked.end(),
                                 [](const krv::MessageBoxRequest& r) { return r.title == "Close Project"; }));
    }
};

// Answers file dialogs with one fixed name for as long as it lives, then restores the earlier
// backend. An empty name still gives a list of one entry, an empty string, which the save on close
// test uses as a cancelled choice.
struct SaveName {
    KRV_FileDialog::Backend previous;
    explicit SaveName(const QString& answer)
    {
        previous = KRV_FileDialog::setBackend([answer](const KRV_FileDialog::Request&) { return QStringList{answer}; });
    }
    ~SaveName() { KRV_FileDialog::setBackend(previous); }
};

// Members are built in the order they stand and destroyed in reverse: the application helper and
// the temporary folder exist before the window, and the window is gone before the folder is
// removed.
struct ClosingTest : ::testing::Test {
    mainwindowtest::AppFirst first;
    // Beside the build.
    QTemporaryDir tmp{QDir::currentPath() + QStringLiteral("/closing-XXXXXX")};
    QDir dir{tmp.path()};
    MainWindow window;

    // Writes the cube, opens it and returns true only when the window has been filled, the task
    // manager is idle and a dataset is there. Tests assert it first, since their later checks need
    // an open case without running work.
    bool openCube()
    {
        kernel::registerStartupRegistrations();
        window.lateInit();
        // The spy must exist before openFile, or a signal sent early would be missed and the wait
        // would run out.
        QSignalSpy filled(&window, &MainWindow::windowFilled);
        window.openFile(QStringList{writeCube(dir)}, MainWindow::OpenImage);
        return waitFor([&] { return filled.count() > 0; }) && waitFor([&] { return window.taskManager()->isIdle(); }) &&
               window.currentDataset();
    }
    int resourceCount() { return window.resourceManager()->getResources(KrvResourceType::Image).size(); }
};

}  // namespace

TEST_F(ClosingTest, NothingIsAskedWithoutACaseOrWithoutChanges)
{
    Answers answers;
    EXPECT_TRUE(window.closeCase()) << "no case open";
    ASSERT_TRUE(openCube());
    EXPECT_FALSE(window.project()->isModified());
    EXPECT_TRUE(window.closeCase());
    // Counts boxes of any title, which is stricter than questions(): neither of the two closes may
    // show anything at all.
    EXPECT_EQ(answers.asked.size(), 0);
    EXPECT_EQ(window.currentDataset(), nullptr);
    EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
}

// Closing a case hides the segmentation and 3D-model panels it filled; the
// data bar's spacer takes their height again, so the heads left and their
// 3D buttons keep their own height instead of stretching into tall bars.
TEST_F(ClosingTest, AfterCloseTheDataBarKeepsItsButtonsAtTheirHeight)
{
    Answers answers;
    // With Discard the close goes through whether or not the new structures count as unsaved
    // changes.
    answers.answer = QDialogButtonBox::Discard;
    ASSERT_TRUE(openCube());
    window.resize(1600, 1000);
    window.show();
    MainWindowForm* f = window.form();
    // Points into the open dataset, so it is used only before closeCase().
    const vorl::DatasetWorldEmbedding* embedding = &window.currentDataset()->worldEmbedding;
    ASSERT_TRUE(window.treeWrapper()->createStructure(1, "Mask", Qt::red, embedding));
    ASSERT_TRUE(window.treeWrapper()->createStructure(2, "Mesh", Qt::blue, embedding));
    window.viewStateControl()->updateConditionalVisibleObjects();
    f->actionToggleProject->setChecked(true);
    f->actionToggleSegmentations->setChecked(true);
    f->actionToggleMeshes->setChecked(true);
    ASSERT_FALSE(f->structureControlsPanel->isHidden());
    ASSERT_FALSE(f->meshControlsPanel->isHidden());

    // Found by object name; a renamed button gives null here, which the assertion below catches
    // before the heights are read.
    auto* greyscale3D = f->datasetsControlsPanel->findChild<QToolButton*>("volumeRendererGreyscaleButton");
    auto* views2D = f->datasetsControlsPanel->findChild<QToolButton*>("volumeRendererViewsButton");
    ASSERT_TRUE(greyscale3D && views2D);
    // Layout changes arrive as posted events, and handling one can post another, so several rounds
    // are run before a height is measured.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    // Measured with both panels open. This is the reference for the heights after the close, so it
    // has to be read before closeCase().
    const int height = views2D->height();
    ASSERT_GT(height, 0);
    EXPECT_EQ(greyscale3D->height(), height) << "before the close";

    ASSERT_TRUE(window.closeCase());
    settle();
    ASSERT_TRUE(f->structureControlsPanel->isHidden()) << "nothing to list";
    ASSERT_TRUE(f->meshControlsPanel->isHidden());
    EXPECT_FALSE(f->widgetSpacerLeft->isHidden());
    EXPECT_EQ(views2D->height(), height);
    EXPECT_EQ(greyscale3D->height(), height);
    EXPECT_EQ(f->volumeRendererMaterialsButton->height(), height);
    EXPECT_LE(f->datasetsControlsPanel->height(), f->datasetsControlsPanel->sizeHint().height());
}

// Cancel (and any answer but the three) leaves everything as it was, the
// backup module's view of the project included; Discard closes.
TEST_F(ClosingTest, TheQuestionsAnswersKeepOrCloseTheCase)
{
    ASSERT_TRUE(openCube());
    window.project()->projectChanged();
    // Kept to compare addresses: a refused close must leave the very same dataset object, not one
    // loaded again.
    const vorl::ImageDataset* dataset = window.currentDataset();
    // NoButton and Ok are not among the buttons the question offers; they stand for an unexpected
    // answer, which must not lose the case.
    for (int answer : {int(QDialogButtonBox::Cancel), int(QDialogButtonBox::NoButton), int(QDialogButtonBox::Ok)}) {
        // A fresh recorder for each answer, so the count of 1 below belongs to this round alone.
        // It also restores the presenter before the next round installs its own.
        Answers answers;
        answers.answer = answer;
        EXPECT_FALSE(window.closeCase()) << answer;
        EXPECT_EQ(answers.questions(), 1);
        EXPECT_EQ(window.currentDataset(), dataset);
        EXPECT_EQ(resourceCount(), 1);
        EXPECT_TRUE(window.caseRecordModule()->hasCaseRecord());
        EXPECT_TRUE(window.project()->isModified());
        EXPECT_TRUE(window.project()->backups().isModified()) << "backups go on for the unsaved work";
        EXPECT_TRUE(window.mainWindowControlsEnabled());
    }
    Answers answers;
    answers.answer = QDialogButtonBox::Discard;
    EXPECT_TRUE(window.closeCase());
    EXPECT_EQ(window.currentDataset(), nullptr);
    EXPECT_EQ(resourceCount(), 0);
    EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
    EXPECT_TRUE(window.projectFileName().isEmpty());
    EXPECT_TRUE(window.mainWindowControlsEnabled());
}

TEST_F(ClosingTest, TheQuestionOffersSaveAsOnlyForAProjectWithAFile)
{
    ASSERT_TRUE(openCube());
    window.project()->projectChanged();
    Answers answers;
    EXPECT_FALSE(window.closeCase());
    ASSERT_EQ(answers.asked.size(), 1);
    // A copy, because the list grows with the second question.
    const krv::MessageBoxRequest first = answers.asked.first();
    EXPECT_EQ(first.iconType, "Question");
    EXPECT_EQ(first.text, "Do you want to save the current project record before closing?");
    EXPECT_EQ(first.buttons, int(QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Cancel));

    {
        SaveName name(dir.filePath("kept.qvn"));
        // saveCaseAs() returns true once the save is under way, not when the file is written;
        // saveEnded tells the end. The spy is set up first so that a quick save is not missed.
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(window.project()->saveCaseAs());
        ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
    }
    // The finished save leaves nothing to ask about, so the project is marked as changed again to
    // bring the question back.
    window.project()->projectChanged();
    EXPECT_FALSE(window.closeCase());
    // Two in total, one for each closeCase(); the save between them showed no box.
    ASSERT_EQ(answers.asked.size(), 2);
    const krv::MessageBoxRequest second = answers.asked.last();
    // The standard SaveAll button is borrowed for saving under a new name, which is why it needs a
    // text of its own.
    EXPECT_TRUE(second.buttons & QDialogButtonBox::SaveAll);
    EXPECT_EQ(second.buttonTexts.at(QDialogButtonBox::SaveAll), "Save Project As ...");
}

// The real box shows the relabelled button, and clicking it saves under a new name.
TEST_F(ClosingTest, SaveProjectAsOnTheRealBoxSavesUnderTheNewNameAndCloses)
{
    ASSERT_TRUE(openCube());
    {
        SaveName name(dir.filePath("first.qvn"));
        QSignalSpy ended(window.project(), &MainWindowProject::saveEnded);
        ASSERT_TRUE(window.project()->saveCaseAs());
        ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }));
    }
    window.project()->projectChanged();
    // Taking the presenter out returns the current one, which is kept for putting back after the
    // real box has served.
    const auto previous = krv::MessageBoxPresenter::setPresenter({});
    KRV_MessageBox::installAsPresenter();
    SaveName name(dir.filePath("second.qvn"));
    QString label;
    // Must be queued before closeCase(), which does not return while the modal box is open; the
    // timer fires inside the box's own event loop. A failed assertion in here leaves only the
    // lambda, not the test.
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<KRV_MessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
            box->grab().save(QString(shots) + "/close_project_question.png");
        // The text is read before the click, as the box ends with it.
        label = box->button(QDialogButtonBox::SaveAll)->text();
        box->button(QDialogButtonBox::SaveAll)->click();
    });
    EXPECT_TRUE(window.closeCase());
    krv::MessageBoxPresenter::setPresenter(previous);
    EXPECT_EQ(label, "Save Project As ...");
    EXPECT_TRUE(QFile::exists(dir.filePath("second.qvn")));
    EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
    // Qt's windowTitle() returns the [*] mark for unsaved changes as it was set, so it belongs in
    // the expected text.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvane[*]")) << "the closed project's name left the title";
}

// Save on close: the case goes only after its file is in place; a save that
// fails or never starts keeps the case, its changes and its backup.
TEST_F(ClosingTest, SaveOnCloseKeepsTheCaseUnlessTheSaveSucceeds)
{
    ASSERT_TRUE(openCube());
    window.project()->projectChanged();
    Answers answers;
    answers.answer = QDialogButtonBox::Save;
    {
        SaveName cancelled{QString()};
        EXPECT_FALSE(window.closeCase()) << "the file choice was cancelled";
        EXPECT_TRUE(window.caseRecordModule()->hasCaseRecord());
    }
    // A mesh without data cannot be written: the save starts and then fails.
    KRV_ResourceMesh* broken = window.resourceManager()->addMeshResource(nullptr);
    auto* structure = new kernel::CRSegmentedStructure("Broken");
    kernel::getName(structure)->setValue("Broken");
    kernel::getId(structure)->setValue("Broken-id");
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->addChild(structure);
    // File name and id tie the structure's first mesh to the resource without data, so that the
    // save comes upon it.
    structure->getMesh(0)->findByPath("Filename")->fromText(broken->fileName().toStdString());
    structure->getMesh(0)->findByPath("DB_ID")->fromText(std::to_string(broken->id()));
    window.project()->projectChanged();
    const QString target = dir.filePath("failing.qvn");
    {
        SaveName name(target);
        EXPECT_FALSE(window.closeCase());
    }
    // A failed save must not leave a partial file under the chosen name.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(window.caseRecordModule()->hasCaseRecord());
    EXPECT_NE(window.currentDataset(), nullptr);
    EXPECT_TRUE(window.project()->isModified());
    EXPECT_TRUE(window.project()->backups().isModified());

    // Both the resource and the structure that refers to it go, which makes the case writable
    // again. The next close uses the same target and so shows that the failure left nothing in the
    // way.
    window.resourceManager()->removeResource(broken->id());
    kernel::getStructures(window.caseRecordModule()->caseRecord())->getEntries()->deleteChild("Broken");
    {
        SaveName name(target);
        EXPECT_TRUE(window.closeCase());
    }
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
    // One question for each closeCase(): the cancelled name, the failed save and the successful
    // one. A box about the failure would have another title and not count.
    EXPECT_EQ(answers.questions(), 3);
}

// A close while a save still writes waits for it: the file is whole and the
// saved case goes without a question.
TEST_F(ClosingTest, ACloseDuringASaveWaitsForIt)
{
    ASSERT_TRUE(openCube());
    window.project()->projectChanged();
    Answers answers;
    const QString target = dir.filePath("during.qvn");
    SaveName name(target);
    // Not waited for on purpose: closeCase() follows at once, while the save may still be writing.
    ASSERT_TRUE(window.project()->saveCaseAs());
    EXPECT_TRUE(window.closeCase());
    EXPECT_EQ(answers.questions(), 0);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(window.caseRecordModule()->hasCaseRecord());
    EXPECT_TRUE(waitFor([&] { return window.taskManager()->isIdle(); }));
}

// A close while a task runs: the window is disabled and stays; further close
// requests show one note; the last task's end closes the window.
TEST_F(ClosingTest, TheWindowClosesAfterTheLastTaskWithOneNote)
{
    // The program quits once the window has gone; the test program goes on.
    bool quit = false;
    window.feedbackManager()->setQuitFunction([&quit] { quit = true; });
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.lateInitDone(); }));
    // Read by the task's thread while the test thread sets it, hence atomic. Until it turns true
    // the task manager stays busy.
    std::atomic<bool> release{false};
    window.taskManager()->addTask(new KRV_TaskSingle([&](ThreadProgress*) {
        while (!release)
            QThread::msleep(5);
    }));
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isEnabled());
    EXPECT_TRUE(window.findChildren<KRV_MessageBox*>().isEmpty()) << "no note on the first request";
    // The first round brings up the note, the second must find that same single note and not a
    // second one on top.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(window.close());
        const QList<KRV_MessageBox*> notes = window.findChildren<KRV_MessageBox*>();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes.first()->isVisible());
        EXPECT_EQ(notes.first()->text(), "Please wait while the application saves data.");
        EXPECT_EQ(notes.first()->iconType(), "Warning");
    }
    release = true;
    EXPECT_TRUE(waitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_TRUE(window.findChildren<KRV_MessageBox*>().isEmpty());
    EXPECT_EQ(window.pacsNetworkModule(), nullptr);
    EXPECT_TRUE(quit);
}

// A close while DICOM Collection is open closes the dialog first and comes
// once it has returned; refused there (Cancel on the save question), it is
// not asked again when the collection is opened and left later.
TEST_F(ClosingTest, ACloseDuringDicomCollectionComesAfterItOnceAndMayBeRefused)
{
    ASSERT_TRUE(openCube());
    window.project()->projectChanged();
    Answers answers;
    bool dialogClosedByClose = false;
    // Queued first because openPatientCollection() returns only after its dialog has closed; the
    // lambda runs while the dialog is up.
    QTimer::singleShot(200, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr) << "DICOM Collection shows";
        EXPECT_FALSE(window.close()) << "not while the dialog is open";
        // Read straight after close(), so it shows that the call itself took the dialog down,
        // although it returned false.
        dialogClosedByClose = !dialog->isVisible();
        EXPECT_EQ(answers.questions(), 0) << "nothing asked yet";
    });
    window.openPatientCollection(krv::Tribool::False, false);
    EXPECT_TRUE(dialogClosedByClose);
    // The postponed close needs the event loop to run again, so its question is waited for. The
    // default answer, Cancel, then refuses it.
    ASSERT_TRUE(waitFor([&] { return answers.questions() == 1; })) << "the close came after the dialog";
    EXPECT_TRUE(window.caseRecordModule()->hasCaseRecord()) << "Cancel kept the case and the window";

    QTimer::singleShot(200, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(dialog)->reject();
    });
    window.openPatientCollection(krv::Tribool::False, false);
    // Gives a close request left over from before time to show up; without the wait the count
    // below would prove nothing.
    QTest::qWait(200);
    EXPECT_EQ(answers.questions(), 1) << "the refused close is not asked again";
    EXPECT_TRUE(window.caseRecordModule()->hasCaseRecord());
}
