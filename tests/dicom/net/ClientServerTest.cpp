/*
 * Runs the PACS network module over real local connections, as a client against DCMTK's storescp
 * and as a server for DCMTK's command-line senders and a raw sender. Tests first write the
 * settings with configure(), then build the module with make(), and only then start its server or
 * an operation. The module reports through return values, signals and message boxes, which the
 * fixture collects in boxes. Later tests use a listener that does not answer, to hold an operation
 * open while events arrive, the module is deleted or a second call is tried.
 */
#include <QFileInfo>
#include <QTimer>

#include <sys/stat.h>

#include <dcmtk/dcmdata/dcfilefo.h>

#include "ModuleFixture.h"
#include "RawStoreSender.h"
#include "support/EventLoopWait.h"
#include "tasks/ThreadProgress.h"

namespace {

using namespace vorl::test::net;
using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ClientServer : public ModuleFixture {};

TEST_F(ClientServer, EchoesAndUploadsToStorescpAndSkipsFilesWithoutPixels)
{
    const int port = freePort();
    const QString received = QString::fromStdString(temp.file("received"));
    QDir().mkpath(received);
    Peer storescp("storescp", {"-od", received, "-aet", "STORESCP", QString::number(port)}, port);
    ASSERT_TRUE(storescp.started()) << storescp.output().toStdString();
    configure("STORESCP", port);
    PACSNetworkModule& m = make();

    // An echo made this way leaves its association open, unlike testCEcho(), after which another
    // test here expects the client to be disconnected.
    ASSERT_TRUE(echoNow(m).good()) << m.client()->getLastMessage().toStdString();
    EXPECT_TRUE(m.isSCUConnected());

    SeriesFiles series = writeCtSeries(temp.file("ct"), 3, "P1", "1.2.826.0.1.3680043.99.10", "1.2.826.0.1.3680043.99.11");
    // A DICOM file without pixel data is refused before sending.
    DcmFileFormat noPixels;
    noPixels.getDataset()->putAndInsertString(DCM_SOPClassUID, "1.2.840.10008.5.1.4.1.1.2");
    noPixels.getDataset()->putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.3680043.99.12");
    ASSERT_TRUE(noPixels.saveFile(temp.file("nopixels.dcm").c_str(), EXS_LittleEndianExplicit).good());
    // Five paths are offered: three good slices, one file without pixels, and one path that was
    // never written. The two unusable ones must not stop the rest, so the result is still good and
    // the progress still reaches 1.0.
    std::vector<std::string> files = series.files;
    files.push_back(temp.file("nopixels.dcm"));
    files.push_back(temp.file("missing.dcm"));

    ThreadProgress progress;
    const OFCondition cond = storeNow(m, ofList(files), &progress);
    EXPECT_TRUE(cond.good()) << cond.text() << " " << m.client()->getLastMessage().toStdString();
    EXPECT_EQ(m.client()->getLastMessage(), "C-STORE successfull.");
    EXPECT_DOUBLE_EQ(progress.getValue(), 1.0);
    // The warning about the refused files comes before the closing message. The refused files
    // appear by reason or name in its details.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Unable to Upload Some Files to the PACS");
    EXPECT_EQ(boxes[0].iconType, "Warning");
    EXPECT_TRUE(boxes[0].details.contains("No pixel data available - file could be a DICOM-TIFF"));
    EXPECT_TRUE(boxes[0].details.contains("missing.dcm"));
    // The end says what went out of what was accepted, and where to.
    EXPECT_EQ(boxes[1].title, "Upload Finished");
    EXPECT_EQ(boxes[1].iconType, "Info");
    // The total counts the accepted files, so it reads 3 of 3 and not 3 of 5.
    EXPECT_EQ(boxes[1].text, "3 of 3 files sent to STORESCP.");
    EXPECT_EQ(QDir(received).entryList(QDir::Files).size(), 3)
        << QDir(received).entryList(QDir::Files).join(",").toStdString();
}

TEST_F(ClientServer, OurServerTakesEchoAndStorescuAndListsEachFileOnce)
{
    // No archive is contacted in this test, so its port number does not matter.
    configure("ARCHIVE", 1);
    PACSNetworkModule& m = make();
    // Set before the server starts. Without it the module would be in retrieve mode, which refuses
    // senders that do not carry the archive's title.
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP()) << (boxes.empty() ? std::string() : boxes[0].details.toStdString());
    const QString port = QString::number(scpPort);

    // Received files sit in a private folder of ours.
    const QString root = QFileInfo(m.storageDirectory().absolutePath()).path();
    struct stat st {};
    ASSERT_EQ(::lstat(root.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    EXPECT_EQ(runTool("echoscu", {"-aec", "QVNSCP", "127.0.0.1", port}), 0);
    // Another called AE title is refused.
    EXPECT_NE(runTool("echoscu", {"-aec", "SOMEONEELSE", "127.0.0.1", port}), 0);

    // The last UID is the series UID, which also names the folder the files are stored in.
    SeriesFiles series = writeCtSeries(temp.file("push"), 3, "P2", "1.2.826.0.1.3680043.99.20", "1.2.826.0.1.3680043.99.21");
    QString out;
    // +sd makes storescu take a folder instead of files, and +r makes it descend into sub-folders.
    EXPECT_EQ(runTool("storescu", {"+sd", "+r", "-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(temp.file("push"))}, &out), 0)
        << out.toStdString();
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    ASSERT_EQ(got.size(), 3u);
    for (const OFString& f : got) {
        const QString path = QString::fromUtf8(f.c_str());
        // The path is built as series UID, then modality prefix and instance UID, so one series
        // stays together in one folder.
        EXPECT_TRUE(path.startsWith(m.storageDirectory().absolutePath() + "/1.2.826.0.1.3680043.99.21/CT."))
            << path.toStdString();
        QString dump;
        EXPECT_EQ(runTool("dcmdump", {"+P", "SOPInstanceUID", path}, &dump), 0);
        EXPECT_TRUE(dump.contains("1.2.826.0.1.3680043.99.21.")) << dump.toStdString();
    }
    // Reading the recent files empties that list, so a second read gives nothing. The query by
    // series does not consume anything, which is why it is made twice with the same result.
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    EXPECT_EQ(m.getReceivedFilesBySeries("1.2.826.0.1.3680043.99.21").size(), 3u);
    EXPECT_EQ(m.getReceivedFilesBySeries("1.2.826.0.1.3680043.99.21").size(), 3u);
    EXPECT_TRUE(m.getReceivedFilesBySeries("9.9").empty());
    // No half-written names are left behind.
    for (const std::string& f : dcmFilesIn(m.storageDirectory().absolutePath()))
        EXPECT_EQ(f.find(".part"), std::string::npos);

    // Closing with the server listening is quick: the loop polls its stop flag.
    QElapsedTimer t;
    t.start();
    module.reset();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ClientServer, OurServerOutlivesAKilledSenderAndFiftyCallersAtOnce)
{
    configure("ARCHIVE", 1);
    PACSNetworkModule& m = make();
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP());
    const QString port = QString::number(scpPort);
    // Four 8 MB slices, so that the sender dies in the middle of one.
    SeriesFiles big = writeCtSeries(temp.file("many"), 4, "P4", "1.2.826.0.1.3680043.99.60", "1.2.826.0.1.3680043.99.61");
    for (const std::string& path : big.files)
        ASSERT_TRUE(enlargePixels(path, 2048, 2048));
    {
        // SIGKILL gives the sender no chance to release or abort the association, so the server
        // just sees the connection end. The sleep lets the transfer get going first.
        Peer sender("storescu", {"+sd", "-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(temp.file("many"))});
        ASSERT_TRUE(sender.started());
        QThread::msleep(100);
        ::kill(pid_t(sender.pid()), SIGKILL);
    }
    // dcmsend as a second kind of sender.
    SeriesFiles one = writeCtSeries(temp.file("one"), 1, "P4", "1.2.826.0.1.3680043.99.60", "1.2.826.0.1.3680043.99.62");
    QString out;
    EXPECT_EQ(runTool("dcmsend", {"-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(one.files[0])}, &out), 0)
        << out.toStdString();

    // The callers are started without waiting for one another, so their associations overlap.
    // Their own timeouts of 10 seconds end a caller that gets no answer.
    std::vector<std::unique_ptr<QProcess>> callers;
    for (int i = 0; i < 50; ++i) {
        callers.push_back(std::make_unique<QProcess>());
        callers.back()->start("echoscu", {"-to", "10", "-ta", "10", "-td", "10", "-aec", "QVNSCP", "127.0.0.1", port});
    }
    int answered = 0;
    for (auto& c : callers) {
        // A caller that hangs past 20 seconds is killed, and the second wait collects it so that
        // no running process is destroyed. A killed one ends as a crash and does not count as
        // answered.
        if (!c->waitForFinished(20000))
            ::kill(pid_t(c->processId()), SIGKILL);
        c->waitForFinished(2000);
        answered += c->exitStatus() == QProcess::NormalExit && c->exitCode() == 0;
    }
    // Not every caller has to succeed, since the server may turn some away under such load. What
    // it must do is survive, and the single echo that follows has to work.
    EXPECT_GT(answered, 0);
    EXPECT_EQ(runTool("echoscu", {"-aec", "QVNSCP", "127.0.0.1", port}), 0);
    // Every name handed out is a complete file; nothing half-written stays.
    const OFList<OFString> got = m.getRecentlyReceivedFiles();
    // The file from dcmsend is certain. Slices the killed sender finished before the signal may be
    // listed too, so no exact count is possible.
    EXPECT_GE(got.size(), 1u);
    for (const OFString& f : got)
        EXPECT_EQ(runTool("dcmdump", {"-q", QString::fromUtf8(f.c_str())}), 0) << f;
    for (const std::string& f : dcmFilesIn(m.storageDirectory().absolutePath()))
        EXPECT_EQ(f.find(".part"), std::string::npos) << f;
    EXPECT_TRUE(QDir(m.storageDirectory().absolutePath()).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST_F(ClientServer, ReceiveModeRefusesAnInstanceOverTheSizeLimitAndWritesNothing)
{
    configure("ARCHIVE", 1);
    // Written after configure() but before make(), so the limit is in the settings when the module
    // is built.
    QSettings().setValue("pacs/maxInstanceMB", 1);
    PACSNetworkModule& m = make();
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP());
    const QString port = QString::number(scpPort);
    // One slice of 1024 x 1024 16-bit pixels (2 MB) and a small one.
    SeriesFiles big = writeCtSeries(temp.file("big"), 1, "P5", "1.2.826.0.1.3680043.99.70", "1.2.826.0.1.3680043.99.71");
    // 1024 x 1024 x 2 bytes are 2,097,152 bytes, twice the limit of 1 MB.
    ASSERT_TRUE(enlargePixels(big.files[0], 1024, 1024));
    QString out;
    // The exit code is not judged here; -v makes storescu print the response status, which is
    // checked instead, as a number or as text. 0xA700 is the DICOM storage status for refused, out
    // of resources.
    runTool("storescu", {"-v", "-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(big.files[0])}, &out);
    EXPECT_TRUE(out.contains("0xa700", Qt::CaseInsensitive) || out.contains("Refused: OutOfResources"))
        << out.toStdString();
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    // Searching from the private root instead of the storage folder also catches a file written
    // beside it.
    EXPECT_TRUE(dcmFilesIn(QFileInfo(m.storageDirectory().absolutePath()).path()).empty());

    // The server goes on, and a small instance still comes in.
    SeriesFiles small = writeCtSeries(temp.file("small"), 1, "P5", "1.2.826.0.1.3680043.99.70", "1.2.826.0.1.3680043.99.72");
    EXPECT_EQ(runTool("storescu", {"-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(small.files[0])}), 0);
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 1u);
}

// A move that broke off leaves nothing of its series: the instance still in
// transfer when the discard ran is refused and not kept, until a new
// retrieval of the series begins. Other series stay as they came.
TEST_F(ClientServer, AnInstanceArrivingAfterItsSeriesWasDiscardedIsRefusedUntilARetry)
{
    configure("HOSTILE", 1);
    PACSNetworkModule& m = make();
    ASSERT_TRUE(m.startSCP());
    const std::string broken = "1.2.826.0.1.3680043.99.60", other = "1.2.826.0.1.3680043.99.61";
    const QString brokenFolder = m.storageDirectory().absolutePath() + "/" + QString::fromStdString(broken);
    // Sends one instance and returns the status of the response, 0 being success. The instance UID
    // is the series UID with the number appended, so number 2 of a series ending in .60 ends in
    // .60.2.
    auto store = [&](const std::string& series, int number) {
        const std::string sop = series + "." + std::to_string(number);
        return storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, series));
    };
    // Reduces the paths to file names, so the comparison does not depend on the temporary folder.
    // The order of arrival is kept.
    auto names = [](const OFList<OFString>& files) {
        std::vector<std::string> n;
        for (const OFString& f : files)
            n.push_back(QFileInfo(QString::fromUtf8(f.c_str())).fileName().toStdString());
        return n;
    };
    ASSERT_EQ(store(broken, 1), 0);
    ASSERT_EQ(store(other, 1), 0);
    // The return value is the number of files discarded, here the single instance of this series.
    EXPECT_EQ(m.discardRecentlyReceived(broken.c_str()), 1);
    // The sends run one after the other, so an instance sent after the discard takes the place of
    // one still in transfer at that moment.
    EXPECT_EQ(store(broken, 2), 0xA700);
    EXPECT_TRUE(dcmFilesIn(brokenFolder).empty());
    EXPECT_EQ(store(other, 2), 0);
    // This read also empties the list, so the next one shows just what arrived after the series
    // was admitted again.
    EXPECT_EQ(names(m.getRecentlyReceivedFiles()),
              (std::vector<std::string>{"CT." + other + ".1.dcm", "CT." + other + ".2.dcm"}));

    m.admitSeries(broken.c_str());
    EXPECT_EQ(store(broken, 3), 0);
    EXPECT_EQ(names(m.getRecentlyReceivedFiles()), std::vector<std::string>{"CT." + broken + ".3.dcm"});
    // One file remains: number 1 was deleted by the discard, number 2 was not written, and number
    // 3 came after the series was admitted.
    EXPECT_EQ(dcmFilesIn(brokenFolder).size(), 1u);
}

// What one storage mode received never reaches the other's reader: pushed
// files do not pass for a retrieval's, nor a retrieval's for pushed ones.
TEST_F(ClientServer, TheRecordOfOneStorageModeDoesNotReachTheOther)
{
    const std::string before = "1.2.826.0.1.3680043.99.62", after = "1.2.826.0.1.3680043.99.63";
    // Runs the change in both directions. In each round two files arrive in the first mode and are
    // deliberately not read, then one arrives in the second mode. Reading must give 1 file and not
    // 3.
    for (const auto& modes : {std::make_pair(1, 0), std::make_pair(0, 1)}) {
        SCOPED_TRACE(modes.first);
        configure("HOSTILE", 1);
        PACSNetworkModule& m = make();
        m.setStorageMode(modes.first);
        ASSERT_TRUE(m.startSCP());
        for (const std::string& sop : {before + ".1", before + ".2"})
            EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, before)), 0);
        // The server is stopped for the change of mode and started again, on the same module
        // object, so a record kept inside the module could carry over.
        m.stopSCP();
        m.setStorageMode(modes.second);
        ASSERT_TRUE(m.startSCP());
        const std::string sop = after + ".1";
        EXPECT_EQ(storeOnce(scpPort, CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, after)), 0);
        const OFList<OFString> got = m.getRecentlyReceivedFiles();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(QString::fromUtf8(got.front().c_str()).endsWith(QString::fromStdString("/CT." + sop + ".dcm")));
        // The next round needs a fresh module; otherwise its record would begin with the leftovers
        // of this one.
        module.reset();
    }
}

TEST_F(ClientServer, RetrieveModeTakesOnlyTheArchiveAndRefusesMalformedUids)
{
    // The archive is our own server here, so the client's refusals show too.
    configure("QVNSCP", 0);
    // The real port is written afterwards, pointing the client at the module's own server. This
    // has to happen before make().
    QSettings().setValue("pacs/portPacs", scpPort);
    QSettings().setValue("pacs/aetPacs", "QVNSCP");
    PACSNetworkModule& m = make();
    ASSERT_TRUE(m.startSCP());
    const QString port = QString::number(scpPort);
    SeriesFiles good = writeCtSeries(temp.file("good"), 1, "P3", "1.2.826.0.1.3680043.99.30", "1.2.826.0.1.3680043.99.31");
    // In retrieve mode a caller that is not the archive is refused...
    EXPECT_NE(runTool("storescu", {"-aet", "STRANGER", "-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(good.files[0])}), 0);
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    // ... the archive's own title is taken.
    EXPECT_EQ(runTool("storescu", {"-aet", "QVNSCP", "-aec", "QVNSCP", "127.0.0.1", port, QString::fromStdString(good.files[0])}), 0);
    // Besides checking the count this empties the list, so the emptiness tested further down
    // speaks for the malformed series alone.
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 1u);

    // Our own client uploading a series whose UID holds a path separator:
    // the server answers 0xC000, writes nothing, and the upload is a failure.
    SeriesFiles bad = writeCtSeries(temp.file("bad"), 2, "P3", "1.2.826.0.1.3680043.99.30", "1.2/../../escape", 4,
                                     "1.2.826.0.1.3680043.99.32");
    // Client and server are the same module here, so the status sent by the server has to come
    // back as the client's last message.
    const OFCondition cond = storeNow(m, ofList(bad.files), nullptr);
    EXPECT_TRUE(cond.bad());
    EXPECT_TRUE(m.client()->getLastMessage().contains("0xc000")) << m.client()->getLastMessage().toStdString();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Unable to Upload Files to the PACS");
    EXPECT_EQ(boxes.back().text, "C-STORE failed");
    EXPECT_TRUE(m.getRecentlyReceivedFiles().empty());
    // Counted from the private root, where an escaped file would lie. The one file is the good
    // slice accepted earlier.
    EXPECT_EQ(dcmFilesIn(QFileInfo(m.storageDirectory().absolutePath()).path()).size(), 1u);
}

TEST_F(ClientServer, AStartOnATakenPortFailsWithTheReason)
{
    // Port 0 lets the system pick a free port, which this socket then keeps occupied. The number
    // goes into scpPort before configure(), so the module is told to listen on that very port.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    scpPort = taken.serverPort();
    configure("ARCHIVE", 1);
    PACSNetworkModule& m = make();
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(m.startSCP());
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(m.isSCPRunning());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Local DICOM Receiver Could Not Be Started");
    EXPECT_FALSE(boxes[0].details.isEmpty());
    // The excluded text would only say that the server could not be reached. The details must
    // carry the cause of the failed start instead.
    EXPECT_NE(boxes[0].details, "Could not establish a connection with the local server.");
}

TEST_F(ClientServer, BadAddressesFailAtOnceWithAMessage)
{
    // QVariant lets numbers and strings share one table. Each case overrides one setting of an
    // otherwise valid configuration, so the message can be traced to that setting.
    struct Case {
        const char* key;
        QVariant value;
        const char* inMessage;
    };
    // 70000 lies above 65535, the highest TCP port, and the title has 17 characters where DICOM
    // allows 16.
    const Case cases[] = {{"pacs/portPacs", 0, "port 0"},
                          {"pacs/portPacs", 70000, "port 70000"},
                          {"pacs/aetPacs", "SEVENTEENCHARSXYZ", "longer than 16"},
                          {"pacs/aetScu", "", "empty"},
                          {"pacs/hostPacs", "", "host"}};
    for (const Case& c : cases) {
        configure("ARCHIVE", 11112, {{c.key, c.value}});
        boxes.clear();
        PACSNetworkModule& m = make();
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(echoNow(m).bad()) << c.key;
        // So short a time means that the values are rejected up front instead of running into a
        // connection timeout.
        EXPECT_LT(t.elapsed(), 2000);
        ASSERT_EQ(boxes.size(), 1u) << c.key;
        EXPECT_EQ(boxes[0].title, "DICOM Association Test Failed");
        EXPECT_TRUE(boxes[0].details.contains(c.inMessage)) << boxes[0].details.toStdString();
        // The settings change with each case, so each one gets a module of its own.
        module.reset();
    }
}

TEST_F(ClientServer, ASilentPeerTimesOutAndASecondCallDuringTheWaitIsRefused)
{
    // The system completes the TCP connection for a listening socket, but nobody reads the
    // association request. The client therefore waits for its whole ACSE timeout, here 2 seconds,
    // which leaves room for the timer at 300 ms.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    configure("SILENT", silent.serverPort(), {{"pacs/acseTimeout", 2}});
    PACSNetworkModule& m = make();
    std::vector<bool> echoTested;
    QObject::connect(&m, &PACSNetworkModule::cEchoTested, [&](bool ok) { echoTested.push_back(ok); });
    OFCondition second = EC_Normal;
    bool busySeen = false, timerRan = false;
    QTimer::singleShot(300, [&] {
        timerRan = true;
        busySeen = m.isBusy();
        // startSession() gives a false value when it does not take the work. That is turned into a
        // condition, so the outcome can be compared after the wait.
        second = m.startSession(nullptr, "second", [](krv::PacsSession& s) { s.echo(); }) ? EC_Normal
                                                                                         : refusedCondition();
        // A second test is refused as well, and announces nothing.
        m.testCEcho();
    });
    QElapsedTimer t;
    t.start();
    // The call has to return well before the 2 second timeout. The timer cannot have fired by
    // then, because its event needs the event loop, which first runs in becomesTrue() below.
    m.testCEcho();
    // The test runs in the background: the call handles no event of its
    // own, so nothing re-enters the module from inside it.
    EXPECT_FALSE(timerRan);
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(m.isBusy());
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(vorl::test::becomesTrue(8000ms, [&] { return !echoTested.empty(); }));
    EXPECT_TRUE(timerRan) << "the GUI thread handled its events during the test";
    // One entry with the value false: the first test timed out and reported it, and the refused
    // one added nothing.
    EXPECT_EQ(echoTested, std::vector<bool>{false});
    EXPECT_TRUE(busySeen);
    EXPECT_EQ(second, EC_IllegalCall);
    EXPECT_FALSE(m.isBusy());
    // A single box, so neither of the two refused calls opened one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "It was not possible to establish a DICOM association.");
    // Leaves time for a late signal to be delivered before the count is checked again.
    vorl::test::handleEventsFor(100ms);
    EXPECT_EQ(echoTested.size(), 1u) << "the refused test announced an end";
}

TEST_F(ClientServer, AModuleDeletedByAnEventDuringAnOperationWaitsForItsRunAndAnnouncesNothing)
{
    // A silent peer keeps the association set-up waiting; an event of the
    // GUI thread deletes the module. Its destructor joins the run, which
    // touches nothing freed (ASan would see it), and nothing is announced.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    configure("SILENT", silent.serverPort(), {{"pacs/acseTimeout", 1}});
    // The first and last operation wait inside a helper that returns a condition, while
    // testCEcho() returns at once. All three must cope with the module disappearing underneath
    // them.
    for (const char* operation : {"echo", "testCEcho", "find"}) {
        PACSNetworkModule& m = make();
        int echoTests = 0, ends = 0;
        QObject::connect(&m, &PACSNetworkModule::cEchoTested, [&](bool) { ++echoTests; });
        QObject::connect(&m, &PACSNetworkModule::sessionFinished, [&] { ++ends; });
        bool deleted = false;
        // 300 ms falls inside the ACSE timeout of 1 second, so the run is still waiting. reset()
        // blocks until that run has ended, and deleted turns true only after the destructor is
        // through. From then on m refers to a destroyed object, so the checks below use local
        // variables.
        QTimer::singleShot(300, [&] {
            module.reset();
            deleted = true;
        });
        QElapsedTimer t;
        t.start();
        OFCondition cond = EC_Normal;
        DcmDataset query;
        krv::FindResponses responses;
        if (std::string(operation) == "echo") {
            cond = echoNow(m);
        } else if (std::string(operation) == "find") {
            cond = findNow(m, &query, responses);
        } else {
            // Returns at once; the deletion comes from the loop of the test,
            // while the run waits for the peer.
            m.testCEcho();
            EXPECT_FALSE(deleted);
            EXPECT_TRUE(vorl::test::becomesTrue(8000ms, [&] { return deleted; }));
            // testCEcho() returns no condition; it is filled in by hand so that the shared check
            // below fits this case as well.
            cond = moduleGoneCondition();
        }
        // Handles whatever is still queued, so a signal or box that arrives late would be counted.
        vorl::test::handleEventsFor(100ms);
        EXPECT_TRUE(deleted) << operation;
        EXPECT_EQ(cond, moduleGoneCondition()) << operation;
        EXPECT_EQ(echoTests, 0) << operation;
        EXPECT_EQ(ends, 0) << operation;
        EXPECT_TRUE(responses.empty()) << operation;
        EXPECT_LT(t.elapsed(), 8000) << operation;
        EXPECT_TRUE(boxes.empty()) << operation;
    }
}

TEST_F(ClientServer, EchoTestAgainstStorescpShowsTheSuccessBox)
{
    const int port = freePort();
    Peer storescp("storescp", {"-aet", "STORESCP", QString::number(port)}, port);
    ASSERT_TRUE(storescp.started());
    configure("STORESCP", port);
    PACSNetworkModule& m = make();
    std::vector<bool> tested, patient;
    QObject::connect(&m, &PACSNetworkModule::cEchoTested, [&](bool ok) { tested.push_back(ok); });
    QObject::connect(&m, &PACSNetworkModule::closePleaseBePatient, [&](bool ok) { patient.push_back(ok); });
    m.testCEcho();
    ASSERT_TRUE(vorl::test::becomesTrue(8000ms, [&] { return !tested.empty(); }));
    EXPECT_EQ(tested, std::vector<bool>{true});
    // The signal that closes the waiting notice must come once, just like the result itself.
    EXPECT_EQ(patient, std::vector<bool>{true});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "DICOM Association Test Successful");
    EXPECT_EQ(boxes[0].iconType, "Info");
    // The test closes its association when it is done, so a later operation has to open a new one.
    EXPECT_FALSE(m.isSCUConnected());
    // A null query is refused without a box.
    krv::FindResponses responses;
    EXPECT_EQ(findNow(m, nullptr, responses), EC_IllegalParameter);
    EXPECT_EQ(boxes.size(), 1u);
}

// Values not saved yet are tested with an association of their own, and the
// client then goes back to the stored peer.
TEST_F(ClientServer, EchoTestOfUnsavedValuesUsesThemOnceAndClosesAnOpenAssociationFirst)
{
    // Two servers with different titles and ports make it possible to tell which one was reached.
    const int stored = freePort(), unsaved = freePort();
    Peer storedPeer("storescp", {"-aet", "STORESCP", QString::number(stored)}, stored);
    Peer unsavedPeer("storescp", {"-aet", "OTHERSCP", QString::number(unsaved)}, unsaved);
    ASSERT_TRUE(storedPeer.started() && unsavedPeer.started());
    configure("STORESCP", stored, {{"pacs/acseTimeout", 5}, {"pacs/dimseTimeout", 5}});
    PACSNetworkModule& m = make();
    // The association to the stored peer is opened first and its server then stopped. An echo over
    // that dead association would fail, so success below proves that a new one was opened with the
    // changed values.
    ASSERT_TRUE(connectNow(m).good());
    storedPeer.stop();
    // This is a copy of the stored settings. Changing it does not write anything back, so the
    // stored title and port stay in force for the echo at the end.
    krv::PacsSettings values = krv::PacsSettings::read();
    values.aetPacs = "OTHERSCP";
    values.portPacs = unsaved;
    std::vector<bool> tested;
    QObject::connect(&m, &PACSNetworkModule::cEchoTested, [&](bool ok) { tested.push_back(ok); });
    m.testCEchoWith(values);
    ASSERT_TRUE(vorl::test::becomesTrue(8000ms, [&] { return !tested.empty(); }));
    EXPECT_EQ(tested, std::vector<bool>{true}) << "the association open to the stopped peer was echoed";
    EXPECT_FALSE(m.isSCUConnected());
    // The stored peer is stopped while the tested one still runs, so this failure shows that the
    // tested values were not kept for the next operation.
    EXPECT_FALSE(echoNow(m).good()) << "the stored, stopped peer again, not the tested one";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "DICOM Association Test Successful");
    EXPECT_EQ(boxes[1].title, "DICOM Association Test Failed");
}

}  // namespace
