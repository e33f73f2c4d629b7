/*
 * Checks how the XML scan cache of a DICOM folder is read into a ScanCacheRecorder. CacheWriter
 * builds a document in memory, sampleCache fills it with known files, patients, studies and
 * series, and writeBytes stores it at DcmScanCache::filePath. A test then calls DcmScanCache::read
 * or load on a recorder for that folder and compares its maps, or the strings from entries(), with
 * what was written. Other tests feed cut, refused and odd documents, and the last one compares
 * Qt's XML reader with the plain one. The cache must be on disk before the recorder is filled.
 */
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QXmlStreamWriter>

#include "dicom/ScanCacheRecorder.h"
#include "dicom/DcmScanCache.h"
#include "support/TestSupport.h"
#include "QtPrinters.h"

namespace {

using krv::ScanCacheRecorder;
using krv::DcmScanCache;
using Attributes = std::vector<std::pair<QString, QString>>;

// Gives the picture in the form the previewData attribute takes, PNG bytes as Base64 text. One
// opaque colour and a lossless format let a test compare a decoded pixel exactly.
QString pngBase64(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(qRgb(10, 120, 250));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A cache in the layout the directory scanner writes, with every attribute
// the reader knows.
struct CacheWriter {
    // xml keeps a pointer to this string, so text is declared first and outlives the writer.
    QString text;
    QXmlStreamWriter xml{&text};
    CacheWriter()
    {
        // Formatting puts line breaks and indentation between the elements, so the readers meet
        // whitespace there too.
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("Cache"));
        xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2"));
    }
    // Writes one element and runs children inside it; they may call element() again to nest.
    // Without children the writer closes it as an empty-element tag, a form that a replacement in
    // the reader comparison relies on.
    void element(const QString& name, const Attributes& attributes, const std::function<void()>& children = {})
    {
        xml.writeStartElement(name);
        // Attributes have to precede the children: QXmlStreamWriter accepts them only right after
        // the start of an element.
        for (const auto& [key, value] : attributes)
            xml.writeAttribute(key, value);
        if (children)
            children();
        xml.writeEndElement();
    }
    // Closes the Cache element that the constructor left open, so it belongs after the last
    // element() call.
    QByteArray finish()
    {
        xml.writeEndDocument();
        return text.toUtf8();
    }
};

// A failed ASSERT_TRUE leaves only this function, and the calling test goes on. Truncate matters
// where a test writes the same path repeatedly: a shorter document must not keep the tail of a
// longer one.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Rows, columns and planes differ, as do the three spacings, so swapped fields show up. The value
// 2 for enhanced is expected back as true: a flag need not be 1 to count as set.
const Attributes fullSerie{
    {"Name", "S1"},
    {"key", "S1"},
    {"uid", "1.2.3.4"},
    {"elements", "12"},
    {"descr", "Head & Neck"},
    {"number", "7"},
    {"modality", "CT"},
    {"date", "20240102"},
    {"time", "101112"},
    {"photometricInterpretation", "MONOCHROME2"},
    {"sopClassUID", "1.2.840.10008.5.1.4.1.1.2"},
    {"transferSyntax", "1.2.840.10008.1.2.1"},
    {"rows", "512"},
    {"columns", "256"},
    {"planes", "3"},
    {"xSpacing", "0.5"},
    {"ySpacing", "0.25"},
    {"zSpacing", "1.5"},
    {"temporal", "1"},
    {"retired", "0"},
    {"enhanced", "2"},
    {"colored", "1"},
    {"ofSupportedModality", "1"},
    {"hasCompleteGeometry", "1"},
    {"imageType2", "AXIAL"},
    {"bodyPartExamined", "HEAD"},
    {"anatomicalRegion", "Brain"},
    {"laterality", "L"},
    {"isQvnDcm", "1"},
};

// The whole cache of a folder: two scanned files, a patient with two
// studies, a study with two series and three series.
QByteArray sampleCache(const QString& folder)
{
    CacheWriter w;
    w.element("ScannedFiles", {}, [&] {
        // The first file carries its patient, study and series keys. The second has none, and its
        // lastModified is no number; it is expected back as the text x with empty keys.
        w.element("File", {{"fileName", folder + "/a.dcm"}, {"lastModified", "1700000000"}, {"fileSize", "1234"},
                           {"patientKey", "P1"}, {"studyKey", "ST1"}, {"seriesKey", "S1"}});
        w.element("File", {{"fileName", folder + "/b.dcm"}, {"lastModified", "x"}, {"fileSize", "9"}});
    });
    w.element("Patients", {}, [&] {
        // The name is JSON inside an attribute, so its quotes are escaped in the XML and must be
        // restored before the JSON is parsed.
        w.element("Patient",
                  {{"PatientName", "P1"}, {"key", "P1"}, {"id", "ID1"},
                   {"name", dcm::PersonName(QStringLiteral("John"), QStringLiteral("Doe")).toJson()},
                   {"birthDate", "19800304"}},
                  [&] {
                      // These nested elements hold just names, while the top-level Studies below
                      // holds records. The reader must tell them apart by position; ST2 is listed
                      // here but has no record of its own.
                      w.element("Studies", {}, [&] {
                          w.element("Study", {{"Name", "ST1"}});
                          w.element("Study", {{"Name", "ST2"}});
                      });
                  });
        w.element("Patient", {{"PatientName", "P2"}, {"key", "P2"}});
    });
    w.element("Studies", {}, [&] {
        w.element("Study",
                  {{"Name", "ST1"}, {"key", "ST1"}, {"uid", "1.2.3"}, {"id", "A7"}, {"date", "20240101"},
                   {"time", "235959"}, {"descr", "Thorax"}},
                  [&] {
                      w.element("Series", {}, [&] {
                          w.element("Serie", {{"Name", "S1"}});
                          w.element("Serie", {{"Name", "S2"}});
                      });
                  });
    });
    w.element("Series", {}, [&] {
        Attributes first = fullSerie;
        first.emplace_back("previewData", pngBase64(50, 40));
        w.element("Serie", first, [&] {
            w.element("ValiSums", {}, [&] {
                // The backslash keeps the last two question marks and the parenthesis from forming
                // a trigraph, which older C++ standards turn into a bracket.
                w.element("ValiSum", {{"Name", "1.2.840.10008.5.1.4.1.1.2:(????,???\?):Ignore:Passed:"}, {"sum", "2"}});
                w.element("ValiSum", {{"Name", "min:(0028,0010):DicomType1:Failed:"}, {"sum", "1"}});
            });
            w.element("Files", {}, [&] {
                // A name relative to the folder with a leading slash, then an absolute one: both
                // must come back as full paths.
                w.element("File", {{"Name", "/a.dcm"}});
                w.element("File", {{"Name", folder + "/sub/b.dcm"}});
            });
        });
        // rows and xSpacing are present but unreadable, while columns, planes and ySpacing are
        // absent; the reader gives the two situations different values.
        w.element("Serie", {{"Name", "S2"}, {"rows", "many"}, {"xSpacing", "wide"}}, [&] {
            w.element("Files", {}, [&] { w.element("File", {{"Name", "/c.dcm"}}); });
        });
        w.element("Serie", {{"Name", "S3"}, {"modality", "MR"}});
    });
    return w.finish();
}

std::vector<std::string> entries(const ScanCacheRecorder& s)
{
    return s.entries();
}

TEST(DcmScanCache, ReadsEveryAttribute)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const QString root = folder.absolutePath();
    EXPECT_FALSE(DcmScanCache::exists(folder));
    EXPECT_EQ(DcmScanCache::filePath(folder), root + "/quorvane-dicom-index.cache");
    writeBytes(DcmScanCache::filePath(folder), sampleCache(root));
    EXPECT_TRUE(DcmScanCache::exists(folder));

    ScanCacheRecorder scanner(folder);
    // Shows that load() replaces the content of the recorder and does not merge into it.
    scanner.patients.insert("stale", {});
    DcmScanCache::load(scanner);
    EXPECT_FALSE(scanner.patients.contains("stale"));

    ASSERT_EQ(scanner.scannedFiles.size(), 2);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    EXPECT_TRUE((scanner.scannedFiles.value(root + "/a.dcm") ==
                 krv::ScannedFileEntry{"1700000000", "1234", "P1", "ST1", "S1"}));
    EXPECT_TRUE((scanner.scannedFiles.value(root + "/b.dcm") == krv::ScannedFileEntry{"x", "9", "", "", ""}));

    ASSERT_EQ(scanner.patients.size(), 2);
    const dcm::PatientRecord p = scanner.patients.value("P1");
    EXPECT_EQ(p.key, "P1");
    EXPECT_EQ(p.id, "ID1");
    EXPECT_EQ(p.name.alphabetic.familyNameComplex, "Doe");
    EXPECT_EQ(p.name.alphabetic.givenNameComplex, "John");
    EXPECT_EQ(p.birthDate, QDate(1980, 3, 4));
    EXPECT_EQ(p.studies, (std::set<QString>{"ST1", "ST2"}));
    EXPECT_TRUE(scanner.patients.value("P2").studies.empty());

    const dcm::StudyRecord st = scanner.studies.value("ST1");
    EXPECT_EQ(st.key, "ST1");
    EXPECT_EQ(st.uid, "1.2.3");
    EXPECT_EQ(st.id, "A7");
    EXPECT_EQ(st.date, QDate(2024, 1, 1));
    EXPECT_EQ(st.time, QTime(23, 59, 59));
    EXPECT_EQ(st.descr, "Thorax");
    EXPECT_EQ(st.series, (std::set<QString>{"S1", "S2"}));

    ASSERT_EQ(scanner.series.size(), 3);
    const dcm::SeriesRecord s = scanner.series.value("S1").record;
    EXPECT_EQ(s.key, "S1");
    EXPECT_EQ(s.uid, "1.2.3.4");
    EXPECT_EQ(s.elements, 12);
    EXPECT_EQ(s.descr, "Head & Neck");
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.modality, "CT");
    EXPECT_EQ(s.date, QDate(2024, 1, 2));
    EXPECT_EQ(s.time, QTime(10, 11, 12));
    EXPECT_EQ(s.photometricInterpretation, "MONOCHROME2");
    EXPECT_EQ(s.sopClassUID, "1.2.840.10008.5.1.4.1.1.2");
    EXPECT_EQ(s.transferSyntax, "1.2.840.10008.1.2.1");
    EXPECT_EQ(s.rows, 512);
    EXPECT_EQ(s.columns, 256);
    EXPECT_EQ(s.planes, 3);
    EXPECT_DOUBLE_EQ(s.xSpacing, 0.5);
    EXPECT_DOUBLE_EQ(s.ySpacing, 0.25);
    EXPECT_DOUBLE_EQ(s.zSpacing, 1.5);
    EXPECT_TRUE(s.temporal);
    EXPECT_FALSE(s.retired);
    EXPECT_TRUE(s.enhanced);
    EXPECT_TRUE(s.colored);
    EXPECT_TRUE(s.ofSupportedModality);
    EXPECT_EQ(s.imageType2, "AXIAL");
    EXPECT_EQ(s.bodyPartExamined, "HEAD");
    EXPECT_EQ(s.anatomicalRegion, "Brain");
    EXPECT_EQ(s.laterality, "L");
    EXPECT_TRUE(s.isQvnDcm);
    EXPECT_FALSE(s.isQueryResult);
    EXPECT_TRUE(s.hasCompleteGeometry);
    EXPECT_FALSE(scanner.series.value("S2").record.hasCompleteGeometry) << "a cache without the key";
    EXPECT_EQ(s.previewData.size(), QSize(50, 40));
    EXPECT_EQ(s.previewData.pixel(3, 3), qRgb(10, 120, 250));
    EXPECT_EQ(s.ValiSums.size(), 2);
    EXPECT_EQ(s.ValiSums.value("min:(0028,0010):DicomType1:Failed:"), 1);
    const krv::SeriesFileSet& files = scanner.series.value("S1").files;
    ASSERT_EQ(files.size(), 2u);
    // The iteration order is part of the check. The cache holds nothing but names for these files,
    // so the position is expected as 0.0 and the mapped value as 1.
    EXPECT_EQ(files.begin()->first.path, root + "/a.dcm");
    EXPECT_EQ(std::next(files.begin())->first.path, root + "/sub/b.dcm");
    EXPECT_EQ(files.begin()->first.position, 0.0);
    EXPECT_EQ(files.begin()->second, 1);

    // Absent and unreadable numbers.
    const dcm::SeriesRecord s2 = scanner.series.value("S2").record;
    // The text "many" gives 0, while the missing columns, planes and number give -1. The spacings
    // follow the same rule: "wide" gives 0.0 and the missing ySpacing -1.0.
    EXPECT_EQ(s2.rows, 0);
    EXPECT_EQ(s2.columns, -1);
    EXPECT_EQ(s2.planes, -1);
    EXPECT_EQ(s2.number, -1);
    EXPECT_DOUBLE_EQ(s2.xSpacing, 0.0);
    EXPECT_DOUBLE_EQ(s2.ySpacing, -1.0);
    EXPECT_TRUE(s2.previewData.isNull());
    EXPECT_TRUE(scanner.series.value("S3").files.empty());
}

// Imitates a cache whose writing broke off: an entry is either read in full or not at all, and a
// longer prefix never yields fewer entries.
TEST(DcmScanCache, ACutCacheKeepsWhatPrecededTheCut)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const QByteArray whole = sampleCache(folder.absolutePath());
    writeBytes(DcmScanCache::filePath(folder), whole);
    ScanCacheRecorder full(folder);
    DcmScanCache::read(full);
    const std::vector<std::string> all = entries(full);
    // Two scanned files, two patients, one study and three series make eight strings.
    ASSERT_EQ(all.size(), 2u + 2u + 1u + 3u);

    std::size_t before = 0;
    // Step 0 is an empty file and step 10 the whole one. Of 5005 bytes, for example, step 3 keeps
    // 5005 * 3 / 10 = 1501, so a cut may fall inside a tag or a value.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        SCOPED_TRACE(tenth);
        writeBytes(DcmScanCache::filePath(folder), whole.left(int(whole.size() * tenth / 10)));
        ScanCacheRecorder cut(folder);
        DcmScanCache::read(cut);
        const std::vector<std::string> kept = entries(cut);
        // Only whole entries, each as the whole file has it, in file order.
        for (const std::string& e : kept)
            EXPECT_NE(std::find(all.begin(), all.end(), e), all.end()) << e;
        EXPECT_GE(kept.size(), before);
        before = kept.size();
    }
    EXPECT_EQ(before, all.size());
}

// A refused document, like a missing cache file, must also remove what the recorder held before.
// The stale entries make a read that returns without touching the recorder fail the test.
TEST(DcmScanCache, RefusedDocumentsLeaveTheScannerEmpty)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const QByteArray good = sampleCache(folder.absolutePath());
    // Entity a has ten characters, and the loop defines b to j, each as ten references to the one
    // before. Expanding j would therefore give 10 * 10^9 = 10^10 characters.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Cache [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY %1 \"&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;\">\n")
                      .arg(QChar('a' + i))
                      .arg(QChar('a' + i - 1))
                      .toLatin1();
    laughs += "]>\n<Cache Version=\"2\"><ScannedFiles><File fileName=\"&j;\"/></ScannedFiles></Cache>\n";
    QByteArray withDtd = good;
    withDtd.replace("<Cache", "<!DOCTYPE Cache SYSTEM \"file:///etc/passwd\">\n<Cache");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"version 1", QByteArray(good).replace("Version=\"2\"", "Version=\"1\"")},
        {"no version", QByteArray(good).replace("Version=\"2\"", "")},
        {"version text", QByteArray(good).replace("Version=\"2\"", "Version=\"two\"")},
        {"external DTD", withDtd},
        {"entity expansion", laughs},
        {"not XML", QByteArray(5000, '\x01')},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        // Guards the replacements: if a pattern matched nothing, the case would silently be the
        // good document.
        ASSERT_NE(c.bytes, good) << c.name;
        writeBytes(DcmScanCache::filePath(folder), c.bytes);
        ScanCacheRecorder scanner(folder);
        scanner.scannedFiles.insert("stale", {});
        const auto start = std::chrono::steady_clock::now();
        DcmScanCache::read(scanner);
        // The time limit catches a reader that expands the nested entities before it refuses the
        // document.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
        EXPECT_TRUE(entries(scanner).empty()) << c.name;
    }
    QFile::remove(DcmScanCache::filePath(folder));
    ScanCacheRecorder missing(folder);
    missing.scannedFiles.insert("stale", {});
    DcmScanCache::read(missing);
    EXPECT_TRUE(missing.scannedFiles.isEmpty());
}

// A file without fileName and a patient without PatientName are dropped, the patient even though
// it has a key attribute. A series without Name is kept, under the empty string.
TEST(DcmScanCache, EntriesWithoutTheirKeysAndRepeatedNames)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    CacheWriter w;
    w.element("ScannedFiles", {}, [&] { w.element("File", {{"lastModified", "1"}}); });
    w.element("Patients", {}, [&] { w.element("Patient", {{"key", "P9"}, {"id", "9"}}); });
    // An unknown element is skipped together with its children, so the series "hidden" must not
    // appear.
    w.element("Unknown", {{"a", "b"}}, [&] { w.element("Serie", {{"Name", "hidden"}}); });
    w.element("Series", {}, [&] {
        w.element("Serie", {{"Name", "S"}, {"modality", "CT"}});
        // The later element of the same name replaces the earlier one, hence MR below and not CT.
        w.element("Serie", {{"Name", "S"}, {"modality", "MR"}});
        w.element("Serie", {{"modality", "US"}});
    });
    writeBytes(DcmScanCache::filePath(folder), w.finish());
    ScanCacheRecorder scanner(folder);
    DcmScanCache::read(scanner);
    EXPECT_TRUE(scanner.scannedFiles.isEmpty());
    EXPECT_TRUE(scanner.patients.isEmpty());
    EXPECT_EQ(scanner.series.keys(), (QStringList{"", "S"}));
    EXPECT_EQ(scanner.series.value("S").record.modality, "MR");
    EXPECT_EQ(scanner.series.value("").record.modality, "US");
}

TEST(DcmScanCache, SeriesFilesStayInsideTheFolder)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const QString root = folder.absolutePath();
    // A leading slash means relative to the folder, unless the name already lies below the
    // folder's own path. Dot segments are resolved before that is decided, so a/../b.dcm under the
    // root is accepted as b.dcm. With a folder /t/d, the name /t/d-other/x.dcm is not below it and
    // becomes /t/d/t/d-other/x.dcm.
    const struct {
        QString name;
        QString path;  // empty: refused
    } cases[] = {
        {"/x.dcm", root + "/x.dcm"},
        {"/sub/y.dcm", root + "/sub/y.dcm"},
        {"sub/z.dcm", root + "/sub/z.dcm"},
        {root + "/a/b.dcm", root + "/a/b.dcm"},
        {root + "/a/../b.dcm", root + "/b.dcm"},
        {"/a/./c.dcm", root + "/a/c.dcm"},
        {"/../../etc/passwd", QString()},
        {"../outside.dcm", QString()},
        {root + "/sub/../../elsewhere.dcm", QString()},
        {"/..", QString()},
        // Only a text prefix of the folder: a name inside the folder.
        {root + "-other/x.dcm", root + root + "-other/x.dcm"},
        {"", QString()},
    };
    CacheWriter w;
    w.element("Series", {}, [&] {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // Each name gets a series called by its index, so a refused name shows as an empty
            // file set of its own.
            w.element("Serie", {{"Name", QString::number(i)}},
                      [&] { w.element("Files", {}, [&] { w.element("File", {{"Name", cases[i].name}}); }); });
        }
    });
    writeBytes(DcmScanCache::filePath(folder), w.finish());
    ScanCacheRecorder scanner(folder);
    DcmScanCache::read(scanner);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const krv::SeriesFileSet files = scanner.series.value(QString::number(i)).files;
        if (cases[i].path.isEmpty()) {
            EXPECT_TRUE(files.empty()) << cases[i].name.toStdString();
        } else {
            ASSERT_EQ(files.size(), 1u) << cases[i].name.toStdString();
            EXPECT_EQ(files.begin()->first.path, cases[i].path);
        }
    }
}

// The limit applies to width and height and is inclusive: side passes, side + 1 does not.
TEST(DcmScanCache, PreviewsAreSizeCapped)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const int side = DcmScanCache::maxPreviewSide;
    const struct {
        QString text;
        QSize size;  // invalid: no picture
    } cases[] = {
        {pngBase64(50, 50), QSize(50, 50)},
        {pngBase64(side, 2), QSize(side, 2)},
        {pngBase64(side + 1, 2), QSize()},
        {pngBase64(2, 20000), QSize()},
        {QStringLiteral("not base64 at all!"), QSize()},
        {QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n garbage").toBase64()), QSize()},
    };
    CacheWriter w;
    w.element("Series", {}, [&] {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            w.element("Serie", {{"Name", QString::number(i)}, {"previewData", cases[i].text}});
    });
    writeBytes(DcmScanCache::filePath(folder), w.finish());
    ScanCacheRecorder scanner(folder);
    DcmScanCache::read(scanner);
    // A rejected preview costs just the picture; the six series themselves must all be there.
    ASSERT_EQ(scanner.series.size(), int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QImage preview = scanner.series.value(QString::number(i)).record.previewData;
        // A default QSize is -1 x -1 and so invalid, which marks the cases without a picture.
        if (cases[i].size.isValid())
            EXPECT_EQ(preview.size(), cases[i].size) << i;
        else
            EXPECT_TRUE(preview.isNull()) << i;
    }
}

}  // namespace

namespace {

// Qt's reader is the reference. The plain reader returns false for a document it does not handle
// and must then leave the recorder empty, while the default reading has to match Qt's result in
// both situations.
TEST(DcmScanCache, ThePlainReaderAgreesWithQtsReader)
{
    vorl::test::TempDir dir;
    const QDir folder(QString::fromStdString(dir.path()));
    const QByteArray good = sampleCache(folder.absolutePath());
    CacheWriter w;
    w.element("ScannedFiles", {}, [&] {
        // Tab, line feed and carriage return must be written as character references, since XML
        // turns raw ones in an attribute into spaces. The emoji is a surrogate pair in QString and
        // four bytes in UTF-8.
        w.element("File", {{"fileName", "/x/Ä ö <&> \"'\t\n\r end"}, {"lastModified", QString::fromUtf8("😀€")},
                           {"fileSize", QStringLiteral("\u00e4\u00df")}});
    });
    const QByteArray escaped = w.finish();
    const auto replaced = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    const struct {
        const char* name;
        QByteArray bytes;
        // Says whether the plain reader handles the syntax, not whether entries result: version 1
        // is true here, although both readers end up with nothing.
        bool plain;  // read by the plain reader
    } cases[] = {
        {"as written", good, true},
        {"escapes, references and UTF-8", escaped, true},
        {"quotes and spaces", replaced("<File fileName=", "<File  fileName = '/q.dcm' sum\n=\"1\" x=")
                                   .replace("\"MR\"/>", "\"MR\" \t/>") + "\n\n",
         true},
        {"no declaration", good.mid(good.indexOf('<', 1)), true},
        {"a comment", replaced("<Patients>", "<Patients><!-- note -->"), false},
        {"text between elements", replaced("<Patients>", "<Patients>words"), false},
        {"CDATA", replaced("<Patients>", "<Patients><![CDATA[x]]>"), false},
        {"a raw line end in a value", replaced("P1", "P\n1"), false},
        {"attributes without space between", replaced("fileSize=\"9\"", "fileSize=\"9\"x=\"1\""), false},
        {"a repeated attribute", replaced("fileSize=\"9\"", "fileSize=\"9\" fileSize=\"8\""), false},
        {"a namespace prefix", replaced("<Study ", "<x:Study "), false},
        {"a namespace declaration", replaced("<Study ", "<Study xmlns=\"urn:a\" "), false},
        {"an unknown entity", replaced("Thorax", "Tho&rax;"), false},
        {"a reference to no character", replaced("Thorax", "Tho&#0;rax"), false},
        {"bad UTF-8 in a value never read", replaced("time=\"235959\"", "unread=\"\xC3\x28\" time=\"235959\""), false},
        {"a Latin-1 declaration", replaced("UTF-8", "ISO-8859-1").replace("Thorax", "Th\xE4rax"), false},
        {"a wrong end tag", replaced("</Studies>", "</Studie>"), false},
        {"a second root", good + "<Cache Version=\"2\"/>", false},
        {"content after the root", good + "tail", false},
        {"a byte order mark", "\xEF\xBB\xBF" + good, false},
        {"version 1", replaced("Version=\"2\"", "Version=\"1\""), true},
    };
    for (const auto& c : cases) {
        writeBytes(DcmScanCache::filePath(folder), c.bytes);
        ScanCacheRecorder qt(folder), plain(folder), fastest(folder);
        DcmScanCache::read(qt, DcmScanCache::Reading::QtReaderOnly);
        EXPECT_EQ(DcmScanCache::read(plain, DcmScanCache::Reading::PlainReaderOnly), c.plain) << c.name;
        DcmScanCache::read(fastest);
        EXPECT_EQ(entries(fastest), entries(qt)) << c.name;
        // A construct the plain reader declines can stand after the scanned files, so entries it
        // has read before that point must not remain.
        if (c.plain)
            EXPECT_EQ(entries(plain), entries(qt)) << c.name;
        else
            EXPECT_TRUE(entries(plain).empty()) << c.name;
    }
    // The escaped values as they were written.
    writeBytes(DcmScanCache::filePath(folder), escaped);
    ScanCacheRecorder scanner(folder);
    DcmScanCache::read(scanner, DcmScanCache::Reading::PlainReaderOnly);
    // firstKey() and first() need a non-empty map, hence ASSERT. The literals below add what the
    // loop cannot show, since two readers could agree on the same wrong value.
    ASSERT_EQ(scanner.scannedFiles.size(), 1);
    EXPECT_EQ(scanner.scannedFiles.firstKey(), QString::fromUtf8("/x/Ä ö <&> \"'\t\n\r end"));
    EXPECT_EQ(scanner.scannedFiles.first().lastModified, QString::fromUtf8("😀€"));
    EXPECT_EQ(scanner.scannedFiles.first().fileSize, QStringLiteral("\u00e4\u00df"));
}

}  // namespace
