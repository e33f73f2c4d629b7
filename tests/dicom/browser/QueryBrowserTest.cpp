// The query tab against a real dcmqrscp archive on loopback: the search form
// becomes the query, series are moved into the storage server and listed
// from their files, and no second operation starts while one runs.
#include <chrono>
#include <cstdio>
#include <functional>

#include <QCheckBox>
#include <QDirIterator>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include "dicom/browser/DicomImportDialog.h"
#include "dicom/PrescanMessages.h"
#include "dicom/ValidationResult.h"
#include "dicom/browser/PACSBrowser.h"
#include "dicom/net/DcmPACSScanner.h"
#include "support/EventLoopWait.h"
#include "support/ModalAnswer.h"
#include "tasks/KRV_TaskManager.h"
#include "../net/HostileArchives.h"
#include "../net/ModuleFixture.h"
#include "QueryArchiveFixture.h"

namespace {

using namespace std::chrono_literals;
namespace net = vorl::test::net;
using vorl::test::browser::QueryArchive;
using State = krv::RetrievalState;

// The browser's query, its end waited for while events flow, as the
// dialog's loop lets it end.
::testing::AssertionResult query(PACSBrowser& b)
{
    b.queryPACS();
    return vorl::test::becomesTrue(60s, [&]() { return !b.isBusy(); });
}

// The selected series retrieved, and what the retrieval's end said.
State retrieve(PACSBrowser& b, bool forImport = false)
{
    State state = State::RetrievalIncomplete;
    bool ended = false;
    const QMetaObject::Connection c = QObject::connect(&b, &PACSBrowser::retrievalFinished, [&](State s, bool) {
        state = s;
        ended = true;
    });
    if (b.retrieveSelectedSeries(forImport))
        EXPECT_TRUE(vorl::test::becomesTrue(60s, [&]() { return ended; }));
    QObject::disconnect(c);
    return state;
}

::testing::AssertionResult retrievePatient(PACSBrowser& b)
{
    b.retrieveSelectedPatient();
    return vorl::test::becomesTrue(60s, [&]() { return !b.isBusy(); });
}

// Runs `onGui` on the GUI thread once the network call that `reached`
// picks has returned on the client's thread, and holds that thread until it
// ran: a step of the run's own, whatever the threads' speeds.
class AtNetworkStep {
public:
    AtNetworkStep(PACSNetworkModule& m, QObject* guiContext, std::function<bool(const krv::DcmQueryRetrieve&)> reached,
                  std::function<void()> onGui)
    {
        krv::DcmQueryRetrieve* client = m.client();
        connection = QObject::connect(
            client, &krv::DcmQueryRetrieve::queryDone, client,
            [this, client, guiContext, reached, onGui]() {
                if (fired || !reached(*client))
                    return;
                fired = true;
                QMetaObject::invokeMethod(guiContext, [this, onGui]() {
                    onGui();
                    ran.release();
                });
                EXPECT_TRUE(ran.tryAcquire(1, 20000)) << "the GUI thread ran the step";
            },
            Qt::DirectConnection);
    }
    ~AtNetworkStep() { QObject::disconnect(connection); }
    // After the first move that came back.
    static bool afterMove(const krv::DcmQueryRetrieve& c) { return !c.getLastMoveResult().empty(); }
    // After the first series query.
    static bool afterSeriesQuery(const krv::DcmQueryRetrieve& c)
    {
        for (const auto& r : c.getLastFindResult()) {
            OFString level;
            if (r && r->m_dataset && r->m_dataset->findAndGetOFString(DCM_QueryRetrieveLevel, level).good())
                return level == "SERIES";
        }
        return false;
    }

private:
    QMetaObject::Connection connection;
    bool fired = false;
    QSemaphore ran;
};

class QueryBrowser : public net::ModuleFixture {
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        ASSERT_TRUE(pacs.start(temp.file("archive"), scpPort));
        configure("QRSCP", pacs.port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", 1}});
    }
    void TearDown() override
    {
        browser.reset();
        ModuleFixture::TearDown();
        pacs.archive.reset();
    }
    PACSBrowser& makeBrowser()
    {
        browser = std::make_unique<PACSBrowser>(&make());
        browser->initializeBrowser();
        browser->resize(1350, 700);
        return *browser;
    }
    template <class T>
    T* child(const char* name) const
    {
        T* w = browser->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Every field off, then the name field with `name`.
    void resetForm(const QString& name)
    {
        for (const char* box : {"checkBoxDoB", "checkBoxPatientID", "checkBoxDate", "checkBoxModality",
                                "checkBoxCR", "checkBoxCT", "checkBoxMR", "checkBoxPET", "checkBoxUS", "checkBoxXA",
                                "checkBoxOnlyWholeWords"})
            child<QCheckBox>(box)->setChecked(false);
        child<QCheckBox>("checkBoxPatientName")->setChecked(true);
        child<QLineEdit>("lineEditName")->setText(name);
    }
    QStringList patientIds() const
    {
        QStringList ids;
        QAbstractItemModel* m = browser->patientTreeView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, 2).data().toString();
        ids.sort();
        return ids;
    }
    // The series row whose store record has the Series Instance UID.
    QModelIndex seriesRow(const char* uid) const
    {
        QAbstractItemModel* m = browser->seriesTreeView()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (const dcm::SeriesRecord& s : browser->pacsScanner()->seriesByKey(m->index(r, 0).data(258).toString()))
                if (s.uid == uid)
                    return m->index(r, 0);
        return {};
    }
    // The collection on its query tab, everything found, the one series
    // found chosen.
    void chooseTheOnlySeries(DicomImportDialog& window, PACSBrowser*& q)
    {
        window.setPACSNetworkModule(&make(false));
        q = window.queryBrowserWidget();
        ASSERT_NE(q, nullptr);
        window.setCurrentTab(1);
        window.show();
        q->findChild<QLineEdit*>("lineEditName")->setText("*");
        ASSERT_TRUE(query(*q));
        ASSERT_EQ(q->seriesTreeView()->model()->rowCount(), 1);
        const QModelIndex row = q->seriesTreeView()->model()->index(0, 0);
        q->seriesTreeView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        q->currentSeriesChanged(row);
    }
    void selectSeries(const QModelIndex& row)
    {
        browser->seriesTreeView()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        browser->currentSeriesChanged(row);
    }
    // The files the store lists for the series, and whether it came from files.
    QStringList storeFiles(const char* uid, bool* retrieved = nullptr) const
    {
        for (const dcm::SeriesRecord& s : browser->pacsScanner()->series())
            if (s.uid == uid && !s.isQueryResult) {
                if (retrieved)
                    *retrieved = true;
                return browser->pacsScanner()->filesOfSeries(s.key);
            }
        if (retrieved)
            *retrieved = false;
        return {};
    }
    static QStringList sopUids(const QStringList& files)
    {
        QStringList uids;
        for (const QString& f : files) {
            DcmFileFormat file;
            OFString uid;
            if (file.loadFile(f.toLocal8Bit().constData()).good())
                file.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
            uids << QString::fromLatin1(uid.c_str());
        }
        uids.sort();
        return uids;
    }
    static QStringList sopUids(const net::SeriesFiles& s)
    {
        QStringList uids;
        for (const std::string& u : s.sopInstanceUids)
            uids << QString::fromStdString(u);
        uids.sort();
        return uids;
    }

    QueryArchive pacs;
    std::unique_ptr<PACSBrowser> browser;
};

// Each field of the form narrows the result as the archive matches it; bad
// values are refused before anything is sent, and texts no date format
// takes are sent as typed and simply match nothing.
TEST_F(QueryBrowser, TheSearchFormBecomesTheQuery)
{
    PACSBrowser& b = makeBrowser();
    struct Case {
        const char* what;
        QString name;
        QString birthDate;  // ticked when not null
        const char* modality = nullptr;
        bool lastMonth = false;
        bool wholeWords = false;
        QStringList ids;
        bool asked = false;    // the unspecific-query question
        bool refused = false;  // a warning, nothing sent
        QString seriesModality;  // of every series found, when not empty
    };
    const Case cases[] = {
        {"part of the family name", "mit", QString(), nullptr, false, false, {"PA"}},
        {"blanks become single-character wildcards", "Smith John", QString(), nullptr, false, false, {"PA"}},
        {"whole words take the text as it is", "Smith", QString(), nullptr, false, true, {}},
        {"everybody", "*", QString(), nullptr, false, false, {"PA", "PB"}},
        // This archive does not match Modalities in Study: the studies of
        // both come back, the series query then takes only MR series.
        {"modality only asks first", "", QString(), "checkBoxMR", false, false, {"PA", "PB"}, true, false, "MR"},
        {"study date of the last month", "*", QString(), nullptr, true, false, {"PA"}},
        {"modality and name", "Doe", QString(), "checkBoxMR", false, false, {"PB"}, false, false, "MR"},
        {"birth year", "", "1985", nullptr, false, false, {"PB"}},
        {"birth date with dots", "", "15.03.1970", nullptr, false, false, {"PA"}},
        {"two-digit year", "", "99", nullptr, false, false, {}},
        {"ISO date, sent as typed", "", "2023-01-01", nullptr, false, false, {}},
        {"no date at all, sent as typed", "", "1.2", nullptr, false, false, {}},
        {"backslash", "Smith\\Doe", QString(), nullptr, false, false, {}, false, true},
        {"control character", QString("Smi") + QChar(0x07), QString(), nullptr, false, false, {}, false, true},
    };
    QSignalSpy started(&b, &PACSBrowserBase::processStarted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetForm(c.name);
        child<QCheckBox>("checkBoxOnlyWholeWords")->setChecked(c.wholeWords);
        if (!c.birthDate.isNull()) {
            child<QCheckBox>("checkBoxDoB")->setChecked(true);
            child<QLineEdit>("lineEditDoB")->setText(c.birthDate);
        }
        if (c.modality) {
            child<QCheckBox>("checkBoxModality")->setChecked(true);
            EXPECT_TRUE(child<QWidget>("frameModality")->isEnabled());
            child<QCheckBox>(c.modality)->setChecked(true);
        }
        if (c.lastMonth) {
            child<QCheckBox>("checkBoxDate")->setChecked(true);
            auto* quick = child<QComboBox>("comboBoxQuickDate");
            EXPECT_TRUE(quick->isEnabled());
            quick->setCurrentIndex(quick->findText("Last Month"));
            EXPECT_EQ(child<QDateEdit>("dateEditFrom")->date(), QDate::currentDate().addMonths(-1));
            EXPECT_EQ(quick->currentIndex(), 0);  // the prompt again
        }
        vorl::test::ModalAnswer answers;
        if (c.asked || c.refused)
            answers.click(QDialogButtonBox::Ok);
        const int before = started.count();
        ASSERT_TRUE(query(b));
        EXPECT_EQ(answers.answered(), (c.asked || c.refused) ? 1 : 0);
        EXPECT_EQ(started.count() - before, c.refused ? 0 : 1);
        EXPECT_EQ(patientIds(), c.ids);
        if (!c.seriesModality.isEmpty()) {
            EXPECT_FALSE(b.pacsScanner()->series().isEmpty());
            for (const dcm::SeriesRecord& s : b.pacsScanner()->series())
                EXPECT_EQ(s.modality, c.seriesModality);
        }
        EXPECT_FALSE(b.isBusy());
        EXPECT_TRUE(child<QPushButton>("pushButtonScan")->isEnabled());
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}

// A series moved by C-MOVE is listed from its files, selected, previewed and
// exportable; clicks during the retrieval start nothing; a retrieved series
// confirms on a double click without network traffic.
TEST_F(QueryBrowser, RetrievedSeriesIsListedFromItsFilesAndPreviewed)
{
    PACSBrowser& b = makeBrowser();
    resetForm("Smith");
    ASSERT_TRUE(query(b));
    ASSERT_EQ(patientIds(), QStringList{"PA"});
    ASSERT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
    QSignalSpy started(&b, &PACSBrowserBase::processStarted);
    QSignalSpy confirmed(&b, &DicomBrowserBase::selectionConfirmed);
    EXPECT_FALSE(b.retrieveSelectedSeries(false));  // nothing selected
    EXPECT_EQ(started.count(), 0);

    selectSeries(seriesRow(QueryArchive::seriesA1));
    EXPECT_TRUE(child<QPushButton>("pushButtonSeriesRetrieve")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pushButtonSeriesExport")->isEnabled());
    // Clicks while the move runs.
    QList<bool> during;
    bool clicked = false;
    QObject::connect(&b, &PACSBrowserBase::progressChanged, &b, [&](int value) {
        if (value != 10 || clicked)
            return;
        clicked = true;
        during << b.retrieveSelectedSeries(false);
        b.queryPACS();
        b.retrieveSelectedPatient();
        b.seriesViewDoubleClicked(b.seriesTreeView()->currentIndex());
        EXPECT_FALSE(b.getSelectedWasRetrieved(false));
    });
    EXPECT_EQ(retrieve(b), State::RetrievalComplete);
    EXPECT_EQ(during, QList<bool>{false});
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(confirmed.count(), 0);

    bool retrieved = false;
    const QStringList files = storeFiles(QueryArchive::seriesA1, &retrieved);
    ASSERT_TRUE(retrieved);
    EXPECT_EQ(sopUids(files), sopUids(pacs.a1));
    EXPECT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
    bool otherRetrieved = true;
    storeFiles(QueryArchive::seriesA2, &otherRetrieved);
    EXPECT_FALSE(otherRetrieved);

    // The retrieved row stays selected and is previewed.
    ASSERT_EQ(b.selectedSeries(false).size(), 1);
    EXPECT_TRUE(b.getSelectedWasRetrieved(false));
    EXPECT_EQ(b.filesOfSelectedSeries(false).size(), 3);
    ASSERT_TRUE(vorl::test::becomesTrue(20s, [&]() { return !b.isGenerating() && !b.shownImage().isNull(); }));
    EXPECT_TRUE(child<QPushButton>("pushButtonSeriesExport")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("pushButtonSeriesRetrieve")->isEnabled());

    b.seriesViewDoubleClicked(b.seriesTreeView()->selectionModel()->selectedRows(0).first());
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front().details.toStdString();
}

// Received files that form more series than were asked for give 1; an
// abort during a patient retrieval lets the running C-MOVE finish and skips
// the rest, and the next retrieval runs normally.
TEST_F(QueryBrowser, AddedSeriesAndAnAbortedPatientRetrieval)
{
    PACSBrowser& b = makeBrowser();
    resetForm("Doe");
    ASSERT_TRUE(query(b));
    ASSERT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
    selectSeries(seriesRow(QueryArchive::seriesB2));
    EXPECT_EQ(retrieve(b), State::RetrievalAddedSeries);
    EXPECT_EQ(b.seriesTreeView()->model()->rowCount(), 3);

    resetForm("Smith");
    ASSERT_TRUE(query(b));
    ASSERT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
    b.patientTreeView()->selectionModel()->select(b.patientTreeView()->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    bool cancelled = false;
    QObject::connect(&b, &PACSBrowser::patientRetrievalFinished, [&](bool c) { cancelled = c; });
    {
        AtNetworkStep abortAfterFirstMove(*module, &b, AtNetworkStep::afterMove, [&]() { b.abortRetrieveQuery(); });
        ASSERT_TRUE(retrievePatient(b));
    }
    EXPECT_TRUE(cancelled) << "the end says the retrieval was cancelled";
    bool a1 = false, a2 = false;
    const QStringList files1 = storeFiles(QueryArchive::seriesA1, &a1);
    const QStringList files2 = storeFiles(QueryArchive::seriesA2, &a2);
    EXPECT_NE(a1, a2) << "exactly one series moved";
    // What was moved is complete.
    EXPECT_EQ(files1.size() + files2.size(), a1 ? 3 : 2);
    EXPECT_FALSE(b.isBusy());
    EXPECT_TRUE(b.patientTreeView()->isEnabled());

    // The halt said what came, the series that moved whole.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Retrieval Stopped");
    EXPECT_EQ(boxes[0].text, QString("The retrieval was stopped: %1 files were received.").arg(a1 ? 3 : 2));
    boxes.clear();

    ASSERT_TRUE(retrievePatient(b));
    EXPECT_FALSE(cancelled);
    storeFiles(QueryArchive::seriesA1, &a1);
    storeFiles(QueryArchive::seriesA2, &a2);
    EXPECT_TRUE(a1 && a2);
    EXPECT_TRUE(boxes.empty()) << boxes.front().details.toStdString();
    // The patient's series are all here: it can be exported at once.
    EXPECT_TRUE(child<QPushButton>("pushButtonPatientExport")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("pushButtonPatientRetrieve")->isEnabled());

    // A search refused as invalid empties the lists, and no button offers
    // what they held.
    resetForm(QString(65, QLatin1Char('S')));
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Ok);
    b.queryPACS();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_TRUE(patientIds().isEmpty());
    for (const char* name : {"pushButtonPatientRetrieve", "pushButtonPatientExport", "pushButtonSeriesRetrieve",
                             "pushButtonSeriesExport"})
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
}

// Two series retrieved at once, cancelled once the first move came back:
// the other one is not moved, the end says the retrieval was cancelled and
// incomplete, and only the series that arrived whole is listed as such.
TEST_F(QueryBrowser, ACancelledRetrievalStopsAfterTheMoveUnderWayAndSaysSo)
{
    PACSBrowser& b = makeBrowser();
    resetForm("Smith");
    ASSERT_TRUE(query(b));
    ASSERT_EQ(b.seriesTreeView()->model()->rowCount(), 2);
    QItemSelectionModel* selection = b.seriesTreeView()->selectionModel();
    for (const char* uid : {QueryArchive::seriesA1, QueryArchive::seriesA2})
        selection->select(seriesRow(uid), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(b.selectedSeries(false).size(), 2);
    QList<QPair<State, bool>> ends;
    QObject::connect(&b, &PACSBrowser::retrievalFinished, [&](State s, bool c) { ends << qMakePair(s, c); });
    {
        AtNetworkStep abortAfterFirstMove(*module, &b, AtNetworkStep::afterMove, [&]() { b.abortRetrieveQuery(); });
        ASSERT_TRUE(b.retrieveSelectedSeries(false));
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !ends.isEmpty(); }));
    }
    vorl::test::handleEventsFor(200ms);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends[0].first, State::RetrievalIncomplete) << "not reported as done";
    EXPECT_TRUE(ends[0].second) << "said to be cancelled";
    bool a1 = false, a2 = false;
    const QStringList files1 = storeFiles(QueryArchive::seriesA1, &a1);
    const QStringList files2 = storeFiles(QueryArchive::seriesA2, &a2);
    EXPECT_NE(a1, a2) << "the move under way ran to its end, the other did not start";
    EXPECT_EQ(files1.size() + files2.size(), a1 ? 3 : 2);
    EXPECT_FALSE(b.isBusy());
    EXPECT_TRUE(child<QPushButton>("pushButtonScan")->isEnabled());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Retrieval Stopped");
    EXPECT_EQ(boxes[0].text, QString("The retrieval was stopped: %1 files were received.").arg(a1 ? 3 : 2));
}

// The archive's move destination for our AE title points at another port,
// where a listener takes the images: the archive calls the move done with
// every sub-operation complete, yet nothing arrived here. The end says so,
// for a series' and for a patient's retrieval, and nothing is listed as
// retrieved.
TEST_F(QueryBrowser, AMoveTheArchiveCallsDoneButThatSentNothingHereIsToldAsFailed)
{
    const int elsewhere = net::freePort();
    const QString dropped = QString::fromStdString(temp.file("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(dropped));
    net::Peer listener("storescp", {"-aet", "QVNSCP", "-od", dropped, "-fe", ".dcm", QString::number(elsewhere)},
                       elsewhere);
    ASSERT_TRUE(listener.started()) << listener.output().toStdString();
    pacs.archive.reset();
    ASSERT_TRUE(pacs.start(temp.file("misdirected"), elsewhere));
    configure("QRSCP", pacs.port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", 1}});
    const QString told = "The PACS reported %1 image(s) as sent, but none arrived here. Its move destination for "
                         "this program's AE title \"QVNSCP\" may point to another computer or port.";

    PACSBrowser& b = makeBrowser();
    resetForm("Smith");
    ASSERT_TRUE(query(b));
    selectSeries(seriesRow(QueryArchive::seriesA1));
    EXPECT_EQ(retrieve(b), State::RetrievalIncomplete);
    bool retrieved = true;
    storeFiles(QueryArchive::seriesA1, &retrieved);
    EXPECT_FALSE(retrieved);
    EXPECT_EQ(net::dcmFilesIn(dropped).size(), 3u) << "the archive sent them, elsewhere";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Retrieval Failed");
    EXPECT_EQ(boxes[0].text, told.arg(3));
    boxes.clear();

    b.patientTreeView()->selectionModel()->select(b.patientTreeView()->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(retrievePatient(b));
    for (const char* uid : {QueryArchive::seriesA1, QueryArchive::seriesA2}) {
        storeFiles(uid, &retrieved);
        EXPECT_FALSE(retrieved) << uid;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Retrieval Failed");
    EXPECT_EQ(boxes[0].text, told.arg(5));
}

// A halt while a large series moves, in a series' and in a patient's
// retrieval (both stoppable): the C-MOVE under way ends at once instead of
// running to its end, the user is told how many files came, and the series
// that did not arrive whole is listed as on the PACS with none of its files
// left behind.
TEST_F(QueryBrowser, AHaltEndsTheMoveUnderWayAndSaysHowManyFilesCame)
{
    constexpr int total = 400;
    const char* study = "1.2.826.0.1.3680043.99.180";
    const char* uid = "1.2.826.0.1.3680043.99.181";
    const net::SeriesFiles big = net::writeCtSeries(temp.file("big/s"), total, "PBIG", study, uid, 64);
    const int port = net::freePort();
    auto archive = net::startQueryArchive(temp.file("big"), port, scpPort, big);
    ASSERT_TRUE(archive);
    configure("QRSCP", port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", 1}});
    const struct {
        const char* name;
        bool patient;
    } cases[] = {{"series", false}, {"patient", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        PACSBrowser& b = makeBrowser();
        resetForm("*");
        ASSERT_TRUE(query(b));
        ASSERT_EQ(b.seriesTreeView()->model()->rowCount(), 1);
        if (c.patient)
            b.patientTreeView()->selectionModel()->select(b.patientTreeView()->model()->index(0, 0),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        else
            selectSeries(seriesRow(uid));
        QSignalSpy cancelable(&b, &PACSBrowserBase::processCancelable);
        const QString storage = module->storageDirectory().absolutePath();
        auto arrived = [&]() {
            int n = 0;
            for (QDirIterator it(storage, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
                ++n;
            return n;
        };
        QElapsedTimer sinceHalt;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &b, [&]() {
            if (!sinceHalt.isValid() && arrived() >= 20) {
                sinceHalt.start();
                b.abortRetrieveQuery();
            }
        });
        poll.start(2);
        if (c.patient)
            b.retrieveSelectedPatient();
        else
            ASSERT_TRUE(b.retrieveSelectedSeries(false));
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !b.isBusy(); }));
        poll.stop();
        ASSERT_TRUE(sinceHalt.isValid()) << "halted while moving";
        const qint64 haltToEnd = sinceHalt.elapsed();
        std::printf("[ figures ] %s: halt to end %lld ms\n", c.name, static_cast<long long>(haltToEnd));
        EXPECT_LT(haltToEnd, 5000);
        ASSERT_FALSE(cancelable.isEmpty());
        EXPECT_TRUE(cancelable.first().at(0).toBool()) << "the halt button shows";

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Retrieval Stopped");
        const QRegularExpressionMatch m =
            QRegularExpression("^The retrieval was stopped: (\\d+) files were received\\. The (\\d+) files of the "
                               "series in transfer were removed, as it did not arrive whole\\.$")
                .match(boxes[0].text);
        ASSERT_TRUE(m.hasMatch()) << boxes[0].text.toStdString();
        EXPECT_EQ(m.captured(1), m.captured(2));
        EXPECT_GE(m.captured(1).toInt(), 20);
        EXPECT_LT(m.captured(1).toInt(), total) << "the move ended before its end";

        // The rows say what the files are: the series is on the PACS only.
        bool retrieved = true;
        EXPECT_TRUE(storeFiles(uid, &retrieved).isEmpty());
        EXPECT_FALSE(retrieved);
        EXPECT_EQ(arrived(), 0) << "no part of the series stays on disk";
        const QModelIndex row = seriesRow(uid);
        ASSERT_TRUE(row.isValid());
        EXPECT_FALSE(b.getSeriesWasRetrieved(row.data(258).toString()));
        selectSeries(row);
        EXPECT_FALSE(child<QPushButton>("pushButtonSeriesExport")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("pushButtonSeriesRetrieve")->isEnabled());
        EXPECT_FALSE(b.isBusy());
        browser.reset();
        module.reset();
    }

    // Escape in the window during a series' retrieval halts it too, and the
    // window stays to say how it ended.
    boxes.clear();
    KRV_TaskManager manager;
    auto window = std::make_unique<DicomImportDialog>(&manager);
    PACSBrowser* q = nullptr;
    ASSERT_NO_FATAL_FAILURE(chooseTheOnlySeries(*window, q));
    const QString storage = module->storageDirectory().absolutePath();
    bool escaped = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, window.get(), [&]() {
        if (!escaped && QDirIterator(storage, QDir::Files, QDirIterator::Subdirectories).hasNext()) {
            escaped = true;
            window->reject();
        }
    });
    poll.start(2);
    ASSERT_TRUE(q->retrieveSelectedSeries(false));
    ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !q->isBusy(); }));
    poll.stop();
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Retrieval Stopped");
    EXPECT_FALSE(QDirIterator(storage, QDir::Files, QDirIterator::Subdirectories).hasNext());
    window.reset();
}

// A series' retrieval in the window: the bar follows the files as they
// arrive instead of standing still until the move has ended, and Open and
// Cancel are off, and drawn so, until it has ended.
TEST_F(QueryBrowser, TheBarFollowsTheFilesWhileOpenAndCancelAreOff)
{
    constexpr int total = 200;
    const char* study = "1.2.826.0.1.3680043.99.190";
    const char* uid = "1.2.826.0.1.3680043.99.191";
    const net::SeriesFiles many = net::writeCtSeries(temp.file("many/s"), total, "PMANY", study, uid, 64);
    const int port = net::freePort();
    auto archive = net::startQueryArchive(temp.file("many"), port, scpPort, many);
    ASSERT_TRUE(archive);
    configure("QRSCP", port, {{"pacs/profile", "Loopback"}, {"pacs/informationModel", 1}});
    KRV_TaskManager manager;
    auto window = std::make_unique<DicomImportDialog>(&manager);
    PACSBrowser* q = nullptr;
    ASSERT_NO_FATAL_FAILURE(chooseTheOnlySeries(*window, q));
    QPushButton* open = window->openButtonWidget();
    QPushButton* cancel = window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel);
    ASSERT_TRUE(open->isEnabled());
    ASSERT_TRUE(cancel->isEnabled());
    const QImage openOn = open->grab().toImage();
    const QImage cancelOn = cancel->grab().toImage();

    const QString storage = module->storageDirectory().absolutePath();
    struct Step {
        int value;
        int files;
        bool openEnabled, cancelEnabled;
    };
    std::vector<Step> steps;
    QImage openOff, cancelOff;
    QObject::connect(q, &PACSBrowserBase::progressChanged, window.get(), [&](int value) {
        if (value <= 10 || value >= 100)
            return;
        int files = 0;
        for (QDirIterator it(storage, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        steps.push_back({value, files, open->isEnabled(), cancel->isEnabled()});
        if (openOff.isNull()) {
            openOff = open->grab().toImage();
            cancelOff = cancel->grab().toImage();
        }
    });
    ASSERT_TRUE(q->retrieveSelectedSeries(false));
    ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !q->isBusy(); }));

    ASSERT_GE(steps.size(), 10u) << "values between 10 and 100 while the files arrive";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(QString("value %1 with %2 files").arg(s.value).arg(s.files).toStdString());
        if (i > 0)
            EXPECT_GE(s.value, steps[i - 1].value);
        // Never ahead of the files on disk.
        EXPECT_GE(s.files, (s.value - 10) * total / 90);
        EXPECT_FALSE(s.openEnabled);
        EXPECT_FALSE(s.cancelEnabled);
    }
    EXPECT_GT(steps.back().value, 50);
    ASSERT_FALSE(openOff.isNull());
    EXPECT_NE(openOff, openOn) << "Open drawn as off";
    EXPECT_NE(cancelOff, cancelOn) << "Cancel drawn as off";
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    window.reset();
}

// A search the archive answers slowly: the call returns at once, the GUI
// thread's timers fire meanwhile, and a second search or retrieval asked
// for then is refused, so one search runs and ends once.
TEST_F(QueryBrowser, ALongSearchLeavesEventsFlowingAndRefusesASecondRequest)
{
    net::FloodingFindArchive slow(true, "STUDY", 40, 20);
    ASSERT_TRUE(slow.start());
    configure("FLOOD", slow.port, {{"pacs/profile", "Flood"}, {"pacs/informationModel", 1}});
    PACSBrowser& b = makeBrowser();
    resetForm("Flood");
    QSignalSpy started(&b, &PACSBrowserBase::processStarted);
    QSignalSpy finished(&b, &PACSBrowserBase::processFinished);
    QElapsedTimer clock;
    clock.start();
    b.queryPACS();
    EXPECT_LT(clock.elapsed(), 500) << "the click returned at once";
    EXPECT_TRUE(b.isBusy());
    EXPECT_FALSE(child<QPushButton>("pushButtonScan")->isEnabled());
    int ticks = 0;
    bool busyAtTick = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        if (++ticks != 3)
            return;
        busyAtTick = b.isBusy();
        b.queryPACS();
        b.retrieveSelectedPatient();
        EXPECT_FALSE(b.retrieveSelectedSeries(false));
    });
    timer.start(50);
    ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !b.isBusy(); }));
    timer.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(busyAtTick);
    vorl::test::handleEventsFor(200ms);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(b.pacsScanner()->studies().size(), 20);
    EXPECT_TRUE(child<QPushButton>("pushButtonScan")->isEnabled());
    EXPECT_TRUE(boxes.empty()) << boxes.front().details.toStdString();
}

// The browser deleted while its patient retrieval runs: the deletion waits
// for the run without handling events and no end arrives for it; the
// module is free for the next operation at once.
TEST_F(QueryBrowser, DeletingTheBrowserDuringARetrievalWaitsForItsRun)
{
    PACSBrowser& b = makeBrowser();
    resetForm("Smith");
    ASSERT_TRUE(query(b));
    b.patientTreeView()->selectionModel()->select(b.patientTreeView()->model()->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    int ends = 0;
    QObject::connect(&b, &PACSBrowser::patientRetrievalFinished, [&](bool) { ++ends; });
    QObject::connect(module.get(), &PACSNetworkModule::sessionFinished, [&]() { ++ends; });
    bool deleted = false;
    {
        // Deleted by a later event: the step holds the run's thread until
        // it has run, and the deletion joins that thread.
        AtNetworkStep deleteAfterFirstMove(*module, &b, AtNetworkStep::afterMove, [&]() {
            QTimer::singleShot(0, [&]() {
                browser.reset();
                deleted = true;
            });
        });
        b.retrieveSelectedPatient();
        ASSERT_TRUE(vorl::test::becomesTrue(60s, [&]() { return deleted; }));
    }
    EXPECT_FALSE(module->isBusy()) << "the run was joined";
    vorl::test::handleEventsFor(300ms);
    EXPECT_EQ(ends, 0);
    DcmDataset query;
    query.putAndInsertString(DCM_QueryRetrieveLevel, "STUDY");
    query.putAndInsertString(DCM_StudyInstanceUID, "");
    krv::FindResponses responses;
    EXPECT_TRUE(net::findNow(*module, &query, responses).good());
    EXPECT_EQ(responses.size(), 3u) << "two studies and the final answer";
}

// An archive nobody answers for: the module says so, the browser stays usable.
TEST_F(QueryBrowser, AnUnreachablePacsLeavesTheBrowserUsable)
{
    configure("QRSCP", net::freePort(), {{"pacs/profile", "Loopback"}});
    PACSBrowser& b = makeBrowser();
    resetForm("Smith");
    ASSERT_TRUE(query(b));
    EXPECT_FALSE(boxes.empty());
    EXPECT_TRUE(patientIds().isEmpty());
    EXPECT_FALSE(b.isBusy());
    EXPECT_TRUE(child<QPushButton>("pushButtonScan")->isEnabled());
}

// Closing the dialog while its query runs: Escape waits, closing ends the
// search after the running network operation and the store keeps complete
// answers (the studies not reached stay pending).
TEST_F(QueryBrowser, ClosingTheDialogDuringAQueryEndsIt)
{
    KRV_TaskManager manager;
    DicomImportDialog dialog(&manager);
    dialog.setPACSNetworkModule(&make(false));
    QStringList tabs;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        tabs << dialog.tabs()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"File System", "Query (Loopback)", "Receive (Loopback)"}));
    PACSBrowser* q = dialog.queryBrowserWidget();
    ASSERT_NE(q, nullptr);
    dialog.setCurrentTab(1);
    dialog.show();
    q->findChild<QLineEdit*>("lineEditName")->setText("*");
    bool stillOpenAfterEscape = false;
    {
        AtNetworkStep closeAfterFirstSeriesQuery(*module, &dialog, AtNetworkStep::afterSeriesQuery, [&]() {
            dialog.reject();
            stillOpenAfterEscape = dialog.isVisible();
            dialog.done(QDialog::Rejected);
        });
        ASSERT_TRUE(query(*q));
    }
    EXPECT_TRUE(stillOpenAfterEscape);
    EXPECT_FALSE(dialog.isVisible());
    krv::DcmPACSScanner* s = q->pacsScanner();
    EXPECT_EQ(s->studies().size(), 2);
    EXPECT_EQ(s->numberOfStudiesToScan(), 1);
    int studiesWithSeries = 0;
    for (const dcm::StudyRecord& study : s->studies())
        studiesWithSeries += s->seriesOfStudy(study.key).isEmpty() ? 0 : 1;
    EXPECT_EQ(studiesWithSeries, 1);
    EXPECT_FALSE(q->isBusy());
    EXPECT_TRUE(dialog.findChild<QWidget*>("buttonBox")->isEnabled());

    // Closing during a patient's retrieval: the running C-MOVE ends, the
    // next one is not started, and what arrived is listed complete.
    q->findChild<QLineEdit*>("lineEditName")->setText("Smith");
    ASSERT_TRUE(query(*q));
    ASSERT_EQ(q->seriesTreeView()->model()->rowCount(), 2);
    dialog.show();
    q->patientTreeView()->selectionModel()->select(q->patientTreeView()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    {
        AtNetworkStep closeAfterFirstMove(*module, &dialog, AtNetworkStep::afterMove, [&]() {
            if (dialog.isVisible())
                dialog.done(QDialog::Rejected);
        });
        ASSERT_TRUE(retrievePatient(*q));
    }
    EXPECT_FALSE(dialog.isVisible());
    int retrieved = 0;
    for (const dcm::SeriesRecord& r : s->series()) {
        if (r.isQueryResult) {
            EXPECT_TRUE(s->filesOfSeries(r.key).isEmpty());
            continue;
        }
        ++retrieved;
        EXPECT_EQ(s->filesOfSeries(r.key).size(), r.uid == QueryArchive::seriesA1 ? 3 : 2);
    }
    EXPECT_EQ(retrieved, 1);
    EXPECT_FALSE(q->isBusy());
    EXPECT_TRUE(q->patientTreeView()->isEnabled());
}

// Open on a remote series retrieves it first; when its files form more
// series than were listed, the dialog says so and stays open.
TEST_F(QueryBrowser, OpenRetrievesFirstAndWarnsWhenMoreSeriesArrived)
{
    KRV_TaskManager manager;
    DicomImportDialog dialog(&manager);
    dialog.setPACSNetworkModule(&make(false));
    PACSBrowser* q = dialog.queryBrowserWidget();
    // Not shown: a shown modal dialog would take the message box's answer.
    dialog.setCurrentTab(1);
    q->findChild<QLineEdit*>("lineEditName")->setText("Doe");
    ASSERT_TRUE(query(*q));
    QAbstractItemModel* rows = q->seriesTreeView()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    QModelIndex b2;
    for (int r = 0; r < rows->rowCount(); ++r)
        for (const dcm::SeriesRecord& rec : q->pacsScanner()->seriesByKey(rows->index(r, 0).data(258).toString()))
            if (rec.uid == QueryArchive::seriesB2)
                b2 = rows->index(r, 0);
    q->seriesTreeView()->selectionModel()->select(b2, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QPushButton* open = dialog.openButtonWidget();
    ASSERT_TRUE(open->isEnabled());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    vorl::test::ModalAnswer answers;
    answers.click(QDialogButtonBox::Ok);
    open->click();
    EXPECT_TRUE(vorl::test::becomesTrue(60s, [&]() { return !q->isBusy() && answers.answered() == 1; }));
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(rows->rowCount(), 3);
}

// The form as it starts, its tick boxes and quick dates; a language change
// refills the quick dates without choosing one.
// The preview text of a series still on the PACS, in a narrow pane: it
// wraps, and only between words.
TEST(QueryBrowserForm, ThePreviewTextWrapsBetweenWordsOnly)
{
    PACSBrowser b(nullptr);
    auto* text = b.findChild<QTextEdit*>("textBrowserInfo");
    ASSERT_NE(text, nullptr);
    dcm::SeriesRecord remote;
    remote.isQueryResult = true;
    remote.elements = 0;
    dcm::ValidationResult notRetrieved;
    notRetrieved.status = dcm::ValidationStatus::NotRetrieved;
    remote.ValiSums.insert(notRetrieved.toString(QStringLiteral("notRetrieved")), 1);
    bool clean = false;
    const QString html = dcm::PrescanMessages::validationTable(remote, clean);
    ASSERT_TRUE(html.contains("still have to be retrieved")) << html.toStdString();
    b.show();
    for (const int width : {120, 150, 190}) {
        SCOPED_TRACE(width);
        text->setFixedWidth(width);
        text->setHtml(html);
        vorl::test::handleEventsFor(20ms);
        QTextDocument* doc = text->document();
        doc->setTextWidth(text->viewport()->width());
        doc->documentLayout()->documentSize();
        int wrapped = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            if (!layout)
                continue;
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                ++wrapped;
                EXPECT_TRUE(start > 0 && block.text().at(start - 1).isSpace())
                    << "broken inside a word: \"" << block.text().left(start).toStdString() << "|"
                    << block.text().mid(start).toStdString() << "\"";
            }
        }
        EXPECT_GT(wrapped, 0) << "the pane is narrow enough to wrap";
    }
}

TEST(QueryBrowserForm, StartStateTickBoxesAndQuickDates)
{
    PACSBrowser b(nullptr);
    auto child = [&](const char* name) { return b.findChild<QWidget*>(QString::fromLatin1(name)); };
    EXPECT_TRUE(child("pushButtonScan")->isEnabled());
    for (const char* name : {"pushButtonPatientRetrieve", "pushButtonPatientExport", "pushButtonSeriesRetrieve",
                             "pushButtonSeriesExport", "comboBoxQuickDate", "frameModality", "lineEditDoB",
                             "lineEditID", "dateEditFrom", "dateEditUntil"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;
    EXPECT_TRUE(child("lineEditName")->isEnabled());
    auto* quick = b.findChild<QComboBox*>("comboBoxQuickDate");
    EXPECT_EQ(quick->currentText(), "Quick Date Selection");
    EXPECT_EQ(quick->count(), 4);
    EXPECT_EQ(quick->itemData(3).value<PACSBrowser::QuickDate>(), PACSBrowser::QuickDateLastYear);
    auto* from = b.findChild<QDateEdit*>("dateEditFrom");
    auto* until = b.findChild<QDateEdit*>("dateEditUntil");
    EXPECT_EQ(from->date(), QDate::currentDate().addDays(-1));

    b.findChild<QCheckBox*>("checkBoxDate")->setChecked(true);
    b.findChild<QCheckBox*>("checkBoxModality")->setChecked(true);
    EXPECT_TRUE(quick->isEnabled() && from->isEnabled() && until->isEnabled());
    EXPECT_TRUE(child("frameModality")->isEnabled());
    for (int twice = 0; twice < 2; ++twice) {
        quick->setCurrentIndex(1);
        EXPECT_EQ(from->date(), QDate::currentDate().addDays(-7));
        EXPECT_EQ(until->date(), QDate::currentDate());
        EXPECT_EQ(quick->currentIndex(), 0);
        from->setDate(QDate(2000, 1, 1));
    }
    b.retranslate();
    EXPECT_EQ(from->date(), QDate(2000, 1, 1));
    EXPECT_EQ(quick->count(), 4);
}

}  // namespace
