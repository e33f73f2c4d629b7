/*
 * Drives the scanner through searches, retrievals and an upload against a real dcmqrscp process on
 * loopback, and checks the records, counts and notices that come out. The main fixture writes the
 * source series and starts the archive; a test then makes a module and a scanner over it and does
 * its network work inside run(). A search leaves a queue of series queries that scanAllSeries()
 * drains into records, and a retrieval leaves received files that evaluateNextReceivedDataset()
 * turns into records. The fixture derived from it adds a readable debug log, and the two plain
 * TEST cases need neither archive nor module.
 */
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>

#include "app/services/DebugLogFile.h"

#include "dicom/net/DcmPACSScanner.h"
#include "ModuleFixture.h"

namespace {

using namespace vorl::test::net;
using krv::DcmPACSScanner;

// Both the archive's content and the retrievals use these two. The slices' instance UIDs grow from
// the series UID, as writeCtSeries gets no root of its own: the three end in "51.1", "51.2" and
// "51.3".
const char* const ScannedStudyUid = "1.2.826.0.1.3680043.99.50";
const char* const ScannedSeriesUid = "1.2.826.0.1.3680043.99.51";

// The scanner over a module talking to a dcmqrscp archive that holds one
// three-slice CT series of patient "P50".
class PacsScanner : public ModuleFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it picks scpPort, which startQueryArchive writes into the
        // archive's host table as the port of the move destination.
        ModuleFixture::SetUp();
        archivePort = freePort();
        series = writeCtSeries(temp.file("source"), 3, "P50", ScannedStudyUid, ScannedSeriesUid);
        archive = startQueryArchive(temp.path(), archivePort, scpPort, series);
        // A fatal failure in SetUp makes gtest skip the test body but still call TearDown, where
        // resetting the empty pointers does nothing.
        ASSERT_TRUE(archive);
    }
    void TearDown() override
    {
        // The scanner was given a plain pointer to the module, so it goes before the base destroys
        // the module. The archive goes last, which keeps the peer running while the module is torn
        // down.
        scanner.reset();
        ModuleFixture::TearDown();
        archive.reset();
    }
    // Builds settings, module and scanner anew and connects in a run of its own. The module is
    // replaced before the scanner is, so a test that calls this twice must reset the scanner in
    // between.
    DcmPACSScanner& connect(int informationModel)
    {
        configure("QRSCP", archivePort, {{"pacs/informationModel", informationModel}});
        scanner = std::make_unique<DcmPACSScanner>(&make());
        bool connected = false;
        run([&] {
            scanner->establishConnection();
            connected = scanner->isConnected();
        });
        // A failed connection need not have raised a notice, hence the test for an empty list
        // before the first one is read.
        EXPECT_TRUE(connected) << (boxes.empty() ? "" : boxes[0].details.toStdString());
        return *scanner;
    }
    // The scanner's network calls of `work` in one run of it, as the browser
    // makes them; a retrieval connects again after the storage server's
    // start, as the browser's does. The module's notices arrive at the end.
    void run(const std::function<void()>& work, bool retrieval = false)
    {
        // A fatal check here returns from run() only, and the calling test goes on. Callers
        // therefore preset their result variables to values that their later checks reject.
        ASSERT_TRUE(inScannerRun(*scanner, *module, [&] {
            if (retrieval && !scanner->isConnected())
                scanner->establishConnection();
            work();
        }, retrieval));
    }
    // Matches on the patient ID alone; a test that wants more sets further fields on the copy it
    // gets.
    static DcmPACSScanner::QueryData queryFor(const QString& patientId)
    {
        DcmPACSScanner::QueryData q;
        q.patientId = patientId;
        return q;
    }
    // Runs the series queries as the browser does; returns how many ran.
    static int scanAllSeries(DcmPACSScanner& s)
    {
        int n = 0;
        // The cap ends the loop should the queue never run empty. The call that returns false is
        // not counted: with one study queued, the first call gives true, the second false, and the
        // result is 1.
        while (n < 100 && s.scanForNextSeries())
            ++n;
        return n;
    }

    int archivePort = 0;
    // Paths and UIDs of the slices the archive has indexed; tests take instance UIDs from here.
    SeriesFiles series;
    std::unique_ptr<Peer> archive;
    std::unique_ptr<DcmPACSScanner> scanner;
};

// Runs the same search under both models and expects the same end: one study queued, one series
// query, and one series record without files.
TEST_F(PacsScanner, ASearchListsThePatientStudyAndSeriesAsNotRetrieved)
{
    // Patient root asks for patients first; any other model value goes to
    // studies straight away.
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        DcmPACSScanner& s = connect(model);
        DcmPACSScanner::QueryData q = queryFor("P50");
        run([&] { s.scanForPatients(q); });
        // Fatal, because the front of the pending queue is read next and must exist.
        ASSERT_EQ(s.numberOfStudiesToScan(), 1);
        // No modality was asked for, so there is a single query; with two modalities there are
        // two, as the next test shows.
        EXPECT_EQ(s.openQueries().size(), 1u);
        const auto& pending = s.pendingSeriesQueries().front();
        EXPECT_STREQ(pending.studyInstanceUID.c_str(), ScannedStudyUid);
        EXPECT_STREQ(pending.patientId.c_str(), "P50");

        int seriesQueries = 0;
        run([&] { seriesQueries = scanAllSeries(s); });
        EXPECT_EQ(seriesQueries, 1);
        EXPECT_EQ(s.numberOfStudiesToScan(), 0);

        const QList<dcm::StudyRecord> studies = s.studies();
        ASSERT_EQ(studies.size(), 1);
        EXPECT_EQ(studies[0].uid, ScannedStudyUid);
        ASSERT_EQ(s.patients().size(), 1);
        EXPECT_EQ(s.patients()[0].id, "P50");
        // Series and files are looked up by the key of the parent record, not by its UID.
        const QList<dcm::SeriesRecord> found = s.seriesOfStudy(studies[0].key);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].uid, ScannedSeriesUid);
        // The flag marks a series known only from the archive's answer, which is why it has no
        // files yet.
        EXPECT_TRUE(found[0].isQueryResult);
        EXPECT_TRUE(s.filesOfSeries(found[0].key).isEmpty());
        // gtest evaluates the streamed message only when the check fails, and then boxes has a
        // first entry to read.
        EXPECT_TRUE(boxes.empty()) << boxes[0].details.toStdString();
        // The next pass's connect() destroys the old module while building the new one, so the
        // scanner pointing to it must be gone by then.
        scanner.reset();
    }
}

TEST_F(PacsScanner, OneStudyQueryPerModalityAndNoneMatchesOtherPatients)
{
    DcmPACSScanner& s = connect(1);
    DcmPACSScanner::QueryData q = queryFor("P50");
    q.modalities = {"CT", "MR"};
    run([&] { s.scanForPatients(q); });
    ASSERT_EQ(s.openQueries().size(), 2u);
    OFString modality;
    // The queries keep the order of the modalities, so the last one carries "MR".
    s.openQueries().back()->findAndGetOFString(DCM_ModalitiesInStudy, modality);
    EXPECT_STREQ(modality.c_str(), "MR");

    DcmPACSScanner::QueryData other = queryFor("NOBODY");
    run([&] { s.scanForPatients(other); });
    // The first search was never drained, so zero here also means that a new search drops whatever
    // an earlier one had queued.
    EXPECT_EQ(s.numberOfStudiesToScan(), 0);
}

// Follows one series through its whole life: placeholder from the search, real files after the
// retrieval, and found again by a search after the records were cleared.
TEST_F(PacsScanner, ARetrievedSeriesIsListedFromItsReceivedFiles)
{
    DcmPACSScanner& s = connect(0);
    DcmPACSScanner::QueryData q = queryFor("P50");
    int seriesQueries = 0;
    // Starts as true so that the check for false fails if the run never gets to the call.
    bool evaluated = true;
    run([&] {
        s.scanForPatients(q);
        seriesQueries = scanAllSeries(s);
        evaluated = s.evaluateNextReceivedDataset();
    });
    ASSERT_EQ(seriesQueries, 1);
    EXPECT_FALSE(evaluated);

    run([&] { s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50"); }, true);
    ASSERT_TRUE(boxes.empty()) << boxes[0].details.toStdString();
    // One evaluation takes in all three files of the series, so the first call returns true and
    // the second finds nothing left. Each variable starts at the value its check rejects.
    bool first = false, second = true;
    run([&] {
        first = s.evaluateNextReceivedDataset();
        second = s.evaluateNextReceivedDataset();
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);

    // The placeholder gave way to the series of real files.
    const QList<dcm::SeriesRecord> all = s.series();
    ASSERT_EQ(all.size(), 1);
    EXPECT_FALSE(all[0].isQueryResult);
    EXPECT_EQ(all[0].uid, ScannedSeriesUid);
    const QStringList files = s.filesOfSeries(all[0].key);
    ASSERT_EQ(files.size(), 3);
    // dcmdump exits with an error for a file it cannot read, so every listed path must exist and
    // hold DICOM data.
    for (const QString& f : files)
        EXPECT_EQ(runTool("dcmdump", {"-q", f}), 0) << f.toStdString();

    // A later search lists the received series from its files, not as remote.
    s.clear();
    run([&] {
        s.scanForPatients(q);
        seriesQueries = scanAllSeries(s);
    });
    ASSERT_EQ(seriesQueries, 1);
    const QList<dcm::SeriesRecord> again = s.series();
    ASSERT_EQ(again.size(), 1);
    EXPECT_FALSE(again[0].isQueryResult);
    // No retrieval ran since clear(), so these are the files of the earlier one: clearing drops
    // the records but leaves the received files to be listed again.
    EXPECT_EQ(s.filesOfSeries(again[0].key).size(), 3);
}

// Files pushed to the receive mode are no retrieval's: after the switch
// back a retrieval lists only its own series and counts only its files.
TEST_F(PacsScanner, FilesPushedInReceiveModeDoNotJoinALaterRetrieval)
{
    DcmPACSScanner& s = connect(0);
    // Refers to the module connect() has just made; it stays valid as long as the test makes no
    // other.
    PACSNetworkModule& m = *module;
    m.setStorageMode(1);
    ASSERT_TRUE(m.startSCP());
    const SeriesFiles pushed = writeCtSeries(temp.file("pushed"), 2, "P59", "1.2.826.0.1.3680043.99.58",
                                             "1.2.826.0.1.3680043.99.59", 4, "1.2.826.0.1.3680043.99.60");
    QString out;
    // storescu must report success, otherwise nothing was pushed and the checks further down would
    // hold without proving anything.
    ASSERT_EQ(runTool("storescu", {"-aec", "QVNSCP", "127.0.0.1", QString::number(scpPort),
                                   QString::fromStdString(pushed.files[0]), QString::fromStdString(pushed.files[1])},
                      &out),
              0)
        << out.toStdString();
    // The server that took the push is stopped before the mode goes back to 0, so the retrieval
    // below starts its own.
    m.stopSCP();
    m.setStorageMode(0);

    s.resetRetrievalCount();
    run([&] {
        s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50");
        while (s.evaluateNextReceivedDataset()) {
        }
    }, true);
    ASSERT_TRUE(boxes.empty()) << boxes[0].details.toStdString();
    // Three slices were moved; 5 would mean that the two pushed files had been counted too.
    EXPECT_EQ(s.retrievalCount().received, 3);
    ASSERT_EQ(s.series().size(), 1);
    EXPECT_EQ(s.series()[0].uid, ScannedSeriesUid);
    ASSERT_EQ(s.patients().size(), 1);
    EXPECT_EQ(s.patients()[0].id, "P50");
}

// A peer that calls with the archive's AE title pushes another patient's
// series while a move runs: it is refused at the store and nothing of it is
// kept, listed or counted; the moved series arrives whole. Once the
// retrieval is over, a push is taken as before.
TEST_F(PacsScanner, APushOfAnotherSeriesDuringAMoveIsRefusedAndNotListed)
{
    DcmPACSScanner& s = connect(0);
    PACSNetworkModule& m = *module;
    const char* const intruderSeries = "1.2.826.0.1.3680043.99.62";
    const SeriesFiles intruder = writeCtSeries(temp.file("intruder"), 2, "P61", "1.2.826.0.1.3680043.99.61",
                                               intruderSeries, 4, "1.2.826.0.1.3680043.99.63");
    // Sends both intruder slices under the archive's own AE title, so the title cannot tell this
    // push from the move. It is used first during the move and again after it, where the same
    // files must be accepted.
    const auto push = [&](QString* out) {
        return runTool("storescu", {"-v", "-aec", "QVNSCP", "-aet", "QRSCP", "127.0.0.1", QString::number(scpPort),
                                    QString::fromStdString(intruder.files[0]),
                                    QString::fromStdString(intruder.files[1])},
                       out);
    };
    // Verbose, storescu names the status of each instance it sent.
    const QRegularExpression refused("Status: 0x0?124\\b");
    QString pushOutput;
    bool pushed = false;
    s.resetRetrievalCount();
    // The callback runs while the move is under way. Progress may be reported several times, but
    // only the first report pushes.
    s.setMoveProgress([&](int, int) {
        if (pushed)
            return;
        // Set before the push, so that a report arriving during it cannot start a second one. The
        // push blocks until storescu has ended or timed out.
        pushed = true;
        push(&pushOutput);
    });
    run([&] {
        s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50");
        while (s.evaluateNextReceivedDataset()) {
        }
    }, true);
    // The callback holds references to locals of this test, while the scanner lives on until
    // TearDown; it also must not act in the retrieval further down.
    s.setMoveProgress({});
    // Without a progress report there would have been no push, and the checks for its absence
    // would pass for the wrong reason.
    ASSERT_TRUE(pushed) << "the archive reported progress";
    ASSERT_TRUE(boxes.empty()) << boxes[0].details.toStdString();
    // The pattern accepts the status written as 0x124 or 0x0124, and its word boundary keeps out
    // longer codes such as 0x1240.
    EXPECT_TRUE(pushOutput.contains(refused)) << pushOutput.toStdString();
    EXPECT_EQ(s.retrievalCount().received, 3);
    ASSERT_EQ(s.series().size(), 1);
    EXPECT_EQ(s.series()[0].uid, ScannedSeriesUid);
    EXPECT_EQ(s.filesOfSeries(s.series()[0].key).size(), 3);
    ASSERT_EQ(s.patients().size(), 1);
    EXPECT_EQ(s.patients()[0].id, "P50");
    for (const std::string& file : dcmFilesIn(m.storageDirectory().absolutePath()))
        EXPECT_EQ(file.find(intruderSeries), std::string::npos) << file;

    // No retrieval is running now, so the test starts the server itself and the same two files
    // must be taken.
    ASSERT_TRUE(m.startSCP());
    QString out;
    EXPECT_EQ(push(&out), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(refused)) << out.toStdString();
    EXPECT_EQ(m.getRecentlyReceivedFiles().size(), 2u);

    // A push outside any retrieval is none of the next retrieval's files.
    EXPECT_EQ(push(&out), 0) << out.toStdString();
    s.resetRetrievalCount();
    run([&] {
        s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50");
        while (s.evaluateNextReceivedDataset()) {
        }
    }, true);
    // Still 3: neither of the two pushes made since the last retrieval is added to the moved
    // slices.
    EXPECT_EQ(s.retrievalCount().received, 3);
    ASSERT_EQ(s.series().size(), 1);
    EXPECT_EQ(s.series()[0].uid, ScannedSeriesUid);
    ASSERT_EQ(s.patients().size(), 1);
}

TEST_F(PacsScanner, ARetrievalDoesNotWaitForDelayedAcknowledgements)
{
    // With Nagle's algorithm on, each C-STORE response (a PDU header and its
    // body, written one after the other) waits for the archive's delayed
    // acknowledgement, at least 40 ms an instance: 40 instances took 3.7 s.
    // The module turns it off for its sockets and for the programs started
    // after it, here an archive that has it off too, as archives have.
    configure("QRSCP", archivePort, {{"pacs/informationModel", 0}});
    PACSNetworkModule& network = make();
    // Programs started from here on inherit this variable, which is how the setting reaches the
    // archive started below.
    EXPECT_STREQ(std::getenv("TCP_NODELAY"), "1");
    const SeriesFiles many = writeCtSeries(temp.file("many"), 40, "P52", "1.2.826.0.1.3680043.99.55",
                                           "1.2.826.0.1.3680043.99.56", 4, "1.2.826.0.1.3680043.99.57");
    // The old archive must end first, since the new one listens on the same port. It was also
    // started before this module was made, and a running process does not pick up a later change
    // of the environment.
    archive.reset();
    archive = startQueryArchive(temp.file("many"), archivePort, scpPort, many);
    ASSERT_TRUE(archive);
    // Built by hand, since connect() would make another module. The connection is left to run(),
    // which opens it for a retrieval when there is none.
    scanner = std::make_unique<DcmPACSScanner>(&network);
    DcmPACSScanner& s = *scanner;
    // Timed from the move on: the connection and the storage server's start
    // are not the retrieval.
    qint64 elapsed = 0;
    bool evaluated = false;
    run([&] {
        // A failure leaves only the lambda: elapsed stays 0 and meets the limit at the end, but
        // the test is already marked as failed.
        ASSERT_TRUE(s.isConnected());
        QElapsedTimer timer;
        timer.start();
        s.retrieveSeries("1.2.826.0.1.3680043.99.56", "1.2.826.0.1.3680043.99.55", "P52");
        elapsed = timer.elapsed();
    }, true);
    ASSERT_TRUE(boxes.empty()) << boxes[0].details.toStdString();
    run([&] { evaluated = s.evaluateNextReceivedDataset(); });
    EXPECT_TRUE(evaluated);
    ASSERT_EQ(s.series().size(), 1);
    EXPECT_EQ(s.series()[0].elements, 40);
    // The limit is 1600 ms, the least that 40 delayed acknowledgements of 40 ms would add up to,
    // so a transfer that waits for each instance cannot pass.
    EXPECT_LT(elapsed, 40 * 40) << "ms for 40 instances";
}

// Covers both ways a stale queue could show: a search left undrained before another one, and the
// same search made twice in a row.
TEST_F(PacsScanner, ASearchAfterAnAbortedOneRunsOnlyItsOwnSeriesQueries)
{
    DcmPACSScanner& s = connect(0);
    DcmPACSScanner::QueryData first = queryFor("P50");
    run([&] { s.scanForPatients(first); });
    ASSERT_EQ(s.numberOfStudiesToScan(), 1);
    // Aborted: no series query ran. The browser empties the store.
    s.clear();
    DcmPACSScanner::QueryData second = queryFor("NOBODY");
    // Starts at -1 because 0 is the expected result and must come from the scan itself.
    int seriesQueries = -1;
    run([&] {
        s.scanForPatients(second);
        // Checked before the scan, which would empty the queue and hide a study left over from the
        // first search.
        EXPECT_EQ(s.numberOfStudiesToScan(), 0);
        seriesQueries = scanAllSeries(s);
    });
    EXPECT_EQ(seriesQueries, 0);
    EXPECT_TRUE(s.series().isEmpty());

    run([&] {
        s.scanForPatients(first);
        s.scanForPatients(first);
        // Two equal searches leave one queued study, not two, as the second starts its queue
        // afresh.
        EXPECT_EQ(s.numberOfStudiesToScan(), 1);
        seriesQueries = scanAllSeries(s);
    });
    EXPECT_EQ(seriesQueries, 1);
    EXPECT_EQ(s.series().size(), 1);
}

TEST_F(PacsScanner, UploadedFilesAreFoundByTheNextSearch)
{
    const SeriesFiles upload = writeCtSeries(temp.file("upload"), 2, "P51", "1.2.826.0.1.3680043.99.52",
                                             "1.2.826.0.1.3680043.99.53", 4, "1.2.826.0.1.3680043.99.54");
    DcmPACSScanner& s = connect(1);
    QStringList paths;
    for (const std::string& f : upload.files)
        paths << QString::fromStdString(f);
    run([&] { s.uploadFiles(paths, nullptr); });
    // The module's notices arrive at the end of a run, so the list is read only after it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Upload Finished");
    EXPECT_EQ(boxes[0].text, "2 of 2 files sent to QRSCP.");
    boxes.clear();

    // The upload ends its association; a search connects first, as the
    // browser does.
    DcmPACSScanner::QueryData q = queryFor("P51");
    int seriesQueries = 0;
    run([&] {
        if (!s.isConnected())
            s.establishConnection();
        s.scanForPatients(q);
        seriesQueries = scanAllSeries(s);
    });
    ASSERT_EQ(seriesQueries, 1);
    // dcmqridx was never run on these two files, so finding their series shows that the archive
    // indexed them when it stored them.
    const QList<dcm::SeriesRecord> found = s.series();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].uid, "1.2.826.0.1.3680043.99.53");
}

TEST_F(PacsScanner, AnImageQueryTheArchiveRefusesLeavesNothingToRetrieve)
{
    // The image query names the series only; this archive wants the whole
    // hierarchy of unique keys and answers 0xC000.
    DcmPACSScanner& s = connect(1);
    // Both start as true, the value a refused query must not leave behind.
    bool next = true, evaluated = true;
    run([&] {
        s.setSeriesToRetrieve(ScannedSeriesUid);
        EXPECT_EQ(s.numberOfDatasetsToRetrieve(), 0);
        next = s.retrieveNextDataset();
        evaluated = s.evaluateNextReceivedDataset();
    });
    EXPECT_FALSE(next);
    // One notice in all, for the refused query; the two calls that then find nothing to do raise
    // none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(evaluated);
    EXPECT_TRUE(s.series().isEmpty());
}

TEST_F(PacsScanner, NothingHappensWhileNotConnected)
{
    configure("QRSCP", archivePort);
    // A local scanner, destroyed before TearDown resets the module. The fixture's own pointer
    // stays empty, so the test calls inScannerRun directly instead of run(), which would use that
    // pointer.
    DcmPACSScanner s(&make());
    ASSERT_FALSE(s.isConnected());
    DcmPACSScanner::QueryData q = queryFor("P50");
    DcmPACSScanner::SeriesQueryData sq{"P50", ScannedStudyUid, "", ""};
    OFString uid(series.sopInstanceUids[0].c_str());
    ASSERT_TRUE(inScannerRun(s, *module, [&] {
        s.scanForPatients(q);
        s.scan();
        s.scanForSeries(sq);
        s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50");
        s.setSeriesToRetrieve(ScannedSeriesUid);
        s.retrieveImage(uid);
    }));
    // None of the calls may connect by itself or leave anything queued, listed or reported to the
    // user.
    EXPECT_TRUE(s.openQueries().empty());
    EXPECT_EQ(s.numberOfStudiesToScan(), 0);
    EXPECT_EQ(s.numberOfDatasetsToRetrieve(), 0);
    EXPECT_FALSE(s.scanForNextSeries());
    EXPECT_FALSE(s.retrieveNextDataset());
    EXPECT_TRUE(s.patients().isEmpty());
    EXPECT_TRUE(s.series().isEmpty());
    EXPECT_TRUE(boxes.empty());
}

// With a null module, calls that return a value must give false or an empty list, and the others
// must simply return. The path need not exist, because no upload begins.
TEST(PacsScannerWithoutModule, EveryCallIsANoOp)
{
    DcmPACSScanner s(nullptr);
    EXPECT_FALSE(s.isConnected());
    // False tells the caller that the work was not started.
    EXPECT_FALSE(s.runInBackground("search", [] {}, [] {}));
    s.establishConnection();
    DcmPACSScanner::QueryData q;
    s.scanForPatients(q);
    EXPECT_FALSE(s.evaluateNextReceivedDataset());
    s.uploadFiles({"/nonexistent.dcm"}, nullptr);
    s.stopUpload();
    EXPECT_FALSE(s.scanForNextSeries());
    EXPECT_TRUE(s.patients().isEmpty());
}

// The debug log is how a user's report shows what the scanner did.
class PacsScannerLog : public PacsScanner {
protected:
    void SetUp() override
    {
        PacsScanner::SetUp();
        // Written in the clear, so that the test can search the file for the text of the lines.
        setDebugLogEnciphered(false);
        logPath = QString::fromStdString(temp.file("trace"));
        setDebugLogEnabled(true, logPath);
    }
    void TearDown() override
    {
        // Logging stops before the fixture goes, and with it the temp folder that holds the file.
        setDebugLogEnabled(false, QString());
        PacsScanner::TearDown();
    }
    QByteArray logText()
    {
        // Brings lines still held in memory to the file before it is read.
        debugLogFlush();
        QFile file(logPath + ".bin.log");
        // A log that cannot be opened reads as empty, so the searches for its lines fail instead
        // of the test breaking off.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString logPath;
};

// Makes each call once without a connection for the error and nothing-left lines, then connects
// and searches for the lines of a working query.
TEST_F(PacsScannerLog, EachStepWritesItsLine)
{
    configure("QRSCP", archivePort, {{"pacs/informationModel", 0}});
    // Not through connect(): the scanner has to be unconnected at first for the failure lines to
    // be written.
    scanner = std::make_unique<DcmPACSScanner>(&make());
    DcmPACSScanner& s = *scanner;
    DcmPACSScanner::QueryData q = queryFor("P50");
    DcmPACSScanner::SeriesQueryData sq{"P50", ScannedStudyUid, "", ""};
    OFString uid(series.sopInstanceUids[0].c_str());
    run([&] {
        s.scanForPatients(q);
        s.scan();
        s.scanForSeries(sq);
        s.retrieveSeries(ScannedSeriesUid, ScannedStudyUid, "P50");
        s.setSeriesToRetrieve(ScannedSeriesUid);
        s.retrieveImage(uid);
        s.scanForNextSeries();
        s.retrieveNextDataset();
        s.evaluateNextReceivedDataset();

        // From here on there is a connection, so the echo, the created queries and the found
        // datasets are logged in the same run.
        s.establishConnection();
        s.scanForPatients(q);
    });
    const QByteArray text = logText();
    // Only the presence of each line is checked, not the order or how often it occurs.
    for (const char* line :
         {"Error: connection failed: abort scan for patients",
          "Error: connection failed: Abort scan for series", "Error: connection failed: abort retrieve series",
          "Error: connection failed: abort setting series to retrieve",
          "Error: connection failed: abort retrieving image", "No more series: exiting", "No more datasets: exiting",
          "Warning: No files to evaluate", "Echo OK", "Create patient query", "Create study query for modality: ",
          "Found Dataset: YES", "Found Dataset Status: Pending", "Found Dataset Status: Success"}) {
        EXPECT_TRUE(text.contains(line)) << line;
    }
    // "abort scan" also begins the line "abort scan for patients", so a plain search would be met
    // by that one. Requiring the line break right after it singles out the line of scan().
    EXPECT_TRUE(QString::fromUtf8(text).contains(QRegularExpression("abort scan\\r?\\n")));
}

// The same code can mean something in one operation and nothing in the other, so each function has
// its own texts.
TEST(PacsScannerStatus, TextsDifferForFindAndMove)
{
    struct Case {
        Uint16 status;
        const char* find;
        const char* move;
    };
    // 0xA700 is known to the find texts only and 0xA801 to the move texts only, 0xFE00 has a
    // different wording in each, and 0x1234 falls through to the unknown text in both.
    const Case cases[] = {
        {0x0000, "Success", "Success"},
        {0xA700, "Refused: Out Of Resources", "Error: Unknown Code"},
        {0xA801, "Error: Unknown Code", "Failed: Move Destination Unknown"},
        {0xB000, "Error: Unknown Code", "Warning: Sub Operations Complete One Or More Failures"},
        {0xFE00, "Cancel: Matching Terminated Due To Cancel Request",
         "Cancel: Sub Operations Terminated Due To Cancel Indication"},
        {0xFF01, "Pending Warning: Unsupported Optional Keys", "Error: Unknown Code"},
        {0x1234, "Error: Unknown Code", "Error: Unknown Code"},
    };
    for (const Case& c : cases) {
        // On failure the status is printed in decimal: 0xA700 shows as 42752.
        EXPECT_STREQ(DcmPACSScanner::findStatusText(c.status), c.find) << c.status;
        EXPECT_STREQ(DcmPACSScanner::moveStatusText(c.status), c.move) << c.status;
    }
}

}  // namespace
