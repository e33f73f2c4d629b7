/*
 * Drives krv::PacsQueryRun with a scanner that lives in memory and answers at once, so a search is
 * over when run() returns and its signals can be read right after. A run connects if needed, sends
 * one patient query and then asks for series until none is pending or it is aborted. A query that
 * isn't specific first goes through the callback given to run(). The real question box is tested
 * apart, with its buttons clicked by a helper.
 */
#include <functional>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "dicom/browser/PacsQueryRun.h"
#include "support/ModalAnswer.h"
#include "widgets/KRV_MessageBox.h"

namespace {

// Stands in for the PACS scanner: `studies` pending series queries.
class FakeQueryScanner : public krv::PacsQueryScanner {
public:
    bool isConnected() override { return connected; }
    void establishConnection() override
    {
        ++connects;
        connected = true;
    }
    // Every patient query refills the pending series queries, so one fake can serve several
    // searches.
    void scanForPatients(const krv::PacsQueryValues& query) override
    {
        queries << query;
        pending = studies;
    }
    int numberOfStudiesToScan() override { return countedStudies < 0 ? studies : countedStudies; }
    bool scanForNextSeries() override
    {
        if (pending == 0)
            return false;
        --pending;
        ++seriesQueries;
        // The hook runs after the counters moved, so inside it seriesQueries is already the number
        // of the current query.
        if (duringSeries)
            duringSeries();
        return true;
    }

    bool connected = false;
    int connects = 0;
    int studies = 0;
    int countedStudies = -1;
    int pending = 0;
    int seriesQueries = 0;
    QList<krv::PacsQueryValues> queries;
    std::function<void()> duringSeries;
};

QList<int> values(const QSignalSpy& spy)
{
    QList<int> result;
    for (const auto& args : spy)
        result << args.at(0).toInt();
    return result;
}

// Being specific, it needs no question, which is why the tests can pass nullptr as the callback.
krv::PacsQueryBuild specificQuery()
{
    krv::PacsQueryBuild query;
    query.specific = true;
    query.query.patientId = "P1";
    return query;
}

TEST(PacsQueryRun, NineStudiesGiveProgressInTensUpToAHundred)
{
    krv::PacsQueryRun search;
    FakeQueryScanner scanner;
    scanner.studies = 9;
    QSignalSpy progress(&search, &krv::PacsQueryRun::progressChanged);
    QSignalSpy finished(&search, &krv::PacsQueryRun::processFinished);
    ASSERT_TRUE(search.run(&scanner, specificQuery(), nullptr));
    // The list fixes the number of signals as well as the values: 100 is reported four times at
    // the end, and dropping a repeat fails the test.
    EXPECT_EQ(values(progress), QList<int>({5, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100}));
    EXPECT_EQ(scanner.connects, 1);
    EXPECT_EQ(scanner.seriesQueries, 9);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(search.isBusy());

    // A counted zero with a series query still pending ends at 100.
    EXPECT_EQ(krv::PacsQueryRun::seriesProgress(1.0f, 0), 100);
    EXPECT_EQ(krv::PacsQueryRun::seriesProgress(1.0f, 3), 60);
}

TEST(PacsQueryRun, UnspecificQueryIsAskedAndDecliningSendsNothing)
{
    krv::PacsQueryRun search;
    FakeQueryScanner scanner;
    QSignalSpy progress(&search, &krv::PacsQueryRun::progressChanged);
    krv::PacsQueryBuild modalitiesOnly;
    modalitiesOnly.query.modalities = QStringList{"CT"};
    int asked = 0;
    // run() returns true although the user declined, so its result doesn't tell whether a query
    // was sent.
    ASSERT_TRUE(search.run(&scanner, modalitiesOnly, [&]() {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(scanner.queries.isEmpty());
    EXPECT_EQ(progress.size(), 0);
    EXPECT_FALSE(search.isBusy());

    // Counts the question and agrees in one expression: asked goes from 1 to 2, which is above 0.
    // The specific query afterwards leaves it at 2.
    ASSERT_TRUE(search.run(&scanner, modalitiesOnly, [&]() { return ++asked > 0; }));
    ASSERT_EQ(scanner.queries.size(), 1);
    EXPECT_EQ(scanner.queries.first().modalities, QStringList{"CT"});

    // A specific query is not asked about.
    ASSERT_TRUE(search.run(&scanner, specificQuery(), [&]() { return ++asked > 0; }));
    EXPECT_EQ(asked, 2);
}

TEST(PacsQueryRun, AbortEndsTheSeriesQueriesAndASecondSearchIsRefused)
{
    krv::PacsQueryRun search;
    FakeQueryScanner scanner;
    scanner.studies = 5;
    // Starts as true, so the test also fails if the hook never runs.
    bool secondStarted = true;
    scanner.duringSeries = [&]() {
        // Both calls come from within the running search. The second of five series queries is
        // still completed, and the count stays at 2.
        if (scanner.seriesQueries == 2) {
            secondStarted = search.run(&scanner, specificQuery(), nullptr);
            search.abort();
        }
    };
    QSignalSpy progress(&search, &krv::PacsQueryRun::progressChanged);
    QSignalSpy finished(&search, &krv::PacsQueryRun::processFinished);
    ASSERT_TRUE(search.run(&scanner, specificQuery(), nullptr));
    EXPECT_FALSE(secondStarted);
    EXPECT_EQ(scanner.queries.size(), 1);
    EXPECT_EQ(scanner.seriesQueries, 2);  // none after the abort
    EXPECT_EQ(values(progress).last(), 100);
    EXPECT_EQ(finished.size(), 1);

    // The next search runs all its series queries again.
    scanner.duringSeries = nullptr;
    // Left at 2, the counter would end at 7 instead of 5.
    scanner.seriesQueries = 0;
    ASSERT_TRUE(search.run(&scanner, specificQuery(), nullptr));
    EXPECT_EQ(scanner.seriesQueries, 5);
}

TEST(PacsQueryRun, TheUnspecificQuestionGoesOnOnlyWithOk)
{
    QString title;
    {
        vorl::test::ModalAnswer answers;
        // The answer is set up before the question because the modal box blocks until it is
        // closed.
        answers.then([&title](QWidget* window) {
            if (auto* box = qobject_cast<KRV_MessageBox*>(window))
                title = box->title() + "|" + box->text() + "|" + box->iconType();
            for (QDialogButtonBox* buttons : window->findChildren<QDialogButtonBox*>())
                if (QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok))
                    ok->click();
        });
        EXPECT_TRUE(krv::askUnspecificQuery(nullptr));
    }
    EXPECT_EQ(title, "Unspecific Query|This query may take a long time to process.|Question");
    // The inner scope has ended the first helper, so its OK can't answer this second box.
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Abort);
    EXPECT_FALSE(krv::askUnspecificQuery(nullptr));
}

}  // namespace
