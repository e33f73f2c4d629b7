// The directory scanner over a real folder tree of DICOM files, its scan
// cache written and read back, deletions and cache updates.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"
#include "dicom/Prescanner.h"
#include "support/DicomFixtures.h"
#include "support/DisplayRequirement.h"
#include "support/TestSupport.h"
#include "support/WriteFailures.h"
#include "QtPrinters.h"

namespace {

using krv::DcmDirectoryScanner;
using krv::DcmScanCache;
namespace fx = vorl::test::dicom;

// The path is relative to the tree's root. writeDicom takes its target path separately and never
// reads this field, so specs made up on the spot for a single extra file leave it empty.
struct FileSpec {
    const char* path;
    const char* patient;
    const char* study;
    const char* series;
};

// Three patients, five studies, eight series spread over folders.
const FileSpec treeFiles[] = {
    {"p1/a1.dcm", "P1", "1.1", "1.1.1"},       {"p1/a2.dcm", "P1", "1.1", "1.1.1"},
    {"p1/sub/b1.dcm", "P1", "1.1", "1.1.2"},   {"p1/sub/b2.dcm", "P1", "1.1", "1.1.2"},
    {"p1/c1.dcm", "P1", "1.2", "1.2.1"},       {"p2/d1.dcm", "P2", "2.1", "2.1.1"},
    {"p2/d2.dcm", "P2", "2.1", "2.1.1"},       {"p2/e1.dcm", "P2", "2.1", "2.1.2"},
    {"p2/x/f1.dcm", "P2", "2.2", "2.2.1"},     {"p3/deep/g1.dcm", "P3", "3.1", "3.1.1"},
    {"p3/deep/g2.dcm", "P3", "3.1", "3.1.1"},  {"p3/deep/h1.dcm", "P3", "3.1", "3.1.2"},
};

// Creates the parent folders, takes the series and instance number through the image fixture, then
// puts patient and study straight into the dataset before saving. The ASSERT returns from this
// helper alone: a failed save marks the test as failed, but the calling test runs on.
void writeDicom(const QString& path, const FileSpec& f, int instance = 1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    fx::DicomImageFixture spec;
    spec.seriesUid = f.series;
    spec.instanceNumber = instance;
    auto file = fx::buildImage(spec);
    DcmDataset* d = file->getDataset();
    d->putAndInsertString(DCM_PatientID, f.patient);
    d->putAndInsertString(DCM_StudyInstanceUID, f.study);
    d->putAndInsertString(DCM_SeriesDescription, "series");
    ASSERT_EQ(fx::saveFile(*file, path.toStdString()), "");
}

// Each test gets its own instance and so its own freshly written tree, which is why tests may
// delete, cut and touch files at will. A scan of the untouched tree should examine 14 files: the
// 12 of treeFiles plus proj.qvnm and readme.txt.
class DirectoryTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paths are compared as text with those the scanner returns, so the root must be in clean
        // form. at() adds its own separator, and a trailing one here would double it.
        root = QDir::cleanPath(QString::fromStdString(dir.path()));
        // Instance numbers run on over the whole tree, a1.dcm getting 1 and h1.dcm 12, so no two
        // files of a series share one.
        int n = 0;
        for (const FileSpec& f : treeFiles)
            writeDicom(at(f.path), f, ++n);
        // The patient and series of this spec occur nowhere in treeFiles, so a skipped file that
        // slips into a scan shows up as a patient P9 or a series 9.9.9 too many.
        const FileSpec stray{"", "P9", "9.9", "9.9.9"};
        // Skipped: hidden file and folder, a project's resource folder
        // beside its project file; a linked folder that loops.
        writeDicom(at(".hidden.dcm"), stray);
        writeDicom(at(".cache/h.dcm"), stray);
        writeDicom(at("proj.data/r.dcm"), stray);
        // This file is what makes proj.data a resource folder: the same base name with the other
        // ending. It is itself an ordinary visible file, so it is listed and examined, and counts
        // as one of the two files that are not DICOM.
        vorl::test::writeFile(at("proj.qvnm").toStdString(), "<project/>");
        vorl::test::writeFile(at("readme.txt").toStdString(), "not DICOM");
        // The link inside p1 points back at the root. A listing that followed it would meet the
        // same files again under p1/loop/, and there another loop.
        ASSERT_EQ(symlink(root.toLocal8Bit().constData(), at("p1/loop").toLocal8Bit().constData()), 0);
    }

    // An empty argument gives the root with a trailing slash, which is still the root folder once
    // wrapped in a QDir.
    QString at(const QString& relative) const { return root + "/" + relative; }

    // Series key to its files as the tree holds them.
    std::map<QString, QStringList> expectedSeries() const
    {
        std::map<QString, QStringList> out;
        for (const FileSpec& f : treeFiles)
            out[f.series] << at(f.path);
        // Lists compare by position, so both sides must be in path order. storeSeries does not
        // sort, which means that comparing the two also checks the order filesOfSeries returns.
        for (auto& e : out)
            e.second.sort();
        return out;
    }

    // Keyed by the UID, since the scanner's own key for a series need not be the UID; the files
    // are still looked up by key. Two records with one UID would collapse into the later one.
    static std::map<QString, QStringList> storeSeries(const DcmDirectoryScanner& s)
    {
        std::map<QString, QStringList> out;
        for (const auto& e : s.series())
            out[e.uid] = s.filesOfSeries(e.key);
        return out;
    }

    // The prescan's series key for a Series Instance UID of the tree.
    static QString keyOf(const DcmDirectoryScanner& s, const QString& uid)
    {
        // An unknown UID gives a text that is no key: looking it up finds no files, a failure
        // message shows which UID was missed, and a test can compare with it to prove that a
        // series is gone.
        for (const auto& e : s.series())
            if (e.uid == uid)
                return e.key;
        return QStringLiteral("no series ") + uid;
    }

    void scanTree(DcmDirectoryScanner& s) const
    {
        s.setDirectory(QDir(root));
        s.scan(true, false);
    }

    vorl::test::TempDir dir;
    QString root;
};

// Moves the modification time to the given number of seconds from now, negative for the past, and
// leaves content and size alone, so that only the time part of the stamp changes. ReadWrite is
// used because the file has to be open for setFileTime and WriteOnly would empty it.
void touch(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

// Checks the scan first against the table the tree was built from, then against pydicom reading
// the same folder, so that a misreading shared by fixture and scanner would still show.
TEST_F(DirectoryTree, ScansExactlyTheTreeAndGroupsSeriesAsPydicom)
{
    DcmDirectoryScanner s;
    scanTree(s);
    QStringList patients;
    for (const auto& p : s.patients())
        patients << p.key;
    EXPECT_EQ(patients, QStringList({"P1", "P2", "P3"}));
    EXPECT_EQ(s.studies().size(), 5);
    EXPECT_EQ(storeSeries(s), expectedSeries());
    EXPECT_EQ(s.scannedFiles().size(), int(std::size(treeFiles)) + 2);
    // A file that is not DICOM is remembered too, with its size ("not DICOM" has 9 bytes) and
    // empty keys, so that the next scan can pass it over. The time is taken from the entry itself
    // and therefore not judged here.
    EXPECT_TRUE((s.scannedFiles().value(at("readme.txt")) == krv::ScannedFileEntry{
                     s.scannedFiles().value(at("readme.txt")).lastModified, "9", "", "", ""}));

    // The same grouping by an independent reader, walking the tree the same
    // way (no hidden entries, no links, no project resource folder).
    const bool python = QProcess::execute("/usr/bin/python3", {"-c", "import pydicom"}) == 0;
    // Asked only now, so the checks above have run even where pydicom is not installed.
    VORL_NEEDS(python, "python3-pydicom is needed (scripts/install-deps.sh)");
    // Prints one line per series: the UID, then its sorted paths, separated by tabs. For a folder
    // such as proj.data the last five characters are cut off and .qvnm is added, and if that file
    // exists the folder is passed over. Files pydicom cannot read are skipped, which drops
    // proj.qvnm and readme.txt.
    const char* script = R"(
import os, sys, pydicom
root = sys.argv[1]
groups = {}
def walk(d):
    names = [n for n in os.listdir(d) if not n.startswith('.')]
    if d.endswith('.data') and os.path.exists(d[:-5] + '.qvnm'):
        return
    for n in names:
        p = os.path.join(d, n)
        if os.path.isdir(p):
            if not os.path.islink(p):
                walk(p)
            continue
        try:
            ds = pydicom.dcmread(p, stop_before_pixels=True)
        except Exception:
            continue
        groups.setdefault(str(ds.SeriesInstanceUID), []).append(p)
walk(root)
for uid in sorted(groups):
    print(uid + '\t' + '\t'.join(sorted(groups[uid])))
)";
    QProcess run;
    run.start("/usr/bin/python3", {"-c", script, root});
    ASSERT_TRUE(run.waitForFinished(60000));
    std::map<QString, QStringList> grouped;
    // The first field of a line is the UID and what remains is the file list, which gives the same
    // shape as storeSeries.
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QStringList parts = line.split('\t');
        const QString uid = parts.takeFirst();
        grouped[uid] = parts;
    }
    EXPECT_EQ(grouped, storeSeries(s));
}

// Follows one scanner through the life of a folder: loaded from the cache, changed files, a new
// file, a deleted one. An empty listing after each scan shows that the stamps just stored match
// the disk.
TEST_F(DirectoryTree, RescanExaminesOnlyNewOrChangedFiles)
{
    DcmDirectoryScanner s;
    scanTree(s);
    ASSERT_TRUE(DcmScanCache::write(s));

    // From the cache, as the browser starts: nothing needs examining.
    DcmDirectoryScanner again;
    // The folder has to be set before loading, as it says where the cache lies and what its
    // relative names refer to.
    again.setDirectory(QDir(root));
    DcmScanCache::load(again);
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, again.scannedFiles()), QStringList());
    // With the third argument true, the known stamps are disregarded and all 14 files are listed.
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, true, again.scannedFiles()).size(),
              int(std::size(treeFiles)) + 2);

    // One file changes only in time, the other also in size (9 to 23 bytes), so either part of the
    // stamp must be enough to have a file listed. The expected order below puts the top folder's
    // file before that of the subfolder.
    touch(at("p1/a2.dcm"), -3600);
    vorl::test::writeFile(at("readme.txt").toStdString(), "longer, still not DICOM");
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, again.scannedFiles()),
              QStringList({at("readme.txt"), at("p1/a2.dcm")}));
    // The touched file alone is examined; its series keeps its other file.
    again.scan(true, false);
    // Adding a path that is already known must replace its entry: a2.dcm may neither appear twice
    // in series 1.1.1 nor push out a1.dcm.
    EXPECT_EQ(storeSeries(again), expectedSeries());
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, again.scannedFiles()), QStringList());
    // A name beyond ASCII: listed by its full path, then known by it.
    const QString beyondAscii = at(QString::fromUtf8("p1/Röntgen ä.txt"));
    // The helper takes a plain byte string, so the name is first put into the encoding that Qt
    // uses for file names on this system.
    vorl::test::writeFile(QFile::encodeName(beyondAscii).toStdString(), "not DICOM either");
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, again.scannedFiles()), QStringList{beyondAscii});
    again.scan(true, false);
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, again.scannedFiles()), QStringList());

    // A file deleted outside the program leaves its series; an emptied
    // series, study and patient go.
    QFile::remove(at("p2/x/f1.dcm"));
    // f1.dcm is the only file of series 2.2.1, and that is the only series of study 2.2, so both
    // vanish with it, while patient P2 still has study 2.1.
    again.removeMissingFiles();
    EXPECT_TRUE(again.studyByKey("2.2").isEmpty());
    EXPECT_EQ(keyOf(again, "2.2.1"), "no series 2.2.1");
    EXPECT_FALSE(again.scannedFiles().contains(at("p2/x/f1.dcm")));
}

// The next look at a folder in one call: the cache read while the folder is
// listed gives what loading and then scanning give, and examines only files
// whose stamp changed: a file rewritten with its old size and time keeps
// what the cache says of it.
TEST_F(DirectoryTree, RescanFromCacheReadsTheCacheWhileListing)
{
    {
        DcmDirectoryScanner s;
        scanTree(s);
        ASSERT_TRUE(DcmScanCache::write(s));
    }
    const QString hidden = at("p2/d2.dcm");
    const QDateTime stamp = QFileInfo(hidden).lastModified();
    const qint64 size = QFileInfo(hidden).size();
    // The new content must have the old length. Both series UIDs have five characters, and the
    // instance number goes from 7 to 2, one digit each, so only the values differ. The assertion
    // below guards this, as a changed size would have the file examined again and spoil the test.
    writeDicom(hidden, {"", "P2", "2.1", "9.9.8"}, 2);
    ASSERT_EQ(QFileInfo(hidden).size(), size);
    {
        QFile f(hidden);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Puts the old time back after the rewrite. Size and time now both equal the cached stamp,
        // so nothing in the stamp gives the change away.
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // Two files that do have to be examined: one known with another time, and one the cache has
    // never heard of.
    touch(at("p3/deep/h1.dcm"), -3600);
    writeDicom(at("p3/deep/new.dcm"), {"", "P3", "3.1", "3.1.2"}, 9);

    // The same folder is taken both ways: load followed by scan, and the single call. Neither
    // writes the cache in between, so both start from the same one.
    DcmDirectoryScanner stepwise;
    stepwise.setDirectory(QDir(root));
    DcmScanCache::load(stepwise);
    stepwise.scan(true, false);
    DcmDirectoryScanner together;
    together.setDirectory(QDir(root));
    together.rescanFromCache(true);
    EXPECT_EQ(together.scannedFiles(), stepwise.scannedFiles());
    EXPECT_EQ(storeSeries(together), storeSeries(stepwise));
    auto expected = expectedSeries();
    // d2.dcm is still expected under 2.1.1, where the cache has it, although its content now says
    // 9.9.8. The new file sorts after h1.dcm, so appending it keeps the path order.
    expected["3.1.2"] << at("p3/deep/new.dcm");
    EXPECT_EQ(storeSeries(together), expected);
    EXPECT_EQ(together.scannedFiles().value(at("p3/deep/h1.dcm")).lastModified,
              QFileInfo(at("p3/deep/h1.dcm")).lastModified().toString("yyyyMMddhhmmsszzz"));

    // Without a cache every file is examined; not recursive, the top folder
    // alone is listed.
    QFile::remove(DcmScanCache::filePath(QDir(root)));
    DcmDirectoryScanner fresh;
    fresh.setDirectory(QDir(root));
    fresh.rescanFromCache(true);
    // With the cache gone, d2.dcm is really read, so it moves to the series its content names and
    // leaves d1.dcm alone in 2.1.1.
    expected["9.9.8"] = QStringList{hidden};
    expected["2.1.1"].removeAll(hidden);
    EXPECT_EQ(storeSeries(fresh), expected);
    DcmDirectoryScanner top;
    top.setDirectory(QDir(root));
    top.rescanFromCache(false);
    // The DICOM files of the tree lie in subfolders and .hidden.dcm is skipped, which leaves just
    // these two at the top.
    EXPECT_EQ(top.scannedFiles().keys(), QStringList({at("proj.qvnm"), at("readme.txt")}));

    // A cache naming a file twice: the later entry holds, as when loading.
    ASSERT_TRUE(DcmScanCache::write(fresh));
    const std::string cachePath = DcmScanCache::filePath(QDir(root)).toStdString();
    QString text = QString::fromStdString(vorl::test::readFile(cachePath));
    const QString truth = fresh.scannedFiles().value(at("readme.txt")).lastModified;
    // Finds the start of the line holding the readme entry by searching back from its name to the
    // line break before. This relies on the cache giving each scanned file a line of its own.
    const int from = text.lastIndexOf('\n', text.indexOf("fileName=\"" + at("readme.txt") + "\"")) + 1;
    const QString line = text.mid(from, text.indexOf('\n', from) + 1 - from);
    ASSERT_TRUE(line.contains(truth)) << line.toStdString();
    // The copy goes in right after the original, so the entry from the year 2000 is the later one.
    // Its time does not match the disk, so the file is examined again and ends up with its true
    // time. The line is copied first because replace changes the string it is called on.
    text.insert(from + line.size(), QString(line).replace(truth, "20000101000000000"));
    vorl::test::writeFile(cachePath, text.toStdString());
    DcmDirectoryScanner twice;
    twice.setDirectory(QDir(root));
    twice.rescanFromCache(true);
    EXPECT_EQ(twice.scannedFiles().value(at("readme.txt")).lastModified, truth);
    EXPECT_EQ(storeSeries(twice), expected);
}

// A stamp is compared by its texts, whatever form a cache gives them.
TEST(DirectoryListing, StampsCompareAsTheirTexts)
{
    // Scans one file of seven bytes for its real stamp, then offers the listing variants of that
    // stamp as the known one. An empty listing means the file was taken as unchanged.
    vorl::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    vorl::test::writeFile(dir.file("f"), "1234567");
    DcmDirectoryScanner scanner;
    scanner.setDirectory(QDir(root));
    scanner.scan(false, true);
    const krv::ScannedFileEntry listed = scanner.scannedFiles().value(root + "/f");
    ASSERT_EQ(listed.fileSize, "7");
    // The time is written as year to millisecond without separators: 8 digits for the date, 6 for
    // the time of day and 3 for the milliseconds.
    ASSERT_EQ(listed.lastModified.size(), 17);
    // "07" and "+7" equal 7 as numbers, so they would wrongly pass if sizes were parsed before
    // comparing. The millisecond case replaces the last digit by 1, or by 2 where it is 1 already,
    // so that it differs whatever the time is.
    const struct {
        const char* what;
        QString lastModified, fileSize;
        bool unchanged;
    } cases[] = {
        {"as listed", listed.lastModified, listed.fileSize, true},
        {"a leading zero in the size", listed.lastModified, "07", false},
        {"a size with a sign", listed.lastModified, "+7", false},
        {"another size", listed.lastModified, "8", false},
        {"a time a digit short", listed.lastModified.left(16), listed.fileSize, false},
        {"a time a digit long", listed.lastModified + "0", listed.fileSize, false},
        {"a time a millisecond off", listed.lastModified.left(16) + (listed.lastModified.endsWith('1') ? "2" : "1"),
         listed.fileSize, false},
        {"no time", "", listed.fileSize, false},
    };
    for (const auto& c : cases) {
        DcmDirectoryScanner::ScannedFiles known;
        known.insert(root + "/f", {c.lastModified, c.fileSize, "", "", ""});
        EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), false, false, known).isEmpty(), c.unchanged) << c.what;
    }
}

// A file removed between listing and examining, and one still being
// written when examined: no crash, the counts follow what is on disk.
TEST_F(DirectoryTree, FilesChangingDuringAScanKeepCountsRight)
{
    // Lists first, then changes the files, then adds the digests by hand. This opens the gap
    // between listing and examining that a plain call of scan would not let a test reach.
    DcmDirectoryScanner s;
    s.setDirectory(QDir(root));
    const QStringList listed = DcmDirectoryScanner::listFiles(QDir(root), true, false, s.scannedFiles());
    ASSERT_EQ(listed.size(), int(std::size(treeFiles)) + 2);
    QFile::remove(at("p2/d2.dcm"));
    const std::string whole = vorl::test::readFile(at("p1/a2.dcm").toStdString());
    // Keeps the first third of the bytes, like a file whose writer has not finished.
    vorl::test::writeFile(at("p1/a2.dcm").toStdString(), whole.substr(0, whole.size() / 3));
    const dcm::Prescanner prescanner;
    for (const QString& path : listed)
        s.addPrescanDigest(path, prescanner.prescan(path));
    EXPECT_EQ(s.filesOfSeries(keyOf(s, "2.1.1")), QStringList({at("p2/d1.dcm")}));
    // The vanished file still gets an entry, with size 0, but no place in a series. The entry
    // stays until removeMissingFiles is called further down.
    EXPECT_EQ(s.scannedFiles().value(at("p2/d2.dcm")).fileSize, "0");

    // The written file complete: the next scan examines it again.
    vorl::test::writeFile(at("p1/a2.dcm").toStdString(), whole);
    // The entry made from the cut file holds the smaller size, so the complete file no longer
    // matches it. d2.dcm is not listed, since the listing goes by what is on disk.
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, s.scannedFiles()), QStringList({at("p1/a2.dcm")}));
    s.scan(true, false);
    s.removeMissingFiles();
    auto expected = expectedSeries();
    expected["2.1.1"] = QStringList({at("p2/d1.dcm")});
    EXPECT_EQ(storeSeries(s), expected);
    EXPECT_FALSE(s.scannedFiles().contains(at("p2/d2.dcm")));
}

// Fills the scanner with everything a cache has to carry, writes it, and compares a second scanner
// read from it field by field; then looks at the text of the file and has Python parse it.
TEST_F(DirectoryTree, CacheRoundTripsTheScannerAndParsesInPython)
{
    DcmDirectoryScanner s;
    scanTree(s);
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 30));
    s.setPreview(keyOf(s, "1.1.1"), picture);
    // A series known only from a query, with no file in the folder. It has to survive the round
    // trip by its record alone, including its count of 40 elements, which no file backs.
    dcm::PrescanDigest query;
    query.evaluationText = "notRetrieved";
    query.patient.key = "P1";
    query.study.key = "1.1";
    query.series.key = "7.7";
    query.series.modality = "MR";
    query.series.date = QDate(2021, 12, 24);
    query.series.time = QTime(23, 59, 58);
    query.series.elements = 40;
    s.addSeries(query);
    ASSERT_TRUE(DcmScanCache::write(s));

    DcmDirectoryScanner back;
    back.setDirectory(QDir(root));
    DcmScanCache::read(back);
    EXPECT_EQ(back.scannedFiles(), s.scannedFiles());
    EXPECT_EQ(storeSeries(back), storeSeries(s));
    // Flattens patients and studies into lines of text, so that one comparison covers all of these
    // fields along with the order of the child lists, and a mismatch prints readably.
    const auto patientsOf = [](const DcmDirectoryScanner& x) {
        QStringList out;
        for (const auto& p : x.patients())
            out << p.key + "|" + p.id + "|" + p.name.toJson() + "|" + p.birthDate.toString() + "|" +
                       QStringList(p.studies.begin(), p.studies.end()).join(',');
        for (const auto& t : x.studies())
            out << t.key + "|" + t.uid + "|" + t.id + "|" + t.date.toString() + "|" + t.time.toString() + "|" +
                       t.descr + "|" + QStringList(t.series.begin(), t.series.end()).join(',');
        return out;
    };
    EXPECT_EQ(patientsOf(back), patientsOf(s));
    // The records are compared by index, so their order has to survive as well. The size is
    // asserted first because the loop reads both lists at the same index.
    const auto before = s.series(), after = back.series();
    ASSERT_EQ(after.size(), before.size());
    // A placed series stays placed when read back: the browser would call it
    // without world embedding.
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const dcm::SeriesRecord& r) { return r.hasCompleteGeometry; }));
    // The check before this loop makes sure that at least one series has complete geometry;
    // otherwise comparing that flag would only ever compare false with false.
    for (int i = 0; i < before.size(); ++i) {
        const dcm::SeriesRecord &a = before[i], &b = after[i];
        SCOPED_TRACE(a.key.toStdString());
        EXPECT_EQ(b.key, a.key);
        EXPECT_EQ(b.uid, a.uid);
        EXPECT_EQ(b.number, a.number);
        EXPECT_EQ(b.descr, a.descr);
        EXPECT_EQ(b.modality, a.modality);
        EXPECT_EQ(b.date, a.date);
        EXPECT_EQ(b.time, a.time);
        EXPECT_EQ(b.photometricInterpretation, a.photometricInterpretation);
        EXPECT_EQ(b.sopClassUID, a.sopClassUID);
        EXPECT_EQ(b.elements, a.elements);
        EXPECT_EQ(b.transferSyntax, a.transferSyntax);
        EXPECT_EQ(b.rows, a.rows);
        EXPECT_EQ(b.columns, a.columns);
        EXPECT_EQ(b.planes, a.planes);
        // Spacings are stored with three significant digits, so the expected value is rounded the
        // same way: 0.123456 would come back as 0.123, while 0.25 stays exact.
        EXPECT_EQ(b.xSpacing, QString::number(a.xSpacing, 'g', 3).toDouble());
        EXPECT_EQ(b.ySpacing, QString::number(a.ySpacing, 'g', 3).toDouble());
        EXPECT_EQ(b.zSpacing, QString::number(a.zSpacing, 'g', 3).toDouble());
        EXPECT_EQ(std::make_tuple(b.temporal, b.retired, b.enhanced, b.colored, b.ofSupportedModality, b.isQvnDcm,
                                  b.hasCompleteGeometry),
                  std::make_tuple(a.temporal, a.retired, a.enhanced, a.colored, a.ofSupportedModality, a.isQvnDcm,
                                  a.hasCompleteGeometry));
        EXPECT_EQ(b.imageType2, a.imageType2);
        EXPECT_EQ(b.bodyPartExamined, a.bodyPartExamined);
        EXPECT_EQ(b.ValiSums, a.ValiSums);
        EXPECT_EQ(b.previewData.isNull(), a.previewData.isNull());
        // The picture may come back in another pixel format, so it is converted to that of the
        // original before the pixels are compared for equality.
        if (!a.previewData.isNull())
            EXPECT_EQ(b.previewData.convertToFormat(QImage::Format_RGB32), a.previewData);
    }

    // Relative names without leading separator; spacings by three digits.
    s.setPreview(keyOf(s, "1.1.1"), QImage());
    const QString cache = QString::fromStdString(vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString()));
    EXPECT_TRUE(cache.contains("<File Name=\"p1/a1.dcm\"/>")) << cache.toStdString();
    EXPECT_TRUE(cache.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cache Version=\"2\">\n    <ScannedFiles>"));
    EXPECT_TRUE(cache.contains("xSpacing=\"0.25\""));

    const bool python = QProcess::execute("/usr/bin/python3", {"-c", "import xml.etree.ElementTree"}) == 0;
    VORL_NEEDS(python, "python3 is needed");
    QProcess run;
    // Python reports the version, the sections in their order and two counts. There are 9 series,
    // the 8 of the tree and the one from the query, and 14 scanned files.
    run.start("/usr/bin/python3",
              {"-c",
               "import sys, xml.etree.ElementTree as E\n"
               "r = E.parse(sys.argv[1]).getroot()\n"
               "print(r.get('Version'), [c.tag for c in r], len(r.find('Series')), len(r.find('ScannedFiles')))",
               DcmScanCache::filePath(QDir(root))});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(),
              QString("2 ['ScannedFiles', 'Patients', 'Studies', 'Series'] 9 %1").arg(std::size(treeFiles) + 2));
}

// File names outside ASCII (and the characters XML escapes) come back
// from the cache as they went in, the file as UTF-8.
TEST_F(DirectoryTree, CacheKeepsNonAsciiFileNames)
{
    // The folder name and the file name both go beyond ASCII, and the file name also holds a space
    // and the three characters that XML must escape.
    const QString name = QString::fromUtf8("p\u00e4/\u00f6 \u65e5 <&>.dcm");
    writeDicom(at(name), {"", "P4", "4.1", "4.1.1"});
    DcmDirectoryScanner s;
    scanTree(s);
    ASSERT_TRUE(s.scannedFiles().contains(at(name)));
    ASSERT_TRUE(DcmScanCache::write(s));
    const std::string bytes = vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString());
    // Looks at the raw bytes: the letters have to stand there as UTF-8, not as numeric character
    // references, and only the three special characters are escaped.
    EXPECT_NE(bytes.find(QString::fromUtf8("\u00f6 \u65e5 &lt;&amp;&gt;.dcm").toStdString()), std::string::npos);

    DcmDirectoryScanner back;
    back.setDirectory(QDir(root));
    DcmScanCache::read(back);
    EXPECT_EQ(back.scannedFiles(), s.scannedFiles());
    EXPECT_EQ(storeSeries(back), storeSeries(s));
    EXPECT_EQ(back.scannedFiles().value(at(name)).seriesKey, s.scannedFiles().value(at(name)).seriesKey);
    EXPECT_FALSE(back.filesOfSeries(s.scannedFiles().value(at(name)).seriesKey).isEmpty());
}

// A snapshot written on another thread while the scanner goes on changing
// gives the very document the scanner gave when the snapshot was taken.
TEST_F(DirectoryTree, ASnapshotWritesTheCacheOfItsMomentBesideTheScanner)
{
    DcmDirectoryScanner s;
    scanTree(s);
    ASSERT_TRUE(DcmScanCache::write(s));
    // The document written directly serves as the reference. It is removed again so that the file
    // found at the end can only have come from the thread.
    const std::string direct = vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString());
    ASSERT_TRUE(QFile::remove(DcmScanCache::filePath(QDir(root))));

    // Taken before the thread starts; the thread then uses the snapshot alone and never the
    // scanner, which this thread goes on changing without a lock.
    const DcmScanCache::Snapshot snapshot = DcmScanCache::snapshot(s);
    bool written = false;
    std::thread writer([&]() { written = DcmScanCache::write(snapshot); });
    // Takes a file away and brings in a new patient while the writer may be running. If the
    // snapshot shared changeable data with the scanner, either change could show up in the
    // document.
    s.removeFile(at("p1/a1.dcm"), true);
    writeDicom(at("p4/n.dcm"), {"", "P4", "4.1", "4.1.1"});
    s.scan(true, false);
    // The flag is set on the other thread without a lock, so it may be read only after the join.
    writer.join();
    ASSERT_TRUE(written);
    EXPECT_EQ(vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString()), direct);

    // Without a folder there is no place for a cache, so the write has to report failure for a
    // snapshot too.
    DcmDirectoryScanner unset;
    EXPECT_FALSE(DcmScanCache::write(DcmScanCache::snapshot(unset)));
}

// The stamp handed in is the one kept: taken before the file was read, a
// change made while it was read shows at the next scan.
TEST_F(DirectoryTree, TheStampTakenBeforeReadingIsKept)
{
    DcmDirectoryScanner s;
    s.setDirectory(QDir(root));
    const QString file = at("p1/a1.dcm");
    const DcmDirectoryScanner::FileStamp before = DcmDirectoryScanner::stampOf(file);
    std::optional<dcm::FileTimes> opened;
    // Besides the digest, this fills in size and time as seen on the file it opened, so that the
    // stamp belongs to the very content that was read.
    const dcm::PrescanDigest digest = dcm::Prescanner().prescan(file, opened);
    // The prescan's own look at the opened file gives the same stamp.
    ASSERT_TRUE(opened);
    const DcmDirectoryScanner::FileStamp seen =
        DcmDirectoryScanner::stampOf(opened->size, opened->seconds, opened->nanoseconds);
    EXPECT_EQ(seen.lastModified, before.lastModified);
    EXPECT_EQ(seen.size, before.size);
    // The variable still holds the values of the file before, so this also checks that a failed
    // open clears it and leaves no stale stamp behind.
    dcm::Prescanner().prescan(at("none.dcm"), opened);
    EXPECT_FALSE(opened);
    // As every scan takes it (folder, browser and receive mode): from the open.
    const dcm::Prescanner prescanner;
    const DcmDirectoryScanner::StampedDigest examined = DcmDirectoryScanner::prescanStamped(prescanner, file);
    EXPECT_EQ(examined.stamp.lastModified, before.lastModified);
    EXPECT_EQ(examined.stamp.size, before.size);
    EXPECT_EQ(examined.digest.series.key, digest.series.key);
    EXPECT_EQ(DcmDirectoryScanner::prescanStamped(prescanner, at("none.dcm")).stamp.lastModified, QString());
    // Plays a change made while the file was being read: the time on disk now differs from the
    // stamp taken before.
    touch(file, -7200);
    // With a stamp handed in, that older one is stored, so the file counts as changed. The call
    // without a stamp further down takes the present one from disk, and the file then counts as
    // known.
    s.addPrescanDigest(file, digest, before);
    EXPECT_EQ(s.scannedFiles().value(file).lastModified, before.lastModified);
    EXPECT_TRUE(DcmDirectoryScanner::needsScan(s.scannedFiles(), file));
    s.addPrescanDigest(file, digest);
    EXPECT_FALSE(DcmDirectoryScanner::needsScan(s.scannedFiles(), file));
    EXPECT_EQ(DcmDirectoryScanner::stampOf(at("none.dcm")).lastModified, QString());
}

TEST_F(DirectoryTree, CutCachesNeverBringInFilesOutsideTheFolder)
{
    DcmDirectoryScanner s;
    scanTree(s);
    ASSERT_TRUE(DcmScanCache::write(s));
    const std::string whole = vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString());
    // Cuts the document at each tenth of its length, from an empty file up to nine tenths. The cut
    // may fall in the middle of a tag or a file name.
    for (int tenth = 0; tenth < 10; ++tenth) {
        SCOPED_TRACE(tenth);
        vorl::test::writeFile(DcmScanCache::filePath(QDir(root)).toStdString(),
                              whole.substr(0, whole.size() * std::size_t(tenth) / 10));
        DcmDirectoryScanner cut;
        cut.setDirectory(QDir(root));
        DcmScanCache::read(cut);
        // Whatever is recovered from a cut cache must lie below the folder. The slash in the
        // comparison matters: without it, a neighbouring folder whose name merely starts with the
        // same text would pass.
        for (const auto& e : cut.series())
            for (const QString& f : cut.filesOfSeries(e.key))
                EXPECT_TRUE(f.startsWith(root + "/")) << f.toStdString();
        EXPECT_LE(cut.series().size(), s.series().size());
    }
}

// The cache goes in whole or not at all: a write that fails half-way
// leaves the cache before it as it was, with no temporary file beside it.
TEST_F(DirectoryTree, AFailedCacheWriteLeavesTheOldCacheWhole)
{
    // A scanner that was given the folder but never scanned writes a short cache, easy to tell
    // from the large one that is to fail.
    DcmDirectoryScanner small;
    small.setDirectory(QDir(root));
    ASSERT_TRUE(DcmScanCache::write(small));
    const std::string before = vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString());
    DcmDirectoryScanner s;
    scanTree(s);
    // The colours change from pixel to pixel, so the picture keeps a fair size even when
    // compressed. With one on each series, the document grows large enough to run into the file
    // size limit.
    QImage picture(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    for (const auto& e : s.series())
        s.setPreview(e.key, picture);
    // The callback returns true when the write reports failure, so the outcome Passed means that
    // DcmScanCache::write noticed the limit and said so.
    const vorl::test::ChildOutcome outcome =
        vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FileSizeLimit, root.toStdString(), [&] {
            return !DcmScanCache::write(s);
        });
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "no file size limit here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
    EXPECT_EQ(vorl::test::readFile(DcmScanCache::filePath(QDir(root)).toStdString()), before);
    for (const std::string& name : vorl::test::folderEntries(root.toStdString()))
        EXPECT_EQ(name.find(".vorltmp"), std::string::npos) << name;
}

// Works on path texts alone. A name is relative to the cache's folder, and a path outside the
// folder has none.
TEST(ScanCacheNames, RelativeAndAbsoluteNamesFollowOneRule)
{
    struct Case {
        const char* path;
        const char* name;  // written; empty: not written
    } cases[] = {
        {"/data/scan/a.dcm", "a.dcm"},
        {"/data/scan/sub/../b.dcm", "b.dcm"},
        {"/data/scan/sub/c.dcm", "sub/c.dcm"},
        {"/data/scan-other/d.dcm", ""},
        {"/data/e.dcm", ""},
        {"/data/scan", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The path is cleaned first, so sub/../b.dcm becomes b.dcm. /data/scan-other begins with
        // the same text as the folder without lying in it, and the folder itself is no file in it;
        // both get an empty name.
        const QString name = DcmScanCache::cacheNameOf("/data/scan", c.path);
        EXPECT_EQ(name, c.name);
        if (!name.isEmpty())
            EXPECT_EQ(DcmScanCache::filePathOf("/data/scan", name), QDir::cleanPath(c.path));
    }
    // A folder whose path repeats inside itself stays unambiguous.
    EXPECT_EQ(DcmScanCache::cacheNameOf("/s", "/s/s/a.dcm"), "s/a.dcm");
    // Only the leading folder is taken off and put back, so the inner s stays part of the name.
    EXPECT_EQ(DcmScanCache::filePathOf("/s", "s/a.dcm"), "/s/s/a.dcm");
    // This would lead to /x.dcm, above the folder, so no path is given. A cache therefore cannot
    // name files outside its own folder this way.
    EXPECT_EQ(DcmScanCache::filePathOf("/s", "../x.dcm"), "");
}

TEST_F(DirectoryTree, DeletingUpdatesEveryCacheAndStopsAtTheScannedFolder)
{
    // The subfolder was scanned on its own before, so it has a cache too.
    DcmDirectoryScanner sub;
    // Gives p1/sub, and below it p3/deep, a cache of their own, so that each folder to be emptied
    // holds a file beyond its DICOM files. Such a cache must not keep the folder alive.
    sub.setDirectory(QDir(at("p1/sub")));
    sub.scan(false, false);
    ASSERT_TRUE(DcmScanCache::write(sub));
    DcmDirectoryScanner deep;
    deep.setDirectory(QDir(at("p3/deep")));
    deep.scan(false, false);
    ASSERT_TRUE(DcmScanCache::write(deep));

    DcmDirectoryScanner s;
    scanTree(s);
    ASSERT_TRUE(DcmScanCache::write(s));
    const QString deletedKey = keyOf(s, "1.1.2");
    EXPECT_TRUE(s.deleteSeriesFiles(deletedKey));
    EXPECT_FALSE(QFileInfo::exists(at("p1/sub")));  // held only the series and its cache
    EXPECT_TRUE(QFileInfo::exists(at("p1")));
    EXPECT_TRUE(s.seriesByKey(deletedKey).isEmpty());
    // Study 1.1 had two series, and 1.1.1 is the one left.
    EXPECT_EQ(s.studyByKey("1.1").size(), 1);

    // Removes the files of both P3 series, then p3/deep and the p3 folder emptied by that. The
    // climb has to end at the scanned folder.
    EXPECT_TRUE(s.deletePatientFiles("P3"));
    EXPECT_FALSE(QFileInfo::exists(at("p3")));
    EXPECT_TRUE(QFileInfo::exists(root));
    EXPECT_TRUE(s.patient("P3").key.isEmpty());

    // The test itself has not written the cache since the deletions, so what is read here shows
    // that the deletions updated it on disk.
    DcmDirectoryScanner back;
    back.setDirectory(QDir(root));
    DcmScanCache::read(back);
    EXPECT_EQ(storeSeries(back), storeSeries(s));
    EXPECT_FALSE(back.scannedFiles().contains(at("p1/sub/b1.dcm")));
    EXPECT_FALSE(back.scannedFiles().contains(at("p3/deep/g1.dcm")));
    EXPECT_FALSE(back.scannedFiles().contains(at("p3/deep/quorvane-dicom-index.cache")));

    // The folder above the scanned one has a cache of its own and loses
    // only the deleted file; nothing above the scanned folder is removed.
    DcmDirectoryScanner p2;
    // The other way round: now the scanned folder is the small one, and the cache lies in the
    // folder above, which this scanner was never pointed at.
    p2.setDirectory(QDir(at("p2/x")));
    p2.scan(false, false);
    DcmDirectoryScanner above;
    above.setDirectory(QDir(at("p2")));
    above.scan(true, false);
    ASSERT_TRUE(DcmScanCache::write(above));
    const QString key221 = keyOf(p2, "2.2.1");
    EXPECT_TRUE(p2.deleteSeriesFiles(key221));
    EXPECT_TRUE(QFileInfo::exists(at("p2/x")));  // the scanned folder stays
    DcmDirectoryScanner aboveBack;
    aboveBack.setDirectory(QDir(at("p2")));
    DcmScanCache::read(aboveBack);
    EXPECT_TRUE(aboveBack.seriesByKey(key221).isEmpty());
    // d1.dcm and d2.dcm are still there, so the update took out one file and did not rebuild or
    // drop the rest.
    EXPECT_EQ(aboveBack.filesOfSeries(keyOf(aboveBack, "2.1.1")).size(), 2);
    EXPECT_FALSE(aboveBack.scannedFiles().contains(at("p2/x/f1.dcm")));
}

TEST_F(DirectoryTree, ScannerWithoutFolderWritesNoCache)
{
    DcmDirectoryScanner s;
    // Files can be added by their full path without any folder being set, and they are grouped
    // into series as usual.
    s.addPrescanDigest(at("p2/e1.dcm"), dcm::Prescanner().prescan(at("p2/e1.dcm")));
    const QString key = keyOf(s, "2.1.2");
    ASSERT_EQ(s.filesOfSeries(key), QStringList({at("p2/e1.dcm")}));
    const QString cwd = QDir::currentPath();
    // A default QDir stands for the current directory. Making p2 current shows whether an unset
    // folder is mistaken for it, as a cache would then appear there.
    ASSERT_TRUE(QDir::setCurrent(at("p2")));
    EXPECT_TRUE(s.deleteSeriesFiles(key));
    EXPECT_FALSE(DcmScanCache::exists(QDir(at("p2"))));
    EXPECT_FALSE(DcmScanCache::write(s));
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(cwd);
}

TEST_F(DirectoryTree, FilesWrittenElsewhereGoOnlyIntoCachesOfFoldersHoldingThem)
{
    // Leaves a cache in p1, in p2 and in the root, each covering its own subtree.
    for (const char* folder : {"p1", "p2", ""}) {
        DcmDirectoryScanner s;
        s.setDirectory(QDir(at(folder)));
        s.scan(true, false);
        ASSERT_TRUE(DcmScanCache::write(s));
    }
    // The new folder has no cache, but p2 and the root above it do, so both have to take the file
    // in, while p1 lies beside its path and must not.
    const QString added = at("p2/new/n1.dcm");
    writeDicom(added, FileSpec{"", "P2", "2.1", "2.1.1"}, 9);
    writeDicom(at("p3/deep/no-cache.dcm"), FileSpec{"", "P3", "3.1", "3.1.1"}, 9);
    DcmDirectoryScanner::scanFiles({added, at("p3/deep/no-cache.dcm")});

    // Reads the folder's cache afresh on each call, so it sees what is on disk at that moment.
    // Where the series is unknown, as in p1, keyOf gives a text that is no key, and the answer is
    // false.
    const auto cached = [&](const char* folder) {
        DcmDirectoryScanner s;
        s.setDirectory(QDir(at(folder)));
        DcmScanCache::read(s);
        return s.filesOfSeries(keyOf(s, "2.1.1")).contains(added);
    };
    EXPECT_TRUE(cached("p2"));
    EXPECT_TRUE(cached(""));
    EXPECT_FALSE(cached("p1"));
    EXPECT_FALSE(DcmScanCache::exists(QDir(at("p3/deep"))));

    // A write that failed and left no file: the caches forget it.
    QFile::remove(added);
    DcmDirectoryScanner::scanFiles({added});
    EXPECT_FALSE(cached("p2"));
    EXPECT_FALSE(cached(""));
}

TEST(DirectoryLister, DeliversAlsoWhenInterruptedOrMissing)
{
    vorl::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    vorl::test::writeFile(dir.file("top"), "x");
    QDir().mkpath(root + "/a");
    QDir().mkpath(root + "/b");
    vorl::test::writeFile(dir.file("a/1"), "x");
    vorl::test::writeFile(dir.file("b/2"), "x");

    // Stopping after the first subfolder keeps the top folder's files and
    // that subfolder's.
    int checks = 0;
    // The callback says stop from its fourth call on. That it falls after the first subfolder
    // depends on how often the listing asks, so a check added or removed there changes the number
    // needed here. Which of the two subfolders is listed is left open.
    const QStringList part = DcmDirectoryScanner::listFiles(QDir(root), true, true, {}, [&] { return ++checks > 3; });
    EXPECT_EQ(part.size(), 2);
    EXPECT_EQ(part.first(), root + "/top");

    // Folders that vanish while the listing runs are passed over.
    const QStringList rest = DcmDirectoryScanner::listFiles(QDir(root), true, true, {}, [&] {
        QDir(root + "/a").removeRecursively();
        QDir(root + "/b").removeRecursively();
        return false;
    });
    EXPECT_EQ(rest, QStringList({root + "/top"}));
    QDir().mkpath(root + "/a");
    vorl::test::writeFile(dir.file("a/1"), "x");
    vorl::test::writeFile(dir.file("top"), "x");

    // The lister is given the address of this map, so the map has to outlive it and is declared
    // first.
    const DcmDirectoryScanner::ScannedFiles none;
    krv::DcmDirectoryLister lister(&none);
    QList<QStringList> spy;
    // The slot is a plain lambda without a context object, so it runs directly inside the
    // emission, and the result is there as soon as startScan returns. Every start has to deliver
    // exactly one result, even an empty one, or whoever waits for it would wait forever.
    QObject::connect(&lister, &krv::DcmDirectoryLister::resultAvailable,
                     [&](const QStringList& result) { spy << result; });
    lister.configure(QDir(root), true, false);
    lister.startScan();
    ASSERT_EQ(spy.size(), 1);
    // The files are top and a/1; only folder a was made again after both had been deleted.
    EXPECT_EQ(spy[0].size(), 2);
    lister.requestInterruption();
    lister.startScan();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_TRUE(spy[1].isEmpty());
    lister.configure(QDir(root + "/missing"), true, true);
    lister.startScan();
    ASSERT_EQ(spy.size(), 3);
    EXPECT_TRUE(spy[2].isEmpty());
}

// A folder of several stat pieces (they run apart, on a few threads): the
// listing keeps its rules, and each file keeps its own stamp.
TEST(DirectoryListing, LargeFolderKeepsTheRulesAndEachFilesStamp)
{
    vorl::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    constexpr int count = 2500;
    for (int i = 0; i < count; ++i)
        vorl::test::writeFile(dir.file("f" + std::to_string(i)), "x");
    vorl::test::writeFile(dir.file(".hidden"), "x");
    QDir().mkpath(root + "/sub");
    vorl::test::writeFile(dir.file("sub/inner"), "x");
    // Three links with three outcomes: the one to a folder is not entered, the one to a file is
    // listed under its own name, and the one to nothing is left out.
    ASSERT_EQ(symlink(root.toLocal8Bit().constData(), (root + "/loop").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink((root + "/f7").toLocal8Bit().constData(), (root + "/tofile").toLocal8Bit().constData()), 0);
    ASSERT_EQ(symlink((root + "/gone").toLocal8Bit().constData(), (root + "/broken").toLocal8Bit().constData()), 0);

    const QStringList all = DcmDirectoryScanner::listFiles(QDir(root), true, true, {});
    EXPECT_EQ(all.size(), count + 2);  // the files, the link to one, the subfolder's file
    EXPECT_TRUE(all.contains(root + "/tofile"));
    EXPECT_TRUE(all.contains(root + "/sub/inner"));
    EXPECT_FALSE(all.contains(root + "/.hidden"));
    EXPECT_FALSE(all.contains(root + "/broken"));
    for (const QString& path : all)
        EXPECT_FALSE(path.contains("/loop/")) << path.toStdString();

    DcmDirectoryScanner scanner;
    scanner.setDirectory(QDir(root));
    scanner.scan(true, true);
    // An empty listing means that all stored stamps match. The one-letter files are alike in size,
    // so times swapped between them could only show through the time part.
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, scanner.scannedFiles()), QStringList());
    // One file grows: it alone is listed again.
    vorl::test::writeFile(dir.file("f1234"), "grown");
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, false, scanner.scannedFiles()),
              QStringList{root + "/f1234"});
    // Stopped at once: nothing listed.
    EXPECT_EQ(DcmDirectoryScanner::listFiles(QDir(root), true, true, {}, [] { return true; }), QStringList());
}

TEST(DirectoryListing, HundredThousandFilesInOneFolder)
{
    vorl::test::TempDir dir;
    constexpr int count = 100000;
    for (int i = 0; i < count; ++i) {
        // The file is created empty and closed at the end of each round, so the process never
        // holds more than one of them open.
        QFile f(QString::fromStdString(dir.path()) + "/" + QString::number(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DcmDirectoryScanner::ScannedFiles scanned;
    // No file is known yet, so each one has to be listed even though known files are not asked
    // for.
    const QStringList all = DcmDirectoryScanner::listFiles(QDir(QString::fromStdString(dir.path())), true, false,
                                                           scanned);
    EXPECT_EQ(all.size(), count);
}

}  // namespace
