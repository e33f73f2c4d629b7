#include <functional>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dicom/browser/PacsUpload.h"
#include "tasks/ThreadProgress.h"

namespace {

// Stands in for the PACS scanner: records the calls, reports progress and
// runs a hook while "sending", as GUI events would arrive during the wait.
class FakeUploadScanner : public krv::PacsUploadScanner {
public:
    bool isConnected() override { return connected; }
    void establishConnection() override
    {
        ++connects;
        connected = reachable;
    }
    void uploadFiles(const QStringList& files, ThreadProgress* progress) override
    {
        sent << files;
        progress->report(0.5);
        if (duringUpload)
            duringUpload();
        QCoreApplication::processEvents();
    }
    void stopUpload() override { ++stops; }

    bool reachable = true;
    bool connected = false;
    int connects = 0;
    int stops = 0;
    QList<QStringList> sent;
    std::function<void()> duringUpload;
};

TEST(PacsUpload, SendsWithProgressAndUnlocksTheControlsAfterwards)
{
    krv::PacsUpload upload;
    FakeUploadScanner scanner;
    QSignalSpy locked(&upload, &krv::PacsUpload::controlsLocked);
    QSignalSpy tabs(&upload, &krv::PacsUpload::pacsTabsEnabled);
    QSignalSpy texts(&upload, &krv::PacsUpload::progressTextChanged);
    QSignalSpy values(&upload, &krv::PacsUpload::progressChanged);
    bool lockedDuring = false;
    scanner.duringUpload = [&]() { lockedDuring = upload.isRunning(); };

    ASSERT_TRUE(upload.run(&scanner, {"/a.dcm", "/b.dcm"}, "Uploading Series ..."));
    EXPECT_TRUE(lockedDuring);
    EXPECT_FALSE(upload.isRunning());
    EXPECT_EQ(scanner.connects, 1);
    ASSERT_EQ(scanner.sent.size(), 1);
    EXPECT_EQ(scanner.sent.first(), QStringList({"/a.dcm", "/b.dcm"}));
    ASSERT_EQ(locked.size(), 2);
    EXPECT_TRUE(locked.at(0).at(0).toBool());
    EXPECT_FALSE(locked.at(1).at(0).toBool());
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_TRUE(tabs.last().at(0).toBool());
    EXPECT_EQ(texts.last().at(0).toString(), "Uploading Series ...");
    QList<int> seen;
    for (const auto& v : values)
        seen << v.at(0).toInt();
    EXPECT_EQ(seen.first(), 0);
    EXPECT_TRUE(seen.contains(50));  // the client's report reached the bar
    EXPECT_EQ(seen.last(), 100);

    // Connected already: no second connection.
    ASSERT_TRUE(upload.run(&scanner, {"/c.dcm"}, "Uploading Patient ..."));
    EXPECT_EQ(scanner.connects, 1);
}

TEST(PacsUpload, NothingToSendNoScannerOrUnreachablePacs)
{
    krv::PacsUpload upload;
    FakeUploadScanner scanner;
    QSignalSpy locked(&upload, &krv::PacsUpload::controlsLocked);
    EXPECT_FALSE(upload.run(&scanner, {}, "Uploading Series ..."));
    EXPECT_FALSE(upload.run(nullptr, {"/a.dcm"}, "Uploading Series ..."));
    EXPECT_EQ(locked.size(), 0);

    scanner.reachable = false;
    EXPECT_TRUE(upload.run(&scanner, {"/a.dcm"}, "Uploading Series ..."));
    EXPECT_TRUE(scanner.sent.isEmpty());
    ASSERT_EQ(locked.size(), 2);  // the controls come back as after an upload
    EXPECT_FALSE(locked.last().at(0).toBool());
    EXPECT_FALSE(upload.isRunning());
}

TEST(PacsUpload, HaltStopsTheScannerOnceAndASecondRequestIsRefused)
{
    krv::PacsUpload upload;
    FakeUploadScanner scanner;
    QSignalSpy tabs(&upload, &krv::PacsUpload::pacsTabsEnabled);
    bool secondStarted = true;
    int tabsAtHalt = -1;
    scanner.duringUpload = [&]() {
        secondStarted = upload.run(&scanner, {"/other.dcm"}, "Uploading Series ...");
        upload.stop();
        tabsAtHalt = tabs.size();
        upload.stop();  // a second click does nothing more
    };
    ASSERT_TRUE(upload.run(&scanner, {"/a.dcm"}, "Uploading Series ..."));
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(scanner.sent.size(), 1);
    EXPECT_EQ(scanner.stops, 1);
    // Tabs back at once on the halt, before the upload call returned.
    EXPECT_EQ(tabsAtHalt, 2);
    EXPECT_TRUE(tabs.at(1).at(0).toBool());

    upload.stop();  // none running: nothing
    EXPECT_EQ(scanner.stops, 1);

    // A halt while connecting: nothing is sent.
    krv::PacsUpload second;
    struct HaltOnConnect : FakeUploadScanner {
        krv::PacsUpload* upload = nullptr;
        void establishConnection() override
        {
            FakeUploadScanner::establishConnection();
            upload->stop();
        }
    } halting;
    halting.upload = &second;
    QSignalSpy ended(&second, &krv::PacsUpload::uploadEnded);
    EXPECT_TRUE(second.run(&halting, {"/a.dcm"}, "Uploading Series ..."));
    EXPECT_TRUE(halting.sent.isEmpty());
    // Said all the same, for the window to show: the module told nothing.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended[0][0].toString(), "No file was sent to the PACS: the upload was stopped before it began.");
    EXPECT_FALSE(ended[0][1].toBool());
}

}  // namespace
