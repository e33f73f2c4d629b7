/*
 * Exports small case records to project containers and imports them again, both through files and
 * through memory streams. The fixture fills a fake resource manager with an image, a mask and a
 * mesh and makes the record's elements refer to them; exports then yield bytes that the tests
 * inspect, damage or import into a fresh manager. What separates the outcomes is whether the call
 * returns false or returns true with an error text, because one lost mesh or mask does not have to
 * end the run. Further tests cover the description document, the export job that works on a copy,
 * archive metadata read from DICOM files, and limits on size, nesting and running time. The clock
 * and the animation step duration are static state, so the order of setting and reading them
 * matters.
 */
#include "ProjectTestSupport.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/ArchiveProjectInfo.h"
#include "project/ContainerFile.h"
#include "project/ContainerProject.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ProjectSeams.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace kernel;
using krv::file::ContainerFile;
using projecttest::FakeResourceManager;

namespace {

// The id has to be the one the resource manager returned from add(), as it ties the element to its
// bytes; the file name gives the entry its name.
void setFile(InformationTreeNode* element, const std::string& file, int id)
{
    element->findByPath("Filename")->fromText(file);
    element->findByPath("DB_ID")->fromText(std::to_string(id));
}

// The structure goes into the record's list and is not deleted here. It is returned as the base
// type, so callers that need its mask or mesh cast it back, which is valid because it is created
// as that class above.
InformationTreeNode* addStructure(MedicalCaseRecord& record, const std::string& name)
{
    auto* s = new CRSegmentedStructure(name);
    getName(s)->setValue(name);
    getId(s)->setValue(name + "-id");
    getStructures(&record)->getEntries()->addChild(s);
    return s;
}

// Copies stamp the time of day; a fixed clock keeps two exports a second apart equal.
boost::posix_time::ptime fixedClock()
{
    return boost::posix_time::ptime(boost::gregorian::date(2024, 5, 6), boost::posix_time::hours(7));
}

// Names come in directory order, which is the order of writing. Bytes without a readable directory
// give an empty list.
std::vector<std::string> entryNames(const std::string& bytes)
{
    std::istringstream in(bytes);
    ContainerFile container(&in);
    std::vector<std::string> names;
    for (int i = 0; i < container.entryCount(); ++i)
        names.push_back(container.entryAt(i).name);
    return names;
}

// One resource of each kind, with the image under a path with folders. Tests that want a failing
// save put the ids kept here into failingSaves.
class ContainerProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        projecttest::application();
        projecttest::registerTypes();
        ITUTCTimeAttribute::setClock(&fixedClock);
        seams::takeKeptUnshownMessages();
        image = resources.add(1, "/elsewhere/img1.mhd", QByteArray(9000, '\x11'));
        mask = resources.add(2, "mask1.tif", "mask bytes");
        mesh = resources.add(3, "mesh1.vtp", "mesh bytes");
        setFile(firstDatasetLeaf(&record), "/elsewhere/img1.mhd", image);
        auto* liver = static_cast<CRSegmentedStructure*>(addStructure(record, "Liver"));
        setFile(liver->getMask(), "mask1.tif", mask);
        setFile(static_cast<CRSegmentedStructure*>(addStructure(record, "Kidney"))->getMesh(0), "mesh1.vtp", mesh);
    }

    // The clock is static and would otherwise stay fixed for the tests of other fixtures in the
    // same process.
    void TearDown() override { ITUTCTimeAttribute::setClock(nullptr); }

    // Expects the export to succeed, but hands out the error text as well: an export can return
    // true and still report a mesh it could not save.
    std::string exportToMemory(std::vector<double>* progress = nullptr, QString* errors = nullptr)
    {
        KRV_QvnCryptoExporter exporter(&resources);
        if (progress)
            QObject::connect(&exporter, &KRV_QvnCryptoExporter::progressUpdated,
                             [progress](double p) { progress->push_back(p); });
        exporter.setDescription("Knee study", "");
        std::ostringstream out;
        EXPECT_TRUE(exporter.exportToStream(&out, &record));
        if (errors)
            *errors = exporter.errorText();
        return out.str();
    }

    FakeResourceManager resources;
    MedicalCaseRecord record;
    int image = 0, mask = 0, mesh = 0;
};

// Keyed by name because the importing manager gives out its own ids, which need not match those of
// the export.
std::map<QString, QByteArray> loadedBytes(const FakeResourceManager& manager)
{
    std::map<QString, QByteArray> bytes;
    for (const auto& [id, resource] : manager.m_resources)
        bytes[resource.info.name] = resource.bytes;
    return bytes;
}

}  // namespace

TEST_F(ContainerProjectTest, ExportAndImportRoundTripThroughFileAndMemory)
{
    std::vector<double> progress;
    QString errors;
    const std::string bytes = exportToMemory(&progress, &errors);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(progress, (std::vector<double>{0, 0.1, 0.2, 0.2, 0.3, 0.4, 0.9, 0.95, 1}));
    const auto names = entryNames(bytes);
    // The six are the description, the image's data and header files, the mask, the mesh and the
    // case record. One image thus takes two entries.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names.front(), "project.xml");
    EXPECT_EQ(names.back(), "case_record.qvnm");
    const auto raw = std::find(names.begin(), names.end(), "img1.raw");
    EXPECT_EQ(raw + 1, std::find(names.begin(), names.end(), "img1.mhd")) << "data file first, then its header";
    EXPECT_EQ(firstDatasetLeaf(&record)->findByPath("Filename")->toString(), "/elsewhere/img1.mhd")
        << "the project itself keeps its names";

    QTemporaryDir dir;
    const QString path = dir.filePath("Kn\xc3\xa4" "e.qvn");
    {
        KRV_QvnCryptoExporter exporter(&resources);
        exporter.setDescription("Knee study", "");
        ASSERT_TRUE(exporter.exportToFile(path, &record));
    }
    // Byte equality needs the fixed clock, as the time stamps in the two case records would
    // otherwise differ.
    EXPECT_EQ(projecttest::readFile(path), QByteArray::fromStdString(bytes)) << "file and stream alike";

    // Both ways of importing get a new manager and module, so the second round can't pass on what
    // the first one loaded.
    for (bool fromFile : {true, false}) {
        FakeResourceManager loaded;
        MedicalCaseRecordModule module;
        KRV_QvnCryptoImporter importer(&loaded);
        std::vector<double> steps;
        QObject::connect(&importer, &KRV_QvnCryptoImporter::progressUpdated, [&](double p) { steps.push_back(p); });
        std::istringstream in(bytes);
        ASSERT_TRUE(fromFile ? importer.importFromFile(path, &module) : importer.importFromStream(&in, &module));
        EXPECT_EQ(importer.errorText(), "");
        // The image comes back under its bare file name, without the folder it had in the exported
        // project, and as one resource again although it was stored as two entries.
        EXPECT_EQ(loadedBytes(loaded), (std::map<QString, QByteArray>{{"img1.mhd", QByteArray(9000, '\x11')},
                                                                       {"mask1.tif", "mask bytes"},
                                                                       {"mesh1.vtp", "mesh bytes"}}));
        ASSERT_TRUE(module.hasCaseRecord());
        EXPECT_EQ(steps.front(), 0);
        EXPECT_EQ(steps.back(), 1);
        // Progress may repeat a value but must not go back.
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    }
}

TEST_F(ContainerProjectTest, AChangedResourceFailsItsHashAndIsNotLoaded)
{
    std::string bytes = exportToMemory();
    const auto at = bytes.find("mesh bytes");
    ASSERT_NE(at, std::string::npos);
    // The length stays the same, so the directory still fits and the entry can be read. Only its
    // hash no longer matches.
    bytes[at] = 'M';
    FakeResourceManager loaded;
    MedicalCaseRecordModule module;
    KRV_QvnCryptoImporter importer(&loaded);
    std::istringstream in(bytes);
    // One invalid resource does not fail the import. The call returns true, the error text names
    // the file, and the other two resources are loaded, so callers have to look at errorText as
    // well.
    ASSERT_TRUE(importer.importFromStream(&in, &module));
    EXPECT_EQ(importer.errorText(), "The hash for the file \"mesh1.vtp\" is invalid. The file won't be loaded.");
    EXPECT_EQ(loadedBytes(loaded).count("mesh1.vtp"), 0u);
    EXPECT_EQ(loadedBytes(loaded).size(), 2u);
}

TEST_F(ContainerProjectTest, ACutOrChangedContainerGivesAClearMessage)
{
    const std::string bytes = exportToMemory();
    const QStringList clear = {"Stream", "The loaded file did not contain any objects.",
                               "Could not evaluate the project file.", "The hash for the file",
                               "does not exist or is corrupted"};
    auto check = [&](const std::string& damaged, const std::string& what) {
        FakeResourceManager loaded;
        MedicalCaseRecordModule module;
        KRV_QvnCryptoImporter importer(&loaded);
        std::istringstream in(damaged);
        const bool ok = importer.importFromStream(&in, &module);
        const QString text = importer.errorText();
        const bool explained = std::any_of(clear.begin(), clear.end(), [&](const QString& c) { return text.contains(c); });
        // Damage may also hit bytes whose change does no harm to the resources. The import then
        // passes without a known message only if all three resources have arrived.
        if (!ok || damaged != bytes) {
            EXPECT_TRUE(explained || loaded.m_resources.size() == 3u) << what << ": " << text.toStdString();
        }
    };
    // Each step is a whole import, so the middle is only sampled. The last 300 bytes are cut one
    // by one and cover the directory and trailer: 6 records of 20 bytes, 61 bytes of names and the
    // 8-byte trailer make 189.
    for (std::size_t cut = 0; cut < bytes.size(); cut += (cut < 64 || bytes.size() - cut < 300) ? 1 : 211)
        check(bytes.substr(0, cut), "cut at " + std::to_string(cut));
    for (std::size_t at = 0; at < bytes.size(); at += (bytes.size() - at < 300) ? 3 : 101) {
        std::string changed = bytes;
        // A mask that is not zero guarantees that the byte differs from the original.
        changed[at] = char(changed[at] ^ 0x5a);
        check(changed, "changed at " + std::to_string(at));
    }
}

TEST_F(ContainerProjectTest, FailedResourceSavesAndTheirResults)
{
    resources.failingSaves = {mesh};
    QString errors;
    const std::string bytes = exportToMemory(nullptr, &errors);
    EXPECT_EQ(errors, "cannot save mesh1.vtp") << "a mesh that fails is reported, the file completes";
    EXPECT_EQ(entryNames(bytes).back(), "case_record.qvnm");

    // With both saves failing, only the image shows up in the error text, because it ends the
    // export.
    resources.failingSaves = {mesh, image};
    KRV_QvnCryptoExporter exporter(&resources);
    std::ostringstream out;
    EXPECT_FALSE(exporter.exportToStream(&out, &record)) << "an image that fails ends the export";
    EXPECT_EQ(exporter.errorText(), "Failed to save resource (cannot save img1.mhd).");
    std::istringstream in(out.str());
    // The entries written so far stay in the stream, but without a directory a reader finds none
    // of them, so the torso can't pass for a complete project.
    EXPECT_EQ(ContainerFile(&in).entryCount(), 0) << "left without a directory";
    // A null stream is answered with false and a message. The same exporter is used again here,
    // and the new text replaces the one from the failed run.
    EXPECT_FALSE(exporter.exportToStream(nullptr, &record));
    EXPECT_TRUE(exporter.errorText().startsWith("Stream "));
}

TEST(ContainerProjectDescription, WritesAndReadsTheDescription)
{
    // The duration is static, in seconds, and is not a member of the description object. The
    // document stores milliseconds: 2.5 becomes 2500.
    ContainerProjectDescription::setMeshAnimationStepDuration(2.5);
    ContainerProjectDescription description;
    description.projectName = QString::fromUtf8("Kn\xc3\xa4" "e");
    QByteArray document;
    ASSERT_TRUE(description.write(&document));
    EXPECT_EQ(document, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n"
                                   "    <description name=\"Kn\xc3\xa4" "e\"/>\n    <key id=\"\"/>\n"
                                   "    <encryption type=\"Open\"/>\n    <configuration>\n"
                                   "        <mesh_animation_step_duration>2500</mesh_animation_step_duration>\n"
                                   "    </configuration>\n</project>\n"));
    // The first of two descriptions wins, and a name on the project element is ignored. A document
    // without key and encryption gives false, yet its name and duration are still taken over.
    // Durations are held between 0.1 and 100 seconds, so 1 ms becomes 0.1 and 99999999 ms becomes
    // 100. Without a value it is 1.0, even right after the case that set 100, so every read resets
    // the static value. XML that breaks off gives no name, although one was already seen.
    struct Case {
        const char* document;
        bool ok;
        const char* name;
        double seconds;
    } cases[] = {
        {document.constData(), true, "Kn\xc3\xa4" "e", 2.5},
        {"<project name=\"no\"><description name=\"a\"/><description name=\"b\"/><key id=\"\"/>"
         "<encryption type=\"Open\"/></project>",
         true, "a", 1.0},
        {"<project><description name=\"a\"/><configuration><mesh_animation_step_duration>1"
         "</mesh_animation_step_duration></configuration></project>",
         false, "a", 0.1},
        {"<project><configuration><mesh_animation_step_duration>99999999</mesh_animation_step_duration>"
         "</configuration></project>",
         false, "", 100.0},
        {"<project><description name=\"x\"", false, "", 1.0},
    };
    for (const Case& c : cases) {
        ContainerProjectDescription read;
        EXPECT_EQ(read.read(c.document), c.ok) << c.document;
        EXPECT_EQ(read.projectName, QString::fromUtf8(c.name)) << c.document;
        EXPECT_DOUBLE_EQ(ContainerProjectDescription::meshAnimationStepDuration(), c.seconds) << c.document;
    }
    EXPECT_EQ(KRV_QvnCryptoCaseFile::statusText({XMLStatus::Project, XMLStatus::SerializerWriteFailed}),
              "Failed to save case_record.qvnm error code KRV:0004");
}

TEST_F(ContainerProjectTest, AnExportJobWritesTheProjectAsItWasWhenTheJobWasMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.qvn");
    ContainerExportJob job(&resources, &record, path, "p");
    // Edited on the GUI thread while the export runs elsewhere.
    const int later = resources.add(3, "mesh2.vtp", "later mesh");
    // The edit is complete before the worker starts, so the result does not depend on timing: had
    // the job kept a reference to the live record, the new mesh would be in the file.
    setFile(static_cast<CRSegmentedStructure*>(addStructure(record, "Spleen"))->getMesh(0), "mesh2.vtp", later);
    bool ok = false;
    std::thread worker([&] { ok = job.run(); });
    // ok and the error text may be read only after the join, which orders the worker's writes
    // before the reads here.
    worker.join();
    ASSERT_TRUE(ok) << job.errorText().toStdString();
    const auto names = entryNames(projecttest::readFile(path).toStdString());
    EXPECT_EQ(names.size(), 6u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "mesh2.vtp"), 0);
}

// DCMTK's reader recurses per level and would overflow the stack.
TEST(ArchiveProjectInfo, AFileNestingSequencesTenThousandDeepIsNotLoaded)
{
    QTemporaryDir dir;
    vorl::test::dicom::NestedStream spec;
    spec.depth = 10000;
    const QString path = dir.filePath("deep.dcm");
    vorl::test::writeFile(path.toStdString(), vorl::test::dicom::nestedStream(spec));
    EXPECT_FALSE(ArchiveProjectInfo(path).loaded);
    // The same generator with ten levels is loaded, so the refusal above comes from the depth and
    // not from the way the file is built.
    spec.depth = 10;
    vorl::test::writeFile(path.toStdString(), vorl::test::dicom::nestedStream(spec));
    EXPECT_TRUE(ArchiveProjectInfo(path).loaded);
}

TEST(ArchiveProjectInfo, ReadsADcmtkWrittenArchiveWithNonAsciiNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("Archiv \xc3\xbc.dcm"));
    {
        DcmFileFormat file;
        DcmDataset* data = file.getDataset();
        // ISO_IR 192 declares UTF-8; the reader needs it to turn the byte strings below into the
        // right characters.
        data->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
        data->putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
        data->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.5");
        data->putAndInsertString(DCM_SeriesDate, "20240229");
        data->putAndInsertString(DCM_SeriesTime, "133705");
        data->putAndInsertString(DCM_SeriesDescription, "Meniskus \xc3\xa4 Studie");
        // DICOM writes a person name as family^given. The author is expected the other way round,
        // with a space between.
        data->putAndInsertString(DCM_OperatorsName, "M\xc3\xbcller^J\xc3\xbcrgen");
        data->putAndInsertString(DCM_InstitutionName, "Klinikum K\xc3\xb6ln");
        // A private creator at (0009,0010) reserves the elements (0009,1000) to (0009,10FF). The
        // project name at (0009,1003) lies in that block and belongs to this creator.
        data->putAndInsertString(DcmTag(0x0009, 0x0010, EVR_LO), "QUORVANE");
        data->putAndInsertString(DcmTag(0x0009, 0x1003, EVR_LO), "Kniestudie \xc3\x9c");
        // Explicit encoding stores the type of each element in the file. With implicit encoding a
        // reader would have to know the type of the private elements from a dictionary.
        ASSERT_TRUE(file.saveFile(QFile::encodeName(path).constData(), EXS_LittleEndianExplicit).good());
    }
    ArchiveProjectInfo info(path);
    ASSERT_TRUE(info.loaded);
    EXPECT_EQ(info.dateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 37, 5)));
    EXPECT_EQ(info.projectName, QString::fromUtf8("Kniestudie \xc3\x9c"));
    EXPECT_EQ(info.abstract, QString::fromUtf8("Meniskus \xc3\xa4 Studie"));
    EXPECT_EQ(info.author, QString::fromUtf8("J\xc3\xbcrgen M\xc3\xbcller"));
    EXPECT_EQ(info.organisation, QString::fromUtf8("Klinikum K\xc3\xb6ln"));
    EXPECT_NE(info.dataset(), nullptr);
    // The dataset holds no pixel data, so there is nothing to make a preview from; this does not
    // stop it from loading.
    EXPECT_TRUE(info.previewImages().isEmpty());

    ArchiveProjectInfo missing(dir.filePath("none.dcm"));
    EXPECT_FALSE(missing.loaded);
    EXPECT_TRUE(missing.projectName.isEmpty());
}

TEST(KRV_QvnCryptoImporter, RefusesACaseRecordEntryTooLargeToRead)
{
    projecttest::application();
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.qvn");
    // One byte above the limit, the smallest size that has to be refused.
    const std::uint64_t size = KRV_QvnCryptoImporter::maxDocumentBytes + 1;
    {
        // A sparse file: the entry's bytes are a hole, only the directory is written.
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        out.seekp(std::streamoff(size));
        ContainerFile container(&out);
        // No entry was added, so closing writes just the 8-byte trailer behind the hole. The block
        // below writes its directory over it from the same position.
        ASSERT_TRUE(container.close());
    }
    {
        // Opened for reading and writing together, because a stream opened for writing only would
        // truncate the file and lose the hole.
        std::fstream patch(QFile::encodeName(path).toStdString(), std::ios::binary | std::ios::in | std::ios::out);
        // Directory of one record: offset 0, the whole hole as its size.
        ContainerFile probe(path, ContainerFile::Reading);
        ASSERT_EQ(probe.entryCount(), 0);
        const std::string name = "case_record.qvnm";
        std::string record(20, '\0');
        // Fills bytes 15 down to 8, the low byte first, which gives the size in big-endian order.
        // Bytes 0 to 7 stay zero as the offset.
        for (int i = 0; i < 8; ++i)
            record[std::size_t(15 - i)] = char((size >> (8 * i)) & 0xff);
        // The name length takes bytes 16 to 19. The name has 16 characters, so the last byte alone
        // is enough.
        record[19] = char(name.size());
        patch.seekp(std::streamoff(size));
        patch << record << name;
        // The new trailer, high byte first: the directory starts where the hole ends, so its
        // offset equals the size of the entry.
        for (int i = 7; i >= 0; --i)
            patch.put(char((size >> (8 * i)) & 0xff));
    }
    FakeResourceManager loaded;
    MedicalCaseRecordModule module;
    KRV_QvnCryptoImporter importer(&loaded);
    EXPECT_FALSE(importer.importFromFile(path, &module));
    EXPECT_EQ(importer.errorText(), "Could not evaluate the project file.");
}

TEST(KRV_QvnCryptoImporter, TensOfThousandsOfEmptyEntriesOpenInLinearTime)
{
    projecttest::application();
    QTemporaryDir dir;
    // Even numbers get the ending .vtp and odd ones .raw, so both kinds of name are spread evenly
    // over the directory. The entries hold no data, and the file is almost only directory.
    auto write = [&dir](int entries) {
        const QString path = dir.filePath(QString("many%1.qvn").arg(entries));
        std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
        ContainerFile container(&out);
        for (int i = 0; i < entries; ++i)
            EXPECT_TRUE(container.addEntry("entry" + std::to_string(i) + (i % 2 ? ".raw" : ".vtp"), "", 0));
        EXPECT_TRUE(container.close());
        return path;
    };
    // Only the import itself is timed. It returns true although no entry has a hash, as missing
    // hashes are reported in the error text.
    auto import = [](const QString& path, FakeResourceManager& loaded, KRV_QvnCryptoImporter& importer) {
        MedicalCaseRecordModule module;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(importer.importFromFile(path, &module));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const QString quarterPath = write(16000);
    const QString path = write(64000);
    // The directory alone carries this size: 64000 records with 20 bytes and a name of up to 14
    // characters come to about 2.16 million bytes, just above the 2097152 asked for.
    ASSERT_GT(QFileInfo(path).size(), 2 << 20);
    FakeResourceManager quarterLoaded, loaded;
    KRV_QvnCryptoImporter quarterImporter(&quarterLoaded), importer(&loaded);
    const double quarterSeconds = import(quarterPath, quarterLoaded, quarterImporter);
    const double seconds = import(path, loaded, importer);
    // Quadratic work over 16,000 entries took 16-20 s, and four times the
    // entries took sixteen times as long. Linear work over 64,000 takes a
    // fraction of a second (about 1.5 s under the sanitizers); the ratio,
    // unlike a wall-clock limit, holds on a busy machine too.
    EXPECT_LT(seconds, 8 * quarterSeconds + 0.05) << quarterSeconds << " s for a quarter of the entries";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GCC announces sanitizers through these macros, Clang through __has_feature. That check sits
    // in an #if of its own, because a preprocessor without __has_feature could not parse the call
    // in a shared condition.
    constexpr double limit = 30.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    constexpr double limit = 30.0;
#else
    constexpr double limit = 1.0;
#endif
#else
    constexpr double limit = 1.0;
#endif
    EXPECT_LT(seconds, limit);
    RecordProperty("import_milliseconds", int(seconds * 1000));
    // An entry without a hash is not loaded, so nothing arrives in the manager. The error text
    // starts with entry 0, the first in the directory.
    EXPECT_TRUE(loaded.m_resources.empty());
    EXPECT_TRUE(importer.errorText().startsWith("The hash for the file \"entry0.vtp\" is missing."));

    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    ContainerFile container(&in);
    int index = -1;
    // The last name and one that does not exist are the worst cases for a search from the front.
    // The size and index outputs are optional and may be null or left out.
    EXPECT_TRUE(container.findEntry("entry63999.raw", nullptr, &index));
    EXPECT_EQ(index, 63999);
    EXPECT_FALSE(container.findEntry("entry64000.raw"));
}
