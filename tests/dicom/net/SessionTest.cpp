#include <QElapsedTimer>
#include <QTimer>

#include <dcmtk/dcmdata/dcdeftag.h>

#include <gtest/gtest.h>

#include "HostileArchives.h"
#include "ModuleFixture.h"
#include "dicom/net/DcmPACSScanner.h"
#include "support/EventLoopWait.h"

namespace {

using namespace std::chrono_literals;
using namespace vorl::test::net;

DcmDataset anyStudyQuery()
{
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
    query.putAndInsertString(DCM_StudyInstanceUID, "");
    return query;
}

class PacsSessions : public ModuleFixture {};

// A find of about a second: the call returns at once, the GUI thread's
// timers fire meanwhile, and what they ask of the module while it runs is
// refused, not run inside it; the one end then comes with all answers.
TEST_F(PacsSessions, ALongFindLeavesTheGuiThreadHandlingEventsAndRefusesASecondOperation)
{
    FloodingFindArchive archive(true, "STUDY", 40, 25);
    ASSERT_TRUE(archive.start());
    configure("FLOOD", archive.port, {{"pacs/informationModel", 1}});
    PACSNetworkModule& m = make();
    int ends = 0, echoTests = 0;
    QObject::connect(&m, &PACSNetworkModule::sessionFinished, [&] { ++ends; });
    QObject::connect(&m, &PACSNetworkModule::cEchoTested, [&](bool) { ++echoTests; });

    DcmDataset query = anyStudyQuery();
    OFCondition found = EC_IllegalCall;
    krv::FindResponses responses;
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m.startSession(
        nullptr, "find", [&](krv::PacsSession& s) { found = s.find(&query, responses); }, [&] { ended = true; }));
    EXPECT_LT(clock.elapsed(), 500) << "the call returned at once";
    EXPECT_TRUE(m.isBusy());

    int ticks = 0;
    bool secondStarted = true, scpStarted = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks != 3)
            return;
        // Each of these would have run nested in the wait before.
        secondStarted = m.startSession(nullptr, "second", [](krv::PacsSession& s) { s.echo(); });
        m.testCEcho();
        scpStarted = m.startSCP();
        m.updateFromSettings();
    });
    timer.start(50);
    ASSERT_TRUE(vorl::test::becomesTrue(20s, [&] { return ended; }));
    timer.stop();
    EXPECT_GE(ticks, 3) << "the timer fired while the find ran";
    EXPECT_FALSE(secondStarted);
    EXPECT_FALSE(scpStarted);
    EXPECT_FALSE(m.isSCPRunning());
    EXPECT_TRUE(found.good()) << found.text();
    EXPECT_EQ(responses.size(), 26u) << "25 matches and the final answer";
    EXPECT_EQ(archive.sent.load(), 25);
    vorl::test::handleEventsFor(200ms);
    EXPECT_EQ(ends, 1) << "one end, of the find alone";
    EXPECT_EQ(echoTests, 0) << "the refused echo test announced nothing";
    EXPECT_FALSE(m.isBusy());
    EXPECT_TRUE(boxes.empty());

    // Once it has ended, the next operation runs.
    krv::FindResponses again;
    EXPECT_TRUE(findNow(m, &query, again).good());
    EXPECT_EQ(again.size(), 26u);
}

// Settings saved while an operation runs (a settings window's OK during its
// echo test) are taken over when it ends: the next query goes to the new
// archive, not to the old one until the program starts again.
TEST_F(PacsSessions, SettingsSavedDuringAnOperationTakeEffectWhenItEnds)
{
    FloodingFindArchive slow(true, "STUDY", 40, 25);
    FloodingFindArchive other(true, "STUDY", 0, 3);
    ASSERT_TRUE(slow.start());
    ASSERT_TRUE(other.start());
    configure("FLOOD", slow.port, {{"pacs/informationModel", 1}});
    PACSNetworkModule& m = make();
    int setups = 0;
    QObject::connect(&m, &PACSNetworkModule::pacsSetupChanged, [&] { ++setups; });
    DcmDataset query = anyStudyQuery();
    krv::FindResponses responses;
    bool ended = false;
    ASSERT_TRUE(m.startSession(
        nullptr, "find", [&](krv::PacsSession& s) { s.find(&query, responses); }, [&] { ended = true; }));
    QTimer::singleShot(100, [&] {
        configure("FLOOD", other.port, {{"pacs/informationModel", 1}});
        m.updateFromSettings();
    });
    ASSERT_TRUE(vorl::test::becomesTrue(20s, [&] { return ended; }));
    EXPECT_EQ(responses.size(), 26u) << "the running find kept its archive";
    vorl::test::handleEventsFor(200ms);
    EXPECT_EQ(setups, 1);

    krv::FindResponses again;
    EXPECT_TRUE(findNow(m, &query, again).good());
    EXPECT_EQ(again.size(), 4u) << "3 matches and the final answer of the archive saved last";
}

// The scanner or the module deleted by an event while the scanner's search
// runs: the destructor cancels the run and joins its thread without
// handling events, its end never arrives, and nothing freed is touched
// (ASan and ThreadSanitizer watch this); the module stays usable after the
// scanner went.
TEST_F(PacsSessions, DeletingTheScannerOrTheModuleDuringARunWaitsForIt)
{
    FloodingFindArchive archive(true, "STUDY", 40, 25);
    ASSERT_TRUE(archive.start());
    configure("FLOOD", archive.port, {{"pacs/informationModel", 1}});
    for (const bool deleteModule : {false, true}) {
        SCOPED_TRACE(deleteModule ? "module" : "scanner");
        PACSNetworkModule& m = make();
        auto scanner = std::make_unique<krv::DcmPACSScanner>(&m);
        krv::DcmPACSScanner* s = scanner.get();
        bool ended = false, workEnded = false;
        int ends = 0;
        QObject::connect(&m, &PACSNetworkModule::sessionFinished, [&] { ++ends; });
        ASSERT_TRUE(s->runInBackground(
            "search",
            [s, &workEnded] {
                s->establishConnection();
                krv::DcmPACSScanner::QueryData q;
                s->scanForPatients(q);
                workEnded = true;
            },
            [&ended] { ended = true; }));
        bool deleted = false;
        bool idleAfterwards = false;
        QTimer::singleShot(200, [&] {
            if (deleteModule) {
                module.reset();
            } else {
                scanner.reset();
                idleAfterwards = !m.isBusy();
            }
            deleted = true;
        });
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(vorl::test::becomesTrue(20s, [&] { return deleted; }));
        vorl::test::handleEventsFor(300ms);
        EXPECT_TRUE(workEnded) << "the run was joined, not left running";
        EXPECT_FALSE(ended) << "an abandoned run announces no end";
        EXPECT_EQ(ends, 0);
        EXPECT_LT(clock.elapsed(), 10000);
        if (deleteModule) {
            // The scanner outlives the module and does nothing more.
            EXPECT_FALSE(scanner->isConnected());
            EXPECT_FALSE(scanner->runInBackground("search", [] {}, [] {}));
            scanner.reset();
        } else {
            EXPECT_TRUE(idleAfterwards);
            DcmDataset query = anyStudyQuery();
            krv::FindResponses responses;
            EXPECT_TRUE(findNow(m, &query, responses).good());
            module.reset();
        }
    }
}

}  // namespace
