/*
 * Checks a case record and the structure trees and writes what it finds as a report, line by line.
 * Each test walks its data, hands every report line to one shared output method with a flag
 * telling whether it belongs to an error, and returns a bool that a run method combines with the
 * others. The record is checked in both directions: links in the hierarchies must resolve to
 * structures, and structures holding a mask or mesh must be linked. The tree tests read the trees
 * only through an interface returning maps and lists. The complete run passes its stream and
 * levels to the separate tests before starting them, so their lines land in one report in call
 * order.
 */
#include "project/ConsistencyTests.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <iostream>
#include <sstream>

namespace kernel {

namespace {

// A null attribute reads as an empty string, so lookup results can be passed in directly without a
// check.
std::string valueOf(InformationTreeAttribute* attribute)
{
    return attribute ? attribute->toString() : std::string();
}

// The entries of a list node, in list order.
QList<InformationTreeAttribute*> entriesOf(InformationTreeNode* list)
{
    // Children are fetched by index until the first null one, which ends the list. A null list or
    // a list without a container gives an empty result, so callers simply loop zero times.
    QList<InformationTreeAttribute*> entries;
    ITListDataContainer* container = list ? list->getEntries() : nullptr;
    for (int i = 0; container && container->childAt(i); ++i)
        entries << container->childAt(i);
    return entries;
}

// The flag picks the mask or the mesh group. Null comes back when there is no group, no
// "Structures" child, or a child that is not a node; entriesOf turns that into an empty list.
InformationTreeNode* hierarchyStructures(MedicalCaseRecord* record, bool masks)
{
    CRHierarchies* hierarchies = record ? getHierarchies(record) : nullptr;
    CRSegmentedStructureGroup* group = masks ? getMaskGroup(hierarchies) : getMeshGroup(hierarchies);
    return group ? dynamic_cast<InformationTreeNode*>(group->findByPath("Structures")) : nullptr;
}

// The structure's first mask (or mesh) names a resource.
bool holdsElement(CRSegmentedStructure* structure, bool masks)
{
    if (!structure)
        return false;
    // An id of -1 counts as no resource. For meshes only index 0 is asked, so a structure is
    // judged by its first mesh and later ones do not matter here.
    return (masks ? krv::CaseEntryIds::structureMaskId(structure) : krv::CaseEntryIds::structureMeshId(structure, 0)) !=
           -1;
}

// Collects the "Filename" child of every node entered, in traversal order. The pointers belong to
// the walked tree, so use them only while that tree stays unchanged. The using declaration keeps
// the base class's other enterNode overloads visible, which the override below would otherwise
// hide.
class FileNameWalk : public InformationTreeNode::TraversalAction {
public:
    using TraversalAction::enterNode;
    void enterNode(InformationTreeNode* node) override
    {
        if (InformationTreeAttribute* file = node->findByPath("Filename"))
            found.push_back(file);
    }
    std::vector<InformationTreeAttribute*> found;
};

}  // namespace

// Console and log are filtered separately, so one line may reach both, either or neither. A level
// of 0 silences even error lines. The text carries no line end of its own, because each
// destination adds one.
void ConsistencyTestBase::writeLine(const QByteArray& text, bool isError)
{
    if (passes(m_consoleLevel, isError))
        std::cout << text.constData() << std::endl;
    if (m_stream && passes(m_logLevel, isError))
        m_stream->write(text + '\n');
}

// ----------------------------------------------------------- case record

bool ConsistencyTestCaseRecord::run()
{
    bool ok = testInternCaseRecordDuplicatedDataset();
    // The test is called on the left of && so that it runs even after an earlier failure. With ok
    // first, short-circuiting would skip it and its part of the report would be missing.
    ok = testInternCaseRecordDuplicatedFileNames() && ok;
    ok = testInternCaseRecordUriConsistency() && ok;
    ok = testInternCaseRecordMaskConsistency() && ok;
    ok = testInternCaseRecordMeshConsistency() && ok;
    // The verdict is itself an error line when something failed, so a destination that shows only
    // errors still gets it. The blank lines take the flag of the text they follow, which keeps the
    // spacing right in filtered output.
    writeLine(ok ? "***** No Errors Found - Case Record Is Consistent *****"
                 : "***** Errors Found - Case Record Is Inconsistent *****",
              !ok);
    writeLine("", !ok);
    return ok;
}

// Compares the text of all file names below "DatasetRoot". The first occurrence is only remembered
// and each later one is reported by its path: for values a, b, a there is one message, for the
// third entry. A record without that root passes.
bool ConsistencyTestCaseRecord::testInternCaseRecordDuplicatedDataset()
{
    writeLine("===== Running Case Record Duplicated Dataset Test =====", false);
    writeLine("", false);
    FileNameWalk walk;
    if (m_record)
        if (auto* root = dynamic_cast<InformationTreeNode*>(m_record->findByPath("DatasetRoot")))
            root->traverse(walk, false);
    QList<QByteArray> messages;
    QSet<QByteArray> seen;
    for (InformationTreeAttribute* file : walk.found) {
        const QByteArray value = QByteArray::fromStdString(valueOf(file));
        if (seen.contains(value))
            messages << "Duplicated Dataset Found: " + QByteArray::fromStdString(file->getPath());
        else
            seen.insert(value);
    }
    // The collected messages decide the verdict, so every repeat has to be added to the list
    // before this point.
    const bool ok = messages.isEmpty();
    if (!ok) {
        for (const QByteArray& m : messages)
            writeLine(m, true);
        writeLine("", true);
    }
    writeLine(ok ? "** Dataset Occurrence Ok. **" : "** Case Record Contains Dataset Multiple Times! **", !ok);
    writeLine("", !ok);
    return ok;
}

// Covers the whole record, not just the dataset subtree, and reports each name as it is met
// instead of collecting messages first.
bool ConsistencyTestCaseRecord::testInternCaseRecordDuplicatedFileNames()
{
    writeLine("===== Running Case Record Duplicated File Names Test =====", false);
    writeLine("", false);
    FileNameWalk walk;
    if (m_record)
        m_record->traverse(walk, false);
    QSet<QByteArray> met;
    bool ok = true;
    for (InformationTreeAttribute* file : walk.found) {
        const QByteArray name = QByteArray::fromStdString(valueOf(file));
        // Empty names and names of existing directories are left out and may repeat freely. The
        // directory test asks the file system, so the result depends on the disk at hand, and a
        // relative name is resolved against the current working directory. A path that does not
        // exist is still compared.
        if (name.isEmpty() || QFileInfo(QString::fromUtf8(name)).isDir())
            continue;
        // Looked up before the insert below; the other way round every name would match itself.
        // The flag goes with all lines of the entry, so error-only output also shows which name is
        // meant.
        const bool duplicate = met.contains(name);
        ok = ok && !duplicate;
        writeLine("Found File Name: " + name, duplicate);
        writeLine(duplicate ? "  Error: File Name Already Exists In Case Record!" : "  Test With Previous File Names Ok.",
                  duplicate);
        writeLine("", duplicate);
        met.insert(name);
    }
    writeLine(ok ? "** Case Record File Names Ok. **" : "** Case Record Contains Some Or All Files Multiple Times! **",
              !ok);
    writeLine("", !ok);
    return ok;
}

// Follows each hierarchy link to its target, first for masks and then for meshes. An entry fails
// if the target is not a structure or if that structure lacks the element of the kind being
// checked. linkedElements covers the opposite direction.
bool ConsistencyTestCaseRecord::testInternCaseRecordUriConsistency()
{
    writeLine("===== Running Case Record Uri Consistency Test =====", false);
    writeLine("", false);
    bool ok = true;
    for (bool masks : {true, false}) {
        for (InformationTreeAttribute* entry : entriesOf(hierarchyStructures(m_record, masks))) {
            const std::string link = valueOf(entry);
            // Links carry a leading "::" that paths from the record root do not have, so "::A::B"
            // is looked up as "A::B". The length check matters because substr(2) throws on a
            // string shorter than two characters.
            const std::string path = link.size() >= 2 ? link.substr(2) : std::string();
            // The cast gives null both for a path that leads nowhere and for one that leads to
            // another type, so one message covers both cases.
            auto* target = dynamic_cast<CRSegmentedStructure*>(m_record->findByPath(path));
            QByteArray line = "  Entry Is Ok.";
            bool entryOk = true;
            if (!target) {
                line = "  Entry Corrupted. Structure Link Does Not Point To A Structure.";
                entryOk = false;
            } else if (!holdsElement(target, masks)) {
                line = masks ? "  Entry Corrupted. Target Structure Doesn't Contain A Mask."
                             : "  Entry Corrupted. Target Structure Doesn't Contain A Mesh.";
                entryOk = false;
            }
            ok = ok && entryOk;
            writeLine((masks ? "Found Mask Link: " : "Found Mesh Link: ") + QByteArray::fromStdString(link), !entryOk);
            writeLine(line, !entryOk);
            writeLine("", !entryOk);
        }
    }
    writeLine(ok ? "** All URIs Are Ok. **" : "** Some Or All URIs Are Corrupted. **", !ok);
    writeLine("", !ok);
    return ok;
}

// Works in two passes: it first gathers all links of the hierarchy, then requires one for each
// structure that holds an element. With three structures, two of them holding masks and only one
// of those linked, the second is reported and the third is passed over silently.
bool ConsistencyTestCaseRecord::linkedElements(bool masks)
{
    writeLine(masks ? "===== Running Case Record Mask Consistency Test ====="
                    : "===== Running Case Record Mesh Consistency Test =====",
              false);
    writeLine("", false);
    QSet<QByteArray> links;
    for (InformationTreeAttribute* entry : entriesOf(hierarchyStructures(m_record, masks))) {
        const QByteArray link = QByteArray::fromStdString(valueOf(entry));
        links.insert(link);
        writeLine((masks ? "Found Mask Link: " : "Found Mesh Link: ") + link, false);
    }
    writeLine("", false);
    bool ok = true;
    for (InformationTreeAttribute* entry : entriesOf(m_record ? getStructures(m_record) : nullptr)) {
        auto* structure = dynamic_cast<CRSegmentedStructure*>(entry);
        // Structures without the element need no link and do not appear in the report.
        if (!structure || !holdsElement(structure, masks))
            continue;
        const QByteArray path = QByteArray::fromStdString(structure->getPath());
        // The match is purely textual: the path gets the "::" prefix that uriConsistency strips,
        // so a structure at "A::B" is linked only by the exact text "::A::B".
        const bool linked = links.contains("::" + path);
        ok = ok && linked;
        writeLine((masks ? "Found Mask Structure: " : "Found Mesh Structure: ") + path, !linked);
        writeLine(linked ? "  Entry Is Ok." : "  Entry Corrupted. No Link To Structure Detected.", !linked);
        writeLine("", !linked);
    }
    if (masks)
        writeLine(ok ? "** All Mask Entries Are Ok. **" : "** Some Or All Mask Entries Are Corrupted. **", !ok);
    else
        writeLine(ok ? "** All Mesh Entries Are Ok. **" : "** Some Or All Mesh Entries Are Corrupted. **", !ok);
    writeLine("", !ok);
    return ok;
}

bool ConsistencyTestCaseRecord::testInternCaseRecordMaskConsistency()
{
    return linkedElements(true);
}

bool ConsistencyTestCaseRecord::testInternCaseRecordMeshConsistency()
{
    return linkedElements(false);
}

// ----------------------------------------------------------- tree widget

template <class PerTree>
bool ConsistencyTestTreeWidget::perTree(const char* title, const char* good, const char* bad, PerTree check)
{
    // Frames one check, called with category 1 for masks and 2 for meshes, between title and
    // verdict. The template body lives in this source file, so callers have to be here too.
    writeLine(title, false);
    writeLine("", false);
    writeLine("== Testing Mask Tree ==", false);
    writeLine("", false);
    // Both results are stored before they are combined, so a failing mask tree does not keep the
    // mesh tree from being checked and reported.
    const bool maskOk = check(1);
    writeLine("== Testing Mesh Tree ==", false);
    writeLine("", false);
    const bool meshOk = check(2);
    const bool ok = maskOk && meshOk;
    writeLine(ok ? good : bad, !ok);
    writeLine("", !ok);
    return ok;
}

bool ConsistencyTestTreeWidget::run()
{
    bool ok = testInternTreeWidgetUniquePointers();
    // As in the case record run, the call comes first so that no test is skipped after a failure.
    ok = testInternTreeWidgetUniqueReferences() && ok;
    ok = testInternTreeWidgetItemLinks() && ok;
    writeLine(ok ? "***** No Errors Found - Tree Widget Is Consistent *****"
                 : "***** Errors Found - Tree Widget Is Inconsistent *****",
              !ok);
    writeLine("", !ok);
    return ok;
}

// Turns the map from id to structure around into structure to ids; a structure with two or more
// ids is an error. Items 1:A, 2:B, 5:A give A the ids 1 and 5, so entry 5 is printed as an error
// and the summary reads "Indexes: 1 5".
bool ConsistencyTestTreeWidget::testInternTreeWidgetUniquePointers()
{
    return perTree("===== Running Tree Widget Unique Pointer Occurence Test =====",
                   "** Tree Widget Structure Entries Ok. **", "** Some Entries Point To The Same Structure! **",
                   [this](int category) {
                       // The interface returns the map by value, so both iterators of the loop
                       // must come from this one local copy. Without trees the map is empty and
                       // the check passes.
                       const QMap<int, CRSegmentedStructure*> items =
                           m_trees ? m_trees->itemMap(category) : QMap<int, CRSegmentedStructure*>();
                       // Keyed by address, so the order of the summaries below can differ between
                       // runs. Null structures share one key: two ids without a structure are
                       // reported together, with an empty link.
                       std::map<CRSegmentedStructure*, QList<int>> ids;
                       for (auto it = items.cbegin(); it != items.cend(); ++it) {
                           // Has to be asked before the id is added at the end of the loop body,
                           // or every structure would count as met before.
                           const bool again = ids.count(it.value()) > 0;
                           std::ostringstream pointer;
                           pointer << static_cast<const void*>(it.value());
                           const std::string name = it.value() ? valueOf(it.value()->findByPath("Name")) : "";
                           writeLine("Found Structure: " + QByteArray::fromStdString(name), again);
                           writeLine("  Pointer: " + QByteArray::fromStdString(pointer.str()), again);
                           writeLine("  Index: " + QByteArray::number(it.key()), again);
                           writeLine("", again);
                           ids[it.value()] << it.key();
                       }
                       bool ok = true;
                       for (const auto& [structure, list] : ids) {
                           if (list.size() < 2)
                               continue;
                           ok = false;
                           writeLine(" * Multiple Indexes For One Structure Detected! *", true);
                           writeLine("  Structure Link: " +
                                         QByteArray::fromStdString(structure ? structure->getPath() : std::string()),
                                     true);
                           QByteArray indexes = "  Indexes:";
                           for (int id : list)
                               indexes += " " + QByteArray::number(id);
                           writeLine(indexes, true);
                       }
                       return ok;
                   });
}

// Joins two maps by tree id: the counts decide the verdict, and the items serve only to name the
// structure behind a bad count.
bool ConsistencyTestTreeWidget::testInternTreeWidgetUniqueReferences()
{
    return perTree("===== Running Tree Widget Unique References Test =====",
                   "** Tree Widget Structures Have Reference Count Of One. Ok. **",
                   "** Some Entries Have A Reference Count Greater Than One! **", [this](int category) {
                       const QMap<int, int> counts = m_trees ? m_trees->referenceCountMap(category) : QMap<int, int>();
                       const QMap<int, CRSegmentedStructure*> items =
                           m_trees ? m_trees->itemMap(category) : QMap<int, CRSegmentedStructure*>();
                       bool ok = true;
                       for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                           // Anything but exactly one is an error, so an id shown by no item fails
                           // just as one shown twice does.
                           const bool bad = it.value() != 1;
                           ok = ok && !bad;
                           writeLine("Found Tree Widget Id: " + QByteArray::number(it.key()), bad);
                           if (!bad) {
                               writeLine("  Reference Count Ok (= 1).", false);
                           } else {
                               // An id can have a count but no item, or an item with a null
                               // structure; both take the fallback text instead of being
                               // dereferenced.
                               const auto structure = items.constFind(it.key());
                               const QByteArray entry =
                                   structure == items.constEnd() || !*structure
                                       ? QByteArray("Entry Can't Be Dissolved!")
                                       : QByteArray::fromStdString((*structure)->getPath());
                               writeLine("  Reference Count Bad (= " + QByteArray::number(it.value()) +
                                             ").\n  Corrupted Entry: " + entry,
                                         true);
                           }
                           writeLine("", bad);
                       }
                       return ok;
                   });
}

// Compares the shown links as exact text within one tree at a time, so the same link in the mask
// and the mesh tree is no duplicate. For x, y, x only the third line is an error.
bool ConsistencyTestTreeWidget::testInternTreeWidgetItemLinks()
{
    return perTree("===== Running Tree Widget Item Links Test =====", "** Tree Widget URI Links Ok. **",
                   "** Some TreeWidgetItems Have The Same URI! **", [this](int category) {
                       QSet<QString> seen;
                       bool ok = true;
                       for (const QString& uri : m_trees ? m_trees->uriLinks(category) : QList<QString>()) {
                           const bool duplicate = seen.contains(uri);
                           ok = ok && !duplicate;
                           writeLine("URI found: " + uri.toUtf8(), duplicate);
                           writeLine(duplicate ? "  Duplicated URI Found!" : "  URI Ok.", duplicate);
                           writeLine("", duplicate);
                           seen.insert(uri);
                       }
                       return ok;
                   });
}

// -------------------------------------------------------------- complete

bool ConsistencyTestComplete::run(QIODevice* stream)
{
    // Kept for this object's own lines and not reset at the end, so the stream must stay alive for
    // as long as anything is written through this object.
    setStream(stream);
    writeLine("========== Running Complete CR / TW / RM Consistency Test ==========", false);
    writeLine("", false);
    ConsistencyTestCaseRecord record(m_record);
    ConsistencyTestTreeWidget trees(m_trees);
    ConsistencyTestBase resources;
    // The separate tests start with default levels and no stream, so all three settings must be
    // copied before any of them runs. The casts give the list elements one common type, which the
    // braced list needs.
    for (ConsistencyTestBase* test : {static_cast<ConsistencyTestBase*>(&record),
                                      static_cast<ConsistencyTestBase*>(&trees), &resources}) {
        test->setStream(stream);
        test->setConsoleLevel(consoleLevel());
        test->setLogLevel(logLevel());
    }
    // Called on the concrete objects, since the base class has no run method. The order here is
    // the order of the sections in the report, and the trees are checked even if the record
    // failed.
    bool ok = record.run();
    ok = trees.run() && ok;
    resources.writeLine("***** No Errors Found - Resource Manager Is Consistent *****", false);
    resources.writeLine("", false);
    writeLine("========== Tests Completed ==========", !ok);
    writeLine("", !ok);
    writeLine(ok ? "***** Complete CR / TW / RM Entries Ok. *****"
                 : "***** There Are Some Inconsistencies In CR / TW / RM Modules! *****",
              !ok);
    return ok;
}

}  // namespace kernel
