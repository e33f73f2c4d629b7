// The scanner store and its filtered view, fed with hand-made digests.
#include <gtest/gtest.h>

#include "dicom/DcmAbstractScanner.h"

namespace {

using krv::DcmAbstractScanner;

// The empty scan() lets the tests create a store that holds only what they put in.
class Store : public DcmAbstractScanner {
public:
    void scan() override {}
};

// Patient id and study uid differ from their keys by a prefix, so a test can tell which of the two
// a method returns; the series uid equals its key. The modality is set because addDigest ignores a
// digest without one.
dcm::PrescanDigest storeDigest(const QString& patient, const QString& study, const QString& series, const QString& file,
                          const QString& result = QStringLiteral("ok"))
{
    dcm::PrescanDigest d;
    d.fileName = file;
    d.evaluationText = result;
    d.patient.key = patient;
    d.patient.id = QStringLiteral("id-") + patient;
    d.study.key = study;
    d.study.uid = QStringLiteral("uid-") + study;
    d.series.key = series;
    d.series.uid = series;
    d.series.modality = QStringLiteral("CT");
    return d;
}

QStringList seriesKeys(const QList<dcm::SeriesRecord>& list)
{
    QStringList out;
    for (const auto& s : list)
        out << s.key;
    return out;
}

// Works for any record type with a key member and keeps the order of the list, so the comparisons
// check the order too.
template <typename R>
QStringList keysOf(const QList<R>& list)
{
    QStringList out;
    for (const auto& r : list)
        out << r.key;
    return out;
}

TEST(ScannerStore, AddingCountsFilesOnceAndValidationResultsPerFile)
{
    Store s;
    // The second add of /a does not raise the file count but does raise the sum for its result.
    // After /b the series has 2 elements, ok stands at 2 and bad at 1.
    s.addDigest(storeDigest("P", "S", "E", "/a"), false);
    s.addDigest(storeDigest("P", "S", "E", "/a"), false);
    s.addDigest(storeDigest("P", "S", "E", "/b", "bad"), false);
    const auto e = s.seriesByKey("E");
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e[0].elements, 2);
    EXPECT_EQ(e[0].ValiSums.value("ok"), 2);
    EXPECT_EQ(e[0].ValiSums.value("bad"), 1);
    EXPECT_FALSE(e[0].isQueryResult);
    EXPECT_EQ(s.filesOfSeries("E"), QStringList({"/a", "/b"}));
    EXPECT_EQ(s.patientOfStudy("S").key, "P");

    // A digest lacking any key or the modality is ignored.
    for (int lack = 0; lack < 4; ++lack) {
        // Each pass blanks one of the four fields. If a digest got through with its patient key, Q
        // would show up beside P below.
        dcm::PrescanDigest d = storeDigest("Q", "T", "F", "/c");
        QString* field[] = {&d.patient.key, &d.study.key, &d.series.key, &d.series.modality};
        field[lack]->clear();
        s.addDigest(d, false);
    }
    EXPECT_EQ(keysOf(s.patients()), QStringList({"P"}));

    // With replace, the series holding the file is rebuilt from it alone.
    s.addDigest(storeDigest("P", "S", "E", "/b"), true);
    // /a is gone although only /b was added again: replace drops the other files of the series
    // too.
    EXPECT_EQ(s.filesOfSeries("E"), QStringList({"/b"}));
}

TEST(ScannerStore, RetrievedSeriesReplacesItsQueryPlaceholder)
{
    Store s;
    // A query result has no file but brings its own element count, which addSeries takes over as
    // it is.
    dcm::PrescanDigest query = storeDigest("P", "S", "placeholder", "");
    query.series.uid = "1.2.3";
    query.series.elements = 7;
    s.addSeries(query);
    auto e = s.seriesByKey("placeholder");
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].isQueryResult);
    EXPECT_EQ(e[0].elements, 7);
    EXPECT_TRUE(s.filesOfSeries("placeholder").isEmpty());

    // Query placeholders are keyed by their Series Instance UID.
    query.series.key = "1.2.3";
    Store t;
    t.addSeries(query);
    // The file has the same series key as the placeholder, so the entry turns from a query result
    // with 7 elements into a real series with 1.
    t.addDigest(storeDigest("P", "S", "1.2.3", "/f.dcm"), false);
    e = t.seriesByKey("1.2.3");
    ASSERT_EQ(e.size(), 1);
    EXPECT_FALSE(e[0].isQueryResult);
    EXPECT_EQ(e[0].elements, 1);
    EXPECT_EQ(t.filesOfSeries("1.2.3"), QStringList({"/f.dcm"}));

    // A file whose series key differs from the UID: the study keeps the
    // placeholder's key, which reads skip.
    Store u;
    // The placeholder has the key 1.2.3 and the file the key special:1.2.3, so only the equal UID
    // connects them.
    u.addSeries(query);
    dcm::PrescanDigest special = storeDigest("P", "S", "special:1.2.3", "/g.dcm");
    special.series.uid = "1.2.3";
    u.addDigest(special, false);
    EXPECT_EQ(u.studyByKey("S")[0].series, (std::set<QString>{"1.2.3", "special:1.2.3"}));
    // Only the series with the file is left; the key of the removed placeholder finds no record
    // and is passed over.
    EXPECT_EQ(seriesKeys(u.seriesOfStudy("S")), QStringList({"special:1.2.3"}));
    // The placeholder of another store stays until a file of it comes.
    EXPECT_EQ(s.seriesByKey("placeholder").size(), 1);
}

TEST(ScannerStore, AddLevelReplacesEntryAndEmptiesItsChildren)
{
    Store s;
    // The steps go up from the series to the patient. Each add call puts in a fresh entry for its
    // own level, which knows none of the children stored before.
    s.addDigest(storeDigest("P", "S", "E", "/a"), false);
    s.addSeries(storeDigest("P", "S", "E", "/a"));
    EXPECT_TRUE(s.filesOfSeries("E").isEmpty());
    EXPECT_TRUE(s.seriesByKey("E")[0].isQueryResult);
    s.addStudy(storeDigest("P", "S", "E", "/a"));
    EXPECT_TRUE(s.seriesOfStudy("S").isEmpty());
    s.addPatient(storeDigest("P", "S", "E", "/a"));
    EXPECT_TRUE(s.studiesOfPatient("P").isEmpty());
}

// Two patients, three studies, four series; each removal and what is left.
TEST(ScannerStore, RemovalsCascadeToEmptiedStudiesAndPatients)
{
    // P1 has study S1 with series E1 (two files) and E2 (one file), and study S2 with E3. P2 has a
    // single chain of S3, E4 and one file, so removing /4 can empty every level up to the patient.
    const auto fill = [](Store& s) {
        s.addDigest(storeDigest("P1", "S1", "E1", "/1a"), false);
        s.addDigest(storeDigest("P1", "S1", "E1", "/1b"), false);
        s.addDigest(storeDigest("P1", "S1", "E2", "/2"), false);
        s.addDigest(storeDigest("P1", "S2", "E3", "/3"), false);
        s.addDigest(storeDigest("P2", "S3", "E4", "/4"), false);
    };
    // The three lists hold the keys that must be left on each level after the removal.
    struct Case {
        const char* name;
        std::function<void(Store&)> remove;
        QStringList patients, studies, series;
    };
    // The order of the keys differs between the calls: removeFile takes series, study, patient,
    // but removeSeries takes series, patient, study. The flag of removeFile removes the whole
    // series of the file. Emptied parents go only if the study is found: with the study key nope,
    // or with empty keys in removeSeries, E4 goes but S3 and P2 stay.
    const Case cases[] = {
        {"one of two files", [](Store& s) { s.removeFile("/1a", false); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E1", "E2", "E3", "E4"}},
        {"last file of a series", [](Store& s) { s.removeFile("/2", false); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E1", "E3", "E4"}},
        {"last file of a study", [](Store& s) { s.removeFile("/3", false, "E3", "S2", "P1"); },
         {"P1", "P2"}, {"S1", "S3"}, {"E1", "E2", "E4"}},
        {"last file of a patient", [](Store& s) { s.removeFile("/4", false); },
         {"P1"}, {"S1", "S2"}, {"E1", "E2", "E3"}},
        {"whole series by a file", [](Store& s) { s.removeFile("/1b", true); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E2", "E3", "E4"}},
        {"absent study key walks none", [](Store& s) { s.removeFile("/4", false, "", "nope"); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E1", "E2", "E3"}},
        {"series without study key", [](Store& s) { s.removeSeries("E4", "", ""); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E1", "E2", "E3"}},
        {"series with keys", [](Store& s) { s.removeSeries("E4", "P2", "S3"); },
         {"P1"}, {"S1", "S2"}, {"E1", "E2", "E3"}},
        {"study", [](Store& s) { s.removeStudy("S1", "P1"); },
         {"P1", "P2"}, {"S2", "S3"}, {"E3", "E4"}},
        {"patient", [](Store& s) { s.removePatient("P1"); },
         {"P2"}, {"S3"}, {"E4"}},
        {"absent keys", [](Store& s) { s.removePatient("x"); s.removeStudy("x", "P1"); s.removeFile("/x", false); },
         {"P1", "P2"}, {"S1", "S2", "S3"}, {"E1", "E2", "E3", "E4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly filled store, so no removal affects the next case.
        Store s;
        fill(s);
        c.remove(s);
        EXPECT_EQ(keysOf(s.patients()), c.patients);
        EXPECT_EQ(keysOf(s.studies()), c.studies);
        EXPECT_EQ(keysOf(s.series()), c.series);
    }
    Store s;
    fill(s);
    s.removeSeries("E4", "", "");
    EXPECT_TRUE(s.seriesOfStudy("S3").isEmpty());  // the dangling key is skipped
    // Collects over both studies of the patient; the map below holds the same files split by
    // series key.
    EXPECT_EQ(s.filesOfPatient("P1"), QStringList({"/1a", "/1b", "/2", "/3"}));
    const auto bySeries = s.filesOfPatientBySeries("P1");
    EXPECT_EQ(bySeries.keys(), QStringList({"E1", "E2", "E3"}));
    EXPECT_EQ(bySeries.value("E1"), QStringList({"/1a", "/1b"}));
}

TEST(ScannerStore, LooksUpFilesByAbsolutePathAndKeysByIdentifiers)
{
    Store s;
    const QString cwd = QDir::currentPath();
    // The file need not exist, as only paths are compared. The relative path with the extra dot
    // must be completed and cleaned before it equals the stored one.
    s.addDigest(storeDigest("P", "S", "E", cwd + "/sub/a.dcm"), false);
    EXPECT_EQ(s.seriesKeyForFile("sub/./a.dcm"), "E");
    EXPECT_EQ(s.seriesKeyForFile("sub/b.dcm"), "");

    using T = DcmAbstractScanner::KeyTriple;
    // The members are patient, series, study. Patient and study keys are swapped for their
    // identifiers, while E stays E because its uid equals its key. A triple with an unknown key is
    // left out, not returned half filled.
    const QList<T> out = s.convertToIdentifiers({T{"P", "E", "S"}, T{"P", "missing", "S"}, T{"x", "E", "S"}});
    EXPECT_EQ(out, (QList<T>{T{"id-P", "E", "uid-S"}}));

    EXPECT_FALSE(s.hasPreview("E"));
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    s.setPreview("E", picture);
    // A preview for an unknown series is dropped and must not create an entry.
    s.setPreview("absent", picture);
    EXPECT_TRUE(s.hasPreview("E"));
    EXPECT_FALSE(s.hasPreview("absent"));
}

// ---- filter -------------------------------------------------------------------

class FilteredStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only this digest has the name and birth date of P1 and the description of S1. The next
        // ones of P1 leave them blank, and the filter cases expect the first texts to remain.
        dcm::PrescanDigest a = storeDigest("P1", "S1", "E1", "/1");
        a.patient.name = dcm::PersonName("John", "Müller");
        a.patient.birthDate = QDate(2003, 2, 1);
        a.study.descr = "Thorax";
        a.series.descr = "Lung";
        a.series.time = QTime(14, 5, 0);
        a.series.date = QDate(2020, 3, 4);
        store.addDigest(a, false);
        dcm::PrescanDigest b = storeDigest("P1", "S1", "E2", "/2");
        b.series.descr = "Bone";
        b.series.modality = "MR";
        b.series.time = QTime(9, 0, 0);
        store.addDigest(b, false);
        dcm::PrescanDigest c = storeDigest("P1", "S2", "E3", "/3");
        c.study.descr = "Knee";
        c.series.laterality = "L";
        store.addDigest(c, false);
        dcm::PrescanDigest d = storeDigest("P2", "S3", "E4", "/4");
        d.patient.name = dcm::PersonName("Anna", "Ärger");
        d.series.bodyPartExamined = "HEAD";
        store.addDigest(d, false);
    }

    // Every series in the view as "patient/study/series".
    QStringList view() const
    {
        // Walks down the filtered lists only, so a series counts as shown just when its study and
        // patient are in the view as well.
        QStringList out;
        for (const auto& p : store.filteredPatients())
            for (const auto& s : store.filteredStudiesOfPatient(p))
                for (const auto& e : store.filteredSeriesOfStudy(s))
                    out << p.key + "/" + s.key + "/" + e.key;
        return out;
    }

    Store store;
};

TEST_F(FilteredStore, WordsMustCloseAlongOneChain)
{
    const QStringList all{"P1/S1/E1", "P1/S1/E2", "P1/S2/E3", "P2/S3/E4"};
    struct Case {
        const char* text;
        QStringList shown;
    };
    // Each word may match on another level, but all must be met by one patient, study and series
    // together. So thorax,mr finds E2, while thorax knee finds nothing, as the two words sit in
    // different studies. Case is ignored, but Ä is not taken for A or ü. Dates match with and
    // without leading zeros. E3 and E4 have no time and match neither am nor pm. A text of
    // separators alone filters nothing.
    const Case cases[] = {
        {"", all},
        {" , ,", all},
        {"müller", {"P1/S1/E1", "P1/S1/E2", "P1/S2/E3"}},
        {"john id-p1", {"P1/S1/E1", "P1/S1/E2", "P1/S2/E3"}},
        {"thorax", {"P1/S1/E1", "P1/S1/E2"}},
        {"thorax,mr", {"P1/S1/E2"}},
        {"knee l", {"P1/S2/E3"}},
        {"1.2.2003", {"P1/S1/E1", "P1/S1/E2", "P1/S2/E3"}},
        {"01.02.2003", {"P1/S1/E1", "P1/S1/E2", "P1/S2/E3"}},
        {"4.3.2020", {"P1/S1/E1"}},
        {"14:05", {"P1/S1/E1"}},
        {"pm", {"P1/S1/E1"}},
        {"am", {"P1/S1/E2"}},
        {"ct", {"P1/S1/E1", "P1/S2/E3", "P2/S3/E4"}},
        {"Ä", {"P2/S3/E4"}},
        {"ä head", {"P2/S3/E4"}},
        {"thorax knee", {}},
        {"lung head", {}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store.setFilter(c.text);
        EXPECT_EQ(view(), c.shown);
    }
    // The filter text is stored in a uniform form, with the comma turned into a space.
    store.setFilter("a,b");
    EXPECT_EQ(store.filter(), "a b");
}

TEST_F(FilteredStore, ViewIsASnapshotUntilTheNextApply)
{
    store.setFilter("thorax");
    // E9 belongs to S1 and would match, yet it is not in the view, because adding does not apply
    // the filter again.
    store.addDigest(storeDigest("P1", "S1", "E9", "/9"), false);
    store.clear();
    // Even after clear() the view still has its own copies of the two series.
    EXPECT_EQ(view(), QStringList({"P1/S1/E1", "P1/S1/E2"}));
    // The filter text is kept, so it now runs over an empty store.
    store.applyFilter();
    EXPECT_EQ(view(), QStringList());
    EXPECT_TRUE(store.patients().isEmpty());
}

}  // namespace
