/*
 * These tests build case records in memory, save them as projects of older format versions and
 * check what opening them today makes of them. Each project test puts its resource files in a
 * temporary folder first, because their names and hashes go into the record before it is written
 * as XML and stamped with the old version. The project is then opened, its resources are loaded
 * and the record is updated, in that order, and the test inspects the lifted record held by the
 * module. The last two tests need no files: they call the updater's version and link steps and the
 * old study nodes directly.
 */
#include "ProjectTestSupport.h"

#include "kernel/CRAcquisition.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRStudy.h"
#include "kernel/CRStudyData.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/CaseUpdaters.h"
#include "project/KRVXMLWriter.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/ProjectSeams.h"
#include "project/ResourceFileHashes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

using namespace kernel;
using projecttest::FakeResourceManager;

namespace {

// Writes a file into the project folder and gives the element its name and
// hash, as the writer of that version did.
void addFile(const QString& folder, InformationTreeNode* element, const std::string& name, const QByteArray& bytes)
{
    // The file has to be on disk before the hash is taken, since fileSha1 gets a path and not the
    // bytes. A failed ASSERT here leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(projecttest::writeFile(folder + "/" + QString::fromStdString(name), bytes));
    element->findByPath("Filename")->fromText(name);
    auto* hash = new ITStringAttribute("Hash0");
    hash->setValue(kernel::fileSha1(folder + "/" + QString::fromStdString(name)).toStdString());
    // takeChild detaches the old Hash0 and leaves it to the caller to free; deleting null does
    // nothing, so an element without one is fine too.
    delete element->takeChild("Hash0");
    ASSERT_TRUE(element->setChild(hash));
}

// Encodes a 4 by 4 image of a single colour in memory. Two calls with the same colour give the
// same pixels, which the merge test relies on.
QByteArray png(QRgb color)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes through this pointer, so bytes has to be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A document of an older version: written by today's writer, then stamped
// with the old version, the way those files differ only in content.
void writeOldProject(MedicalCaseRecord& record, const QString& path, const std::string& version)
{
    XMLStatus status;
    std::string text;
    ASSERT_TRUE(KRVXMLWriter::WriteToString(status, text, &record, nullptr));
    // This literal must match what the writer puts out. If the writer's version moves on, find
    // returns npos and replace throws std::out_of_range, so the tests stop instead of silently
    // running on a current document.
    const std::string current = "fileFormatVersion=\"4.0.0\"";
    text.replace(text.find(current), current.size(), "fileFormatVersion=\"" + version + "\"");
    ASSERT_TRUE(projecttest::writeFile(path, QByteArray::fromStdString(text)));
}

// Keeps the module and the resource manager together for one opened project. It has to live as
// long as the test looks at the record, because caseRecord() hands out a plain pointer.
struct Opened {
    std::unique_ptr<MedicalCaseRecordModule> module = std::make_unique<MedicalCaseRecordModule>();
    FakeResourceManager resources;
};

void openLoadUpdate(const QString& path, const QString& folder, Opened& opened)
{
    ASSERT_TRUE(opened.module->openCaseRecord(path));
    ASSERT_TRUE(opened.module->loadResources(&opened.resources, folder, nullptr));
    ASSERT_TRUE(opened.module->updateCaseRecord(&opened.resources));
    EXPECT_EQ(opened.module->version().toString(), "4.0.0");
    // SetUp has already taken the messages left by earlier tests, so one found here comes from the
    // current test.
    EXPECT_TRUE(seams::takeKeptUnshownMessages().isEmpty());
}

// Gives each test a temporary directory of its own, holding the project file old.qvnm and its
// resource folder old.data. QTemporaryDir removes both when the fixture is destroyed.
class FormatUpdatersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        projecttest::registerTypes();
        seams::takeKeptUnshownMessages();
        folder = dir.filePath("old.data");
        QDir().mkpath(folder);
        path = dir.filePath("old.qvnm");
    }
    QTemporaryDir dir;
    QString folder, path;
};

// Uses one id as the node's key, its Id and its Name, so that a reference such as "s1" fits
// whichever of them is looked up. The list's entries take over the new structure, and the returned
// pointer is only for filling it further.
CRSegmentedStructure* addStructure(ITList<CRSegmentedStructure>* list, const std::string& id)
{
    auto* s = new CRSegmentedStructure(id);
    getId(s)->setValue(id);
    getName(s)->setValue(id);
    list->getEntries()->addChild(s);
    return s;
}

}  // namespace

// Textures of 3.0.5 and 3.3.0 meshes merge by pixel content into one texture
// image entry, and the study level is gone at the end.
TEST_F(FormatUpdatersTest, TexturedMeshesMergeByContent)
{
    // Both versions have to end in the same result. The second pass writes the same file names in
    // the same folder again, with a fresh record and a fresh module.
    for (const char* version : {"3.0.5", "3.3.0"}) {
        MedicalCaseRecord record;
        addFile(folder, firstDatasetLeaf(&record), "img.vti", "image");
        auto* structures = getStructures(&record);
        for (const char* id : {"s1", "s2"}) {
            // The structure has only just been made, so getMesh(0) has to provide a mesh here and
            // not null.
            CRSegmentationMesh* mesh = addStructure(structures, id)->getMesh(0);
            addFile(folder, mesh, std::string(id) + ".vtp", "mesh");
            auto* textures = new ITList<CRTexture>("TextureFileList");
            auto* texture = new CRTexture("t");
            getName(texture)->setValue(std::string("tex-") + id);
            // The two files differ in name, tex-s1.png and tex-s2.png, but not in pixels. A single
            // merged entry can therefore come only from comparing content.
            addFile(folder, texture, std::string("tex-") + id + ".png", png(qRgb(10, 20, 30)));
            textures->getEntries()->addChild(texture);
            ASSERT_TRUE(mesh->setChild(textures));
            ASSERT_TRUE(mesh->setChild(new ITList<CRTexture>("NormalMapFileList")));
        }
        auto* snapshot = new CRSnapshot("shot");
        auto* appearance = new CRStructureAppearance("a");
        // The appearance names its structure but is given no texture hash. The updater has to find
        // the hash through s1, which the check on the snapshot below confirms.
        appearance->findByPath("ReferringStructure")->fromText("s1");
        snapshot->getChild<ITList<CRStructureAppearance>>("StructureAppearances")->getEntries()->addChild(appearance);
        getSnapshots(&record)->getEntries()->addChild(snapshot);
        writeOldProject(record, path, version);

        Opened opened;
        openLoadUpdate(path, folder, opened);
        MedicalCaseRecord* lifted = opened.module->caseRecord();
        auto* images = lifted->getTextureImages()->getChild<ITList<CRTexture>>("TextureImageList");
        ASSERT_EQ(images->getEntries()->getChildCount(), 1u) << version;
        auto* merged = dynamic_cast<CRTexture*>(images->getEntries()->childAt(0));
        EXPECT_EQ(merged->findByPath("TimesOfUsage")->toString(), "3") << version;  // two meshes and one appearance
        EXPECT_EQ(opened.resources.resources(6).size(), 0u);
        EXPECT_EQ(opened.resources.resources(5).size(), 1u);
        const std::string hash = merged->findByPath("MD5Hash")->toString();
        // An MD5 digest has 16 bytes, which makes 32 hexadecimal digits.
        EXPECT_EQ(hash.size(), 32u);
        auto* s1 = dynamic_cast<CRSegmentedStructure*>(getStructures(lifted)->getEntries()->childAt(0));
        ASSERT_TRUE(s1);
        CRSegmentationMesh* firstMesh = s1->getMesh(0);
        EXPECT_EQ(firstMesh->findByPath("TextureFileHash")->toString(), hash);
        EXPECT_FALSE(firstMesh->findByPath("TextureFileList"));
        CRSnapshot* shot = findSnapshotByKey(lifted, "shot");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->findByPath("StructureAppearances::Entries::a::TextureFileHash")->toString(), hash);
        EXPECT_FALSE(lifted->findByPath("StudyData"));
    }
}

// 3.4.0: the four viewport states' widget switches fold into the snapshot.
TEST_F(FormatUpdatersTest, OrientationWidgetFoldsIntoSnapshot)
{
    MedicalCaseRecord record;
    addFile(folder, firstDatasetLeaf(&record), "img.vti", "image");
    auto* snapshot = new CRSnapshot("shot");
    // 0 is switched off, 1 is switched on, and -1 leaves the attributes out of that state
    // altogether. One switch that is on is enough for the snapshot's to end as 1, and the state
    // without a switch causes the log line checked below.
    const int values[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        auto* state = dynamic_cast<InformationTreeNode*>(snapshot->findByPath("ViewportState " + std::to_string(i)));
        ASSERT_TRUE(state);
        if (values[i] < 0)
            continue;
        auto* flag = new ITBoolAttribute("OrientationWidgetEnabled");
        flag->setValue(values[i] == 1);
        state->setChild(flag);
        state->setChild(new ITDoubleAttribute("OrientationWidgetSize"));
    }
    // The snapshot's own switch starts at 0, so the 1 expected at the end can only come from the
    // viewport states.
    snapshot->findByPath("OrientationWidgetEnabled")->fromText("0");
    getSnapshots(&record)->getEntries()->addChild(snapshot);
    writeOldProject(record, path, "3.4.0");

    Opened opened;
    // Capturing starts before the project is opened because the message is logged during the
    // update. A failed ASSERT in the helper returns here, so the capture is still ended.
    testing::internal::CaptureStderr();
    openLoadUpdate(path, folder, opened);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("loaded non conform 3.4.0 dataset - skipping one widget enabled check"), std::string::npos);
    CRSnapshot* lifted = findSnapshotByKey(opened.module->caseRecord(), "shot");
    ASSERT_TRUE(lifted);
    EXPECT_EQ(lifted->findByPath("OrientationWidgetEnabled")->toString(), "1");
    EXPECT_FALSE(lifted->findByPath("ViewportState 0::OrientationWidgetSize"));
}

// 3.5.0: the acquisition's roots, file and hashes move up, links lose the
// study level, and "StudyData" goes.
TEST_F(FormatUpdatersTest, StudyLevelDissolves)
{
    MedicalCaseRecord record;
    auto* studyData = dynamic_cast<CRStudyData*>(record.findByPath("StudyData"));
    ASSERT_TRUE(studyData);
    auto* study = new CRStudy("S1");
    ASSERT_TRUE(studyData->setChild(study));
    auto* acquisition = new CRAcquisition("A1");
    study->getChild<ITList<CRAcquisition>>("Acquisitions")->getEntries()->addChild(acquisition);
    // The header describes 1 x 1 x 3 voxels of two bytes each, so the raw file needs 6 bytes, the
    // length of "voxels". It also names ct.raw, which is why this dataset has two files and two
    // hashes.
    addFile(folder, acquisition, "ct.mhd",
            "ObjectType = Image\nNDims = 3\nDimSize = 1 1 3\nElementType = MET_SHORT\nElementDataFile = ct.raw\n");
    ASSERT_TRUE(projecttest::writeFile(folder + "/ct.raw", "voxels"));
    // addFile sets only Hash0, here for the header, so the hash of the raw file is added by hand.
    auto* hash1 = new ITStringAttribute("Hash1");
    hash1->setValue(kernel::fileSha1(folder + "/ct.raw").toStdString());
    acquisition->setChild(hash1);
    acquisition->nameAttribute()->setValue("CT Abdomen");
    auto* liver = addStructure(acquisition->getChild<ITList<CRSegmentedStructure>>("Structures"), "Liver");
    addFile(folder, liver->getMask(), "liver.vti", "mask");
    auto* link = new InformationTreeLinkURI("Ref");
    // Five segments come before Hierarchies: StudyData, S1, Acquisitions, Entries and A1. Without
    // them the link reads "::Hierarchies::Masks::x", as expected at the end of the test.
    link->setPath("::StudyData::S1::Acquisitions::Entries::A1::Hierarchies::Masks::x");
    ASSERT_TRUE(acquisition->getChild<CRHierarchies>("Hierarchies")->setChild(link));
    writeOldProject(record, path, "3.5.0");

    Opened opened;
    openLoadUpdate(path, folder, opened);
    EXPECT_EQ(opened.resources.loaded.count("ct.mhd"), 1u);
    EXPECT_EQ(opened.resources.loaded.count("liver.vti"), 1u);
    MedicalCaseRecord* lifted = opened.module->caseRecord();
    EXPECT_FALSE(lifted->findByPath("StudyData"));
    CRDatasetLeaf* leaf = firstDatasetLeaf(lifted);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->findByPath("Name")->toString(), "CT Abdomen");
    // Only the last part of the name is compared, so the check holds with or without a folder in
    // front of it.
    EXPECT_EQ(QFileInfo(QString::fromStdString(leaf->findByPath("Filename")->toString())).fileName(), "ct.mhd");
    EXPECT_EQ(leaf->findByPath("Hash0")->toString(), kernel::fileSha1(folder + "/ct.mhd").toStdString());
    EXPECT_EQ(leaf->findByPath("Hash1")->toString(), kernel::fileSha1(folder + "/ct.raw").toStdString());
    EXPECT_EQ(getStructures(lifted)->getEntries()->getChildCount(), 1u);
    EXPECT_EQ(lifted->findByPath("Hierarchies::Ref")->toString(), "::Hierarchies::Masks::x");
}

// With no updater for the starting version, runUpdaters succeeds and leaves the version alone.
// 3.3.1 shows that being close to 3.3.0, which is lifted, is not enough.
TEST(CaseUpdaterTest, VersionsWithoutUpdaterStayAsTheyAre)
{
    projecttest::registerTypes();
    MedicalCaseRecord record;
    for (const FileFormatVersion& start : {FileFormatVersion(4, 0, 0), FileFormatVersion(3, 3, 1), FileFormatVersion()}) {
        FileFormatVersion version = start;
        EXPECT_TRUE(CaseUpdaterInterface::runUpdaters(version, &record, nullptr));
        EXPECT_EQ(version, start);
    }
    struct Case {
        const char* link;
        const char* bent;
    };
    // bendLink cuts the first five segments whatever they are called. Five segments leave an empty
    // string, a sixth stays as "::f", and an empty sixth segment is kept, which gives "::::g".
    const Case cases[] = {{"::a::b::c::d::e", ""},
                          {"::StudyData::S::Acquisitions::Entries::A::Hierarchies::M", "::Hierarchies::M"},
                          {"::a::b::c::d::e::f", "::f"},
                          {"::a::b::c::d::e::::g", "::::g"}};
    for (const Case& c : cases)
        EXPECT_EQ(CaseUpdaterTo400::bendLink(c.link), c.bent) << c.link;
}

TEST(LegacyNodesTest, StudyAndAcquisitionShape)
{
    CRStudy study;
    EXPECT_EQ(study.getKeys(), std::vector<std::string>{"Acquisitions"});
    EXPECT_EQ(dynamic_cast<InformationTreeNode*>(study.findByPath("Acquisitions"))->getKeys(),
              std::vector<std::string>{"Entries"});
    auto* extra = new ITStringAttribute("extra");
    // A study refuses a child under a foreign key, and the refused node stays with the caller, who
    // has to delete it. The study data below accepts the same kind of child and takes it over.
    EXPECT_FALSE(study.setChild(extra));
    delete extra;
    CRStudyData data;
    EXPECT_TRUE(data.setChild(new ITStringAttribute("extra")));
    CRAcquisition acquisition;
    // The type name written to files differs from the C++ class name, and the list's type name is
    // the element's with "_List" added. Old documents are matched by these strings, so they must
    // not change with the class.
    EXPECT_EQ(acquisition.getTypeName(), "PRAcquisition");
    for (const char* key : {"Id", "Name", "Comment", "SegmentationsComment"})
        EXPECT_EQ(acquisition.findByPath(key)->toString(), "") << key;
    for (const char* key : {"Structures", "Hierarchies", "Snapshots", "MaterialRoot", "AnnotationRoot", "DatasetRoot",
                            "Filename", "DB_ID"})
        EXPECT_TRUE(acquisition.findByPath(key)) << key;
    EXPECT_EQ(ITList<CRAcquisition>().getTypeName(), "PRAcquisition_List");
}
