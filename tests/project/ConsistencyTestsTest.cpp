/*
 * Runs the complete consistency test over a case record, the tree widget's maps and the resource
 * entries, and reads the verdict and the log text. A sound project is built first and has to pass;
 * then faults are put in one after another, and after each the log must hold the lines that
 * describe it. The tree widget is replaced by plain maps that the test can change between runs.
 * The record and these maps have to agree on the same structure pointers and link paths for the
 * first run to pass.
 */
#include "ProjectTestSupport.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/ConsistencyTests.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace kernel;

namespace {

// Answers for category 1 only and gives empty maps and lists for other categories. The members are
// open so that a test can spoil a single entry, such as a reference count, and run again.
struct FakeTrees : StructureTreeMaps {
    QMap<int, CRSegmentedStructure*> items;
    QMap<int, int> counts;
    QList<QString> links;
    QMap<int, CRSegmentedStructure*> itemMap(int category) const override
    {
        return category == 1 ? items : QMap<int, CRSegmentedStructure*>();
    }
    QMap<int, int> referenceCountMap(int category) const override { return category == 1 ? counts : QMap<int, int>(); }
    QList<QString> uriLinks(int category) const override { return category == 1 ? links : QList<QString>(); }
};

// The mask id makes the difference between a structure the mask test examines and one it passes
// over: -1 stands for no resource.
CRSegmentedStructure* addStructure(MedicalCaseRecord& record, const std::string& name, long maskId)
{
    auto* s = new CRSegmentedStructure(name);
    getName(s)->setValue(name);
    getStructures(&record)->getEntries()->addChild(s);
    s->getMask()->findByPath("DB_ID")->fromText(std::to_string(maskId));
    return s;
}

// Puts a link into the Structures node of the mask group. The target is stored as text and not
// checked here, which lets a test plant a link that leads nowhere.
void linkMask(MedicalCaseRecord& record, const std::string& name, const std::string& target)
{
    auto* structures = dynamic_cast<InformationTreeNode*>(getMaskGroup(getHierarchies(&record))->findByPath("Structures"));
    ASSERT_TRUE(structures);
    auto* link = new InformationTreeLinkURI(name);
    link->fromText(target);
    structures->getEntries()->addChild(link);
}

// Each call builds a new test object and an empty log, so the text returned belongs to this run
// alone, while the record and the maps keep their state from earlier runs.
QString report(MedicalCaseRecord& record, const FakeTrees& trees, bool* verdict)
{
    QByteArray bytes;
    QBuffer log(&bytes);
    log.open(QIODevice::WriteOnly);
    ConsistencyTestComplete test(&record, &trees);
    test.setConsoleLevel(0);
    *verdict = test.run(&log);
    return QString::fromUtf8(bytes);
}

}  // namespace

TEST(ConsistencyTests, AConsistentProjectPassesAndEachFaultGivesItsLines)
{
    projecttest::registerTypes();
    MedicalCaseRecord record;
    firstDatasetLeaf(&record)->findByPath("Filename")->fromText("img1.mhd");
    CRSegmentedStructure* liver = addStructure(record, "Liver", 5);
    // Each mask structure needs a link whose target is its path with a leading separator; the fake
    // tree lists the very same text below.
    linkMask(record, "Link0", "::" + liver->getPath());
    FakeTrees trees;
    // The key 1 is the tree's own id for the item and has nothing to do with the mask's id 5. The
    // count map uses the same key.
    trees.items = {{1, liver}};
    trees.counts = {{1, 1}};
    trees.links = {"::" + QString::fromStdString(liver->getPath())};

    bool ok = false;
    QString text = report(record, trees, &ok);
    EXPECT_TRUE(ok) << text.toStdString();
    EXPECT_TRUE(text.startsWith("========== Running Complete CR / TW / RM Consistency Test ==========\n\n"));
    // The log closes with one summary line, so checking its end tells which overall verdict was
    // written, and the three lines below confirm the separate parts.
    EXPECT_TRUE(text.endsWith("***** Complete CR / TW / RM Entries Ok. *****\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("***** No Errors Found - Case Record Is Consistent *****"));
    EXPECT_TRUE(text.contains("***** No Errors Found - Tree Widget Is Consistent *****"));
    EXPECT_TRUE(text.contains("***** No Errors Found - Resource Manager Is Consistent *****"));

    struct Fault {
        const char* name;
        // Puts the fault into the shared record or maps. The functions capture by reference and
        // run only in the loop, so their changes are seen by the next report.
        std::function<void()> make;
        // Pieces of text that must occur somewhere in the log; their order and what stands between
        // them are left open.
        QStringList lines;
    };
    const Fault faults[] = {
        {"a duplicated dataset",
         [&] {
             auto* second = new CRDatasetLeaf("Dataset2");
             // Placed beside the first dataset and given the same file name, so that both the
             // repeated dataset and the repeated name are reported.
             firstDatasetLeaf(&record)->getParent()->addChild(second);
             second->findByPath("Filename")->fromText("img1.mhd");
         },
         {"Duplicated Dataset Found: ", "** Case Record Contains Dataset Multiple Times! **",
          "  Error: File Name Already Exists In Case Record!"}},
        {"a broken link", [&] { linkMask(record, "Link1", "::nowhere"); },
         {"Found Mask Link: ::nowhere\n  Entry Corrupted. Structure Link Does Not Point To A Structure.",
          "** Some Or All URIs Are Corrupted. **"}},
        {"a mask without link", [&] { addStructure(record, "Kidney", 7); },
         {"  Entry Corrupted. No Link To Structure Detected.", "** Some Or All Mask Entries Are Corrupted. **"}},
        {"a reference count of 0", [&] { trees.counts[1] = 0; },
         {"Found Tree Widget Id: 1\n  Reference Count Bad (= 0).\n  Corrupted Entry: " +
              QString::fromStdString(liver->getPath()),
          "** Some Entries Have A Reference Count Greater Than One! **"}},
    };
    for (const Fault& fault : faults) {
        MedicalCaseRecord* unused = nullptr;
        (void)unused;
        // Faults are not taken back, so later runs carry the earlier ones too. It is the expected
        // lines that tie a run to its own fault.
        fault.make();
        text = report(record, trees, &ok);
        EXPECT_FALSE(ok) << fault.name;
        for (const QString& line : fault.lines)
            EXPECT_TRUE(text.contains(line)) << fault.name << ": " << line.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.endsWith("***** There Are Some Inconsistencies In CR / TW / RM Modules! *****\n"));
    }
    // A mask structure without a resource is not listed by the mask test.
    addStructure(record, "Empty", -1);
    text = report(record, trees, &ok);
    EXPECT_FALSE(text.contains("Found Mask Structure: " + QString::fromStdString(record.getPath()) + "Empty"));
}
