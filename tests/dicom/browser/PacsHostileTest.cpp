// What the query tab and the upload tell the user when the archive answers
// more than is kept, a study date narrows the patients, or an upload is
// refused or stopped: real archives on loopback.
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>

#include <gtest/gtest.h>

#include "support/EventLoopWait.h"

#include "dicom/browser/DcmPACSScannerLink.h"
#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DicomImportDialog.h"
#include "dicom/browser/PACSBrowser.h"
#include "dicom/browser/PacsUpload.h"
#include "dicom/net/DcmPACSScanner.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/ThreadProgress.h"
#include "../net/HostileArchives.h"
#include "../net/ModuleFixture.h"
#include "QueryArchiveFixture.h"

namespace {

namespace net = vorl::test::net;
using vorl::test::browser::QueryArchive;

// Holds the browser under test next to what the base fixture gives: the network module, the
// temporary folder and the list of message boxes that came up. The browser is built on the address
// of that module, so every teardown, whether at the end of a test or between two archives, resets
// the browser before the module.
class PacsHostile : public net::ModuleFixture {
protected:
    // The base class clears up its own state here, ahead of any destructor, so waiting for the
    // member's destructor would let the browser outlive the module it points to.
    void TearDown() override
    {
        browser.reset();
        ModuleFixture::TearDown();
    }
    // The assignment destroys an earlier browser only once the new one is built. A test that
    // changes the archive therefore resets browser and module itself before it calls this again.
    PACSBrowser& makeBrowser()
    {
        browser = std::make_unique<PACSBrowser>(&make());
        browser->initializeBrowser();
        return *browser;
    }
    // Returns nothing because ASSERT_TRUE can be used only in void functions.
    void search(const QString& name, bool lastMonth = false)
    {
        // Each filter is set on every call, so neither a default of the form nor an earlier search
        // of the same browser narrows the result.
        for (const char* box : {"checkBoxDoB", "checkBoxPatientID", "checkBoxModality", "checkBoxOnlyWholeWords"})
            browser->findChild<QCheckBox*>(box)->setChecked(false);
        browser->findChild<QCheckBox*>("checkBoxDate")->setChecked(lastMonth);
        if (lastMonth) {
            auto* quick = browser->findChild<QComboBox*>("comboBoxQuickDate");
            // The entry is looked up by its text, so the order of the list may change. The range
            // takes in the study of ten days ago and leaves out the one of two years ago.
            quick->setCurrentIndex(quick->findText("Last Month"));
        }
        browser->findChild<QLineEdit*>("lineEditName")->setText(name);
        browser->queryPACS();
        // The search runs in the background; its end comes by the event loop.
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(120), [this]() { return !browser->isBusy(); }));
    }
    // Sorted, so that the comparisons don't depend on the order in which the archive answers.
    QStringList patientIds() const
    {
        QStringList ids;
        for (const dcm::PatientRecord& p : browser->pacsScanner()->patients())
            ids << p.id;
        ids.sort();
        return ids;
    }

    std::unique_ptr<PACSBrowser> browser;
};

// The list the archive would have made endless is cut at the bound, and the
// query tab says so; the next search that is whole says nothing.
TEST_F(PacsHostile, TheQueryTabSaysWhenTheListWasCut)
{
    net::FloodingFindArchive archive(true, "STUDY");
    ASSERT_TRUE(archive.start());
    // The bound of 40 returns in two expectations below, as the number of studies kept and within
    // the text of the notice, so the three must change together.
    configure("FLOOD", archive.port,
              {{"pacs/profile", "Flood"}, {"pacs/informationModel", 1}, {"pacs/maxQueryMatches", 40}});
    PACSBrowser& b = makeBrowser();
    search("*");
    // The client has to tell the archive to stop; merely dropping the answers past the bound would
    // not be enough.
    EXPECT_TRUE(archive.cancelSeen);
    EXPECT_EQ(b.pacsScanner()->studies().size(), 40);
    auto* notice = b.findChild<QLabel*>("labelQueryNotice");
    ASSERT_NE(notice, nullptr);
    // isHidden() reads the label's own flag. isVisible() would also depend on the parent widgets,
    // and the browser isn't shown by this test.
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(notice->text().contains("more than 40 matches")) << notice->text().toStdString();
    // The cut is told by the label alone, without a message box to close.
    EXPECT_TRUE(boxes.empty());

    // Released first: the archive would wait for the next command.
    browser.reset();
    module.reset();
    archive.stopListening();
    QueryArchive pacs;
    ASSERT_TRUE(pacs.start(temp.file("archive"), scpPort));
    configure("QRSCP", pacs.port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", 1}});
    PACSBrowser& whole = makeBrowser();
    search("*");
    EXPECT_EQ(patientIds(), QStringList({"PA", "PB"}));
    // Both patients arrived, so nothing was cut and the label stays hidden.
    EXPECT_TRUE(whole.findChild<QLabel*>("labelQueryNotice")->isHidden());
}

// On either information model, a study date lists only the patients with a
// study in the range, and the patient selected has series.
TEST_F(PacsHostile, AStudyDateListsOnlyPatientsWithAStudyInTheRange)
{
    QueryArchive pacs;
    ASSERT_TRUE(pacs.start(temp.file("archive"), scpPort));
    // One archive serves both passes; the client side is configured and built anew for each model.
    for (const int model : {0, 1}) {
        SCOPED_TRACE(model);
        configure("QRSCP", pacs.port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", model}});
        PACSBrowser& b = makeBrowser();
        search("*", true);
        EXPECT_EQ(patientIds(), QStringList{"PA"});
        // Studies are looked up by the record's key, not by the patient ID. A patient listed
        // without regard to the date would have none here.
        for (const dcm::PatientRecord& p : b.pacsScanner()->patients())
            EXPECT_FALSE(b.pacsScanner()->studiesOfPatient(p.key).isEmpty()) << p.id.toStdString();
        // The two rows are the series A1 and A2. No patient is selected by the test, so the
        // browser must have done it after the search.
        EXPECT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
        // Without a date both are found.
        search("*");
        EXPECT_EQ(patientIds(), QStringList({"PA", "PB"}));
        EXPECT_TRUE(boxes.empty());
        browser.reset();
        module.reset();
    }
}

// Through the upload of the import dialog: refused files make a failure that
// counts them, and a halt says how many of how many files went out.
TEST_F(PacsHostile, TheUploadSaysHowManyFilesWentOut)
{
    net::RefusingStoreArchive archive(0xA700, [](int n) { return n == 2; });
    ASSERT_TRUE(archive.start());
    configure("REFUSER", archive.port);
    PACSNetworkModule& m = make();
    // Module, scanner, link: each is built on the one before, and the locals go in reverse order
    // while the fixture still holds the module.
    krv::DcmPACSScanner scanner(&m);
    krv::DcmPACSScannerLink link(&scanner);
    const net::SeriesFiles series =
        net::writeCtSeries(temp.file("ct"), 6, "P95", "1.2.826.0.1.3680043.99.95", "1.2.826.0.1.3680043.99.96");
    QStringList files;
    for (const std::string& f : series.files)
        files << QString::fromStdString(f);

    krv::PacsUpload upload;
    QStringList ended;
    // Collecting the texts in a list shows below that the signal came exactly once and carried the
    // same text as lastSummary().
    QObject::connect(&upload, &krv::PacsUpload::uploadEnded, [&](const QString& s) { ended << s; });
    ASSERT_TRUE(upload.run(&link, files, "Uploading Series ..."));
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(60), [&]() { return !upload.isActive(); }));
    EXPECT_EQ(upload.lastSummary(), "The archive stored 5 of 6 files; 1 were refused (first status 0xa700).");
    EXPECT_EQ(ended, QStringList{upload.lastSummary()});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "C-STORE failed");

    boxes.clear();
    // The count of the first run would already satisfy the condition below and stop the second
    // upload at its first progress signal.
    archive.received = 0;
    // Slows the archive down, so that files are still waiting when the stop arrives.
    archive.delayMs = 150;
    QObject::connect(&upload, &krv::PacsUpload::progressChanged, &upload, [&](int) {
        if (archive.received >= 2)
            upload.stop();
    });
    ASSERT_TRUE(upload.run(&link, files, "Uploading Series ..."));
    ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(60), [&]() { return !upload.isActive(); }));
    // How many files get out before the stop depends on timing, so the expected text is built from
    // the archive's own count.
    const int sent = archive.received;
    EXPECT_LT(sent, 6);
    EXPECT_EQ(upload.lastSummary(),
              QString("%1 of 6 files sent to REFUSER before the upload was stopped. The PACS refused 1 of "
                      "them (first status 0xa700).")
                  .arg(sent));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unable to Upload Files to the PACS");
}

// Every upload of the window ends with one box saying how many of how many
// files reached which archive: run whole, halted mid-way, and with the
// window closed mid-way.
TEST_F(PacsHostile, EveryUploadOfTheWindowEndsSayingWhatWasSent)
{
    net::RefusingStoreArchive archive(0xA700, [](int) { return false; });
    archive.delayMs = 100;
    ASSERT_TRUE(archive.start());
    configure("REFUSER", archive.port, {{"pacs/profile", "Loopback"}});
    const net::SeriesFiles series =
        net::writeCtSeries(temp.file("up/ct"), 6, "P97", "1.2.826.0.1.3680043.99.97", "1.2.826.0.1.3680043.99.98");
    enum class Stop { None, Halt, Close };
    // The number is captured because it varies with timing. The anchors make the pattern cover the
    // whole text, so an added sentence would fail too.
    const struct {
        const char* name;
        Stop stop;
        const char* title;
        const char* pattern;
    } cases[] = {
        {"whole", Stop::None, "Upload Finished", "^(\\d+) of 6 files sent to REFUSER\\.$"},
        {"halt", Stop::Halt, "Upload Stopped", "^(\\d+) of 6 files sent to REFUSER before the upload was stopped\\.$"},
        {"close", Stop::Close, "Upload Stopped", "^(\\d+) of 6 files sent to REFUSER before the upload was stopped\\.$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        archive.received = 0;
        // Declared ahead of the window, so it outlives the window even when a failed ASSERT leaves
        // the test early.
        KRV_TaskManager manager;
        auto window = std::make_unique<DicomImportDialog>(&manager);
        DicomImportDialog& dialog = *window;
        dialog.setPACSNetworkModule(&make(false));
        dialog.setDirectory(QDir(QString::fromStdString(temp.file("up"))));
        DicomBrowser* local = dialog.localBrowser();
        local->setTaskManager(&manager);
        ASSERT_TRUE(local->scanDirectory(1, false));
        // The scan goes on in the background, and the rows picked next exist only after it.
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(20), [&]() { return !local->isBusy(); }));
        local->patientTreeView()->setCurrentIndex(local->patientTreeView()->model()->index(0, 0));
        QTreeView* rows = local->seriesTreeView();
        // The folder holds one patient with one series, so the first row of each tree leads to the
        // six files.
        rows->selectionModel()->select(rows->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Shown so that the visibility check at the end can tell the closed window from the other
        // two cases.
        dialog.show();
        auto* bar = dialog.findChild<QProgressBar*>("progressBar");
        auto* halt = dialog.findChild<QPushButton*>("haltScanButton");
        ASSERT_TRUE(bar && halt);
        bool stopped = false;
        // The progress bar is the way into a running upload: its signal arrives mid-way, and two
        // received files make sure that some were sent.
        QObject::connect(bar, &QProgressBar::valueChanged, &dialog, [&](int) {
            if (stopped || c.stop == Stop::None || archive.received < 2)
                return;
            // Set before the click or the close, since further progress may arrive while either is
            // handled and must not trigger it again.
            stopped = true;
            if (c.stop == Stop::Halt)
                halt->click();
            else
                dialog.reject();
        });
        dialog.uploadSeriesToPACS();
        ASSERT_TRUE(vorl::test::becomesTrue(std::chrono::seconds(60), [&]() { return !boxes.empty(); }));
        // Leaves time for a second box to turn up; without it the count of one would prove little.
        vorl::test::handleEventsFor(std::chrono::milliseconds(300));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        const QRegularExpressionMatch m = QRegularExpression(c.pattern).match(boxes[0].text);
        ASSERT_TRUE(m.hasMatch()) << boxes[0].text.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), archive.received.load());
        if (c.stop == Stop::None)
            EXPECT_EQ(archive.received, 6);
        else
            EXPECT_LT(archive.received, 6);
        EXPECT_EQ(dialog.isVisible(), c.stop != Stop::Close);
        // The window was given the module's address, so it goes first.
        window.reset();
        module.reset();
    }
}

}  // namespace
