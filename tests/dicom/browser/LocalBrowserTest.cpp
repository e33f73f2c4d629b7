/*
 * Drives a real DICOM browser over a small collection written to a temporary folder: scanning,
 * cache, halting, import, deletion, selection and preview. The fixture gives each test a fresh
 * folder, task manager and browser, and scan() runs a scan to its end before the lists are looked
 * at. Work started on the browser goes on after the call returns, so tests poll isBusy() or
 * isGenerating() before checking results. Modal questions are answered by helpers set up before
 * the click that raises them. The plain TEST cases at various points need no browser window and
 * call static functions directly on files they write.
 */
#include <atomic>
#include <chrono>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTreeView>

#include <gtest/gtest.h>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/DcmScanCache.h"
#include "dicom/Prescanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/PreviewImageGenerator.h"
#include "support/DicomFixtures.h"
#include "support/DicomBrowserFolder.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "widgets/QGraphicsSceneWithMouseSignals.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

namespace {

using namespace std::chrono_literals;
namespace fx = vorl::test::dicom;
using vorl::test::becomesTrue;

// Members are destroyed in reverse order, so the browser goes first, while the task manager it
// points to and the temporary folder it reads still exist. Keep that order when adding members.
class LocalBrowser : public ::testing::Test {
protected:
    // The browser is already constructed when this runs, as it is a member. Whatever a browser
    // should take from the settings while being built therefore needs a second browser inside the
    // test.
    void SetUp() override
    {
        QSettings().clear();
        // Queued connections and signal spies can only carry a KRV_Task* argument once its type is
        // registered with Qt, and taskStarted passes one.
        qRegisterMetaType<KRV_Task*>();
        root = QString::fromStdString(dir.path()) + QStringLiteral("/collection");
        // Besides writing the files, this fills plan with one entry per series. An empty string
        // means success; otherwise the returned text is shown as the failure.
        ASSERT_EQ(fx::writeBrowserFolder(root.toStdString(), plan), "");
        browser.setTaskManager(&tasks);
        browser.setPreviewsShown(true);
        browser.setDirectory(QDir(root));
    }
    void TearDown() override { QSettings().clear(); }

    // A scan or import to its end: cache written, lists refreshed.
    ::testing::AssertionResult finished() { return becomesTrue(60s, [this]() { return !browser.isBusy(); }); }

    // The default is a full scan; true limits it to new or changed files. A failed ASSERT in here
    // leaves only this helper, not the test that called it.
    void scan(bool onlyChanged = false)
    {
        ASSERT_TRUE(browser.scanDirectory(1, onlyChanged));
        ASSERT_TRUE(finished());
    }

    // Looks the series up by its first file, as plan holds paths relative to root and knows
    // nothing of the store's keys. It gives a usable key only after a scan has put that file in
    // the store.
    QString seriesKeyOf(const fx::BrowserFolderSeries& s) const
    {
        const QString first = root + "/" + QString::fromStdString(s.files.front());
        return browser.directoryStore()->seriesKeyForFile(first);
    }

    // Replaces the selection with the whole row and also moves the current index there, so that
    // both agree as they do after a mouse click.
    void selectPatient(int row)
    {
        QTreeView* view = browser.patientTreeView();
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setCurrentIndex(view->model()->index(row, 0));
    }

    vorl::test::TempDir dir;
    QString root;
    std::vector<fx::BrowserFolderSeries> plan;
    KRV_TaskManager tasks;
    DicomBrowser browser;
};

TEST_F(LocalBrowser, ScanListsPatientsSeriesThumbnailsAndWritesTheCache)
{
    // The spies have to exist before the scan starts, or its first signals would be missed.
    QSignalSpy started(&browser, &DicomBrowser::taskStarted);
    QSignalSpy percent(&browser, qOverload<int>(&DicomBrowser::progressChanged));
    QSignalSpy ended(&browser, &DicomBrowser::endOfTask);
    scan();
    // One started task and one end are expected for the whole scan, although it goes through
    // several stages, the thumbnail pass among them.
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(krv::DcmScanCache::exists(QDir(root)));
    EXPECT_EQ(browser.patientListModel()->rowCount(), 3);
    EXPECT_EQ(browser.directoryStore()->series().size(), 8);
    // The first patient is chosen when the list is filled.
    EXPECT_EQ(browser.patientCountLabel()->text(), "1 of 3 patient(s) selected");
    // The label has two forms: with a selection it tells how many of the total are chosen, without
    // one it gives the total alone.
    browser.patientTreeView()->selectionModel()->clearSelection();
    EXPECT_EQ(browser.patientCountLabel()->text(), "3 patient(s)");
    for (const auto& s : plan) {
        const QString key = seriesKeyOf(s);
        ASSERT_FALSE(key.isEmpty()) << s.folder;
        EXPECT_EQ(browser.directoryStore()->filesOfSeries(key).size(), int(s.files.size())) << s.folder;
        // Every series whose middle file decodes has its 50 x 50 thumbnail.
        const auto records = browser.directoryStore()->seriesByKey(key);
        ASSERT_EQ(records.size(), 1);
        // A damaged series is still listed with its files, but no thumbnail is required of it.
        if (!s.damaged)
            EXPECT_EQ(records.first().previewData.size(), QSize(50, 50)) << s.folder;
    }
    QList<int> values;
    for (const auto& call : percent)
        values << call.at(0).toInt();
    EXPECT_TRUE(values.contains(100));
    // The thumbnail pass over eight series: 0, 12, 25, ... then 100.
    EXPECT_TRUE(values.contains(12) && values.contains(87)) << values.size();

    // With a patient but no series chosen, only the patient can be deleted.
    selectPatient(0);
    EXPECT_EQ(browser.patientCountLabel()->text(), "1 of 3 patient(s) selected");
    EXPECT_GT(browser.studyListModel()->rowCount(), 0);
    EXPECT_TRUE(browser.deletePatientButton()->isEnabled());
    EXPECT_FALSE(browser.deleteSeriesButton()->isEnabled());
}

TEST_F(LocalBrowser, UpdateScanPrescansOnlyNewOrChangedFilesAFullScanAll)
{
    // Each scan adds the number of nodes of its task, one per file to prescan, so the list ends
    // with one entry per scan() call, including a 0 for the scan with nothing to do.
    QList<int> nodes;
    QObject::connect(&browser, &DicomBrowser::taskStarted, [&nodes](KRV_Task* t) { nodes << t->getNodes().size(); });
    scan();
    scan(true);
    // A new file and a changed one.
    ASSERT_TRUE(QFile::copy(root + "/p1/ct/im1.dcm", root + "/p1/ct/im9.dcm"));
    // Appending changes the size of the text file as well as its time, so the change does not hang
    // on the resolution of file times.
    QFile changed(root + "/p3/readme.txt");
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("more\n");
    changed.close();
    scan(true);
    scan(false);
    // 15 DICOM files and the text file; then none; then the two.
    EXPECT_EQ(nodes, (QList<int>{16, 0, 2, 17}));
    // Reloading the cache gives the same store.
    DicomBrowser again;
    // The second browser never scans; what its store holds can only come from the cache file.
    again.setDirectory(QDir(root));
    EXPECT_TRUE(again.loadFromScanCache());
    EXPECT_EQ(again.directoryStore()->series().size(), 8);
}

// Holds the window's one running task until released.
struct Blocker {
    // Atomic because the test sets it while the task's loop reads it. The task's lambda keeps a
    // pointer to this object, so a Blocker must stay in place until its task has ended.
    std::atomic<bool> release{false};
    KRV_Task* task = new KRV_TaskSingle([this](ThreadProgress*) {
        while (!release)
            usleep(1000);
    });
};

TEST_F(LocalBrowser, HaltingInAnyStageEndsTheChainWritesTheCacheAndSparesOtherTasks)
{
    enum StageKind { QueuedPrescan, Listing, ImportCopy };
    // All stages share one browser and one folder, so each round must leave the browser idle
    // before the next begins. The import comes last, as it may add files to the folder the other
    // rounds scan.
    for (StageKind stage : {QueuedPrescan, Listing, ImportCopy}) {
        SCOPED_TRACE(stage);
        // Without removing the cache of the round before, the check at the end of this one would
        // pass even if halting wrote nothing.
        QFile::remove(krv::DcmScanCache::filePath(QDir(root)));
        Blocker blocker;
        QSignalSpy ended(&browser, &DicomBrowser::endOfTask);
        QSignalSpy text(&browser, &DicomBrowser::progressTextChanged);
        if (stage == QueuedPrescan) {
            // The window's manager runs one task at a time: the prescan waits
            // behind another task, which halting must leave alone.
            tasks.addTask(blocker.task);
            ASSERT_TRUE(browser.scanDirectory(1, false));
            // A progress text shows that the chain has got under way, while the blocker still
            // keeps the manager occupied.
            ASSERT_TRUE(becomesTrue(20s, [&text]() { return text.count() > 0; }));
        } else if (stage == Listing) {
            ASSERT_TRUE(browser.scanDirectory(1, false));
        } else {
            // The source lies inside the browser's own directory, which is also where the import
            // goes.
            ASSERT_TRUE(browser.startImport(QDir(root + "/p2")));
        }
        browser.haltScan();
        // Checked without waiting: the end must have been signalled by the time haltScan()
        // returns.
        EXPECT_GE(ended.count(), 1);
        if (stage == QueuedPrescan) {
            // The state has to be read before release is set, since after that the task may end by
            // itself at any moment.
            EXPECT_NE(blocker.task->getState(), KRV_TaskTerminated) << "only its own task is cancelled";
            blocker.release = true;
        } else {
            // In these rounds the task was never handed to the manager, so it is still the test's
            // to delete.
            delete blocker.task;
        }
        ASSERT_TRUE(finished());
        EXPECT_TRUE(krv::DcmScanCache::exists(QDir(root)));
        // The blocker's task reads the release flag of an object local to this round, so the
        // manager must be empty before the round ends.
        ASSERT_TRUE(becomesTrue(20s, [this]() { return !tasks.hasTasks(); }));
    }
}

// The cache is written beside the GUI thread after the last stage; reading
// it back at once waits for it rather than finding none.
TEST_F(LocalBrowser, TheCacheIsReadBackWholeRightAfterTheLastStage)
{
    bool loaded = false;
    int series = 0;
    // The queued connection lets the emission of endOfTask return first and reads the cache from
    // the event loop, as early as a user of the signal could do so without being nested in it.
    QObject::connect(
        &browser, &DicomBrowser::endOfTask, &browser,
        [&]() {
            loaded = browser.loadFromScanCache();
            series = browser.directoryStore()->series().size();
        },
        Qt::QueuedConnection);
    scan();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(series, 8);
}

TEST_F(LocalBrowser, ACopyStoppedOnTheWayRemovesItsFolder)
{
    const QString target = QString::fromStdString(dir.path()) + "/target";
    ASSERT_TRUE(QDir().mkpath(target));
    std::atomic<bool> running{true};
    int calls = 0;
    // The progress callback doubles as the stop: its third call clears the running flag, so the
    // copy is interrupted at a known point and not by timing.
    const QStringList copies = DicomBrowser::copyIntoImportFolder(QDir(root), QDir(target), running, [&](int) {
        if (++calls == 3)
            running = false;
    });
    EXPECT_LE(copies.size(), 3) << "no status entry, the copies made so far";
    EXPECT_TRUE(QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // A target that cannot take a folder.
    running = true;
    // The parent folder does not exist, so no import folder can be made in it. The result is then
    // the single entry "error", and an empty progress callback is accepted.
    EXPECT_EQ(DicomBrowser::copyIntoImportFolder(QDir(root), QDir(target + "/missing"), running, {}),
              QStringList{"error"});
}

// Whether a file is DICOM is told by its first bytes: a deflated one is
// copied without being inflated (a few megabytes may inflate to gigabytes).
TEST(DicomImportCopy, ADeflatedFileIsCopiedWithoutBeingLoaded)
{
    vorl::test::TempDir dir;
    const QString source = QString::fromStdString(dir.file("source")), target = QString::fromStdString(dir.file("target"));
    ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(target));
    // The stream is built to be small on disk and large when inflated: 72 MiB of zeros, which
    // deflate to very little, and 64 KiB of noise, which hardly shrinks.
    fx::NestedStream spec;
    spec.deflated = true;
    spec.depth = 3;
    spec.zeros = std::size_t(72) << 20;
    spec.noise = std::size_t(64) << 10;
    vorl::test::writeFile((source + "/deflated.dcm").toStdString(), fx::nestedStream(spec));
    vorl::test::writeFile((source + "/notes.txt").toStdString(), "not DICOM");
    dcm::InflatedLoadTurn::peakInFlight(true);
    const std::atomic<bool> running{true};
    const QStringList copies = DicomBrowser::copyIntoImportFolder(QDir(source), QDir(target), running, {});
    // A completed copy returns a status entry first, empty on success, and then the copied paths.
    // Two entries therefore mean one copied file, with the text file left out.
    ASSERT_EQ(copies.size(), 2) << copies.join(", ").toStdString();
    EXPECT_EQ(copies.first(), "");
    EXPECT_TRUE(copies.last().endsWith("/deflated.dcm"));
    // Zero means that no inflating load was in flight during the copy, so the file was recognised
    // without one.
    EXPECT_EQ(dcm::InflatedLoadTurn::peakInFlight(), 0u);
}

TEST_F(LocalBrowser, ImportCopiesOnlyDicomFilesKeepingTheirLayoutAlsoThroughALink)
{
    const QString target = QString::fromStdString(dir.path()) + "/target";
    ASSERT_TRUE(QDir().mkpath(target));
    const QString link = QString::fromStdString(dir.path()) + "/linked";
    // The import gets the link and not the real folder, so relative paths must be worked out
    // against the link's path to keep the layout.
    ASSERT_EQ(symlink(root.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    browser.setDirectory(QDir(target));
    QSignalSpy text(&browser, &DicomBrowser::progressTextChanged);
    vorl::test::ModalAnswer noMessage;
    ASSERT_TRUE(browser.startImport(QDir(link)));
    ASSERT_TRUE(finished());
    const QStringList folders = QDir(target).entryList({"Import_*"}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QRegularExpression("^Import_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d$").match(folders.first()).hasMatch());
    const QDir imported(target + "/" + folders.first());
    QStringList copied;
    QDirIterator it(imported.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copied << imported.relativeFilePath(it.next());
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    // The collection's text file is not in plan, so copying it would make them differ.
    copied.sort();
    QStringList expected;
    for (const auto& s : plan)
        for (const auto& f : s.files)
            expected << QString::fromStdString(f);
    expected.sort();
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(browser.directoryStore()->series().size(), 8) << "the copies are scanned";
    bool importing = false;
    for (const auto& call : text)
        importing = importing || call.at(0).toString() == "Importing DICOMs ...";
    EXPECT_TRUE(importing);
}

// Goes through the same click twice, answered No and then Yes, to show that the answer alone
// decides whether files are removed.
TEST_F(LocalBrowser, DeletionAsksFirstAndRemovesTheChosenSeries)
{
    scan();
    selectPatient(0);
    const QString patient = browser.selectedPatients().value(0);
    QTreeView* series = browser.seriesTreeView();
    ASSERT_GT(series->model()->rowCount(), 0);
    series->selectionModel()->select(series->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QStringList files = browser.filesOfSelectedSeries(false);
    ASSERT_FALSE(files.isEmpty());
    {
        // The answer must be in place before click(), which returns only when the modal box has
        // been closed. Each click has its own block so that one answerer is gone before the next
        // is made.
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::No);
        browser.deleteSeriesButton()->click();
    }
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(f));
    {
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Yes);
        browser.deleteSeriesButton()->click();
    }
    for (const QString& f : files)
        EXPECT_FALSE(QFile::exists(f));
    // One of the eight series is gone from the store without a new scan.
    EXPECT_EQ(browser.directoryStore()->series().size(), 7);
    // Nothing of the deleted series is offered or previewed any more, and a
    // click that still reaches Delete asks about nothing.
    for (const char* name : {"pushButtonExportSeries", "pushButtonUploadSeries", "pushButtonDeleteSeries"})
        EXPECT_FALSE(browser.findChild<QPushButton*>(name)->isEnabled()) << name;
    EXPECT_TRUE(browser.selectedSeries(false).isEmpty());
    EXPECT_TRUE(browser.shownImage().isNull());
    {
        vorl::test::ModalAnswer answers;
        // The slot itself, as a queued click would reach it.
        ASSERT_TRUE(QMetaObject::invokeMethod(&browser, "deleteSelected", Q_ARG(bool, false)));
        EXPECT_EQ(answers.answered(), 0);
    }
    (void)patient;
}

TEST_F(LocalBrowser, AFileThatStaysIsReportedAfterTheDeletion)
{
    scan();
    int roe = -1;
    // Rows are found by the patient ID in column 2, since the order of the list is not something
    // to rely on.
    for (int r = 0; r < 3; ++r)
        if (browser.patientTreeView()->model()->index(r, 2).data().toString() == "P2")
            roe = r;
    selectPatient(roe);
    // A file that cannot be removed (even by root): it became a folder.
    const QString stays = root + "/p2/ct/im2.dcm";
    ASSERT_TRUE(QFile::remove(stays));
    // A file remove fails on a folder, and the entry inside it keeps the folder from being removed
    // as an empty one.
    ASSERT_TRUE(QDir().mkpath(stays + "/inside"));
    QString warned;
    {
        vorl::test::ModalAnswer answers;
        // Two boxes follow each other: the question gets Yes, and the handler takes the text of
        // the warning and presses OK. Without that press the warning would stay open and click()
        // would not return.
        answers.click(QDialogButtonBox::Yes).then([&warned](QWidget* box) {
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text().startsWith("Not all files"))
                    warned = label->text();
            for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok))
                    ok->click();
        });
        browser.deletePatientButton()->click();
    }
    EXPECT_EQ(warned, "Not all files related to the selected patient could be deleted.");
    EXPECT_TRUE(QFileInfo(stays).isDir());
    // A failed removal does not stop the deletion: im1.dcm is gone although im2.dcm stayed.
    EXPECT_FALSE(QFile::exists(root + "/p2/ct/im1.dcm"));
    // The lists come from the cache again: the patient of the file that
    // stayed is still there.
    EXPECT_EQ(browser.patientListModel()->rowCount(), 3);
}

TEST_F(LocalBrowser, NegativeOrHugeSplitterSettingsFallBackToTheDefaults)
{
    // Covers a negative size, a negative total, a size far beyond the window and a text that is no
    // number. They are stored before the second browser is built, because the fixture's own
    // browser already exists.
    QSettings settings;
    settings.setValue("patientmanagement/dicom_horizontal_firstsplitsize", -50);
    settings.setValue("patientmanagement/dicom_horizontal_total_splitsize", -3);
    settings.setValue("patientmanagement/dicom_vertical_firstsplitsize", 900000);
    settings.setValue("patientmanagement/dicom_vertical_total_splitsize", "x");
    DicomBrowser other;
    other.resize(1180, 580);
    other.show();
    other.setTaskManager(&tasks);
    for (int size : other.horizontalSplitter()->sizes())
        EXPECT_GE(size, 0);
    for (int size : other.verticalSplitter()->sizes())
        EXPECT_GE(size, 0);
    // Not being negative is too little here: a first pane of height 0 would be hidden from the
    // user.
    EXPECT_GT(other.verticalSplitter()->sizes().value(0), 0);
}

TEST_F(LocalBrowser, PreviewFollowsTheNewestRequestAndShowsTheFileAtThePosition)
{
    scan();
    const fx::BrowserFolderSeries& ct = plan.at(5);  // four files
    const QString key = seriesKeyOf(ct);
    const QStringList files = browser.directoryStore()->filesOfSeries(key);
    ASSERT_EQ(files.size(), 4);
    // Requests in quick succession: the last one is what stays.
    browser.requestPreview(files.at(0), 0.0);
    // File 2 is left out of the burst so that it can serve below as a request whose picture has
    // not been shown before.
    browser.requestPreview(files.at(1), 0.0);
    browser.requestPreview(files.at(3), 0.0);
    ASSERT_TRUE(becomesTrue(20s, [this]() { return !browser.isGenerating(); }));
    // render() works directly on the file and returns its result, which gives a reference
    // independent of the browser's request handling.
    const QImage expected = PreviewImageGenerator::render(files.at(3), 0.0).image;
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(browser.shownImage(), expected);
    EXPECT_EQ(browser.shownPreviewFile(), files.at(3));
    // A result that arrives after clearing is dropped.
    browser.requestPreview(files.at(2), 0.0);
    // Clearing does not have to end the work at once. The wait lets a late result arrive, so the
    // empty image afterwards shows that it was discarded.
    browser.clearPreview();
    ASSERT_TRUE(becomesTrue(20s, [this]() { return !browser.isGenerating(); }));
    EXPECT_TRUE(browser.shownImage().isNull());
    // The multi-frame file: the position picks the frame.
    const QString multi = root + "/" + QString::fromStdString(plan.at(4).files.front());
    // Positions run from 0.0 to 1.0 over the frames, so these two calls ask for the two ends of
    // the five frames and must give different pictures.
    const QImage first = PreviewImageGenerator::render(multi, 0.0).image;
    const QImage last = PreviewImageGenerator::render(multi, 1.0).image;
    EXPECT_NE(first, last);
    EXPECT_EQ(PreviewImageGenerator::render(multi, 0.0).frameCount, 5);
    // A damaged file and a text file give no picture and no crash.
    EXPECT_TRUE(PreviewImageGenerator::render(root + "/p3/readme.txt", 0.5).image.isNull());
    // Only that the call returns is tested; the image is not looked at.
    PreviewImageGenerator::render(root + "/" + QString::fromStdString(plan.at(7).files.front()), 0.5);
}

TEST_F(LocalBrowser, SelectionsSearchAndSeriesThatCannotBeChosen)
{
    // Set before the scan, so that the lists are filled with colour series already switched off.
    QSettings().setValue("import/color", false);
    scan();
    int doe = -1;
    for (int r = 0; r < 3; ++r)
        if (browser.patientTreeView()->model()->index(r, 2).data().toString() == "P1")
            doe = r;
    ASSERT_GE(doe, 0);
    selectPatient(doe);
    QTreeView* series = browser.seriesTreeView();
    QAbstractItemModel* model = series->model();
    ASSERT_EQ(model->rowCount(), 3);
    // The two series of one study, both selected: two entries, all files.
    QItemSelection both;
    QModelIndex colour;
    for (int r = 0; r < 3; ++r) {
        // Column 4 shows the folder of the series, which tells the colour row from the two others.
        // The Rows flag below widens these single cells to whole rows.
        const QModelIndex index = model->index(r, 4);
        if (index.data().toString() == "p1/colour")
            colour = index;
        else
            both.select(index, index);
    }
    series->selectionModel()->select(both, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto chosen = browser.selectedSeries(false);
    EXPECT_EQ(chosen.size(), 2);
    // The result is keyed by study and may hold a key more than once: two series under one key
    // means that both belong to the same study.
    EXPECT_EQ(chosen.uniqueKeys().size(), 1);
    EXPECT_EQ(browser.filesOfSelectedSeries(false).size(), 5);
    EXPECT_EQ(browser.seriesCountLabel()->text(), "2 of 3 serie(s) selected");
    series->selectionModel()->clearSelection();
    EXPECT_TRUE(browser.selectedSeries(false).isEmpty());
    // Passing true asks for the previous selection, which still holds the two series after the
    // current one was cleared.
    EXPECT_EQ(browser.selectedSeries(true).size(), 2) << "the selection before the last change";

    // Colour switched off: the row can be neither selected nor confirmed.
    ASSERT_TRUE(colour.isValid());
    EXPECT_EQ(model->flags(colour), Qt::NoItemFlags);
    QSignalSpy confirmed(&browser, &DicomBrowserBase::selectionConfirmed);
    browser.seriesViewDoubleClicked(colour);
    EXPECT_EQ(confirmed.count(), 0);
    // The counterpart to the colour row: a double click on a permitted series does confirm, so the
    // 0 above is not due to a signal that never comes.
    browser.seriesViewDoubleClicked(both.indexes().first());
    EXPECT_EQ(confirmed.count(), 1);

    browser.setSearchText("Roe");
    EXPECT_EQ(browser.patientListModel()->rowCount(), 1);
    // An empty search text lifts the filter and brings all three patients back.
    browser.setSearchText(QString());
    EXPECT_EQ(browser.patientListModel()->rowCount(), 3);
}

TEST_F(LocalBrowser, ScrubbingASeriesThatGrewDuringAScanStaysInsideItsFiles)
{
    scan();
    int roe = -1;
    for (int r = 0; r < 3; ++r)
        if (browser.patientTreeView()->model()->index(r, 2).data().toString() == "P2")
            roe = r;
    selectPatient(roe);
    QTreeView* series = browser.seriesTreeView();
    QModelIndex ct;
    for (int r = 0; r < series->model()->rowCount(); ++r)
        if (series->model()->index(r, 4).data().toString() == "p2/ct")
            ct = series->model()->index(r, 4);
    ASSERT_TRUE(ct.isValid());
    series->selectionModel()->select(ct, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    browser.previewSeriesAt(ct, 0.9);
    // The scan adds a fifth file behind the four the pane knows.
    const QString added = root + "/p2/ct/im5.dcm";
    ASSERT_TRUE(QFile::copy(root + "/p2/ct/im4.dcm", added));
    krv::DcmDirectoryScanner* store = browser.directoryStore();
    // Puts the copy straight into the store, as a running scan would, without refreshing the
    // lists. Being a copy of im4.dcm it falls into the same series, which the next check confirms.
    store->addPrescanDigest(added, dcm::Prescanner().prescan(added));
    ASSERT_EQ(store->filesOfSeries(store->seriesKeyForFile(added)).size(), 5);
    browser.previewSeriesAt(ct, 0.99);
    // A delta of 120 is one notch of a common wheel. Four notches one way and four back, sent
    // without waiting, move the position while the pane has to cope with the changed file count.
    for (int k = 0; k < 8; ++k)
        emit browser.scene()->wheelDeltaChanged(k < 4 ? 120 : -120);
    ASSERT_TRUE(becomesTrue(20s, [this]() { return !browser.isGenerating(); }));
    EXPECT_TRUE(store->filesOfSeries(store->seriesKeyForFile(added)).contains(browser.shownPreviewFile()));
    // The pane has taken over the new count, so the fifth file can be reached by scrubbing.
    EXPECT_EQ(browser.previewFileCount(), 5);
}

TEST(BrowserBase, MakeSubDirectoryDropsColonsAndSlashes)
{
    vorl::test::TempDir dir;
    const QDir base(QString::fromStdString(dir.path()));
    // Left in, the slash would make two nested folders, and a colon is not allowed in Windows file
    // names.
    const QDir made = DicomBrowserBase::makeSubDirectory("A:B/C", base);
    EXPECT_EQ(made.dirName(), "ABC");
    EXPECT_TRUE(made.exists());
}

// DCMTK's reader recurses per level and would overflow the stack.
TEST(PreviewImageGenerator, AFileNestingSequencesTenThousandDeepGivesNoPicture)
{
    vorl::test::TempDir dir;
    const std::string image = dir.file("image.dcm");
    ASSERT_EQ(fx::writeImage(fx::DicomImageFixture{}, image), "");
    fx::NestedStream spec;
    spec.depth = 10000;
    // The nesting is inserted into an image that renders by itself, so a missing picture can only
    // come from the depth and not from a file without pixels.
    const std::string deep = fx::beforePixelData(vorl::test::readFile(image), fx::nestedSequence(spec));
    ASSERT_FALSE(deep.empty());
    vorl::test::writeFile(dir.file("deep.dcm"), deep);
    EXPECT_FALSE(PreviewImageGenerator::render(QString::fromStdString(image), 0.0).image.isNull());
    EXPECT_TRUE(PreviewImageGenerator::render(QString::fromStdString(dir.file("deep.dcm")), 0.0).image.isNull());
}

// A deflated file is inflated whole by its load: a picture no longer wanted
// (the browser closing) stops it, with no picture, where the same file
// renders when it is not stopped.
TEST(PreviewImageGenerator, AStopEndsTheLoadOfADeflatedFile)
{
    vorl::test::TempDir dir;
    fx::DicomImageFixture spec;
    // Three frames of 2048 x 2048 are over 12 million pixels, which makes inflating the file real
    // work.
    spec.rows = spec.columns = 2048;
    spec.frames = 3;
    spec.numberOfFrames = true;
    const std::unique_ptr<DcmFileFormat> image = fx::buildImage(spec);
    const std::string path = dir.file("deflated.dcm");
    ASSERT_TRUE(image->saveFile(path.c_str(), EXS_DeflatedLittleEndianExplicit).good());
    const QString file = QString::fromStdString(path);
    std::atomic<bool> stop{false};
    // The first call passes the flag unset, proving that the file and the extra argument do not
    // prevent a picture. Only the flag's value differs in the second call.
    EXPECT_FALSE(PreviewImageGenerator::render(file, 0.0, &stop).image.isNull());
    stop = true;
    EXPECT_TRUE(PreviewImageGenerator::render(file, 0.0, &stop).image.isNull());
}

}  // namespace
