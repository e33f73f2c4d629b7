/*
 * Exercises the questions that project code asks of a case record: which name is still free, what
 * date and time it carries, and which node belongs to a name. Each test fills a MedicalCaseRecord
 * through the kernel accessors and compares the answers with fixed values. The date tests also
 * cover stamping and taking a stamp back. The last test runs UniqueNameIndex beside
 * makeUniqueName, which walks the record, and feeds every new element to the indexes so that both
 * keep seeing the same names.
 */
#include "ProjectTestSupport.h"

#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <functional>
#include <utility>

using namespace kernel;

namespace {

// Adds a structure whose key and name are the same. The mask's DB_ID decides how the queries treat
// it: with -1 the name does not count as a taken mask name, while 0 is already a valid id.
void addMaskStructure(MedicalCaseRecord& record, const std::string& name, int dbId)
{
    auto* s = new CRSegmentedStructure(name);
    getName(s)->setValue(name);
    s->getMask()->findByPath("DB_ID")->fromText(std::to_string(dbId));
    getStructures(&record)->getEntries()->addChild(s);
}

}  // namespace

// Covers the numbering of new segmentation names and the separate question whether a name is
// taken.
TEST(CaseRecordQueriesTest, MakeUniqueNames)
{
    MedicalCaseRecord record;
    addMaskStructure(record, "Mask 3", 0);
    addMaskStructure(record, "Mask 4", 1);
    addMaskStructure(record, "Mask 007", 2);
    addMaskStructure(record, "Liver", -1);
    addMaskStructure(record, "Bone", 0);
    struct Case {
        const char* name;
        const char* unique;
    };
    // A name without a number gets one, so Mask becomes Mask 1 though Mask itself is free. A
    // numbered name is kept if free, otherwise its number rises: Mask 3 and Mask 4 are taken,
    // which gives Mask 5. Mask 007 is read as 7 and goes on as Mask 8, without the zeros. A name
    // of digits alone counts as having no number, so 2024 becomes 2024 1.
    const Case cases[] = {
        {"Mask", "Mask 1"}, {"Mask 2", "Mask 2"}, {"Mask 3", "Mask 5"}, {"Mask 007", "Mask 8"},
        {"2024", "2024 1"}, {"", " 1"},          {"Liver", "Liver 1"}, {"Liver1", "Liver1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeUniqueSegmentationName(&record, c.name, false), c.unique) << c.name;
    // Liver exists, but its mask has the id -1, so the name is still free for a mask. Bone has the
    // id 0 and blocks its name.
    EXPECT_TRUE(isMaskNameUnique(&record, "Liver", false));
    EXPECT_FALSE(isMaskNameUnique(&record, "Bone", false));
    // For an element kind that is not known, here 42, no name counts as taken.
    EXPECT_TRUE(isElementNameUnique(&record, "Bone", 42, false));
    // With the last argument true the question is about groups, and a structure called Bone does
    // not block a group of that name.
    EXPECT_TRUE(isMaskNameUnique(&record, "Bone", true));
}

// The last argument of both formatters picks the compact form without separators, in which the
// date runs from year to day.
TEST(CaseRecordQueriesTest, DateAndTimeTexts)
{
    EXPECT_EQ(formatDate(5, 3, 2021, false), "05.03.2021");
    EXPECT_EQ(formatDate(5, 3, 2021, true), "20210305");
    // The arguments run from the smallest unit up: second, minute, hour. So 9, 4, 7 reads as
    // 07:04:09.
    EXPECT_EQ(formatTime(9, 4, 7, true), "070409");
    EXPECT_EQ(formatTime(9, 4, 7, false), "07:04:09");

    MedicalCaseRecord record;
    getProjectDate(record.getProjectData())->setValue(boost::gregorian::date(2021, 3, 5));
    getProjectTime(record.getProjectData())
        ->setValue(boost::posix_time::ptime(boost::gregorian::date(2021, 3, 5),
                                            boost::posix_time::time_duration(7, 4, 9)));
    EXPECT_EQ(projectDateTimeText(&record), "05.03.2021 07:04:09");
    MedicalCaseRecord unset;
    // A record without a date answers with today's date instead of an invalid one.
    EXPECT_EQ(projectDate(&unset), QDate::currentDate());
    unset.findByPath("CaseFileURL")->fromText("/tmp/my.case.qvnm");
    // The display name drops the directory and both suffixes, so /tmp/my.case.qvnm is shown as my.
    EXPECT_EQ(projectDisplayName(&unset), "my");
    stampProjectDateTime(&unset);
    EXPECT_EQ(projectDate(&unset), QDate::currentDate());
}

// A stamp for a save that failed is taken back, unset values too, but never
// over a date or time set while the save ran.
TEST(CaseRecordQueriesTest, AStampForAFailedSaveIsTakenBack)
{
    const boost::gregorian::date day(2001, 2, 3);
    const boost::posix_time::ptime moment(day, boost::posix_time::time_duration(4, 5, 6));
    // One record with an earlier date and time, one with neither, and one whose date is changed
    // between the stamp and its undoing.
    MedicalCaseRecord set, unset, edited;
    for (MedicalCaseRecord* r : {&set, &edited}) {
        getProjectDate(r->getProjectData())->setValue(day);
        getProjectTime(r->getProjectData())->setValue(moment);
    }
    for (MedicalCaseRecord* r : {&set, &unset}) {
        // Taken before the stamp; make_pair copies the values, so the later stamp cannot alter
        // what is compared.
        const auto former = std::make_pair(getProjectDate(r->getProjectData())->getValue(),
                                           getProjectTime(r->getProjectData())->getValue());
        // The call stamps at once and returns the function that takes the stamp back; the caller
        // runs it only if the save fails.
        const std::function<void()> unstamp = stampProjectDateTimeUndoably(r);
        EXPECT_EQ(projectDate(r), QDate::currentDate());
        unstamp();
        EXPECT_EQ(getProjectDate(r->getProjectData())->getValue(), former.first);
        EXPECT_EQ(getProjectTime(r->getProjectData())->getValue(), former.second);
    }
    const std::function<void()> unstamp = stampProjectDateTimeUndoably(&edited);
    const boost::gregorian::date typed(2010, 1, 1);
    getProjectDate(edited.getProjectData())->setValue(typed);
    // Date and time are judged one by one: the date no longer holds the stamp and stays at 2010,
    // while the untouched time returns to its former value.
    unstamp();
    EXPECT_EQ(getProjectDate(edited.getProjectData())->getValue(), typed);
    EXPECT_EQ(getProjectTime(edited.getProjectData())->getValue(), moment) << "the stamped time goes alone";
}

TEST(CaseRecordQueriesTest, LookUps)
{
    MedicalCaseRecord record;
    CRDatasetLeaf* leaf = firstDatasetLeaf(&record);
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->getKey(), "Dataset");
    // Asking again gives the same leaf, so repeated calls do not pile up datasets.
    EXPECT_EQ(firstDatasetLeaf(&record), leaf);

    CRAnnotation* root = getAnnotationRoot(&record);
    auto* group = new CRAnnotation("g");
    getName(group)->setValue("Arrows");
    auto* inner = new CRAnnotationLeaf("l1");
    getName(inner)->setValue("Arrows");
    // The group and the leaf inside it share the name Arrows, which is what separates the two
    // searches below: one wants a leaf, the other a group.
    getTreeElementList(group)->getEntries()->addChild(inner);
    getTreeElementList(root)->getEntries()->addChild(group);
    auto* leafNote = new CRAnnotationLeaf("l2");
    getName(leafNote)->setValue("Note");
    getTreeElementList(root)->getEntries()->addChild(leafNote);
    EXPECT_EQ(findCaseAnnotation(&record, "Arrows"), nullptr);  // the group's name ends that branch
    EXPECT_EQ(findCaseAnnotation(&record, "Note"), leafNote);
    EXPECT_EQ(findAnnotationGroupByName(root, "Arrows"), group);
    EXPECT_FALSE(isAnnotationNameUnique(&record, "Arrows", true));

    addMaskStructure(record, "Liver", -1);
    // Two structures named Liver, the first without a loaded mask. The search must pass over it
    // and return the mask with the id 3.
    addMaskStructure(record, "Liver", 3);
    CRSegmentationMask* mask = findMaskByStructureName(&record, "Liver");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->findByPath("DB_ID")->toString(), "3");
}

// The index must name exactly as the record walk does, clash after clash,
// including a leaf under a group of its own name (which the walk skips).
TEST(CaseRecordQueriesTest, NameIndexNamesAsTheRecordWalk)
{
    MedicalCaseRecord record;
    CRAnnotation* root = getAnnotationRoot(&record);
    // Names the element before hanging it into the parent's list, and returns it so that a new
    // group can serve as a parent itself.
    auto add = [](CRAnnotation* parent, CRAnnotation* element, const QString& name) {
        getName(element)->setValue(name.toStdString());
        getTreeElementList(parent)->getEntries()->addChild(element);
        return element;
    };
    for (const char* name : {"Note", "Note 1", "Note 3", "7", "x9"})
        add(root, new CRAnnotationLeaf(), name);
    CRAnnotation* arrows = add(root, new CRAnnotation(), "Arrows");
    add(arrows, new CRAnnotationLeaf(), "Arrows");
    add(arrows, new CRAnnotation(), "Arrows 2");
    CRAnnotation* set = add(root, new CRAnnotation(), "Set 1");
    // The order must match the parent numbers used in the cases: 0 is the root, 1 is Arrows, 2 is
    // Set 1.
    CRAnnotation* parents[] = {root, arrows, set};

    struct Case {
        const char* name;
        int parent;  // root, Arrows, Set 1
        bool group;
    };
    // The order matters, since each case adds its element and so changes what is free for the
    // next. Note 1 and Note 3 exist at the start, so asking for Note three times gives Note 2,
    // Note 4 and Note 5.
    const Case cases[] = {
        {"Note", 0, false},   {"Note", 0, false},   {"Note", 1, false},     {"Note 3", 0, false},
        {"Note 2", 0, false}, {"7", 0, false},      {"7", 0, false},        {"x9", 0, false},
        {"Arrows", 1, false}, {"Arrows", 1, false}, {"Arrows", 0, false},   {"Arrows", 0, false},
        {"", 0, false},       {"", 0, false},       {"Set 1", 2, false},    {"Set 1", 2, false},
        {"Set 1", 0, false},  {"Set 1", 0, false},  {"Arrows", 0, true},    {"Arrows", 1, true},
        {"Note", 0, true},    {"Arrows 2", 1, true}, {"Set 1", 2, true},
    };
    // Both indexes are built once, before the loop, and from then on know only what add tells
    // them.
    UniqueNameIndex leaves(&record, AnnotationName, false);
    UniqueNameIndex groups(&record, AnnotationName, true);
    QStringList named;
    for (const Case& c : cases) {
        UniqueNameIndex& index = c.group ? groups : leaves;
        ASSERT_TRUE(index.serves(&record, AnnotationName, c.group));
        // The expected name comes from walking the record before the new element is in it; the
        // index must agree at the same moment.
        const QString expected = makeUniqueName(&record, c.name, AnnotationName, c.group);
        const QString name = index.makeUnique(c.name);
        EXPECT_EQ(name, expected) << c.name << " under " << c.parent << (c.group ? " (group)" : "");
        CRAnnotation* element = c.group ? new CRAnnotation() : new CRAnnotationLeaf();
        add(parents[c.parent], element, name);
        // Both indexes are told of each element, leaf or group, after it has its place in the
        // tree.
        leaves.add(element);
        groups.add(element);
        named << name;
    }
    // Spot checks that the walk itself still numbers as it did.
    EXPECT_EQ(named.mid(0, 3), (QStringList{"Note 2", "Note 4", "Note 5"}));
    // For 7 a number is appended after a space, as the name is all digits; for x9 the number
    // itself is raised, giving x10.
    EXPECT_EQ(named.mid(5, 3), (QStringList{"7 1", "7 2", "x10"}));
    // Leaves called Set 1 inside the group Set 1 are skipped by the walk, so the name stays free
    // until the third one is put under the root. Only the fourth request gets Set 2.
    EXPECT_EQ(named.mid(14, 4), (QStringList{"Set 1", "Set 1", "Set 1", "Set 2"})) << "hidden under its namesake";

    UniqueNameIndex masks(&record, MaskName, false);
    addMaskStructure(record, "Mask 1", 0);
    EXPECT_EQ(masks.makeUnique("Mask"), "Mask 2") << "kinds without an index walk the record";
    EXPECT_FALSE(masks.serves(&record, MaskName, true));
}
