/*
 * Builds a folder tree with projects in each supported form, scans it, and checks the listed
 * entries, the index cache written for the folder and the preview pictures. A scan reads files and
 * writes the cache, and a later loadCache lists the same entries from the cache alone, so most
 * tests scan with one scanner and load with a fresh one. Further tests hold the faster ways of
 * reading to the slower ones: header reading against the full record, the plain reader against the
 * stream reader, and the date shortcut against Qt's parser.
 */
#include "ProjectTestSupport.h"
#include "dicom/ProjectArchiveFile.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRShortDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/ContainerFile.h"
#include "project/KRVXMLWriter.h"
#include "project/XMLStatus.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "project/ProjectDirectoryScanner.h"
#include "project/ProjectListEntry.h"
#include "project/XmlProjectHeader.h"

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>
#include <random>
#include <sys/stat.h>
#include <sstream>

using kernel::ProjectDirectoryScanner;
using kernel::ProjectListEntry;

namespace {

// A project document as the program writes it.
std::string xmlProject(const std::string& name, const std::string& author, int year = 2019)
{
    kernel::MedicalCaseRecord record;
    kernel::CRProjectData* data = record.getProjectData();
    kernel::getProjectName(data)->setValue(name);
    kernel::getProjectAuthor(data)->setValue(author);
    kernel::getProjectOrganisation(data)->setValue("Klinik");
    // Date and time are two attributes, and the second carries the day as well. Both get 4 March
    // of the given year, so the entry's date text is the same whichever of them supplies the day.
    kernel::getProjectDate(data)->setValue(boost::gregorian::date(year, 3, 4));
    kernel::getProjectTime(data)->setValue(
        boost::posix_time::ptime(boost::gregorian::date(year, 3, 4), boost::posix_time::time_duration(10, 11, 12)));
    kernel::XMLStatus status;
    std::string text;
    // An expectation and not an assertion, because gtest's assertions work only in functions that
    // return nothing. After a failure the caller still gets the text, whatever it holds.
    EXPECT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    return text;
}

// Encodes the picture in memory. The format has to be named in the save call, since a buffer has
// no file name whose ending could tell it.
QByteArray png(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes a container with a token project.xml, the thumbnails numbered from zero (thumb0.png,
// thumb1.png and so on) and the case record. Sizes are passed along because PNG data contains zero
// bytes. A failed assertion leaves just this function, not the test that called it.
void writeContainer(const QString& path, const std::string& caseRecord, const QList<QByteArray>& thumbnails)
{
    krv::file::ContainerFile file(path, krv::file::ContainerFile::Writing);
    file.addEntry("project.xml", "<x/>", 4);
    for (int i = 0; i < thumbnails.size(); ++i)
        file.addEntry("thumb" + std::to_string(i) + ".png", thumbnails[i].constData(), std::uint64_t(thumbnails[i].size()));
    file.addEntry("case_record.qvnm", caseRecord.data(), caseRecord.size());
    ASSERT_TRUE(file.close());
}

// Writes a DICOM archive of two tiny frames. Without the project flag the same file loses its
// private creator at the end and becomes an ordinary DICOM image, so the two kinds differ in that
// element alone.
void writeArchive(const QString& path, bool project)
{
    DcmFileFormat file;
    dcm::ProjectArchiveValues values;
    values.projectName = "Archived knee";
    values.author = "Anna Berg";
    values.description = "From the PACS";
    values.projectDate = QDate(2019, 1, 2);
    values.projectTime = QTime(3, 4, 5);
    dcm::fillProjectArchiveModules(file.getDataset(), 2, 4, 2, values, nullptr, QDateTime::currentDateTime());
    QByteArray pixels(2 * 4 * 2 * 3, '\x10');
    // A frame has 2 x 4 pixels of 3 bytes, 24 in all, so index 24 is the red value of the second
    // frame's first pixel. The preview test tells the frames apart by it.
    pixels[24] = '\x80';  // the second frame starts red
    // The payload is no real container. A listing that shows this project's name and author must
    // therefore have taken them from the DICOM attributes. The length 9 leaves out the terminating
    // zero.
    const char data[] = "container";
    ASSERT_TRUE(dcm::putProjectArchivePayload(file.getDataset(), data, 9, pixels));
    if (!project)
        file.getDataset()->findAndDeleteElement(DcmTagKey(0x0009, 0x0010));
    ASSERT_TRUE(dcm::saveProjectArchive(file, path).good());
}

// Collects the file names, without folders, of the entries a scanner reports. It has to be
// attached before a scan or a cache load starts, as earlier reports are not repeated to it.
struct Found {
    QStringList names;
    void attach(ProjectDirectoryScanner& scanner)
    {
        // The direct connection runs the lambda inside the emitting call, so the names are
        // complete as soon as the scan or the load returns and no event loop is needed.
        QObject::connect(&scanner, &ProjectDirectoryScanner::entryFound, &scanner,
                         [this](ProjectListEntry* e) { names << QFileInfo(e->filePath()).fileName(); },
                         Qt::DirectConnection);
    }
};

class ProjectDirectoryScannerTest : public ::testing::Test {
protected:
    // Lays out a project file with its data folder at the top, a container one level down and an
    // archive two levels down. Two files are there to be told apart from them: a DICOM image
    // without the private creator, and a text file whose name ends in qvn without a dot.
    void SetUp() override
    {
        projecttest::application();
        projecttest::registerTypes();
        root = QDir(dir.path());
        ASSERT_TRUE(root.mkpath("sub/deeper"));
        ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.qvnm"),
                                           QByteArray::fromStdString(xmlProject("Knee 2", "Berg"))));
        ASSERT_TRUE(root.mkpath("knee.data"));
        ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.data/thumb1.png"), png(8, 6, qRgb(255, 0, 0))));
        // The data folder also gets a blue picture whose name does not start with thumb. It must
        // not turn up among the previews.
        ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.data/other.png"), png(8, 6, qRgb(0, 0, 255))));
        writeContainer(root.filePath("sub/hip.qvn"), xmlProject("Hip", "Roth"), {png(5, 5, qRgb(0, 255, 0))});
        writeArchive(root.filePath("sub/deeper/archive.dcm"), true);
        writeArchive(root.filePath("sub/scan.dcm"), false);
        ASSERT_TRUE(projecttest::writeFile(root.filePath("notesqvn"), "no project"));
    }

    // Runs a recursive scan of the whole tree and returns the names in sorted order, because the
    // order in which a folder gives its files is not fixed.
    QStringList scan(ProjectDirectoryScanner& scanner)
    {
        Found found;
        found.attach(scanner);
        scanner.setDirectory(root);
        scanner.setRecursive(true);
        scanner.runHere();
        found.names.sort();
        return found.names;
    }

    QTemporaryDir dir;
    QDir root;
};

}  // namespace

TEST_F(ProjectDirectoryScannerTest, AScanListsTheProjectsAndTheCacheShowsThemWithoutReadingFiles)
{
    ProjectDirectoryScanner scanner;
    scanner.setDirectory(root);
    // Nothing has been scanned yet, so the folder has no cache file and the load must say so.
    EXPECT_FALSE(scanner.loadCache()) << "never scanned";
    EXPECT_EQ(scan(scanner), (QStringList{"archive.dcm", "hip.qvn", "knee.qvnm", "notesqvn"}))
        << "ordinary DICOM is not listed; a name merely ending in qvn is";
    const QString cacheFile = ProjectDirectoryScanner::indexCacheFilePath(root);
    ASSERT_TRUE(QFileInfo::exists(cacheFile));

    // Entries are looked up by their full path, in the same form the scan gives them: the root's
    // path, a slash and the relative name.
    auto knee = scanner.entryFor(root.path() + "/knee.qvnm");
    ASSERT_TRUE(knee);
    EXPECT_EQ(knee->status(), ProjectListEntry::Valid);
    EXPECT_EQ(knee->name(), "Knee 2");
    EXPECT_EQ(knee->author(), "Berg");
    EXPECT_EQ(knee->organisation(), "Klinik");
    EXPECT_EQ(knee->dateText(), "04.03.2019 10:11:12");
    auto archive = scanner.entryFor(root.path() + "/sub/deeper/archive.dcm");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->name(), "Archived knee");
    EXPECT_EQ(archive->author(), "Anna Berg");
    EXPECT_EQ(archive->description(), "From the PACS");
    EXPECT_EQ(archive->dateText(), "02.01.2019 03:04:05");
    // A file that cannot be read as a project stays in the list, marked as invalid. It has no
    // name, which accounts for the empty string among the names that the Python check prints.
    EXPECT_EQ(scanner.entryFor(root.path() + "/notesqvn")->status(), ProjectListEntry::Invalid);
    EXPECT_EQ(scanner.entryFor(root.path() + "/sub/hip.qvn")->name(), "Hip");

    // The cache parses in Python's xml.etree and lists every entry.
    if (QFile::exists("/usr/bin/python3")) {
        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c",
                      "import sys, xml.etree.ElementTree as E\n"
                      "r = E.parse(sys.argv[1]).getroot()\n"
                      "print(r.tag, r[0].tag, sorted(p.get('Name') for p in r[0]))",
                      cacheFile});
        ASSERT_TRUE(python.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
                  "Cache Projects ['', 'Archived knee', 'Hip', 'Knee 2']")
            << python.readAllStandardError().toStdString();
    }

    // The next visit takes the cache alone: a changed file is not read.
    ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.qvnm"),
                                       QByteArray::fromStdString(xmlProject("Knee 10", "Berg"))));
    // A second scanner knows nothing from the first, so what it lists can come only from the cache
    // file. It is attached before the load, which reports each cached entry.
    ProjectDirectoryScanner again;
    Found cached;
    cached.attach(again);
    again.setDirectory(root);
    ASSERT_TRUE(again.loadCache());
    cached.names.sort();
    EXPECT_EQ(cached.names, (QStringList{"archive.dcm", "hip.qvn", "knee.qvnm", "notesqvn"}));
    // The file on disk says Knee 10 by now. The old name proves that the load did not open it.
    EXPECT_EQ(again.entryFor(root.path() + "/knee.qvnm")->name(), "Knee 2");
    EXPECT_EQ(again.entryFor(root.path() + "/notesqvn")->status(), ProjectListEntry::Invalid);

    // A rescan re-reads the changed file (new size) and drops a deleted one.
    ASSERT_TRUE(QFile::remove(root.filePath("sub/hip.qvn")));
    // The new name is one character longer, so the file's size differs from the cached one even if
    // both writes fall into the same moment on the file system's clock.
    EXPECT_EQ(scan(again), (QStringList{"archive.dcm", "knee.qvnm", "notesqvn"}));
    EXPECT_EQ(again.entryFor(root.path() + "/knee.qvnm")->name(), "Knee 10");
    EXPECT_FALSE(again.entryFor(root.path() + "/sub/hip.qvn"));
    // The scan has also rewritten the cache on disk, so a later load does not bring the deleted
    // project back.
    EXPECT_FALSE(projecttest::readFile(cacheFile).contains("hip.qvn"));
}

TEST_F(ProjectDirectoryScannerTest, PreviewsComeFromTheDataFolderTheContainerAndTheFrames)
{
    struct Case {
        const char* file;
        QList<QRgb> firstPixels;
    };
    // The list gives both the number of pictures and the top-left pixel of each. The project file
    // has its one thumbnail, the container its one entry, the archive a picture for each of its
    // two frames, and the unreadable file none.
    const Case cases[] = {{"knee.qvnm", {qRgb(255, 0, 0)}},
                          {"sub/hip.qvn", {qRgb(0, 255, 0)}},
                          {"sub/deeper/archive.dcm", {qRgb(0x10, 0x10, 0x10), qRgb(0x80, 0x10, 0x10)}},
                          {"notesqvn", {}}};
    for (const Case& c : cases) {
        ProjectListEntry entry(0, root.filePath(c.file));
        entry.load();
        const QList<QImage> images = entry.loadPreviewImages();
        // The counts must agree before the loop runs, because it uses one index for both lists.
        ASSERT_EQ(images.size(), c.firstPixels.size()) << c.file;
        for (int i = 0; i < images.size(); ++i)
            EXPECT_EQ(images[i].pixel(0, 0), c.firstPixels[i]) << c.file << " image " << i;
    }
    // A thumbnail whose header claims a huge picture is not decoded.
    QByteArray huge = png(8, 6, qRgb(1, 1, 1));
    // IHDR width and height (big-endian at bytes 16..23).
    const quint32 side = 100000;
    // Writes 100000, which is 00 01 86 A0 in hex, as both width and height. At four bytes a pixel
    // such a picture would need about 40 GB, while the file itself stays as small as before.
    for (int i = 0; i < 4; ++i)
        huge[16 + i] = huge[20 + i] = char(side >> (24 - 8 * i));
    ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.data/thumb2.png"), huge));
    ProjectListEntry knee(0, root.filePath("knee.qvnm"));
    // The count stays at one: the red thumbnail is still shown, so a refused picture does not take
    // the others with it.
    EXPECT_EQ(knee.loadPreviewImages().size(), 1);
}

// Texts with markup, references, quotes, tabs and other scripts come back
// from the cache as the scan read them.
TEST_F(ProjectDirectoryScannerTest, CachedTextsComeBackAsTheScanReadThem)
{
    // The text holds characters that need escaping, something that already looks like an escape, a
    // tab, the end mark of a CDATA section and letters of two and three UTF-8 bytes. An escape
    // made or undone once too often changes it.
    const std::string odd = "Knee & <hip> \"2\"\t'x' \xc3\x98 &amp; ]]> \xe2\x82\xac";
    ASSERT_TRUE(projecttest::writeFile(root.filePath("odd.qvnm"), QByteArray::fromStdString(xmlProject(odd, odd))));
    ProjectDirectoryScanner scanner;
    scan(scanner);
    const auto scanned = scanner.entryFor(root.path() + "/odd.qvnm");
    ASSERT_TRUE(scanned);
    // Checks the scan itself first; otherwise a text that was already wrong there would still
    // match its cached copy below.
    EXPECT_EQ(scanned->name(), QString::fromStdString(odd));
    ProjectDirectoryScanner again;
    again.setDirectory(root);
    ASSERT_TRUE(again.loadCache());
    // Equal counts rule out entries lost or added in the cache, which the comparison by path below
    // would not notice in full.
    ASSERT_EQ(again.cacheSize(), scanner.cacheSize());
    for (const char* file : {"odd.qvnm", "knee.qvnm", "sub/hip.qvn", "sub/deeper/archive.dcm", "notesqvn"}) {
        SCOPED_TRACE(file);
        const QString path = root.path() + "/" + file;
        const auto a = scanner.entryFor(path), b = again.entryFor(path);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(b->status(), a->status());
        EXPECT_EQ(b->name(), a->name());
        EXPECT_EQ(b->author(), a->author());
        EXPECT_EQ(b->organisation(), a->organisation());
        EXPECT_EQ(b->description(), a->description());
        EXPECT_EQ(b->dateText(), a->dateText());
        EXPECT_EQ(b->fileStamp(), a->fileStamp());
        EXPECT_EQ(b->fileSize(), a->fileSize());
    }
}

TEST_F(ProjectDirectoryScannerTest, BrokenOrForeignCachesLoadWithoutHarm)
{
    const QString cacheFile = ProjectDirectoryScanner::indexCacheFilePath(root);
    ProjectDirectoryScanner scanner;
    scanner.setDirectory(root);
    struct Case {
        const char* name;
        QByteArray text;
        QStringList listed;
    };
    // This opening is never closed again. The cases that build on it are cut-off documents, and
    // the whole entries before the break must still be listed.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cache>\n    <Projects>\n";
    const QString inside = root.filePath("knee.qvnm");
    // The second foreign path begins with the root's own path and leaves it again by a parent
    // step, so comparing the beginnings of the strings would not be enough to keep it out. In the
    // cut-off case, the entry whose text breaks off is dropped and the one before it stays.
    const Case cases[] = {
        {"no cache root", "<Other><Projects/></Other>", {}},
        {"paths outside the folder",
         head + "<Project0 FilePath=\"/etc/passwd\"/><Project1 FilePath=\"" + root.path().toUtf8() +
             "/../elsewhere.qvn\"/><Project2 FilePath=\"" + inside.toUtf8() + "\" Name=\"in\"/>",
         {inside}},
        {"truncated", head + "<Project0 FilePath=\"" + inside.toUtf8() + "\" Name=\"in\"/><Project1 File", {inside}},
        {"no FilePath", head + "<Project0 Name=\"x\"/>", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(projecttest::writeFile(cacheFile, c.text));
        QStringList listed;
        QObject::connect(&scanner, &ProjectDirectoryScanner::entryFound, &scanner,
                         [&](ProjectListEntry* e) { listed << e->filePath(); });
        scanner.loadCache();
        // The listener refers to this round's list, which ends with the round. It has to be
        // disconnected before the next load, which would otherwise report to it as well.
        QObject::disconnect(&scanner, &ProjectDirectoryScanner::entryFound, nullptr, nullptr);
        EXPECT_EQ(listed, c.listed) << c.name;
    }

    // A million entries load (and are written back) without a crash.
    QByteArray many = head;
    // Reserves roughly 80 bytes an entry in advance, so the text does not have to be moved again
    // and again while it grows.
    many.reserve(80 * 1000000);
    const QByteArray folder = root.path().toUtf8();
    for (int i = 0; i < 1000000; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Round 42, for example, adds an element Project42 whose path ends in /p42.qvn. None of
        // these files exist, and the count below still demands all million entries, so loading
        // does not depend on the files being there.
        many.append("<Project").append(number).append(" FilePath=\"").append(folder).append("/p").append(number);
        many.append(".qvn\"/>\n");
    }
    ASSERT_TRUE(projecttest::writeFile(cacheFile, many));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(scanner.loadCache());
    EXPECT_EQ(scanner.cacheSize(), 1000000);
    // The time is printed for information and not checked, because it depends on the machine.
    std::cout << "a million cached entries loaded in " << clock.elapsed() << " ms" << std::endl;
    scanner.clearCache();
}

TEST_F(ProjectDirectoryScannerTest, ASaveUpdatesTheCachesAboveTheFileAndCreatesNone)
{
    ProjectDirectoryScanner scanner;
    scan(scanner);  // a cache in the root only
    const QString saved = root.filePath("sub/deeper/new.qvnm");
    ASSERT_TRUE(projecttest::writeFile(saved, QByteArray::fromStdString(xmlProject("New", "Berg"))));
    // The updater is given no folder. It has to find the caches from the saved file's path alone,
    // going through the folders above it.
    ProjectDirectoryScanner updater;
    updater.updateIndexCaches(saved);
    EXPECT_FALSE(QFileInfo::exists(ProjectDirectoryScanner::indexCacheFilePath(QDir(root.filePath("sub")))));
    EXPECT_FALSE(QFileInfo::exists(ProjectDirectoryScanner::indexCacheFilePath(QDir(root.filePath("sub/deeper")))));
    // A third scanner reads the root's cache from disk, which shows that the update was written
    // and not just kept in the updater's memory.
    ProjectDirectoryScanner reader;
    reader.setDirectory(root);
    ASSERT_TRUE(reader.loadCache());
    ASSERT_TRUE(reader.entryFor(QFileInfo(saved).absoluteFilePath()));
    EXPECT_EQ(reader.entryFor(QFileInfo(saved).absoluteFilePath())->name(), "New");
}

// The browser reads an XML project's project data in one streaming pass;
// the entry must equal the one the full case record gives, plain files must
// take the streaming pass, and anything odd must be decided by the full
// reader (a file broken after its project data is still invalid).
TEST_F(ProjectDirectoryScannerTest, StreamingTheProjectDataGivesTheEntryOfTheWholeRecord)
{
    kernel::MedicalCaseRecord record;
    kernel::CRProjectData* data = record.getProjectData();
    kernel::getProjectName(data)->setValue("Knee 2");
    kernel::getProjectAuthor(data)->setValue("Berg");
    kernel::getProjectOrganisation(data)->setValue("Klinik");
    kernel::getProjectAbstract(data)->setDescription("Line one\nline two", "en");
    kernel::getProjectDate(data)->setValue(boost::gregorian::date(2019, 3, 4));
    kernel::getProjectTime(data)->setValue(
        boost::posix_time::ptime(boost::gregorian::date(2019, 3, 4), boost::posix_time::time_duration(10, 11, 12)));
    kernel::XMLStatus status;
    std::string base;
    ASSERT_TRUE(kernel::KRVXMLWriter::WriteToString(status, base, &record, nullptr));

    // These strings must match the writer's output character for character, as the cases below
    // find their place in the document by them.
    const std::string name = R"(<attribute name="ProjectName" type="ITStringAttribute">Knee 2</attribute>)";
    const std::string top = R"(<quorvane fileFormatVersion="4.0.0">)";
    const std::string recordStart = R"(<group name="ProjectRecord" type="ProjectRecord" version="1">)";
    const std::string dataStart = R"(<group name="ProjectData" type="PRProjectData">)";
    // Changes the first occurrence in a copy, so the base document stays as it is for the next
    // case. A text that is not found is reported; without that, a change in the writer's format
    // would let a case run on an undamaged document.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    auto with = [&](const std::string& from, const std::string& to) { return replaced(base, from, to); };
    // The value goes in as raw XML, so a case can place references, CDATA sections or elements
    // inside the project name.
    auto named = [&](const std::string& value) {
        return with(name, R"(<attribute name="ProjectName" type="ITStringAttribute">)" + value + "</attribute>");
    };
    // For each variant the test states whether the streaming pass may take it and, where that is
    // known beforehand, the status of the entry. With -1 it is enough that both ways of loading
    // agree.
    struct Case {
        const char* what;
        std::string text;
        bool streamed;
        int status;  // -1: whatever the full reader says
    };
    // Being refused by the streaming pass does not make a document invalid: the one declared in
    // another encoding is handed on and found valid by the full reader. The copy cut off after its
    // project data has all the values the browser needs, yet it must be handed on too, because the
    // full reader rejects it.
    const Case cases[] = {
        {"as written", base, true, ProjectListEntry::Valid},
        {"no stored date or time",
         replaced(with(">20190304<", "><"), ">2019-Mar-04 10:11:12<", "><"), true, ProjectListEntry::Valid},
        {"empty name", named(""), true, ProjectListEntry::Valid},
        {"entities, CDATA, a comment and blanks", named(" \n Knee &amp; <![CDATA[<hip>]]><!-- x --> 2 \t"), true,
         ProjectListEntry::Valid},
        {"element inside a text", named("Knee <b>2</b>"), false, -1},
        {"truncated in the middle", base.substr(0, base.size() / 2), false, ProjectListEntry::Invalid},
        {"truncated after the project data", base.substr(0, base.rfind("</quorvane>")), false,
         ProjectListEntry::Invalid},
        {"empty file", "", false, ProjectListEntry::Invalid},
        {"a document type", with(top, "<!DOCTYPE quorvane>\n" + top), false, -1},
        {"XML 1.1", with("version=\"1.0\"", "version=\"1.1\""), false, -1},
        {"another encoding", with("encoding=\"utf-8\"", "encoding=\"ISO-8859-1\""), false, ProjectListEntry::Valid},
        {"bytes that are no UTF-8", named("Knee \xff 2"), false, -1},
        {"nameless attribute under the root", with(top, top + R"(<attribute type="ITStringAttribute">x</attribute>)"),
         false, -1},
        {"nameless attribute in the project data",
         with(dataStart, dataStart + R"(<attribute type="ITStringAttribute">x</attribute>)"), false, -1},
        {"unknown type in the project data",
         with(dataStart, dataStart + R"(<attribute name="Extra" type="NoSuchType">x</attribute>)"), false, -1},
        {"project data twice",
         with(recordStart, recordStart + dataStart +
                               R"(<attribute name="ProjectName" type="ITStringAttribute">Other</attribute></group>)"),
         false, -1},
        {"foreign element in the record", with(recordStart, recordStart + "<foo/>"), false, -1},
        {"legacy patient record", with("name=\"ProjectRecord\"", "name=\"PatientRecord\""), false, -1},
    };
    const QString path = root.filePath("variant.qvnm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(projecttest::writeFile(path, QByteArray::fromStdString(c.text)));
        kernel::XmlProjectHeader header;
        EXPECT_EQ(kernel::readXmlProjectHeader(path, header) == kernel::HeaderRead::Read, c.streamed);
        // Loads the same file twice, once in the default way, which may use the streaming pass,
        // and once through the whole record. The texts are compared for invalid files too, so the
        // list shows the same either way.
        ProjectListEntry streamed(0, path), whole(0, path);
        streamed.load();
        whole.load(ProjectListEntry::Reading::WholeRecord);
        if (c.status >= 0)
            EXPECT_EQ(int(whole.status()), c.status);
        EXPECT_EQ(streamed.status(), whole.status());
        EXPECT_EQ(streamed.name(), whole.name());
        EXPECT_EQ(streamed.author(), whole.author());
        EXPECT_EQ(streamed.organisation(), whole.organisation());
        EXPECT_EQ(streamed.description(), whole.description());
        EXPECT_EQ(streamed.dateText(), whole.dateText());
    }
    ASSERT_TRUE(projecttest::writeFile(path, QByteArray::fromStdString(named(" Knee &amp; <![CDATA[<hip>]]> 2 "))));
    ProjectListEntry entry(0, path);
    ASSERT_TRUE(entry.load());
    // References and the CDATA section are resolved and joined to one text, and the blanks at both
    // ends are gone.
    EXPECT_EQ(entry.name(), "Knee & <hip> 2");
    // The line break in the description becomes a blank, so that it fits on one line of the list.
    EXPECT_EQ(entry.description(), "Line one line two");
    EXPECT_EQ(entry.dateText(), "04.03.2019 10:11:12");

    // A FIFO or a folder so named is no project, and reading one never waits.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.filePath("pipe.qvnm")).constData(), 0600), 0);
    ASSERT_TRUE(root.mkpath("folder.qvnm"));
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // does so here; a reader that tried it would hang the test. The header reader passes all three
    // names on, and the entry then ends as invalid.
    for (const char* odd : {"pipe.qvnm", "folder.qvnm", "missing.qvnm"}) {
        SCOPED_TRACE(odd);
        kernel::XmlProjectHeader header;
        EXPECT_EQ(kernel::readXmlProjectHeader(root.filePath(odd), header), kernel::HeaderRead::NeedsFullRead);
        ProjectListEntry listed(0, root.filePath(odd));
        EXPECT_FALSE(listed.load());
        EXPECT_EQ(listed.status(), ProjectListEntry::Invalid);
    }
}

namespace {

// The project data as the writer puts it.
std::string summary(const kernel::XmlProjectHeader& header)
{
    kernel::XMLStatus status;
    std::string text;
    // Writing the project data back to XML turns the comparison of two headers into one of two
    // strings. A header without project data gives an empty text.
    if (header.projectData)
        EXPECT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, header.projectData.get(), nullptr));
    return text;
}

}  // namespace

// The plain reader takes the writer's shape straight from the bytes; where
// it reads a document, the stream reader must read the same project data
// from it, or the browser would list what the full reader refuses. Checked
// on written projects of several kinds and on many damaged copies of them.
TEST_F(ProjectDirectoryScannerTest, ThePlainReaderReadsOnlyWhatTheStreamReaderReadsAlike)
{
    // Sets a date but no time, unlike the record of the test above, so the readers also meet
    // project data in which the time was left alone.
    auto written = [](const std::string& name, const std::string& author, const std::string& abstract) {
        kernel::MedicalCaseRecord record;
        kernel::CRProjectData* data = record.getProjectData();
        kernel::getProjectName(data)->setValue(name);
        kernel::getProjectAuthor(data)->setValue(author);
        kernel::getProjectAbstract(data)->setDescription(abstract, "en");
        kernel::getProjectDate(data)->setValue(boost::gregorian::date(2021, 7, 9));
        kernel::XMLStatus status;
        std::string text;
        EXPECT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
        return text;
    };
    // One ordinary project, one with markup characters and letters of two and four UTF-8 bytes,
    // and one with empty texts. The author's literal is split in two because the letters after the
    // escape are hex digits and would be read as part of it.
    std::vector<std::string> documents = {
        written("Knee 2", "Berg", "Line one\nline two"),
        written("Knee & <hip> \"3\" 'x'", "J\xc3\xbcrgen \xc3\x98" "deg\xc3\xa5rd \xf0\x9f\x98\x80", "]] > ]"),
        written("", "", ""),
    };
    // The same document with references, CDATA, comments and single quotes.
    std::string varied = documents[0];
    // The assertion ends just the lambda when the text is not found; the document then stays as it
    // was and the failure is recorded.
    auto replace = [&varied](const std::string& from, const std::string& to) {
        const std::size_t at = varied.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        varied.replace(at, from.size(), to);
    };
    // Read correctly, the value is still a plain text: 110 is the letter n, hex 20 is a blank, the
    // ampersand inside the CDATA section is literal and the comment adds nothing.
    replace(">Knee 2<", "> K&#110;ee&#x20;<![CDATA[&2]]><!-- a - b? -->\t<");
    replace(R"(name="ProjectAuthor" type="ITStringAttribute")", R"(name = 'ProjectAuthor'  type='ITStringAttribute' )");
    replace("<quorvane", "<!-- before -->\n<quorvane");
    replace("\n</quorvane>", "\n</quorvane >\n<!-- after -->\n");
    documents.push_back(varied);

    // The seed is fixed, and the standard defines this generator's numbers exactly. Taking
    // remainders directly, without a library distribution, keeps the damaged copies the same on
    // each run and with each standard library.
    std::mt19937 random(20261231);
    // The zero byte is added separately, since a literal converted to a string ends at its first
    // zero.
    const std::string alphabet = std::string("<>&\"'/!?-[];#x= \n\r\ta:1\xc3\xa9\xff\x80") + '\0';
    // Pieces of markup and text at the edges of what XML allows.
    const std::vector<std::string> pieces = {
        "]]>", "]]", "&lt;", "&amp;", "&#0;", "&#9;", "&#13;", "&#xD7FF;", "&#xD800;", "&#xFFFE;", "&#xFFFF;",
        "&#x10FFFF;", "&#x110000;", "&#12345678;", "&#x;", "&nbsp;", "&amp", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xef\xbf\xbd",
        "\xc2\x85", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "<!--", "-->", "--",
        "<!---->", "<!-- -- -->", "<!--->", "<!-- --->", "<![CDATA[", "<![CDATA[x]]>", "<?x y?>", "<!DOCTYPE q>", "<a>", "</a>", "<a/>", "a:b",
        " xmlns='u'", " xmlns:a='u'", " a:name='v'", " name='x'", " name=\"y\"", " guid='g'", "/>", "'", "\"",
        "\v", "\x7f"};
    int mutants = 0, plainReads = 0;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const QByteArray original = QByteArray::fromStdString(document);
        // Both readers must first read the undamaged document and agree on it. The name is looked
        // for as well, because two empty summaries would also be equal.
        kernel::XmlProjectHeader plain, stream;
        ASSERT_EQ(kernel::readXmlProjectHeaderFrom(original, plain, kernel::HeaderReader::Plain),
                  kernel::HeaderRead::Read);
        ASSERT_EQ(kernel::readXmlProjectHeaderFrom(original, stream, kernel::HeaderReader::StreamReader),
                  kernel::HeaderRead::Read);
        ASSERT_EQ(summary(plain), summary(stream));
        ASSERT_NE(summary(plain).find("ProjectName"), std::string::npos);

        // Most damage lands in the project data, where the values are read.
        const std::size_t dataAt = document.find("<group name=\"ProjectData\"");
        const std::size_t dataEnd = document.find("name=\"Snapshots\"");
        ASSERT_TRUE(dataAt != std::string::npos && dataEnd != std::string::npos);
        for (int i = 0; i < 2500; ++i) {
            std::string text = document;
            // Each copy gets one to three edits, and the loop ends early if an edit leaves
            // nothing. With 2500 copies of each of the four documents, 10000 are tried.
            const int edits = 1 + int(random() % 3);
            for (int k = 0; k < edits && !text.empty(); ++k) {
                // Half of the edits aim at the project data and the rest at any place. The aimed
                // positions are measured in the undamaged document, so they can lie past the end
                // of a shortened copy.
                std::size_t at = random() % 2 ? dataAt + random() % (dataEnd - dataAt) : random() % text.size();
                // Brings such a position back to the last character: after a cut to 300
                // characters, 900 becomes 299. The text is not empty here, so taking one from its
                // size cannot wrap around.
                at = std::min(at, text.size() - 1);
                const char c = alphabet[random() % alphabet.size()];
                switch (random() % 6) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                case 2: text.erase(at, 1 + random() % 12); break;
                // Doubles a stretch of up to 40 characters in place, which can repeat attributes,
                // tags or halves of them.
                case 3: text.insert(at, text.substr(at, 1 + random() % 40)); break;
                // Cuts off everything from the position on, like a file whose writing was
                // interrupted.
                case 4: text.resize(at); break;
                default: text.insert(at, pieces[random() % pieces.size()]); break;
                }
            }
            ++mutants;
            const QByteArray bytes = QByteArray::fromStdString(text);
            kernel::XmlProjectHeader fast, slow;
            // The plain reader may give up on any document, so a copy it does not read proves
            // nothing and is passed over. The rule works in one direction: what it does read, the
            // stream reader must read too, with the same result.
            if (kernel::readXmlProjectHeaderFrom(bytes, fast, kernel::HeaderReader::Plain) !=
                kernel::HeaderRead::Read)
                continue;
            ++plainReads;
            ASSERT_EQ(kernel::readXmlProjectHeaderFrom(bytes, slow, kernel::HeaderReader::StreamReader),
                      kernel::HeaderRead::Read)
                << text;
            ASSERT_EQ(summary(fast), summary(slow)) << text;
        }
    }
    // Enough damaged copies stay readable for the comparison to mean
    // something (some 8 %; the stream reader reads some 10 %, the rest
    // mostly carriage returns and breaks inside values, given up).
    EXPECT_GT(plainReads, mutants / 20);
    std::cout << plainReads << " of " << mutants << " damaged copies read by both readers alike" << std::endl;
}

// Cache dates of the written shape are read without the general parser; the
// result must be the general parser's, also for texts it refuses.
TEST(ProjectListEntryDates, TheWrittenShapeReadsAsTheGeneralParserReadsIt)
{
    // The first four are real dates, with a leap day and both ends of the range among them. Then
    // come days, months and times that do not exist, such as 29 February 2019, and last come texts
    // that differ from the written shape in digits, separators or length.
    for (const char* text : {"04.03.2019 10:11:12", "29.02.2020 23:59:59", "01.01.1970 00:00:00", "31.12.9999 23:59:59",
                             "29.02.2019 10:00:00", "00.01.2019 10:00:00", "01.13.2019 10:00:00", "01.01.2019 24:00:00",
                             "01.01.2019 10:60:00", "4.3.2019 10:11:12", "04-03-2019 10:11:12", "04.03.2019 1a:11:12",
                             "04.03.2019 10:11:12 ", "", "garbage"}) {
        SCOPED_TRACE(text);
        // The file need not exist, because the entry is never loaded; the date is set from the
        // text alone.
        ProjectListEntry entry(0, "x.qvnm");
        entry.setDateFromText(text);
        // The expected value comes from Qt's parser and not from a list in the test, so each text
        // is judged as that parser judges it.
        const QDateTime expected = QDateTime::fromString(text, ProjectListEntry::dateFormat);
        EXPECT_EQ(entry.date().isValid(), expected.isValid());
        // A refused text has no date to compare. For an accepted one, formatting the date must
        // also give back exactly the text it was read from.
        if (expected.isValid()) {
            EXPECT_EQ(entry.date(), expected);
            EXPECT_EQ(entry.dateText(), QString(text));
        }
    }
}
