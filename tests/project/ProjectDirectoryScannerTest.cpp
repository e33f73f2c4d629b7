#include "ProjectTestSupport.h"
#include "dicom/ProjectArchiveFile.h"
#include "kernel/CRProjectData.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/ContainerFile.h"
#include "project/KRVXMLWriter.h"
#include "project/XMLStatus.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "project/ProjectDirectoryScanner.h"
#include "project/ProjectListEntry.h"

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
    kernel::getProjectDate(data)->setValue(boost::gregorian::date(year, 3, 4));
    kernel::getProjectTime(data)->setValue(
        boost::posix_time::ptime(boost::gregorian::date(year, 3, 4), boost::posix_time::time_duration(10, 11, 12)));
    kernel::XMLStatus status;
    std::string text;
    EXPECT_TRUE(kernel::KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    return text;
}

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

void writeContainer(const QString& path, const std::string& caseRecord, const QList<QByteArray>& thumbnails)
{
    krv::file::ContainerFile file(path, krv::file::ContainerFile::Writing);
    file.addEntry("project.xml", "<x/>", 4);
    for (int i = 0; i < thumbnails.size(); ++i)
        file.addEntry("thumb" + std::to_string(i) + ".png", thumbnails[i].constData(), std::uint64_t(thumbnails[i].size()));
    file.addEntry("case_record.qvnm", caseRecord.data(), caseRecord.size());
    ASSERT_TRUE(file.close());
}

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
    pixels[24] = '\x80';  // the second frame starts red
    const char data[] = "container";
    ASSERT_TRUE(dcm::putProjectArchivePayload(file.getDataset(), data, 9, pixels));
    if (!project)
        file.getDataset()->findAndDeleteElement(DcmTagKey(0x0009, 0x0010));
    ASSERT_TRUE(dcm::saveProjectArchive(file, path).good());
}

struct Found {
    QStringList names;
    void attach(ProjectDirectoryScanner& scanner)
    {
        QObject::connect(&scanner, &ProjectDirectoryScanner::entryFound, &scanner,
                         [this](ProjectListEntry* e) { names << QFileInfo(e->filePath()).fileName(); },
                         Qt::DirectConnection);
    }
};

class ProjectDirectoryScannerTest : public ::testing::Test {
protected:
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
        ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.data/other.png"), png(8, 6, qRgb(0, 0, 255))));
        writeContainer(root.filePath("sub/hip.qvn"), xmlProject("Hip", "Roth"), {png(5, 5, qRgb(0, 255, 0))});
        writeArchive(root.filePath("sub/deeper/archive.dcm"), true);
        writeArchive(root.filePath("sub/scan.dcm"), false);
        ASSERT_TRUE(projecttest::writeFile(root.filePath("notesqvn"), "no project"));
    }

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
    EXPECT_FALSE(scanner.loadCache()) << "never scanned";
    EXPECT_EQ(scan(scanner), (QStringList{"archive.dcm", "hip.qvn", "knee.qvnm", "notesqvn"}))
        << "ordinary DICOM is not listed; a name merely ending in qvn is";
    const QString cacheFile = ProjectDirectoryScanner::indexCacheFilePath(root);
    ASSERT_TRUE(QFileInfo::exists(cacheFile));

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
    ProjectDirectoryScanner again;
    Found cached;
    cached.attach(again);
    again.setDirectory(root);
    ASSERT_TRUE(again.loadCache());
    cached.names.sort();
    EXPECT_EQ(cached.names, (QStringList{"archive.dcm", "hip.qvn", "knee.qvnm", "notesqvn"}));
    EXPECT_EQ(again.entryFor(root.path() + "/knee.qvnm")->name(), "Knee 2");
    EXPECT_EQ(again.entryFor(root.path() + "/notesqvn")->status(), ProjectListEntry::Invalid);

    // A rescan re-reads the changed file (new size) and drops a deleted one.
    ASSERT_TRUE(QFile::remove(root.filePath("sub/hip.qvn")));
    EXPECT_EQ(scan(again), (QStringList{"archive.dcm", "knee.qvnm", "notesqvn"}));
    EXPECT_EQ(again.entryFor(root.path() + "/knee.qvnm")->name(), "Knee 10");
    EXPECT_FALSE(again.entryFor(root.path() + "/sub/hip.qvn"));
    EXPECT_FALSE(projecttest::readFile(cacheFile).contains("hip.qvn"));
}

TEST_F(ProjectDirectoryScannerTest, PreviewsComeFromTheDataFolderTheContainerAndTheFrames)
{
    struct Case {
        const char* file;
        QList<QRgb> firstPixels;
    };
    const Case cases[] = {{"knee.qvnm", {qRgb(255, 0, 0)}},
                          {"sub/hip.qvn", {qRgb(0, 255, 0)}},
                          {"sub/deeper/archive.dcm", {qRgb(0x10, 0x10, 0x10), qRgb(0x80, 0x10, 0x10)}},
                          {"notesqvn", {}}};
    for (const Case& c : cases) {
        ProjectListEntry entry(0, root.filePath(c.file));
        entry.load();
        const QList<QImage> images = entry.loadPreviewImages();
        ASSERT_EQ(images.size(), c.firstPixels.size()) << c.file;
        for (int i = 0; i < images.size(); ++i)
            EXPECT_EQ(images[i].pixel(0, 0), c.firstPixels[i]) << c.file << " image " << i;
    }
    // A thumbnail whose header claims a huge picture is not decoded.
    QByteArray huge = png(8, 6, qRgb(1, 1, 1));
    // IHDR width and height (big-endian at bytes 16..23).
    const quint32 side = 100000;
    for (int i = 0; i < 4; ++i)
        huge[16 + i] = huge[20 + i] = char(side >> (24 - 8 * i));
    ASSERT_TRUE(projecttest::writeFile(root.filePath("knee.data/thumb2.png"), huge));
    ProjectListEntry knee(0, root.filePath("knee.qvnm"));
    EXPECT_EQ(knee.loadPreviewImages().size(), 1);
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
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cache>\n    <Projects>\n";
    const QString inside = root.filePath("knee.qvnm");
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
        QObject::disconnect(&scanner, &ProjectDirectoryScanner::entryFound, nullptr, nullptr);
        EXPECT_EQ(listed, c.listed) << c.name;
    }

    // A million entries load (and are written back) without a crash.
    QByteArray many = head;
    many.reserve(80 * 1000000);
    const QByteArray folder = root.path().toUtf8();
    for (int i = 0; i < 1000000; ++i) {
        const QByteArray number = QByteArray::number(i);
        many.append("<Project").append(number).append(" FilePath=\"").append(folder).append("/p").append(number);
        many.append(".qvn\"/>\n");
    }
    ASSERT_TRUE(projecttest::writeFile(cacheFile, many));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(scanner.loadCache());
    EXPECT_EQ(scanner.cacheSize(), 1000000);
    std::cout << "a million cached entries loaded in " << clock.elapsed() << " ms" << std::endl;
    scanner.clearCache();
}

TEST_F(ProjectDirectoryScannerTest, ASaveUpdatesTheCachesAboveTheFileAndCreatesNone)
{
    ProjectDirectoryScanner scanner;
    scan(scanner);  // a cache in the root only
    const QString saved = root.filePath("sub/deeper/new.qvnm");
    ASSERT_TRUE(projecttest::writeFile(saved, QByteArray::fromStdString(xmlProject("New", "Berg"))));
    ProjectDirectoryScanner updater;
    updater.updateIndexCaches(saved);
    EXPECT_FALSE(QFileInfo::exists(ProjectDirectoryScanner::indexCacheFilePath(QDir(root.filePath("sub")))));
    EXPECT_FALSE(QFileInfo::exists(ProjectDirectoryScanner::indexCacheFilePath(QDir(root.filePath("sub/deeper")))));
    ProjectDirectoryScanner reader;
    reader.setDirectory(root);
    ASSERT_TRUE(reader.loadCache());
    ASSERT_TRUE(reader.entryFor(QFileInfo(saved).absoluteFilePath()));
    EXPECT_EQ(reader.entryFor(QFileInfo(saved).absoluteFilePath())->name(), "New");
}
