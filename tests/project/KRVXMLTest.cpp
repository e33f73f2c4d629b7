/*
 * These tests turn information trees into project XML and back and compare the results, mostly as
 * exact text. writeTree and readTree wrap the writer and the reader for trees in memory, and the
 * fixture registers the node types before each test that uses it. Other tests feed the reader
 * documents or paths it must refuse and check the status it leaves, or run reading and writing in
 * two threads. The last test covers CaseRecordXmlReader, which is reused across several parses and
 * has to report the latest outcome.
 */
#include "ProjectTestSupport.h"

#include "kernel/CRSegmentedStructure.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/ContainerFile.h"
#include "project/KRVXMLReader.h"
#include "project/KRVXMLWriter.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <regex>
#include <thread>

using namespace kernel;

namespace {

// Uses EXPECT because gtest's ASSERT macros can only be used in functions returning void. After a
// failed write the caller goes on with whatever text there is.
std::string writeTree(InformationTreeNode* tree)
{
    XMLStatus status;
    std::string text;
    EXPECT_TRUE(KRVXMLWriter::WriteToString(status, text, tree, nullptr)) << status.toString();
    return text;
}

// Returns null if the document can't be parsed. The status is copied out on success and on failure
// alike, since the reader that holds it ends with this function, while the tree is handed over and
// lives on.
std::unique_ptr<InformationTreeNode> readTree(const std::string& text, XMLStatus* statusOut = nullptr)
{
    KRVXMLReader reader("memory");
    std::unique_ptr<InformationTreeNode> tree;
    if (reader.ParseFile(text))
        tree = reader.GetTree();
    if (statusOut)
        *statusOut = reader.status();
    return tree;
}

class KRVXMLTest : public ::testing::Test {
protected:
    void SetUp() override { projecttest::registerTypes(); }
};

}  // namespace

// Every value class written and read back keeps its value and its class.
TEST_F(KRVXMLTest, RoundTripKeepsEveryValueClass)
{
    // setValue needs the concrete attribute class, so it is called before the pointer is turned
    // into the common base that lets all the classes share one vector.
    auto make = [](auto* attribute, auto value) {
        attribute->setValue(value);
        return static_cast<InformationTreeAttribute*>(attribute);
    };
    InformationTreeNode holder("Holder");
    // The values sit at the edges of what text can carry: markup characters and a two-byte UTF-8
    // letter, the smallest 32-bit signed and the largest unsigned number, and a time with a
    // fraction of a second. 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounds
    // to fewer than 17 significant digits would lose it.
    std::vector<InformationTreeAttribute*> values = {
        make(new ITStringAttribute("s"), std::string("Leber & <Niere> \xC3\xA4")),
        make(new ITStringVectorAttribute("sv"), std::vector<std::string>{"a", "b c"}),
        make(new ITBoolAttribute("b"), true),
        make(new ITSIntAttribute("i"), std::int32_t(-2147483647 - 1)),
        make(new ITSLongAttribute("l"), std::int32_t(123456)),
        make(new ITUIntAttribute("u"), std::uint32_t(4294967295u)),
        make(new ITULongAttribute("ul"), std::uint32_t(7)),
        make(new ITDoubleAttribute("d"), 0.1 + 0.2),
        make(new ITVec2fAttribute("v2"), std::array<double, 2>{1.5, -2.25}),
        make(new ITVec3dAttribute("v3"), std::array<double, 3>{1e-300, 2, 1.0 / 3}),
        make(new ITVec4dAttribute("v4"), std::array<double, 4>{1, 2, 3, 4}),
        make(new ITVec6fAttribute("v6"), std::array<double, 6>{1, 2, 3, 4, 5, 6}),
        make(new ITVec16dAttribute("v16"), std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}),
        make(new ITVec4iAttribute("v4i"), std::array<std::int32_t, 4>{255, 0, -1, 128}),
        make(new ITDateAttribute("date"), boost::gregorian::date(2021, 3, 5)),
        make(new ITUTCTimeAttribute("time"),
             boost::posix_time::ptime(boost::gregorian::date(2019, 3, 5), boost::posix_time::time_duration(14, 3, 27) +
                                                                               boost::posix_time::time_duration(0, 0, 0, 12))),
    };
    auto* link = new InformationTreeLinkURI("link");
    link->setPath("::Hierarchies::Masks");
    values.push_back(link);
    // The holder takes over the attributes. The vector keeps plain pointers to them for the
    // comparison, so the holder must stay alive until the end of the test.
    for (InformationTreeAttribute* value : values)
        ASSERT_TRUE(holder.setChild(value));
    // Only the first value gets a guid, so the comparison below covers elements with one and
    // without.
    values.front()->setGuid("{guid-1}");

    const std::string text = writeTree(&holder);
    std::unique_ptr<InformationTreeNode> tree = readTree(text);
    ASSERT_TRUE(tree);
    // The tree returned by the reader sits one level above what was written, so the holder is
    // looked up by name inside it.
    auto* read = dynamic_cast<InformationTreeNode*>(tree->findByPath("Holder"));
    ASSERT_TRUE(read);
    for (InformationTreeAttribute* original : values) {
        InformationTreeAttribute* copy = read->findByPath(original->getKey());
        ASSERT_TRUE(copy) << original->getKey();
        // The type name is compared as well as the text, because values of different classes can
        // print alike: a double 7 and an unsigned 7 could both read "7".
        EXPECT_EQ(copy->getTypeName(), original->getTypeName()) << original->getKey();
        EXPECT_EQ(copy->toString(), original->toString()) << original->getKey();
        EXPECT_EQ(copy->getGuid(), original->getGuid()) << original->getKey();
    }
}

// A structure whose default children were never asked for is written as
// one made with all of them (the text below is the file such a structure
// always gave), and reads back into a structure that writes it again.
TEST_F(KRVXMLTest, UntouchedStructureWritesEveryDefaultChild)
{
    // The comparison is exact to the byte, including indentation and blank lines. Children come in
    // order of their names, an empty attribute keeps separate opening and closing tags, and an
    // empty group is written as a single tag.
    const std::string expected = R"(<?xml version="1.0" encoding="utf-8" standalone="no" ?>
<quorvane fileFormatVersion="4.0.0">

  <group name="Holder" type="InformationTreeNode">
    <group name="liver" type="PRSegmentedStructure">
      <attribute name="Clipping" type="ITStringAttribute"></attribute>
      <attribute name="Color" type="ITVec4iAttribute">0 0 0 0</attribute>
      <attribute name="Comment" type="ITStringAttribute"></attribute>
      <attribute name="Date" type="ITUTCTimeAttribute"></attribute>
      <group name="Descriptions" type="PRTranslatedDescription_List">
        <group name="Entries" type="ITListDataContainer"/>
      </group>
      <attribute name="DestinationStructId" type="ITStringAttribute"></attribute>
      <attribute name="Id" type="ITStringAttribute"></attribute>
      <group name="Masks" type="PRSegmentationMask_List">
        <group name="Entries" type="ITListDataContainer"/>
      </group>
      <group name="Meshes" type="PRSegmentationMesh_List">
        <group name="Entries" type="ITListDataContainer"/>
      </group>
      <attribute name="Name" type="ITStringAttribute"></attribute>
      <attribute name="OriginalDataType" type="ITStringAttribute"></attribute>
      <attribute name="OriginalStructureSize" type="ITDoubleAttribute">0</attribute>
      <attribute name="ParentID" type="ITStringAttribute"></attribute>
      <attribute name="Rating" type="ITUIntAttribute">0</attribute>
      <attribute name="Side" type="ITStringAttribute"></attribute>
      <attribute name="SourceStructId" type="ITStringAttribute"></attribute>
      <attribute name="Structure" type="ITStringAttribute"></attribute>
      <attribute name="StructureGroup" type="ITStringAttribute"></attribute>
      <attribute name="Transparency" type="ITStringAttribute"></attribute>
      <attribute name="Visibility" type="ITStringAttribute"></attribute>
      <attribute name="Wireframe" type="ITBoolAttribute">0</attribute>
    </group>
  </group>

</quorvane>
)";
    InformationTreeNode holder("Holder");
    // Nothing may look up a child of the structure before it is written. A findByPath or a getter
    // call would ask for default children, and the test would no longer cover an untouched
    // structure.
    ASSERT_TRUE(holder.setChild(new CRSegmentedStructure("liver")));
    EXPECT_EQ(writeTree(&holder), expected);

    // Reads the fixed text and not the writer's output, so the reader is tested even if the
    // comparison above has failed.
    std::unique_ptr<InformationTreeNode> tree = readTree(expected);
    ASSERT_TRUE(tree);
    auto* read = dynamic_cast<CRSegmentedStructure*>(tree->findByPath("Holder::liver"));
    ASSERT_TRUE(read);
    // The 21 children are the 18 attributes and the 3 lists, Descriptions, Masks and Meshes, in
    // the text above. The entries inside the lists don't count, as only direct children do.
    EXPECT_EQ(read->getChildCount(), 21u);
    EXPECT_EQ(writeTree(dynamic_cast<InformationTreeNode*>(tree->findByPath("Holder"))), expected);
}

// Elements under the record's own names and under names of their own
// (keys beside the record's names, long keys, a rename after adding, links,
// a transient child) are written, read back and written again to the same
// bytes; a copied structure writes as its original does.
TEST_F(KRVXMLTest, OwnAndSharedNamesWriteTheSameBytesAfterReadingAndCopying)
{
    InformationTreeNode holder("Holder");
    // "Color" is also the key of a structure's own child, and "OriginalDataTxpe" has the length of
    // "OriginalDataType" and differs in one letter. A name lookup that compared only length or
    // beginning would mix these up.
    const std::vector<std::string> keys = {"liver", "Color", "a_structure_key_longer_than_fifteen", "OriginalDataTxpe"};
    for (const std::string& key : keys) {
        auto* structure = new CRSegmentedStructure(key);
        structure->findByPath("Name")->fromText(key + " name");
        structure->findByPath("OriginalDataType")->fromText("Mask");
        ASSERT_TRUE(holder.setChild(structure));
    }
    auto* renamed = new CRSegmentedStructure("tmp_name");
    ASSERT_TRUE(holder.setChild(renamed));
    // The holder already knows this child as "tmp_name", so renaming has to reach the holder's key
    // too. The written text must contain the new name and no trace of the old one.
    ASSERT_TRUE(renamed->setName("renamed_after_adding_to_its_holder"));
    renamed->setGuid("{guid-7}");
    // The second argument makes the attribute transient, so it exists in memory but must not show
    // up in the text.
    ASSERT_TRUE(dynamic_cast<InformationTreeNode*>(holder.findByPath("liver"))
                    ->setChild(new ITStringAttribute("RunTimeOnly", true)));
    auto* links = new InformationTreeNode("Links");
    ASSERT_TRUE(holder.setChild(links));
    for (const std::string& key : keys) {
        // Links carry the same key as their target, apart from the one to liver, which gets a long
        // name of its own. "Links::Color" and "Holder::Color" thus share a name but differ in type
        // and place.
        auto* link = new InformationTreeLinkURI(key == "liver" ? "a_link_name_longer_than_fifteen" : key);
        link->setPath("::Holder::" + key);
        ASSERT_TRUE(links->setChild(link));
    }

    const std::string text = writeTree(&holder);
    EXPECT_NE(text.find("<group guid=\"{guid-7}\" name=\"renamed_after_adding_to_its_holder\""),
              std::string::npos);
    EXPECT_EQ(text.find("tmp_name"), std::string::npos);
    EXPECT_EQ(text.find("RunTimeOnly"), std::string::npos);
    EXPECT_NE(text.find("<attribute name=\"Color\" type=\"InformationTreeLinkURI\">::Holder::Color</attribute>"),
              std::string::npos);
    std::unique_ptr<InformationTreeNode> tree = readTree(text);
    ASSERT_TRUE(tree);
    auto* read = dynamic_cast<InformationTreeNode*>(tree->findByPath("Holder"));
    ASSERT_TRUE(read);
    // Equal text here means that order, guids, types and link paths all came through reading
    // unchanged.
    EXPECT_EQ(writeTree(read), text);
    auto* readLink = dynamic_cast<InformationTreeLinkURI*>(read->findByPath("Links::Color"));
    ASSERT_TRUE(readLink);
    // Compares pointers, so the link has to resolve to the node in the tree just read and not
    // merely to one with the same content. The path starts with Holder because it is followed from
    // the node above it.
    EXPECT_EQ(readLink->getTarget(), read->findByPath("Color"));

    // A copy's mask and mesh entries get names of their own.
    auto withoutEntryNames = [](const std::string& serialized) {
        // Generated names are 32 lowercase hexadecimal digits and differ between original and
        // copy. Replacing them by one fixed word on both sides leaves every other difference
        // visible. The pattern is static so that it is compiled only once.
        static const std::regex generated("name=\"[0-9a-f]{32}\"");
        return std::regex_replace(serialized, generated, "name=\"entry\"");
    };
    for (const std::string& key : keys) {
        auto* original = dynamic_cast<CRSegmentedStructure*>(read->findByPath(key));
        ASSERT_TRUE(original) << key;
        // copyStructure hands over a new structure that belongs to no tree, so the unique_ptr has
        // to free it.
        std::unique_ptr<CRSegmentedStructure> copy(CaseRecordHelper::copyStructure(original, key));
        ASSERT_TRUE(copy) << key;
        EXPECT_EQ(withoutEntryNames(copy->serialize()), withoutEntryNames(original->serialize())) << key;
    }
}

// Transient elements are left out with their subtrees, children come out in
// byte order, and a project root is always named "ProjectRecord".
TEST_F(KRVXMLTest, WritesKeyOrderSkipsTransientAndNamesTheRoot)
{
    MedicalCaseRecord record;
    // The attribute gets a value so that its absence from the text is due to its being transient
    // and not to its being empty.
    record.findByPath("CaseFileURL")->fromText("/somewhere/case.qvnm");
    auto* structure = new CRSegmentedStructure("Liver");
    InformationTreeNode holder;
    holder.setChild(&record);
    const std::string text = writeTree(&record);
    // The record lives on the stack but has been given to the holder as a child. It must be
    // released before the holder, declared later and so destroyed first, would delete it.
    holder.releaseChildren();
    delete structure;
    EXPECT_EQ(text.find("CaseFileURL"), std::string::npos);
    EXPECT_EQ(text.find("\"DB_ID\""), std::string::npos);
    EXPECT_NE(text.find("name=\"ProjectRecord\""), std::string::npos);
    EXPECT_NE(text.find("version=\"1\""), std::string::npos);
    EXPECT_NE(text.find("fileFormatVersion=\"4.0.0\""), std::string::npos);
    EXPECT_LT(text.find("name=\"AnnotationRoot\""), text.find("name=\"DatasetRoot\""));
    EXPECT_LT(text.find("name=\"StudyData\""), text.find("name=\"TextureImages\""));
}

// Broken and hostile documents end with a clear status and no tree.
TEST_F(KRVXMLTest, BadDocumentsFailWithTheirStatus)
{
    // Nests 5000 groups that are each valid on their own, so only the depth can be the reason for
    // refusing the document. The limit matters because walking a tree level by level can use up
    // the stack.
    const std::string deep = [] {
        std::string open, close;
        for (int i = 0; i < 5000; ++i) {
            open += "<group type=\"InformationTreeNode\" name=\"n\">";
            close += "</group>";
        }
        return projecttest::document(open + close);
    }();
    struct Case {
        const char* what;
        std::string text;
        XMLStatus status;
    };
    // Category 3 with 0x2101 stands for text the XML parse rejects, and that includes a document
    // with a DOCTYPE, whether or not its entities are used. Category 4 with 0x2102 stands for
    // well-formed XML that can't become a tree, such as a top-level element without a name.
    const Case cases[] = {
        {"malformed", "<quorvane><group>", {3, 0x2101}},
        {"empty", "", {3, 0x2101}},
        {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE quorvane [<!ENTITY x \"boom\">]><quorvane/>", {3, 0x2101}},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE quorvane SYSTEM \"file:///etc/passwd\"><quorvane>&x;</quorvane>",
         {3, 0x2101}},
        {"undeclared entity", projecttest::document("<attribute type=\"ITStringAttribute\" name=\"a\">&x;</attribute>"),
         {3, 0x2101}},
        {"nameless top-level", projecttest::document("<group type=\"ProjectRecord\"/>"), {4, 0x2102}},
        {"too deep", deep, {4, 0x2102}},
    };
    for (const Case& c : cases) {
        XMLStatus status;
        EXPECT_FALSE(readTree(c.text, &status)) << c.what;
        EXPECT_EQ(status.category, c.status.category) << c.what;
        EXPECT_EQ(status.code, c.status.code) << c.what << " " << status.toString();
    }
}

// Unknown elements are skipped, the rest is read.
TEST_F(KRVXMLTest, UnknownElementsAreSkipped)
{
    // The first three elements fail in different ways: x has an unknown type, y an unknown tag and
    // z no type at all. Each is dropped alone, and the groups after them are still read.
    const std::string text = projecttest::document(
        "<group type=\"NoSuchType\" name=\"x\"/>"
        "<bogus type=\"ITStringAttribute\" name=\"y\"/>"
        "<attribute name=\"z\">1</attribute>"
        "<group type=\"InformationTreeNode\" name=\"keep\">"
        "  <attribute type=\"PRStringAttribute\" name=\"a\">\n   padded  \n</attribute>"
        "</group>"
        "<group type=\"InformationTreeNode\" name=\"dropped\">"
        "  <group type=\"InformationTreeNode\"><attribute type=\"ITBoolAttribute\" name=\"b\">1</attribute></group>"
        "</group>");
    XMLStatus status;
    std::unique_ptr<InformationTreeNode> tree = readTree(text, &status);
    ASSERT_TRUE(tree);
    // Skipping elements doesn't count as an error, so a caller can't tell from the status that
    // something was left out.
    EXPECT_TRUE(status.ok());
    EXPECT_FALSE(tree->findByPath("x"));
    EXPECT_FALSE(tree->findByPath("y"));
    EXPECT_FALSE(tree->findByPath("z"));
    // A nameless element takes its enclosing group with it.
    EXPECT_FALSE(tree->findByPath("dropped"));
    auto* keep = dynamic_cast<InformationTreeNode*>(tree->findByPath("keep"));
    ASSERT_TRUE(keep);
    // The older type name PRStringAttribute is accepted and yields the current class. The spaces
    // and line breaks around its text are trimmed, and the white space between the tags doesn't
    // become a child, hence the count of 1.
    EXPECT_EQ(keep->findByPath("a")->getTypeName(), "ITStringAttribute");
    EXPECT_EQ(keep->findByPath("a")->toString(), "padded");
    EXPECT_EQ(keep->getChildCount(), 1u);
}

// The record is found by its type and not by its name: "PatientRecord" of type ProjectRecord
// counts, while a plain node named "ProjectRecord" doesn't.
TEST_F(KRVXMLTest, CaseRecordAndVersionLookups)
{
    struct Case {
        const char* what;
        std::string text;
        bool hasRecord;
        std::string version;
    };
    const std::string record = "<group type=\"ProjectRecord\" name=\"PatientRecord\"/>";
    const Case cases[] = {
        {"patient record", projecttest::document(record, "3.5.0"), true, "3.5.0"},
        {"no version", "<quorvane>" + record + "</quorvane>", true, ""},
        {"no record", projecttest::document("<group type=\"InformationTreeNode\" name=\"ProjectRecord\"/>"), false,
         "4.0.0"},
    };
    for (const Case& c : cases) {
        KRVXMLReader reader(c.what);
        ASSERT_TRUE(reader.ParseFile(c.text)) << c.what;
        EXPECT_EQ(reader.GetFileFormatVersion(), c.version) << c.what;
        std::unique_ptr<MedicalCaseRecord> caseRecord = reader.GetCaseRecord();
        EXPECT_EQ(caseRecord != nullptr, c.hasRecord) << c.what;
        // Parsing succeeded in this case, so the error comes from GetCaseRecord, which sets the
        // status when it finds no record. The status has to be read after that call.
        if (!c.hasRecord) {
            EXPECT_EQ(reader.status().toString(), "KRV:2111") << c.what;
        }
    }
    // A reader that hasn't parsed anything answers "Undefined", whereas a parsed document without
    // the attribute gives an empty string. Code that asks for the version has to tell the two
    // apart.
    KRVXMLReader none("none");
    EXPECT_EQ(none.GetFileFormatVersion(), "Undefined");
}

TEST_F(KRVXMLTest, MissingFileGivesFileStatus)
{
    QTemporaryDir dir;
    KRVXMLReader reader((dir.path() + "/missing.qvnm").toStdString());
    EXPECT_FALSE(reader.ReadFile());
    EXPECT_EQ(reader.status().toString(), "SYS:2120");
    // A directory exists and can be named like a file, but reading it must still fail as a system
    // error. Only the category is checked here, not the code.
    KRVXMLReader folder(dir.path().toStdString());
    EXPECT_FALSE(folder.ReadFile());
    EXPECT_EQ(folder.status().category, XMLStatus::System);

    // A FIFO named like a project is refused, not waited on.
    const QString fifo = dir.path() + "/fifo.qvnm";
    // Nothing opens the other end of the pipe, and a plain blocking open for reading waits until
    // someone does. A reader that didn't check the kind of file first would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    KRVXMLReader pipe(fifo.toStdString());
    EXPECT_FALSE(pipe.ReadFile());
    EXPECT_EQ(pipe.status().category, XMLStatus::System);
    // A container that can't be opened reports this through its mode, which stays None although
    // Reading was asked for.
    krv::file::ContainerFile container(dir.path() + "/fifo.qvnm", krv::file::ContainerFile::Reading);
    EXPECT_EQ(container.mode(), krv::file::ContainerFile::None);
}

// Documents may be parsed and written from several threads at once.
TEST_F(KRVXMLTest, TwoThreadsParseAndWriteAtOnce)
{
    MedicalCaseRecord record;
    // Written once before the threads start and only read afterwards, so both can compare with it
    // without a lock.
    const std::string text = writeTree(&record);
    // The threads count failures and leave the assertion to the main thread. The counter is atomic
    // because both may raise it at the same moment.
    std::atomic<int> failures{0};
    auto work = [&] {
        for (int i = 0; i < 20; ++i) {
            // Every pass has its own record, status and reader, so the only things the threads
            // share are the text, the counter and whatever the library keeps globally, such as the
            // registered types.
            MedicalCaseRecord mine;
            XMLStatus status;
            std::string written;
            if (!KRVXMLWriter::WriteToString(status, written, &mine, nullptr) || written != text)
                ++failures;
            KRVXMLReader reader("thread");
            if (!reader.ParseFile(text) || !reader.GetCaseRecord())
                ++failures;
        }
    };
    std::thread a(work), b(work);
    // Both threads use local variables of this test by reference, so they have to end before the
    // count is read and the variables go away.
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
}

// Projects are XML 1.0: a 1.1 document could hold control characters that
// no saved document can carry, so it is refused at once.
TEST_F(KRVXMLTest, RefusesXml11)
{
    XMLStatus status;
    // The reference to character 2 is allowed in XML 1.1 but not in 1.0, so this document is well
    // formed by the version it declares.
    EXPECT_FALSE(readTree("<?xml version=\"1.1\"?><quorvane><group type=\"InformationTreeNode\" name=\"n&#2;\"/>"
                          "</quorvane>",
                          &status));
    EXPECT_EQ(status.toString(), "DOM:2101");
}

// The project file code's parse step: the outcome of the last parse or of
// the last error set, whichever came later; no document after a failure.
TEST(CaseRecordXmlReader, ParseStepKeepsTheLastOutcome)
{
    // One reader serves the whole test, since what matters is how each step replaces the outcome
    // of the one before. No types are registered, because only the held document and the status
    // are checked.
    CaseRecordXmlReader reader("memory");
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quorvane FileFormatVersion=\"1\"/>";
    // The second pass shows that a reader already holding a document can parse again and ends in
    // the same state.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(reader.parseFile(good)) << pass;
        EXPECT_TRUE(reader.HasDocument());
        EXPECT_EQ(reader.status().category, 0);
        EXPECT_EQ(reader.status().code, 0);
    }
    // An error set after a good parse replaces its zero status, and the failed parses below then
    // replace this one.
    reader.setError(1, 2);
    EXPECT_EQ(reader.status().category, 1);
    EXPECT_EQ(reader.status().code, 2);
    // The first text is broken by the bytes FF and FE, which never occur in UTF-8, the second by
    // its DOCTYPE alone and the third by a missing end tag.
    const std::string bad[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quorvane Name=\"\xff\xfe\"/>",
        "<?xml version=\"1.0\"?><!DOCTYPE quorvane><quorvane/>",
        "<quorvane>",
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(reader.parseFile(text)) << text;
        // The reader still held the good document when the loop began, so a failed parse has to
        // drop the old one and not leave it to be taken for the new.
        EXPECT_FALSE(reader.HasDocument()) << text;
        EXPECT_NE(reader.status().category, 0) << text;
    }
}
