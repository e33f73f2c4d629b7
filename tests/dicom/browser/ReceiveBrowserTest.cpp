#include <chrono>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app/services/MessageBoxPresenter.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/PACSBrowserPassive.h"
#include "dicom/net/PACSNetworkModule.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"
#include "../net/NetTestSupport.h"

namespace {

using namespace std::chrono_literals;
using vorl::test::becomesTrue;
namespace net = vorl::test::net;

QStringList filesIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

int storeFileCount(krv::DcmDirectoryScanner* store)
{
    int n = 0;
    for (const dcm::SeriesRecord& s : store->series())
        n += store->filesOfSeries(s.key).size();
    return n;
}

class ReceiveBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = net::freePort();
        net::setPacsSettings({{"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", "ARCHIVE"}, {"pacs/hostPacs", "127.0.0.1"},
                              {"pacs/portPacs", 1}, {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", port},
                              {"pacs/profile", "Loopback"}});
        library = QString::fromStdString(temp.file("library"));
        QDir().mkpath(library);
        QSettings().setValue("pacs/passivePersistentDirPath", library);
    }

    bool push(const std::string& folder)
    {
        QString out;
        const int rc = net::runTool("storescu", {"+sd", "+r", "-aec", "QVNSCP", "127.0.0.1", QString::number(port),
                                                 QString::fromStdString(folder)},
                                    &out);
        EXPECT_EQ(rc, 0) << out.toStdString();
        return rc == 0;
    }

    int port = 0;
    QString library;
    vorl::test::TempDir temp;
};

// A pushed series is listed within the timer and moved into the library;
// a second push while the first update still waits, plus an instance the
// server is still writing, give every complete file once and leave the
// incomplete one alone.
TEST_F(ReceiveBrowser, PushedSeriesAreListedAndKeptInTheLibraryEachFileOnce)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    PACSBrowserPassive browser(&module);
    browser.initialize(&manager);
    EXPECT_EQ(browser.profileLineEdit()->text(), "Loopback");
    browser.listenButton()->click();
    ASSERT_TRUE(browser.isListening());
    EXPECT_EQ(browser.listenButton()->text(), "Stop Receiving DICOM Files");

    net::writeCtSeries(temp.file("a"), 3, "P1", "1.2.826.0.1.3680043.99.30", "1.2.826.0.1.3680043.99.31");
    ASSERT_TRUE(push(temp.file("a")));
    const QString storage = module.storageDirectory().absolutePath();
    QFile partial(storage + "/1.2.826.0.1.3680043.99.31/CT.9.9.part");
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write("half");
    partial.close();
    // Within the timer's burst: taken by the same or the next update.
    net::writeCtSeries(temp.file("b"), 2, "P2", "1.2.826.0.1.3680043.99.40", "1.2.826.0.1.3680043.99.41");
    ASSERT_TRUE(push(temp.file("b")));

    ASSERT_TRUE(becomesTrue(8s, [&]() { return !browser.isBusy() && browser.patientListModel()->rowCount() == 2; }));
    ASSERT_TRUE(becomesTrue(8s, [&]() { return storeFileCount(browser.directoryStore()) == 5 && !browser.isBusy(); }))
        << storeFileCount(browser.directoryStore());
    const QStringList kept = filesIn(library);
    EXPECT_EQ(kept.size(), 5) << kept.join(", ").toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(f.contains("/1.2.826.0.1.3680043.99.31/CT.") || f.contains("/1.2.826.0.1.3680043.99.41/CT."))
            << f.toStdString();
    for (const dcm::SeriesRecord& s : browser.directoryStore()->series())
        for (const QString& f : browser.directoryStore()->filesOfSeries(s.key))
            EXPECT_TRUE(f.startsWith(library)) << f.toStdString();
    EXPECT_EQ(filesIn(storage), QStringList{partial.fileName()});
    // A patient chosen while the update ran can be exported and deleted
    // once it has ended; no series is chosen.
    browser.patientTreeView()->setCurrentIndex(browser.patientTreeView()->model()->index(0, 0));
    EXPECT_TRUE(browser.patientExportButton()->isEnabled());
    EXPECT_TRUE(browser.deletePatientButton()->isEnabled());
    EXPECT_FALSE(browser.seriesExportButton()->isEnabled());
    EXPECT_TRUE(browser.hasLocalChanges());
    browser.clearLocalChanges();
    EXPECT_FALSE(browser.hasLocalChanges());

    browser.listenButton()->click();
    EXPECT_FALSE(browser.isListening());
    EXPECT_EQ(browser.listenButton()->text(), "Start Receiving DICOM Files");
}

// Files a sender pushes while too little disk is free are refused; the
// browser says so, as nothing of them shows in its lists.
TEST_F(ReceiveBrowser, FilesRefusedForLackOfDiskAreTold)
{
    QSettings().setValue("pacs/minFreeDiskMB", 1 << 30);
    std::vector<krv::MessageBoxRequest> boxes;
    const auto presenter = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        boxes.push_back(r);
        return int(QDialogButtonBox::Ok);
    });
    {
        PACSNetworkModule module;
        KRV_TaskManager manager;
        PACSBrowserPassive browser(&module);
        browser.initialize(&manager);
        browser.listenButton()->click();
        ASSERT_TRUE(browser.isListening());
        net::writeCtSeries(temp.file("a"), 3, "P1", "1.2.826.0.1.3680043.99.35", "1.2.826.0.1.3680043.99.36");
        net::runTool("storescu", {"-nh", "+sd", "+r", "-aec", "QVNSCP", "127.0.0.1", QString::number(port),
                                  QString::fromStdString(temp.file("a"))});
        ASSERT_TRUE(becomesTrue(8s, [&]() { return !boxes.empty(); }));
        EXPECT_EQ(boxes[0].title, "Not Enough Free Disk Space");
        EXPECT_EQ(boxes[0].text,
                  QString("3 file(s) sent to this computer could not be stored, as %1 MB must stay free.").arg(1 << 30));
        EXPECT_EQ(browser.patientListModel()->rowCount(), 0);
        // Told once.
        QTest::qWait(1500);
        EXPECT_EQ(boxes.size(), 1u);
        browser.listenButton()->click();
    }
    krv::MessageBoxPresenter::setPresenter(presenter);
    QSettings().remove("pacs/minFreeDiskMB");
}

// A receive browser destroyed while it listens (its dialog closed) stops
// the local server before it is gone and handles no event meanwhile: a
// timer due at once fires only after the destructor has returned.
TEST_F(ReceiveBrowser, DestroyedWhileListeningStopsTheServerHandlingNoEvent)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    auto browser = std::make_unique<PACSBrowserPassive>(&module);
    browser->initialize(&manager);
    browser->listenButton()->click();
    ASSERT_TRUE(browser->isListening());
    ASSERT_TRUE(module.isSCPRunning());
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    browser.reset();
    EXPECT_FALSE(handled) << "an event was handled inside the destructor";
    EXPECT_FALSE(module.isSCPRunning());
    EXPECT_EQ(module.storageMode(), 0);
    vorl::test::handleEventsFor(50ms);
    EXPECT_TRUE(handled);
}

// Receiving stopped while its update still waits (files came within the
// timer's delay): the update that follows saves what was received into the
// library and leaves alone the folder a retrieval fills afterwards, whose
// files the query tab is about to open from there.
TEST_F(ReceiveBrowser, AnUpdateDueAfterTheStopTouchesOnlyTheReceivedFiles)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    PACSBrowserPassive browser(&module);
    browser.initialize(&manager);
    browser.listenButton()->click();
    ASSERT_TRUE(browser.isListening());
    const QString receiveFolder = module.storageDirectory().absolutePath();
    net::writeCtSeries(temp.file("a"), 2, "P1", "1.2.826.0.1.3680043.99.50", "1.2.826.0.1.3680043.99.51");
    ASSERT_TRUE(push(temp.file("a")));
    ASSERT_TRUE(becomesTrue(5s, [&]() { return browser.isUpdateTimerActive(); }));
    const int updatesBefore = browser.updatesStarted();

    browser.listenButton()->click();
    ASSERT_FALSE(browser.isListening());
    // What a retrieval for Open has just written into the server's folder.
    const QString retrieveFolder = module.storageDirectory().absolutePath();
    ASSERT_NE(retrieveFolder, receiveFolder);
    const QString retrieved = retrieveFolder + "/1.2.826.0.1.3680043.99.61/CT.1.2.826.0.1.3680043.99.61.1.dcm";
    QDir().mkpath(QFileInfo(retrieved).path());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(net::writeCtSeries(temp.file("r"), 1, "P2",
                                                                      "1.2.826.0.1.3680043.99.60",
                                                                      "1.2.826.0.1.3680043.99.61")
                                                       .files.front()),
                            retrieved));

    ASSERT_TRUE(becomesTrue(8s, [&]() { return browser.updatesStarted() > updatesBefore && !browser.isBusy(); }));
    EXPECT_TRUE(QFileInfo::exists(retrieved));
    const QStringList kept = filesIn(library);
    EXPECT_EQ(kept.size(), 2) << kept.join(", ").toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(f.contains("/1.2.826.0.1.3680043.99.51/CT.")) << f.toStdString();
    EXPECT_TRUE(filesIn(receiveFolder).isEmpty()) << filesIn(receiveFolder).join(", ").toStdString();
    EXPECT_EQ(storeFileCount(browser.directoryStore()), 2);
}

// Existing library files: No keeps the library's copy and drops the
// received one, Yes to All replaces it and the later ones without asking;
// sub-folders below the receive folder are kept.
TEST_F(ReceiveBrowser, ExistingLibraryFilesAreReplacedOrKeptAsAnswered)
{
    PACSNetworkModule module;
    PACSBrowserPassive browser(&module);
    const QString storage = QString::fromStdString(temp.file("storage"));
    auto write = [](const QString& path, const QByteArray& data) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const char* name : {"/a/b/one", "/a/b/two", "/a/b/three"})
        write(library + name, "old");
    const QStringList received{storage + "/a/b/one", storage + "/a/b/two", storage + "/a/b/three",
                               storage + "/new"};
    for (const QString& f : received)
        write(f, "new");

    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::No);
    answers.click(QDialogButtonBox::YesToAll);
    const QStringList written = browser.copyToLibrary(received, QDir(storage), library);
    EXPECT_EQ(written, (QStringList{library + "/a/b/two", library + "/a/b/three", library + "/new"}));
    EXPECT_EQ(read(library + "/a/b/one"), "old");
    EXPECT_EQ(read(library + "/a/b/two"), "new");
    EXPECT_EQ(read(library + "/a/b/three"), "new");
    EXPECT_TRUE(filesIn(storage).isEmpty());
}

// The series export of the collection says what it exported; into the same
// folder again the copies already there are no failure. A deletion then
// leaves nothing to export, delete or preview, and a second click on Delete
// asks about nothing.
TEST_F(ReceiveBrowser, ExportSaysWhatItDidAndADeletionLeavesNothingOffered)
{
    PACSNetworkModule module;
    KRV_TaskManager manager;
    PACSBrowserPassive browser(&module);
    browser.initialize(&manager);
    browser.resize(1350, 700);
    browser.listenButton()->click();
    ASSERT_TRUE(browser.isListening());
    net::writeCtSeries(temp.file("a"), 3, "P1", "1.2.826.0.1.3680043.99.60", "1.2.826.0.1.3680043.99.61");
    ASSERT_TRUE(push(temp.file("a")));
    ASSERT_TRUE(becomesTrue(8s, [&]() { return storeFileCount(browser.directoryStore()) == 3 && !browser.isBusy(); }));
    browser.listenButton()->click();

    browser.patientTreeView()->setCurrentIndex(browser.patientTreeView()->model()->index(0, 0));
    QTreeView* series = browser.seriesTreeView();
    const QModelIndex row = series->model()->index(0, 0);
    series->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    browser.currentSeriesChanged(row);
    browser.previewSeriesAt(row, 0.5);
    ASSERT_TRUE(becomesTrue(20s, [&]() { return !browser.isGenerating() && !browser.shownImage().isNull(); }));
    ASSERT_TRUE(browser.seriesExportButton()->isEnabled());

    const QString folder = QString::fromStdString(temp.file("exported"));
    QDir().mkpath(folder);
    const auto files = KRV_FileDialog::setBackend([&](const KRV_FileDialog::Request&) { return QStringList{folder}; });
    std::vector<krv::MessageBoxRequest> boxes;
    const auto presenter = krv::MessageBoxPresenter::setPresenter([&](const krv::MessageBoxRequest& r) {
        boxes.push_back(r);
        return int(QDialogButtonBox::Ok);
    });
    {
        // A warning would be a modal box of its own: none may come.
        vorl::test::ModalAnswer none;
        for (const QString& said : {QString("3 files exported to %1.").arg(folder),
                                    QString("0 files exported to %1. 3 files were there already.").arg(folder)}) {
            boxes.clear();
            browser.seriesExportButton()->click();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Export Series");
            EXPECT_EQ(boxes[0].iconType, "Info");
            EXPECT_EQ(boxes[0].text, said);
        }
        EXPECT_EQ(none.answered(), 0);
    }
    EXPECT_EQ(filesIn(folder).size(), 3);
    KRV_FileDialog::setBackend(files);
    krv::MessageBoxPresenter::setPresenter(presenter);

    {
        vorl::test::ModalAnswer answers;
        answers.click(QDialogButtonBox::Yes);
        browser.deleteSeriesButton()->click();
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_EQ(series->model()->rowCount(), 0);
        for (QAbstractButton* b : {browser.seriesExportButton(), browser.patientExportButton()})
            EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(browser.deleteSeriesButton()->isEnabled());
        EXPECT_TRUE(browser.shownImage().isNull()) << "the preview of what is gone";
        EXPECT_TRUE(browser.findChild<QTextEdit*>("textBrowserInfo")->toPlainText().isEmpty());
        browser.deleteSelected(false);
        EXPECT_EQ(answers.answered(), 1) << "nothing is asked about a selection that is gone";
    }
}

// Stored sizes are outside input: negative or zero ones give what no
// stored sizes give. The shown splitter scales the sizes to its width (and
// the panes' minimum widths), so the share of the first pane is compared.
TEST_F(ReceiveBrowser, SplitterSizesFromTheSettingsOrTheirDefaults)
{
    PACSNetworkModule module;
    const QString keys[] = {"patientmanagement/pacs_passive_horizontal_firstsplitsize",
                            "patientmanagement/pacs_passive_horizontal_total_splitsize",
                            "patientmanagement/pacs_passive_vertical_firstsplitsize",
                            "patientmanagement/pacs_passive_vertical_total_splitsize"};
    auto shares = [&](const std::vector<QVariant>& stored) {
        QSettings settings;
        for (int i = 0; i < 4; ++i)
            if (stored[i].isValid())
                settings.setValue(keys[i], stored[i]);
            else
                settings.remove(keys[i]);
        PACSBrowserPassive browser(&module);
        browser.resize(1600, 800);
        browser.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&browser));
        browser.restoreSplitterSizes();
        auto share = [](QSplitter* s) {
            const QList<int> sizes = s->sizes();
            return sizes.size() == 2 && sizes[0] > 0 && sizes[1] > 0 ? double(sizes[0]) / (sizes[0] + sizes[1]) : -1.0;
        };
        return std::make_pair(share(browser.horizontalSplitter()), share(browser.verticalSplitter()));
    };
    const auto defaults = shares({QVariant(), QVariant(), QVariant(), QVariant()});
    ASSERT_GT(defaults.first, 0.4);
    ASSERT_GT(defaults.second, 0.3);
    for (const auto& bad : {std::vector<QVariant>{-5, -100, -1, -580}, std::vector<QVariant>{0, 0, 0, 0},
                            std::vector<QVariant>{5000, 1000, 900, 580}, std::vector<QVariant>{"x", "y", "z", "w"}}) {
        const auto got = shares(bad);
        EXPECT_NEAR(got.first, defaults.first, 0.01) << bad[0].toString().toStdString();
        EXPECT_NEAR(got.second, defaults.second, 0.01) << bad[2].toString().toStdString();
    }
    const auto stored = shares({300, 1000, 100, 580});
    EXPECT_LT(stored.first, defaults.first - 0.1);
    EXPECT_LT(stored.second, defaults.second - 0.1);
}

}  // namespace
