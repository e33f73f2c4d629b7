#include <chrono>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

#include "dicom/browser/DicomBrowser.h"
#include "dicom/browser/DicomImportDialog.h"
#include "dicom/browser/PacsUpload.h"
#include "app/services/MessageBoxPresenter.h"
#include "dicom/net/PACSNetworkModule.h"
#include "support/EventLoopWait.h"
#include "support/TestSupport.h"
#include "tasks/KRV_TaskManager.h"
#include "../net/NetTestSupport.h"
#include "../net/SessionWait.h"

namespace {

using namespace std::chrono_literals;
namespace net = vorl::test::net;

// The local browser of `dialog` with `folder` scanned.
void scanFolder(DicomImportDialog& dialog, KRV_TaskManager& manager, const std::string& folder, DicomBrowser*& browser)
{
    dialog.setDirectory(QDir(QString::fromStdString(folder)));
    browser = dialog.localBrowser();
    browser->setTaskManager(&manager);
    ASSERT_TRUE(browser->scanDirectory(1, false));
    ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !browser->isBusy(); }));
}

class NoUpload : public krv::PacsUploadScanner {
public:
    bool isConnected() override { return true; }
    void establishConnection() override {}
    void uploadFiles(const QStringList&, ThreadProgress*) override {}
    void stopUpload() override {}
};

QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

// The PACS tabs exist only with a profile; the upload buttons only with a
// profile, a PACS client and write access; a stored tab or size outside
// what exists is ignored.
TEST(ImportDialog, TabsUploadButtonsAndStoredStateFollowTheSettings)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    NoUpload scanner;
    struct Case {
        QString profile;
        bool readOnly;
        int storedTab;
        QStringList tabs;
        bool uploadShown;
        int currentTab;
    };
    const Case cases[] = {
        {"", false, 1, {"File System"}, false, 0},
        {"Main", false, 2, {"File System", "Query (Main)", "Receive (Main)"}, true, 2},
        {"Main", true, 7, {"File System", "Query (Main)", "Receive (Main)"}, false, 0},
        {"Main", false, -1, {"File System", "Query (Main)", "Receive (Main)"}, true, 0},
    };
    for (const Case& c : cases) {
        QSettings settings;
        settings.setValue("pacs/profile", c.profile);
        settings.setValue("pacs/readOnly", c.readOnly);
        settings.setValue("patientmanagement/selected_tab", c.storedTab);
        settings.setValue("patientmanagement/width", -300);
        settings.setValue("patientmanagement/height", 0);
        DicomImportDialog dialog(&manager);
        dialog.setPACSNetworkModule(&module);
        dialog.setUploadScanner(&scanner);
        // A second call connects nothing twice and keeps one tab each.
        dialog.setPACSNetworkModule(&module);
        dialog.loadSettings();
        EXPECT_EQ(tabTexts(dialog.tabs()), c.tabs) << c.profile.toStdString();
        EXPECT_EQ(dialog.tabs()->currentIndex(), c.currentTab) << c.storedTab;
        auto* upload = dialog.localBrowser()->findChild<QPushButton*>("pushButtonUploadSeries");
        ASSERT_NE(upload, nullptr);
        EXPECT_EQ(!upload->isHidden(), c.uploadShown) << c.profile.toStdString() << c.readOnly;
        EXPECT_EQ(dialog.width(), 1000);
        EXPECT_EQ(dialog.height(), 600);
    }
    QSettings().remove("pacs");
}

// Open is available with exactly one series selected, not with none or two.
TEST(ImportDialog, OpenOnlyWithOneSeriesSelected)
{
    vorl::test::TempDir temp;
    net::writeCtSeries(temp.file("d/a"), 2, "P1", "1.2.826.0.1.3680043.99.70", "1.2.826.0.1.3680043.99.71");
    net::writeCtSeries(temp.file("d/b"), 2, "P1", "1.2.826.0.1.3680043.99.70", "1.2.826.0.1.3680043.99.72");
    KRV_TaskManager manager;
    DicomImportDialog dialog(&manager);
    DicomBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(scanFolder(dialog, manager, temp.file("d"), browser));
    QTreeView* patients = browser->patientTreeView();
    ASSERT_EQ(patients->model()->rowCount(), 1);
    patients->setCurrentIndex(patients->model()->index(0, 0));
    QTreeView* series = browser->seriesTreeView();
    ASSERT_EQ(series->model()->rowCount(), 2);
    EXPECT_FALSE(dialog.openButtonWidget()->isEnabled());
    auto select = [&](int row, QItemSelectionModel::SelectionFlags how) {
        series->selectionModel()->select(series->model()->index(row, 0), how | QItemSelectionModel::Rows);
    };
    select(0, QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(dialog.openButtonWidget()->isEnabled());
    select(1, QItemSelectionModel::Select);
    EXPECT_FALSE(dialog.openButtonWidget()->isEnabled());
    select(0, QItemSelectionModel::Deselect);
    EXPECT_TRUE(dialog.openButtonWidget()->isEnabled());
    // The folder entered the recent list once, however often it was set.
    dialog.setDirectory(QDir(QString::fromStdString(temp.file("d"))));
    EXPECT_EQ(dialog.recentDirectories().count(QDir(QString::fromStdString(temp.file("d"))).absolutePath()), 1);
}

// After an upload Open is available as the selection says, not always.
TEST(ImportDialog, AfterAnUploadOpenFollowsTheSelection)
{
    vorl::test::TempDir temp;
    net::writeCtSeries(temp.file("d/a"), 2, "P1", "1.2.826.0.1.3680043.99.75", "1.2.826.0.1.3680043.99.76");
    net::writeCtSeries(temp.file("d/b"), 2, "P1", "1.2.826.0.1.3680043.99.75", "1.2.826.0.1.3680043.99.77");
    KRV_TaskManager manager;
    NoUpload scanner;
    DicomImportDialog dialog(&manager);
    dialog.setUploadScanner(&scanner);
    DicomBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(scanFolder(dialog, manager, temp.file("d"), browser));
    QTreeView* patients = browser->patientTreeView();
    ASSERT_EQ(patients->model()->rowCount(), 1);
    patients->setCurrentIndex(patients->model()->index(0, 0));
    QTreeView* series = browser->seriesTreeView();
    ASSERT_EQ(series->model()->rowCount(), 2);
    struct Case {
        int selectedSeries;
        bool patientUpload;
        bool open;
    };
    const Case cases[] = {{0, true, false}, {1, true, true}, {1, false, true}, {2, true, false}};
    for (const Case& c : cases) {
        series->selectionModel()->clearSelection();
        for (int row = 0; row < c.selectedSeries; ++row)
            series->selectionModel()->select(series->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        c.patientUpload ? dialog.uploadPatientToPACS() : dialog.uploadSeriesToPACS();
        EXPECT_EQ(dialog.openButtonWidget()->isEnabled(), c.open) << c.selectedSeries << " " << c.patientUpload;
    }
}

// The dialog opens no larger than the screen's free area, but never below
// what its contents need; a screen it fits leaves its size alone.
TEST(ImportDialog, OpensNoLargerThanTheScreen)
{
    struct Case {
        QSize wanted, minimum;
        QRect available;
        QSize expected;
    };
    const Case cases[] = {
        {{1000, 600}, {700, 400}, {0, 30, 1366, 738}, {1000, 600}},
        {{1640, 900}, {700, 400}, {0, 30, 1366, 738}, {1366, 738}},
        {{1640, 900}, {700, 400}, {0, 0, 800, 600}, {800, 600}},
        {{1640, 900}, {900, 650}, {0, 0, 800, 600}, {900, 650}},
        {{500, 300}, {700, 400}, {0, 0, 800, 600}, {500, 300}},
        {{1640, 900}, {700, 400}, {}, {1640, 900}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DicomImportDialog::sizeWithin(c.wanted, c.minimum, c.available), c.expected)
            << c.wanted.width() << "x" << c.wanted.height() << " in " << c.available.width() << "x"
            << c.available.height();
}

// Without the fixed minimum widths every tab's contents fit the default
// size, so a laptop's screen shows each one whole.
TEST(ImportDialog, ContentsFitTheDefaultSize)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    QSettings settings;
    settings.setValue("pacs/profile", "Main");
    settings.setValue("pacs/readOnly", false);
    DicomImportDialog dialog(&manager);
    dialog.setPACSNetworkModule(&module);
    const QSize minimum = dialog.minimumSizeHint();
    EXPECT_LE(minimum.width(), 1000);
    EXPECT_LE(minimum.height(), 600);
    QSettings().remove("pacs");
}

// The module shows no box of its own: a failed echo (nobody listens on the
// port) reaches the user as the dialog's box, with the module's texts and
// the client's message as details, and only while a dialog holds the module.
TEST(ImportDialog, ShowsTheNoticesOfTheNetworkModule)
{
    std::vector<krv::MessageBoxRequest> boxes;
    const auto previous = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        boxes.push_back(r);
        return 0x400;
    });
    net::setPacsSettings({{"pacs/profile", "Main"}, {"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", "NOBODY"},
                          {"pacs/hostPacs", "127.0.0.1"}, {"pacs/portPacs", net::freePort()},
                          {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", net::freePort()}});
    PACSNetworkModule module;
    std::vector<krv::PacsNotice> notices;
    QObject::connect(&module, &PACSNetworkModule::noticeRaised,
                     [&](const krv::PacsNotice& n) { notices.push_back(n); });
    KRV_TaskManager manager;
    {
        DicomImportDialog dialog(&manager);
        dialog.setPACSNetworkModule(&module);
        // Set twice, the dialog still shows each notice once.
        dialog.setPACSNetworkModule(&module);
        EXPECT_TRUE(net::echoNow(module).bad());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "DICOM Association Test Failed");
        EXPECT_EQ(boxes[0].text, "It was not possible to establish a DICOM association.");
        EXPECT_EQ(boxes[0].iconType, "Critical");
        EXPECT_EQ(boxes[0].buttons, 0x400);
        EXPECT_FALSE(boxes[0].details.isEmpty());
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].details, boxes[0].details);
    }
    EXPECT_TRUE(net::echoNow(module).bad());
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(boxes.size(), 1u) << "shown by the module itself";
    krv::MessageBoxPresenter::setPresenter(previous);
    QSettings().remove("pacs");
}

}  // namespace

namespace {

// A folder typed into the Directory line, key by key, stays as typed (each
// slash too) and becomes the browser's folder; only the folder scanned
// enters the recent list, not the prefixes typed on the way to it.
TEST(ImportDialog, APathTypedKeyByKeyKeepsItsSlashesAndOnlyTheScannedFolderIsRecent)
{
    vorl::test::TempDir temp;
    net::writeCtSeries(temp.file("typed/deeper/a"), 1, "P1", "1.2.826.0.1.3680043.99.80", "1.2.826.0.1.3680043.99.81");
    KRV_TaskManager manager;
    DicomImportDialog dialog(&manager);
    dialog.localBrowser()->setTaskManager(&manager);
    const QStringList before = dialog.recentDirectories();
    auto* line = dialog.findChild<QLineEdit*>("pathLineEdit");
    ASSERT_NE(line, nullptr);
    line->clear();
    const QString folder = QDir(QString::fromStdString(temp.file("typed/deeper"))).absolutePath() + "/";
    QTest::keyClicks(line, folder);
    EXPECT_EQ(line->text(), folder);
    EXPECT_EQ(dialog.localBrowser()->directory().absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(dialog.recentDirectories(), before) << "nothing typed is recent yet";
    dialog.findChild<QToolButton*>("startScanButton")->click();
    ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !dialog.localBrowser()->isBusy(); }));
    ASSERT_FALSE(dialog.recentDirectories().isEmpty());
    EXPECT_EQ(dialog.recentDirectories().first(), QDir(folder).absolutePath());
    EXPECT_EQ(dialog.recentDirectories().size(), before.size() + 1);
    EXPECT_EQ(dialog.localBrowser()->patientTreeView()->model()->rowCount(), 1);
}

}  // namespace

namespace {

// Sends until stopped, keeping events flowing, as the PACS client does.
class BlockingUpload : public krv::PacsUploadScanner {
public:
    bool isConnected() override { return true; }
    void establishConnection() override {}
    void uploadFiles(const QStringList& files, ThreadProgress*) override
    {
        sent = files.size();
        QElapsedTimer clock;
        clock.start();
        while (!stopped && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void stopUpload() override { stopped = true; }
    bool stopped = false;
    int sent = 0;
};

// The dialog closed while an upload runs stops the upload with it.
TEST(ImportDialog, ClosingTheDialogDuringAnUploadStopsIt)
{
    vorl::test::TempDir temp;
    net::writeCtSeries(temp.file("d/a"), 3, "P1", "1.2.826.0.1.3680043.99.90", "1.2.826.0.1.3680043.99.91");
    KRV_TaskManager manager;
    BlockingUpload scanner;
    DicomImportDialog dialog(&manager);
    dialog.setUploadScanner(&scanner);
    DicomBrowser* browser = nullptr;
    ASSERT_NO_FATAL_FAILURE(scanFolder(dialog, manager, temp.file("d"), browser));
    browser->patientTreeView()->setCurrentIndex(browser->patientTreeView()->model()->index(0, 0));
    QTreeView* series = browser->seriesTreeView();
    series->selectionModel()->select(series->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTimer::singleShot(200, &dialog, [&] { dialog.reject(); });
    QElapsedTimer clock;
    clock.start();
    dialog.uploadSeriesToPACS();
    EXPECT_EQ(scanner.sent, 3);
    EXPECT_TRUE(scanner.stopped) << "the upload stopped with the dialog";
    EXPECT_LT(clock.elapsed(), 5000);
}

}  // namespace
