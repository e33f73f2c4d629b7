/*
 * Checks how selected series are fetched from the archive and how the outcome is classed.
 * retrieveSeriesList() goes through the list, skips what a callback calls local, moves the rest,
 * and only then evaluates the received files one by one. Progress, refresh and abort are callbacks
 * too, so the tests need neither an event loop nor an archive.
 */
#include <QSet>

#include <gtest/gtest.h>

#include "dicom/browser/PacsRetrieval.h"

namespace {

using krv::RetrievalState;

// Stands in for the PACS scanner: each move delivers `filesPerSeries` files.
class FakeRetrieveScanner : public krv::PacsRetrieveScanner {
public:
    // The arguments come as series, study, patient, while SeriesIds is filled as patient, series,
    // study: {"P1", "s1", "t1"} is recorded as "s1|t1|P1".
    void retrieveSeries(const QString& seriesUid, const QString& studyUid, const QString& patientId) override
    {
        moved << seriesUid + "|" + studyUid + "|" + patientId;
        received += filesPerSeries;
    }
    bool evaluateNextReceivedDataset() override
    {
        if (received == 0)
            return false;
        --received;
        ++evaluated;
        return true;
    }
    QStringList moved;
    int filesPerSeries = 2;
    int received = 0;
    int evaluated = 0;
};

TEST(PacsRetrieval, StateOfTheSelectionAfterRetrieving)
{
    struct Case {
        bool allRetrieved;
        bool anySelected;
        int before;
        int after;
        RetrievalState state;
    };
    // Complete or added needs both flags; the counts then decide, as 3 to 4 means a series was
    // added.
    const Case cases[] = {
        {true, true, 3, 3, RetrievalState::RetrievalComplete},
        {true, true, 3, 4, RetrievalState::RetrievalAddedSeries},
        {false, true, 3, 3, RetrievalState::RetrievalIncomplete},
        {true, false, 3, 3, RetrievalState::RetrievalIncomplete},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::retrievalState(c.allRetrieved, c.anySelected, c.before, c.after), c.state)
            << c.allRetrieved << c.anySelected << c.before << c.after;
    // The numeric values are fixed as well, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(RetrievalState::RetrievalIncomplete), -1);
    EXPECT_EQ(static_cast<int>(RetrievalState::RetrievalAddedSeries), 1);
}

TEST(PacsRetrieval, MovesOnlyRemoteSeriesThenEvaluatesEveryReceivedFile)
{
    FakeRetrieveScanner scanner;
    const QList<krv::SeriesIds> ids{{"P1", "s1", "t1"}, {"P1", "s2", "t1"}, {"P2", "s3", "t2"}};
    const QSet<QString> local{"s2"};
    QList<int> progress;
    int refreshes = 0;
    krv::retrieveSeriesList(
        scanner, ids, 10, 100, [&](const QString& uid) { return local.contains(uid); }, [] { return false; },
        [&](int v) { progress << v; }, [&] { ++refreshes; });
    EXPECT_EQ(scanner.moved, QStringList({"s1|t1|P1", "s3|t2|P2"}));
    EXPECT_EQ(scanner.evaluated, 4);
    EXPECT_EQ(refreshes, 4);
    // The range 10 to 100 is split over three series, 30 each: 40, 70, 100. The local s2 takes its
    // step too. Each of the four evaluated files then reports 100 again.
    EXPECT_EQ(progress, QList<int>({40, 70, 100, 100, 100, 100, 100}));
}

TEST(PacsRetrieval, AbortSkipsTheRemainingMovesAndAnEmptyListDoesNothing)
{
    FakeRetrieveScanner scanner;
    const QList<krv::SeriesIds> ids{{"P1", "s1", "t1"}, {"P1", "s2", "t1"}};
    bool abort = false;
    QList<int> progress;
    krv::retrieveSeriesList(
        scanner, ids, 10, 100,
        [&](const QString&) {
            const bool first = scanner.moved.isEmpty();
            // The flag rises during the lookup of s2, so abort must be asked between that lookup
            // and the move.
            abort = !first;  // the halt arrives during the first move
            return false;
        },
        [&] { return abort; }, [&](int v) { progress << v; }, [] {});
    EXPECT_EQ(scanner.moved.size(), 1);
    EXPECT_EQ(progress.first(), 55);
    EXPECT_EQ(scanner.evaluated, 2);  // what arrived is still taken in

    FakeRetrieveScanner idle;
    // A file is waiting, yet an empty list must leave it alone and report no progress.
    idle.received = 1;
    krv::retrieveSeriesList(
        idle, {}, 10, 100, [](const QString&) { return false; }, [] { return false; }, [](int) { FAIL(); }, [] {});
    EXPECT_EQ(idle.evaluated, 0);
}

}  // namespace
