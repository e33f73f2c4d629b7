// The client against archives that answer badly on purpose: answers that
// never end, answers nested to blow DCMTK's stack, uploads refused or
// stopped. The client stays bounded and says what happened.
#include <sys/resource.h>

#include <algorithm>

#include <QTimer>

#include <fstream>
#include <iterator>

#include "HostileArchives.h"
#include "ModuleFixture.h"
#include "RawStoreSender.h"
#include "dicom/net/DcmPACSScanner.h"
#include "dicom/net/AnswerGuard.h"
#include "dicom/net/KRV_TLSSCU.h"
#include "tasks/ThreadProgress.h"

namespace {

using namespace vorl::test::net;

DcmDataset studyQuery()
{
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
    query.putAndInsertString(DCM_StudyInstanceUID, "");
    return query;
}

long peakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A study query with its time and the growth of the peak memory, for the
// figures printed.
struct TimedFind {
    OFCondition cond = EC_Normal;
    krv::FindResponses responses;
    qint64 ms = 0;
    long rssBeforeKb = 0;
    long rssAfterKb = 0;
};

TimedFind timedStudyFind(PACSNetworkModule& m)
{
    TimedFind f;
    DcmDataset query = studyQuery();
    f.rssBeforeKb = peakRssKb();
    QElapsedTimer t;
    t.start();
    f.cond = findNow(m, &query, f.responses);
    f.ms = t.elapsed();
    f.rssAfterKb = peakRssKb();
    return f;
}

class HostileAnswers : public ModuleFixture {};

// An archive that keeps answering "pending" is asked to cancel at the match
// bound or the time bound; one that ignores the cancel is cut off. Either
// way the list holds the matches up to the bound and the cut is told.
TEST_F(HostileAnswers, AFindThatNeverEndsIsCancelledAtItsBound)
{
    struct Case {
        const char* what;
        bool obeyCancel;
        int delayMs;
        int maxMatches;
        int timeLimit;
        const char* notice;
    };
    const Case cases[] = {
        {"cancel obeyed", true, 0, 300, 300, "more than 300 matches"},
        {"cancel ignored", false, 0, 300, 300, "more than 300 matches"},
        {"slow answers, time bound", true, 50, 5000, 1, "longer than 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloodingFindArchive archive(c.obeyCancel, std::string(), c.delayMs);
        ASSERT_TRUE(archive.start());
        configure("FLOOD", archive.port,
                  {{"pacs/informationModel", 1}, {"pacs/maxQueryMatches", c.maxMatches},
                   {"pacs/queryTimeLimit", c.timeLimit}});
        PACSNetworkModule& m = make();
        DcmDataset query = studyQuery();
        krv::FindResponses responses;
        QElapsedTimer t;
        t.start();
        const OFCondition cond = findNow(m, &query, responses);
        EXPECT_LT(t.elapsed(), 20000);
        EXPECT_TRUE(cond.good()) << m.client()->getLastMessage().toStdString();
        int matches = 0;
        for (const auto& r : responses)
            matches += DICOM_PENDING_STATUS(r->m_status) ? 1 : 0;
        if (c.timeLimit >= 300)
            EXPECT_EQ(matches, c.maxMatches);
        else
            EXPECT_LT(matches, 60);
        EXPECT_LE(responses.size(), size_t(matches) + 1);
        EXPECT_TRUE(archive.cancelSeen);
        EXPECT_TRUE(m.client()->getLastCutNotice().contains(c.notice))
            << m.client()->getLastCutNotice().toStdString();
        EXPECT_TRUE(boxes.empty());
        // An association the archive may still answer on is aborted; the
        // next query works all the same, cut the same way.
        if (!c.obeyCancel)
            EXPECT_FALSE(m.isSCUConnected());
        if (c.timeLimit >= 300) {
            EXPECT_TRUE(findNow(m, &query, responses).good());
            EXPECT_EQ(responses.size(), size_t(c.maxMatches) + (m.isSCUConnected() ? 1 : 0));
        }
        module.reset();
        archive.stopListening();
    }
}

// A retrieval the archive keeps "pending" for ever is cancelled at its time
// bound and reported as failed.
TEST_F(HostileAnswers, AMoveThatNeverEndsIsCancelledAtItsTimeBound)
{
    EndlessMoveArchive archive(20);
    ASSERT_TRUE(archive.start());
    configure("ENDLESS", archive.port, {{"pacs/informationModel", 1}, {"pacs/retrieveTimeLimit", 1}});
    PACSNetworkModule& m = make();
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "SERIES");
    query.putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.97");
    krv::MoveResponses responses;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(moveNow(m, &query, responses).bad());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_TRUE(archive.cancelSeen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unable to Retrieve Dataset");
    EXPECT_TRUE(boxes[0].details.contains("took longer than 1 s")) << boxes[0].details.toStdString();
    module.reset();
}

// The user's stop reaches a retrieval whose archive went silent after its
// first answer: the move ends within a few seconds instead of at the DIMSE
// time-out, and the file that had arrived of the series is removed. Without
// a stop the failed move ends at the DIMSE time-out, its abort waiting for
// nothing more.
TEST_F(HostileAnswers, AMoveTheArchiveWentSilentOnEndsSoonAfterAStopOrAtTheTimeOut)
{
    const char* const seriesUid = "1.2.826.0.1.3680043.99.98";
    struct Case {
        bool stop;
        qint64 atMostMs;  // from the stop, or from the archive's answer
    };
    for (const Case& c : {Case{true, 7000}, Case{false, 6000 + 3000}}) {
        SCOPED_TRACE(c.stop ? "stopped" : "not stopped");
        SilentMoveArchive archive(100);
        ASSERT_TRUE(archive.start());
        // A stop must not wait for the DIMSE time-out; without one the abort
        // must not add the ACSE time-out to it.
        configure("SILENT", archive.port,
                  {{"pacs/informationModel", 1}, {"pacs/dimseTimeout", c.stop ? 30 : 6}, {"pacs/acseTimeout", 20}});
        PACSNetworkModule& m = make();
        krv::DcmPACSScanner scanner(&m);
        QElapsedTimer since;
        int stored = -1;
        // Once the archive has answered, one file of the series arrives
        // (sent as the archive), and the user stops.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (!archive.answered || since.isValid())
                return;
            const std::string sop = std::string(seriesUid) + ".1";
            RawStoreSender sender;
            if (sender.associate(scpPort, ExplicitLittle, "QVNSCP", "SILENT")) {
                stored = sender.store(CtImageStorage, sop, instanceDataSet(CtImageStorage, sop, seriesUid));
                sender.release();
            }
            since.start();
            if (c.stop)
                scanner.cancelRun();
        });
        watcher.start(20);
        const bool ended = inScannerRun(
            scanner, m,
            [&] {
                scanner.establishConnection();
                scanner.retrieveSeries(seriesUid, "1.2.826.0.1.3680043.99.97", "P98");
            },
            true, std::chrono::seconds(90));
        watcher.stop();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(since.isValid());
        EXPECT_LT(since.elapsed(), c.atMostMs);
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(scanner.retrievalCount().discarded, 1);
        EXPECT_TRUE(dcmFilesIn(m.storageDirectory().absolutePath()).empty());
        // A stop is told as one, never as a failed retrieval; the time-out is.
        const std::vector<QString> titles = boxTitles();
        EXPECT_EQ(std::count(titles.begin(), titles.end(), QString("Unable to Retrieve Dataset")), c.stop ? 0 : 1)
            << "boxes: " << titles.size();
        boxes.clear();
        module.reset();
    }
}

// With the stock bound the flood costs a few megabytes and seconds, where
// following it to its end held hundreds of megabytes.
TEST_F(HostileAnswers, TheStockBoundKeepsMemoryAndTimeSmall)
{
    FloodingFindArchive archive(false);
    ASSERT_TRUE(archive.start());
    configure("FLOOD", archive.port, {{"pacs/informationModel", 1}});
    PACSNetworkModule& m = make();
    const TimedFind f = timedStudyFind(m);
    EXPECT_TRUE(f.cond.good());
    EXPECT_EQ(f.responses.size(), 5000u);
    EXPECT_TRUE(archive.cancelSeen);
    EXPECT_LT(f.ms, 30000);
    std::printf("[ figures ] 5000 matches of a flood: %lld ms, peak RSS %ld kB -> %ld kB, archive sent %d\n",
                static_cast<long long>(f.ms), f.rssBeforeKb, f.rssAfterKb, archive.sent.load());
    module.reset();
}

// An answer nesting ten thousand sequences never reaches DCMTK's reader: the
// query fails with a message and the process goes on. A shallow one passes.
// One whose value claims 4 GB in a few bytes is refused as damaged before
// DCMTK allocates the value.
TEST_F(HostileAnswers, AnAnswerNestedTooDeepIsRefusedBeforeDcmtkReadsIt)
{
    struct Case {
        int depth;
        bool refused;
        const char* why = "nests sequences deeper than 128 levels";
    };
    for (const Case& c : {Case{10000, true}, Case{129, true}, Case{20, false}, Case{-1, true, "The archive sent a damaged message."}}) {
        SCOPED_TRACE(c.depth);
        RawPduArchive archive(c.depth < 0 ? vorl::test::wire::oversized() : vorl::test::wire::nested(c.depth));
        configure("RAW", archive.port, {{"pacs/informationModel", 1}});
        boxes.clear();
        PACSNetworkModule& m = make();
        const TimedFind f = timedStudyFind(m);
        const OFCondition& cond = f.cond;
        const krv::FindResponses& responses = f.responses;
        if (c.depth == 10000)
            std::printf("[ figures ] 10000-deep answer refused in %lld ms, peak RSS %ld kB -> %ld kB\n",
                        static_cast<long long>(f.ms), f.rssBeforeKb, f.rssAfterKb);
        EXPECT_TRUE(archive.answered);
        if (c.refused) {
            EXPECT_TRUE(cond.bad());
            EXPECT_TRUE(responses.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Unable to Query the PACS");
            EXPECT_TRUE(boxes[0].details.contains(c.why))
                << boxes[0].details.toStdString();
            EXPECT_FALSE(m.isSCUConnected());
        } else {
            EXPECT_TRUE(cond.good()) << m.client()->getLastMessage().toStdString();
            ASSERT_EQ(responses.size(), 2u);
            EXPECT_TRUE(responses.front()->m_dataset);
            EXPECT_TRUE(boxes.empty());
        }
        module.reset();
    }
}

// The guard in front of DCMTK's reader, byte by byte: a command or a data
// set whose element claims more bytes than follow it is refused before DCMTK
// reads it (DCMTK allocates the element at its claimed length, here 4 GB);
// sound answers pass whole.
TEST(AnswerGuard, ElementsLongerThanTheirMessageAreRefused)
{
    namespace wire = vorl::test::wire;
    const std::string longComment = wire::tag(0x0000, 0x0902) + wire::le32(0xFFFFFFF0u) + "abcd";
    const std::string pending = wire::findResponse(1, 0xFF00, true);
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"a sound answer", wire::findAnswer(wire::nested(3)), false},
        {"a data set element of 4 GB", wire::findAnswer(wire::oversized()), true},
        {"a command element of 4 GB", wire::pdata(1, true, pending + longComment), true},
        {"a command element of 4 GB in two fragments", wire::pdata(1, true, pending + longComment, 20), true},
        // DCMTK parses each fragment as it comes: one not the last is
        // allocated from too.
        {"a command element of 4 GB in a fragment not the last",
         wire::pdu(0x04, wire::be32(unsigned(pending.size() + longComment.size() + 2)) + "\x01\x01" + pending +
                             longComment),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krv::IncomingPduGuard guard([](unsigned char) { return std::string(UID_LittleEndianExplicitTransferSyntax); });
        EXPECT_EQ(guard.take(c.bytes.data(), c.bytes.size()), !c.refused);
        EXPECT_EQ(guard.refusal(), c.refused ? "The archive sent a damaged message." : "");
        EXPECT_EQ(guard.cleared(), c.refused ? 0u : c.bytes.size());
    }
}

// The storage server's guard, fed as its connection feeds it, in reads of
// several sizes, with and without the reader reading passable bytes itself:
// a command whose element declares 2 GB never reaches DCMTK whole (taken,
// its fragments are held until it is checked; read by the reader, the read
// that would complete its PDU fails); data set bytes go on as they come,
// whatever their PDU declares (DCMTK refuses a PDU longer than it offered,
// from its header), and none is copied into the guard.
TEST(AnswerGuard, TheServersGuardHoldsCommandsOnly)
{
    namespace wire = vorl::test::wire;
    const std::string command = wire::findResponse(1, 0xFF00, true);
    const std::string damaged = command + wire::tag(0x0000, 0x0902) + wire::le32(0x80000000u) + "abcd";
    const std::string big(100000, '\x5a');
    const std::string notLast =
        wire::pdu(0x04, wire::be32(8194) + std::string("\x01\x00", 2) + std::string(8192, '\x5a'));
    const std::string fourGb = "\x04" + std::string(1, '\0') + wire::be32(0xFFFFFFFFu) + wire::be32(0xFFFFFFF9u) +
                               "\x01\x02" + "abcd";
    const std::string soundCommand = wire::pdata(1, true, command);
    const std::string cmd = "the sender sent a damaged command", msg = "the sender sent a damaged message";
    // The value bytes in the last of the fragments `pdata` cuts `bytes` into.
    auto lastFragment = [](const std::string& bytes, std::size_t piece) {
        return bytes.size() % piece ? bytes.size() % piece : piece;
    };
    const std::string fragmented = wire::pdata(1, true, command, 20);
    struct Case {
        const char* what;
        std::string bytes;
        std::string refusal;
        std::size_t held;          // taken: bytes at the end that never reach the reader
        std::size_t commandBytes;  // of the input: what may be copied in
    };
    const Case cases[] = {
        {"a command and a data set of 100 kB", soundCommand + wire::pdata(1, false, big), "", 0, command.size()},
        {"a data fragment before the last one", soundCommand + notLast, "", 0, command.size()},
        {"a data PDU declaring 4 GB", soundCommand + fourGb, "", 0, command.size()},
        {"a data set element of 4 GB", soundCommand + wire::pdata(1, false, wire::oversized()), "", 0, command.size()},
        {"a command cut in its last fragment", fragmented.substr(0, fragmented.size() - lastFragment(command, 20) + 5),
         "", 5, command.size()},
        {"a command element of 2 GB", wire::pdata(1, true, damaged), cmd, damaged.size(), damaged.size()},
        {"a command element of 2 GB in fragments", wire::pdata(1, true, damaged, 24), cmd, lastFragment(damaged, 24),
         damaged.size()},
        {"a command beyond 64 kB", wire::pdata(1, true, std::string(70000, '\0')), cmd, 0, 70000},
        // DCMTK parses the PDV where a command is due as one, whatever its
        // control header says.
        {"a command element of 2 GB in a data PDV",
         wire::pdu(0x04, wire::be32(unsigned(damaged.size() + 2)) + std::string("\x01\x30", 2) + damaged), cmd,
         damaged.size(), damaged.size()},
        {"a PDV longer than its PDU", wire::pdu(0x04, wire::be32(100) + "\x01\x03" + "abcd"), msg, 0, 0},
    };
    for (const Case& c : cases)
        for (const std::size_t readSize : {std::size_t(1), std::size_t(7), std::size_t(16384)})
            for (const bool readsItself : {true, false}) {
                SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(readSize) +
                             (readsItself ? ", passable bytes read by the reader" : ", all taken"));
                krv::IncomingPduGuard guard = krv::IncomingPduGuard::commandsOnly();
                std::string handedOn;
                std::size_t at = 0, copiedIn = 0;
                while (!guard.refused()) {
                    if (guard.cleared() > 0) {
                        std::string out(readSize, '\0');
                        handedOn.append(out.data(), guard.release(&out[0], readSize));
                        continue;
                    }
                    if (at == c.bytes.size())
                        break;
                    const std::size_t n = std::min(readSize, c.bytes.size() - at);
                    if (readsItself && guard.passable() > 0) {
                        const std::size_t read = std::min(n, guard.passable());
                        // The connection returns them only where the guard passes them.
                        if (guard.passed(c.bytes.data() + at, read))
                            handedOn.append(c.bytes, at, read);
                        at += read;
                    } else {
                        const std::size_t given = readsItself ? std::min(n, guard.wanted()) : n;
                        guard.take(c.bytes.data() + at, given);
                        at += given;
                        copiedIn += given;
                    }
                }
                EXPECT_EQ(guard.refusal(), c.refusal);
                EXPECT_EQ(c.bytes.compare(0, handedOn.size(), handedOn), 0) << "handed on in order, as taken";
                if (c.refusal.empty())
                    EXPECT_EQ(handedOn.size(), c.bytes.size() - (readsItself ? 0 : c.held));
                else if (readsItself)
                    EXPECT_LT(handedOn.size(), c.bytes.size()) << "the last PDU never whole";
                else
                    EXPECT_LE(handedOn.size() + c.held, c.bytes.size());
                if (readsItself)
                    EXPECT_LE(copiedIn, c.commandBytes);
            }
}

// Instances the archive refuses are counted as refused and the upload is a
// failure that says how many; a stopped upload says how many of how many
// files went out.
TEST_F(HostileAnswers, RefusedAndStoppedUploadsSayHowManyFilesWentOut)
{
    RefusingStoreArchive archive(0xA700, [](int n) { return n % 3 == 0; });
    ASSERT_TRUE(archive.start());
    configure("REFUSER", archive.port);
    PACSNetworkModule& m = make();
    const SeriesFiles series =
        writeCtSeries(temp.file("ct"), 9, "P90", "1.2.826.0.1.3680043.99.90", "1.2.826.0.1.3680043.99.91");
    EXPECT_TRUE(storeNow(m, ofList(series.files), nullptr).bad());
    EXPECT_EQ(archive.received, 9);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "C-STORE failed");
    EXPECT_TRUE(boxes[0].details.contains("stored 6 of 9 files; 3 were refused (first status 0xa700)"))
        << boxes[0].details.toStdString();
    EXPECT_EQ(m.client()->getLastStoreSummary(), "The archive stored 6 of 9 files; 3 were refused (first status "
                                                 "0xa700).");

    // Stopped after the fourth file: the stop comes from the progress, as a
    // click on the halt button would during the wait.
    boxes.clear();
    archive.received = 0;
    RefusingStoreArchive accepting(0xA700, [](int) { return false; });
    accepting.delayMs = 150;
    ASSERT_TRUE(accepting.start());
    configure("REFUSER", accepting.port);
    module.reset();
    PACSNetworkModule& m2 = make();
    ThreadProgress progress;
    QObject::connect(&progress, qOverload<int>(&ThreadProgress::progressUpdated), &progress, [&](int) {
        if (accepting.received >= 4)
            m2.cancelSession();
    });
    const OFCondition cond = storeNow(m2, ofList(series.files), &progress);
    EXPECT_TRUE(cond.good()) << cond.text();
    const int sent = accepting.received;
    EXPECT_GE(sent, 4);
    EXPECT_LT(sent, 9);
    const QString summary = m2.client()->getLastStoreSummary();
    EXPECT_EQ(summary, QString("%1 of 9 files sent to REFUSER before the upload was stopped.").arg(sent));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Upload Stopped");
    EXPECT_EQ(boxes[0].text, summary);
}

// The association kept from the last search was ended by the archive
// meanwhile: the next search connects again instead of failing.
TEST_F(HostileAnswers, ASearchAfterTheArchiveEndedTheKeptAssociationConnectsAgain)
{
    FloodingFindArchive archive(true, std::string(), 0, 1);
    archive.dropAfterEachFind = true;
    archive.setACSETimeout(1);  // its abort waits this long for our side to close
    ASSERT_TRUE(archive.start());
    configure("FLOOD", archive.port, {{"pacs/informationModel", 1}});
    PACSNetworkModule& m = make();
    for (int round = 0; round < 3; ++round) {
        DcmDataset query = studyQuery();
        krv::FindResponses responses;
        const OFCondition cond = findNow(m, &query, responses);
        EXPECT_TRUE(cond.good()) << round << ": " << m.client()->getLastMessage().toStdString();
        EXPECT_EQ(responses.size(), 2u) << round;
        QThread::msleep(200);  // the abort has arrived
    }
    EXPECT_EQ(archive.finds, 3);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].details.toStdString());
}

// An archive that goes away in the middle of an upload: the failure says
// how many files it had already stored.
TEST_F(HostileAnswers, AnArchiveVanishingMidUploadSaysHowManyFilesItStored)
{
    RefusingStoreArchive archive(0xA700, [](int) { return false; });
    archive.vanishAfter = 4;
    ASSERT_TRUE(archive.start());
    configure("REFUSER", archive.port);
    PACSNetworkModule& m = make();
    const SeriesFiles series =
        writeCtSeries(temp.file("ct"), 9, "P94", "1.2.826.0.1.3680043.99.94", "1.2.826.0.1.3680043.99.95");
    EXPECT_TRUE(storeNow(m, ofList(series.files), nullptr).bad());
    EXPECT_EQ(archive.received, 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "C-STORE failed");
    EXPECT_TRUE(boxes[0].details.contains("The archive stored 4 of 9 files; 5 were not sent."))
        << boxes[0].details.toStdString();
    EXPECT_EQ(m.client()->getLastStoreSummary(), "The archive stored 4 of 9 files; 5 were not sent.");
}

}  // namespace

namespace {

// A local file nesting too deeply, picked for an upload, is refused with the
// reason before DCMTK reads it (its reader would overflow the stack); the
// other files stay for the upload.
TEST_F(HostileAnswers, AnUploadRefusesALocalFileNestingTooDeeply)
{
    const SeriesFiles series =
        writeCtSeries(temp.file("ct"), 1, "P91", "1.2.826.0.1.3680043.99.92", "1.2.826.0.1.3680043.99.93");
    ASSERT_EQ(series.files.size(), 1u);
    std::ifstream in(series.files[0], std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string deep = vorl::test::dicom::beforePixelData(
        image, vorl::test::dicom::nestedSequence(vorl::test::dicom::NestedStream{10000, true, false, false, true, false}));
    ASSERT_FALSE(deep.empty());
    const std::string deepPath = temp.file("deep.dcm");
    std::ofstream(deepPath, std::ios::binary) << deep;

    krv::KRV_TLSSCU scu;
    OFString reason;
    EXPECT_TRUE(scu.addFile(deepPath.c_str(), reason).bad());
    EXPECT_EQ(std::string(reason.c_str()), "Sequences nest too deeply");
    EXPECT_TRUE(scu.addFile(series.files[0].c_str(), reason).good()) << reason.c_str();
}

}  // namespace
