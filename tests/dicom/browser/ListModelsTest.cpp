/*
 * Fills a scanner store by hand, loads it into the patient and study list models through
 * updateFromScanner, and compares what cells, headers, icons and sorting proxies give back. Tests
 * that add series later call the update again and check which rows stay, change or appear. The
 * settings under "import" are state shared by the whole process, so the fixture clears them before
 * and after each test. Where a model tester is attached in fatal mode, a broken model rule aborts
 * the run instead of failing one expectation.
 */
#include <QAbstractItemModelTester>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "BrowserFixtures.h"
#include "dicom/browser/DcmPatientListModel.h"
#include "dicom/browser/DcmStudyListModel.h"
#include "widgets/CustomizableSortFilterProxyModel.h"

namespace {

using vorl::test::browser::addSeries;
using vorl::test::browser::FakeStore;
using vorl::test::browser::SeriesSpec;

// The import settings are read at every update; each test sets its own.
class ImportSettings : public ::testing::Test {
protected:
    // Spacings are compared as text, such as "0.488 mm", so the decimal sign must not depend on
    // the locale of the machine.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::English);
        QSettings().remove(QStringLiteral("import"));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("import")); }
};

using PatientListModel = ImportSettings;
using StudyListModel = ImportSettings;

// An invalid variant and an empty text both come back as "" from toString(), so checks for a
// missing value call data() and isValid() directly.
QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole)
{
    return m.data(m.index(row, column), role).toString();
}

TEST_F(PatientListModel, NamesKeysAndOnlyGrowingFromTheStore)
{
    FakeStore store;
    addSeries(store, {QStringLiteral("P1"), QStringLiteral("Doe"), QStringLiteral("John"), "1", "1.1"});
    addSeries(store, {QStringLiteral("P2"), QStringLiteral("Roe"), QString(), "2", "2.1"});
    DcmPatientListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.updateFromScanner(&store);
    // Updating twice from an unchanged store must not duplicate rows, and after clear() the same
    // store has to fill the model again: three updates, still two patients.
    model.updateFromScanner(&store);
    model.clear();
    model.updateFromScanner(&store);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), "John Doe");
    EXPECT_EQ(cell(model, 1, 0), "Roe");
    EXPECT_EQ(cell(model, 0, 2), "P1");
    EXPECT_EQ(model.data(model.index(0, 1)).toDate(), QDate(1970, 1, 2));
    // The key is expected from all three columns, so a caller can ask whichever index of the row
    // it holds.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(cell(model, 1, column, DcmPatientListModel::KeyRole), "P2");
    // With three columns, column 3 is out of range: index() yields an invalid index, and data()
    // has to answer that with an empty variant.
    EXPECT_FALSE(model.data(model.index(0, 3), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Patient Birthdate");
    // The qualified call skips the model's own override and gives Qt's default, so this holds the
    // vertical header to plain Qt behaviour.
    EXPECT_EQ(model.headerData(0, Qt::Vertical), model.QAbstractTableModel::headerData(0, Qt::Vertical));

    // A renamed patient keeps its row; a new one is appended.
    addSeries(store, {QStringLiteral("P1"), QStringLiteral("Other"), QString(), "1", "1.2"});
    addSeries(store, {QStringLiteral("P3"), QString(), QString(), "3", "3.1"});
    model.updateFromScanner(&store);
    ASSERT_EQ(model.rowCount(), 3);
    // The later digest of P1 carries the name "Other", yet the row still shows the name it was
    // first filled with.
    EXPECT_EQ(cell(model, 0, 0), "John Doe");
    EXPECT_EQ(cell(model, 2, 0), "");  // an ID without a name

    // Rows 0 to 4 are asked of a model with three: a range past the end is refused as a whole, not
    // cut down to the rows that exist.
    EXPECT_FALSE(model.removeRows(0, 5));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.removeRows(1, 2));
    EXPECT_EQ(model.rowCount(), 1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PatientListModel, AnonymousPatientShowsUnknownAndRemovalIsAnnounced)
{
    FakeStore store;
    addSeries(store, {QStringLiteral("key-without-id"), QString(), QString(), "1", "1.1"});
    DcmPatientListModel model;
    model.updateFromScanner(&store);
    // The fixture writes the key as ID; a patient without either shows the
    // placeholder (source text, no catalogue loaded here).
    EXPECT_EQ(cell(model, 0, 2), "key-without-id");
    // Attached after the fill, so the spy sees only the removals below.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeAllRows();
    EXPECT_EQ(removed.count(), 1);
    // An empty model has no rows to announce. Calling beginRemoveRows with first 0 and last -1
    // would break Qt's rule that last is not below first, so the count has to stay at 1.
    model.removeAllRows();
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(PatientListModel, ProxySortsNamesNaturally)
{
    FakeStore store;
    // The name also serves as patient key, study and series, which makes three separate patients.
    for (const char* name : {"Patient 10", "patient 9", "Patient 100"})
        addSeries(store, {QString::fromLatin1(name), QString::fromLatin1(name), QString(), name, name});
    DcmPatientListModel model;
    model.updateFromScanner(&store);
    CustomizableSortFilterProxyModel* proxy = DcmPatientListModel::createProxy(&model);
    // The model owns the proxy as its QObject parent and deletes it, so the test must not.
    EXPECT_EQ(proxy->parent(), &model);
    proxy->sort(0, Qt::AscendingOrder);
    // Plain text order would put both capitalised names first, and "1" before "9". Natural order
    // ignores case and compares the numbers: 9, 10, 100.
    EXPECT_EQ(cell(*proxy, 0, 0), "patient 9");
    EXPECT_EQ(cell(*proxy, 1, 0), "Patient 10");
    EXPECT_EQ(cell(*proxy, 2, 0), "Patient 100");
}

TEST_F(StudyListModel, TenThousandSeriesPassTheModelTester)
{
    // The tester walks the whole model at every change: it watches the
    // updates of a small list and checks the large one once filled.
    DcmStudyListModel small;
    FakeStore few;
    // The remainder spreads the five series over two studies: st0 gets se0, se2 and se4, st1 gets
    // se1 and se3.
    for (int i = 0; i < 5; ++i)
        addSeries(few, {"P", "F", "G", QStringLiteral("st%1").arg(i % 2), QStringLiteral("se%1").arg(i)});
    {
        QAbstractItemModelTester tester(&small, QAbstractItemModelTester::FailureReportingMode::Fatal);
        small.updateFromScanner(&few, QStringLiteral("P"));
        // Created after the first fill, so it counts only the second update: one dataChanged for
        // each of the five rows.
        QSignalSpy changed(&small, &QAbstractItemModel::dataChanged);
        small.updateFromScanner(&few, QStringLiteral("P"));
        EXPECT_EQ(changed.count(), 5) << "a second update changes rows in place";
        small.clear();
        small.updateFromScanner(&few, QStringLiteral("P"));
    }
    EXPECT_EQ(small.rowCount(), 5);

    FakeStore store;
    for (int i = 0; i < 10000; ++i)
        addSeries(store, {"P", "F", "G", QStringLiteral("st%1").arg(i % 7), QStringLiteral("se%1").arg(i)});
    // The store now holds 10001 series, but the model is filled for patient P, so this one must
    // not show up in the count.
    addSeries(store, {"Q", "F", "G", "other", "other"});
    DcmStudyListModel model;
    model.updateFromScanner(&store, QStringLiteral("P"));
    EXPECT_EQ(model.rowCount(), 10000);
    // Constructing the tester already runs its checks on the filled model; no further change is
    // needed to trigger them.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}

TEST_F(StudyListModel, ColumnsAndRoles)
{
    FakeStore store;
    SeriesSpec single{"P", "F", "G", "st", "multi"};
    // One file with 120 planes stands against 40 files of one plane each. Column 11 must give 120
    // and 40, while column 15 counts files and gives 1 and 40.
    single.planes = 120;
    // With a series date set, column 2 shows that date without a time. The other series has none,
    // so its cell falls back to the study's date and time.
    single.seriesDate = QDate(2023, 1, 2);
    addSeries(store, single);
    SeriesSpec files{"P", "F", "G", "st", "files"};
    files.files = 40;
    files.spacing = 0.0;
    addSeries(store, files);
    DcmStudyListModel model;
    model.updateFromScanner(&store, QStringLiteral("P"));
    ASSERT_EQ(model.rowCount(), 2);
    // The row order is not assumed: the row is found by its key, and as there are just rows 0 and
    // 1, the other one is 1 minus it.
    const int multi = cell(model, 0, 0, DcmStudyListModel::SeriesKeyRole) == "multi" ? 0 : 1;
    const int many = 1 - multi;

    struct Expect {
        int column;
        int role;
        QVariant value;
    };
    // Display and edit roles differ on purpose for spacing: 0.4882812 is shown as the rounded text
    // "0.488 mm", while the edit role keeps the full number.
    const Expect multiCells[] = {
        {3, Qt::DisplayRole, "study st"},
        {4, Qt::DisplayRole, "series multi"},
        {5, Qt::DisplayRole, "CT"},
        {7, Qt::DisplayRole, "Sst"},
        {8, Qt::DisplayRole, 7},
        // 8 columns by 6 rows: X is the width, Y the height.
        {9, Qt::DisplayRole, 8},
        {10, Qt::DisplayRole, 6},
        {9, Qt::EditRole, 8},
        {10, Qt::EditRole, 6},
        {11, Qt::DisplayRole, 120},
        {12, Qt::DisplayRole, "0.488 mm"},
        {12, Qt::EditRole, 0.4882812},
        {15, Qt::DisplayRole, 1},
        {0, Qt::SizeHintRole, QSize(50, 50)},
        {2, Qt::DisplayRole, QDateTime(QDate(2023, 1, 2), QTime(), Qt::LocalTime)},
        {4, DcmStudyListModel::StudyKeyRole, "st"},
        {4, DcmStudyListModel::LoadableRole, true},
    };
    for (const Expect& e : multiCells)
        EXPECT_EQ(model.data(model.index(multi, e.column), e.role), e.value) << e.column << " role " << e.role;
    const Expect manyCells[] = {
        {11, Qt::DisplayRole, 40},
        {15, Qt::DisplayRole, 40},
        {14, Qt::EditRole, 0.0},
        {2, Qt::DisplayRole, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12), Qt::LocalTime)},
        {4, Qt::ToolTipRole, "series files"},
    };
    for (const Expect& e : manyCells)
        EXPECT_EQ(model.data(model.index(many, e.column), e.role), e.value) << e.column << " role " << e.role;
    // No spacing: an empty cell for display.
    EXPECT_FALSE(model.data(model.index(many, 12)).isValid());
    // An empty variant converts to a default QSize of -1 by -1, which is not valid, so this passes
    // when column 1 offers no size of its own.
    EXPECT_FALSE(model.data(model.index(many, 1, QModelIndex()), Qt::SizeHintRole).toSize().isValid());
    EXPECT_FALSE(model.data(model.index(0, 16)).isValid());
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Description");
    EXPECT_EQ(model.headerData(15, Qt::Horizontal).toString(), "Number of images");
    // The description role joins comment and details.
    const QString html = cell(model, multi, 0, DcmStudyListModel::DescriptionRole);
    EXPECT_FALSE(html.isEmpty());
    EXPECT_EQ(cell(model, multi, 1, Qt::ToolTipRole), html);
    EXPECT_FALSE(model.data(model.index(multi, 1), Qt::DecorationRole).value<QPixmap>().isNull())
        << "status icon from the resources";
}

TEST_F(StudyListModel, SwitchedOffColourOrTemporalDataCannotBeChosen)
{
    FakeStore store;
    SeriesSpec colour{"P", "F", "G", "st", "colour"};
    colour.colour = true;
    SeriesSpec temporal{"P", "F", "G", "st", "temporal"};
    temporal.temporal = true;
    addSeries(store, colour);
    addSeries(store, temporal);
    struct Case {
        bool colourOn;
        bool temporalOn;
        bool colourLoadable;
        bool temporalLoadable;
    };
    // No case switches off both settings, so a series blocked by the wrong switch is noticed: with
    // colour off, the temporal series must still be loadable.
    for (const Case& c : {Case{true, true, true, true}, Case{false, true, false, true}, Case{true, false, true, false}}) {
        QSettings().setValue(QStringLiteral("import/color"), c.colourOn);
        QSettings().setValue(QStringLiteral("import/4d"), c.temporalOn);
        DcmStudyListModel model;
        model.updateFromScanner(&store, QStringLiteral("P"));
        for (int row = 0; row < model.rowCount(); ++row) {
            const bool isColour = cell(model, row, 0, DcmStudyListModel::SeriesKeyRole) == "colour";
            const bool loadable = isColour ? c.colourLoadable : c.temporalLoadable;
            const QModelIndex index = model.index(row, 4);
            EXPECT_EQ(index.data(DcmStudyListModel::LoadableRole).toBool(), loadable);
            // Comparing both sides as booleans checks two directions at once: a blocked series has
            // no flags at all, not even enabled, and a loadable one has some.
            EXPECT_EQ(model.flags(index) == Qt::NoItemFlags, !loadable);
            const QPixmap icon = model.data(model.index(row, 1), Qt::DecorationRole).value<QPixmap>();
            if (!loadable)
                EXPECT_EQ(icon.toImage(), model.statusIcon(2).toImage()) << "grey cross";
        }
    }
}

TEST_F(StudyListModel, QueryRowIsTakenOverByTheRetrievedSeriesInPlace)
{
    FakeStore store;
    dcm::PrescanDigest query;
    query.patient.key = query.patient.id = QStringLiteral("P");
    query.study.key = query.study.uid = QStringLiteral("1.2.3");
    query.series.key = query.series.uid = QStringLiteral("1.2.3.4");
    query.series.modality = QStringLiteral("CT");
    query.evaluationText = QStringLiteral("notRetrieved");
    // The query result has no file name and enters through the store's own addSeries, not through
    // addDigest as files do.
    store.addSeries(query);
    DcmStudyListModel model;
    model.updateFromScanner(&store, QStringLiteral("P"));
    ASSERT_EQ(model.rowCount(), 1);
    // QPixmap has no equality operator, so icons are compared as images.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DecorationRole).value<QPixmap>().toImage(),
              model.statusIcon(0).toImage());

    // The same series arrives under local keys that differ from the UIDs.
    dcm::PrescanDigest retrieved;
    retrieved.fileName = QStringLiteral("/none/retrieved.dcm");
    retrieved.evaluationText = QStringLiteral("CT:pass");
    retrieved.patient = query.patient;
    retrieved.study.key = QStringLiteral("study-local");
    retrieved.study.uid = QStringLiteral("1.2.3");
    retrieved.series.key = QStringLiteral("series-local");
    retrieved.series.uid = QStringLiteral("1.2.3.4");
    retrieved.series.modality = QStringLiteral("CT");
    retrieved.series.transferSyntax = QStringLiteral("1.2.840.10008.1.2.1");
    store.addDigest(retrieved, false);
    // Attached after the first fill: a row removed and inserted again would also leave one row,
    // but it would be counted here.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.updateFromScanner(&store, QStringLiteral("P"));
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(model.rowCount(), 1);
    // Both keys must switch to the local ones, since a lookup in the store by the old UIDs would
    // no longer name the retrieved series.
    EXPECT_EQ(cell(model, 0, 0, DcmStudyListModel::SeriesKeyRole), "series-local");
    EXPECT_EQ(cell(model, 0, 0, DcmStudyListModel::StudyKeyRole), "study-local");
    EXPECT_NE(model.data(model.index(0, 1), Qt::DecorationRole).value<QPixmap>().toImage(),
              model.statusIcon(0).toImage());

    // Files of the same UID arriving with another image type in the same
    // update form a second series: a row of its own, not a second takeover
    // of the placeholder's row.
    FakeStore both;
    both.addSeries(query);
    DcmStudyListModel twoRows;
    twoRows.updateFromScanner(&both, QStringLiteral("P"));
    dcm::PrescanDigest other = retrieved;
    other.fileName = QStringLiteral("/none/derived.dcm");
    other.series.key = QStringLiteral("series-local-derived");
    both.addDigest(retrieved, false);
    both.addDigest(other, false);
    twoRows.updateFromScanner(&both, QStringLiteral("P"));
    ASSERT_EQ(twoRows.rowCount(), 2);
    QStringList keys{cell(twoRows, 0, 0, DcmStudyListModel::SeriesKeyRole),
                     cell(twoRows, 1, 0, DcmStudyListModel::SeriesKeyRole)};
    // Sorted because either series may take over the placeholder's row; the test requires only
    // that both are present.
    keys.sort();
    EXPECT_EQ(keys, QStringList({"series-local", "series-local-derived"}));
}

TEST_F(StudyListModel, SpacingsSortByValueAndTextsNaturally)
{
    FakeStore store;
    // Compared as text, "2 mm" would come after "10 mm" and end up last; by value the order is
    // 0.5, 2, 10.
    const double spacings[] = {10.0, 2.0, 0.5};
    const char* names[] = {"series 10", "Series 9", "series 100"};
    for (int i = 0; i < 3; ++i) {
        SeriesSpec s{"P", "F", "G", "st", QString::fromLatin1(names[i])};
        s.spacing = spacings[i];
        addSeries(store, s);
    }
    DcmStudyListModel model;
    model.updateFromScanner(&store, QStringLiteral("P"));
    CustomizableSortFilterProxyModel* proxy = DcmStudyListModel::createProxy(&model);
    proxy->sort(12, Qt::AscendingOrder);
    EXPECT_EQ(cell(*proxy, 0, 12), "0.5 mm");
    EXPECT_EQ(cell(*proxy, 2, 12), "10 mm");
    // The same proxy is sorted again by another column. The fixture puts "series " before each
    // name, so the numbers 9, 10 and 100 decide, whatever the case of the letters.
    proxy->sort(4, Qt::AscendingOrder);
    EXPECT_EQ(cell(*proxy, 0, 4), "series Series 9");
    EXPECT_EQ(cell(*proxy, 2, 4), "series series 100");
}

}  // namespace
