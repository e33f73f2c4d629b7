/*
 * Looks up case record elements by name or key, formats the project date and time, and finds names
 * not yet taken. The lookups mostly share firstEntry, which walks one list until a callback
 * accepts an entry; recursive searches call themselves from that callback. isElementNameUnique
 * builds on them, and makeUniqueName tests numbered candidates against it, searching anew for
 * each. For annotations, UniqueNameIndex answers from a set gathered once and must be told of new
 * elements through add(). Some functions also write: firstDatasetLeaf may add a dataset, and the
 * stamping functions set date and time.
 */
#include "project/CaseRecordQueries.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRProjectData.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITUTCTimeAttribute.h"
#include "kernel/MedicalCaseRecord.h"

#include <QDateTime>
#include <algorithm>
#include <QFileInfo>
#include <QStringList>

#include <ctime>
#include <stdexcept>

namespace kernel {

namespace {

// A node without a name attribute reads as an empty string, so a search for an empty name matches
// it.
QString nameOf(InformationTreeNode* node)
{
    ITStringAttribute* name = getName(node);
    return name ? QString::fromStdString(name->getValue()) : QString();
}

// The entries of a list node, in list order.
template <class T, class F>
T* firstEntry(InformationTreeNode* list, F&& accept)
{
    // The callback returns null to go on and a pointer to stop. Callers that want to visit every
    // entry always return null and ignore the result.
    ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    for (int i = 0; InformationTreeAttribute* entry = entries->childAt(i); ++i) {
        if (T* result = accept(entry))
            return result;
    }
    return nullptr;
}

// Ids from 0 upwards count as a stored resource; a negative one means there is none.
bool hasResource(CRDataElement* element)
{
    return krv::CaseEntryIds::resourceId(element) >= 0;
}

// The name belongs to the structure, while the element wanted is its mask or mesh, fetched by get.
template <class Element, class GetElement>
Element* findElementByStructureName(MedicalCaseRecord* caseRecord, const QString& name, GetElement get)
{
    return firstEntry<Element>(getStructures(caseRecord), [&](InformationTreeAttribute* entry) -> Element* {
        auto* structure = dynamic_cast<CRSegmentedStructure*>(entry);
        if (!structure || nameOf(structure) != name)
            return nullptr;
        Element* element = get(structure);
        // Returning null continues the search, so a structure of the right name without a stored
        // element does not hide a later one of the same name that has it.
        return hasResource(element) ? element : nullptr;
    });
}

QString caseFilePath(MedicalCaseRecord* caseRecord)
{
    ITStringAttribute* url = getCaseFileUrl(caseRecord);
    return url ? QString::fromStdString(url->getValue()) : QString();
}

}  // namespace

// Searches the whole annotation tree from its root; a null case record gives null.
CRAnnotationLeaf* findCaseAnnotation(MedicalCaseRecord* caseRecord, const QString& name)
{
    return caseRecord ? findAnnotationByName(getAnnotationRoot(caseRecord), name) : nullptr;
}

// Searches depth first and returns leaves only. Entries that are not annotations become null in
// the cast and end at the first test.
CRAnnotationLeaf* findAnnotationByName(CRAnnotation* annotation, const QString& name)
{
    if (!annotation)
        return nullptr;
    // A match ends this branch even when it is a group, so nothing below a group of the searched
    // name is found. The caller's loop still goes on to the group's siblings.
    if (nameOf(annotation) == name)
        return annotation->isGroup() ? nullptr : dynamic_cast<CRAnnotationLeaf*>(annotation);
    return firstEntry<CRAnnotationLeaf>(getTreeElementList(annotation), [&](InformationTreeAttribute* entry) {
        return findAnnotationByName(dynamic_cast<CRAnnotation*>(entry), name);
    });
}

// The counterpart for groups: leaves are passed over, and the starting annotation itself can be
// the result.
CRAnnotation* findAnnotationGroupByName(CRAnnotation* annotation, const QString& name)
{
    if (!annotation || !annotation->isGroup())
        return nullptr;
    if (nameOf(annotation) == name)
        return annotation;
    return firstEntry<CRAnnotation>(getTreeElementList(annotation), [&](InformationTreeAttribute* entry) {
        return findAnnotationGroupByName(dynamic_cast<CRAnnotation*>(entry), name);
    });
}

// Takes a list, not a group, so the group owning the list is not compared itself. Each group is
// tested before its subgroups, and those before the next sibling. caseRecord is only handed down
// the recursion.
CRSegmentedStructureGroup* findStructureGroupByName(MedicalCaseRecord* caseRecord, InformationTreeNode* groupList,
                                                    const QString& name)
{
    return firstEntry<CRSegmentedStructureGroup>(groupList, [&](InformationTreeAttribute* entry) {
        auto* group = dynamic_cast<CRSegmentedStructureGroup*>(entry);
        // The cast gives this return the same type as the others, which a lambda with a deduced
        // return type requires.
        if (!group)
            return static_cast<CRSegmentedStructureGroup*>(nullptr);
        if (nameOf(group) == name)
            return group;
        return findStructureGroupByName(caseRecord, getStructureGroups(group), name);
    });
}

// Null also when the structure exists but its mask has no resource. A structure with only a mesh
// therefore leaves its name free for masks.
CRSegmentationMask* findMaskByStructureName(MedicalCaseRecord* caseRecord, const QString& name)
{
    return findElementByStructureName<CRSegmentationMask>(caseRecord, name,
                                                          [](CRSegmentedStructure* s) { return s->getMask(); });
}

// Looks only at the mesh with index 0 of each structure.
CRSegmentationMesh* findMeshByStructureName(MedicalCaseRecord* caseRecord, const QString& name)
{
    return findElementByStructureName<CRSegmentationMesh>(caseRecord, name,
                                                          [](CRSegmentedStructure* s) { return s->getMesh(0); });
}

// Goes by the entry's key in the list, not by its "Name" as the other searches do.
CRSnapshot* findSnapshotByKey(MedicalCaseRecord* caseRecord, const std::string& key)
{
    CRSnapshotList* snapshots = getSnapshots(caseRecord);
    ITListDataContainer* entries = snapshots ? snapshots->getEntries() : nullptr;
    return entries ? dynamic_cast<CRSnapshot*>(entries->findByPath(key)) : nullptr;
}

// Structures without a colour are left out, so positions in the result need not match positions in
// the structure list.
QList<QColor> structureColors(MedicalCaseRecord* caseRecord)
{
    QList<QColor> colors;
    if (!caseRecord)
        return colors;
    firstEntry<CRSegmentedStructure>(getStructures(caseRecord), [&](InformationTreeAttribute* entry) {
        if (auto* structure = dynamic_cast<CRSegmentedStructure*>(entry))
            if (ITVec4iAttribute* color = getColor(structure)) {
                const auto& v = color->getValue();
                // Clamps each channel to the range QColor accepts: 300, -5, 128 becomes 255, 0,
                // 128. The fourth component is not used.
                colors << QColor(qBound(0, v[0], 255), qBound(0, v[1], 255), qBound(0, v[2], 255));
            }
        return static_cast<CRSegmentedStructure*>(nullptr);
    });
    return colors;
}

// Not a pure query: when the dataset list is empty, a leaf with the key "Dataset" is created and
// added. The tree owns the result in either case.
CRDatasetLeaf* firstDatasetLeaf(MedicalCaseRecord* caseRecord)
{
    CRDataset* root = getDatasetRoot(caseRecord);
    ITList<CRTreeElement>* list = root ? getTreeElementList(root) : nullptr;
    ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries)
        return nullptr;
    // Only the first entry counts. If it is not a leaf the result is null, and later entries are
    // not tried.
    if (InformationTreeAttribute* first = entries->childAt(0))
        return dynamic_cast<CRDatasetLeaf*>(first);
    auto* leaf = new CRDatasetLeaf("Dataset");
    // The list did not take the new leaf, so it still has to be deleted here.
    if (!entries->addChild(leaf)) {
        delete leaf;
        return nullptr;
    }
    return leaf;
}

// Tries the stored date, then the case file's last modification, then today. The case record must
// not be null.
QDate projectDate(MedicalCaseRecord* caseRecord)
{
    ITDateAttribute* date = getProjectDate(caseRecord->getProjectData());
    // Boost's special values, such as not-a-date-time, have no year, month or day to read.
    if (date && !date->getValue().is_special()) {
        const auto ymd = date->getValue().year_month_day();
        return QDate(ymd.year, ymd.month, ymd.day);
    }
    const QFileInfo file(caseFilePath(caseRecord));
    return file.exists() ? file.lastModified().date() : QDate::currentDate();
}

// Falls back in the same steps as projectDate, but independently of it, so the date may come from
// the record and the time from the file.
QTime projectTime(MedicalCaseRecord* caseRecord)
{
    ITUTCTimeAttribute* time = getProjectTime(caseRecord->getProjectData());
    if (time && !time->getValue().is_special()) {
        const auto day = time->getValue().time_of_day();
        return QTime(static_cast<int>(day.hours()), static_cast<int>(day.minutes()), static_cast<int>(day.seconds()));
    }
    const QFileInfo file(caseFilePath(caseRecord));
    const QTime t = file.exists() ? file.lastModified().time() : QTime::currentTime();
    // Rebuilt from whole seconds, which drops the milliseconds a file time or the current time can
    // carry and matches the precision of the stored branch.
    return QTime(t.hour(), t.minute(), t.second());
}

// Day and month are padded to two digits. 3 July 2024 gives "20240703" when compact, which sorts
// by date as text, and "03.07.2024" otherwise.
QString formatDate(int day, int month, int year, bool compact)
{
    const QString d = QString("%1").arg(day, 2, 10, QChar('0'));
    const QString m = QString("%1").arg(month, 2, 10, QChar('0'));
    const QString y = QString::number(year);
    return compact ? y + m + d : d + "." + m + "." + y;
}

QString formatDate(const QDate& date, bool compact)
{
    return formatDate(date.day(), date.month(), date.year(), compact);
}

// Parameters run from second to hour, the reverse of the output. For 9:05:07 pass 7, 5, 9 to get
// "090507" or "09:05:07".
QString formatTime(int second, int minute, int hour, bool compact)
{
    const QString h = QString("%1").arg(hour, 2, 10, QChar('0'));
    const QString m = QString("%1").arg(minute, 2, 10, QChar('0'));
    const QString s = QString("%1").arg(second, 2, 10, QChar('0'));
    return compact ? h + m + s : h + ":" + m + ":" + s;
}

QString formatTime(const QTime& time, bool compact)
{
    return formatTime(time.second(), time.minute(), time.hour(), compact);
}

QString projectDateText(MedicalCaseRecord* caseRecord, bool compact)
{
    return formatDate(projectDate(caseRecord), compact);
}

QString projectTimeText(MedicalCaseRecord* caseRecord, bool compact)
{
    return formatTime(projectTime(caseRecord), compact);
}

QString projectDateTimeText(MedicalCaseRecord* caseRecord)
{
    return projectDateText(caseRecord, false) + " " + projectTimeText(caseRecord, false);
}

// An empty project name counts as missing. baseName() then cuts the file name at its first dot, so
// "knee.left.case" shows as "knee".
QString projectDisplayName(MedicalCaseRecord* caseRecord)
{
    ITStringAttribute* name = getProjectName(caseRecord->getProjectData());
    if (name && !name->getValue().empty())
        return QString::fromStdString(name->getValue());
    return QFileInfo(caseFilePath(caseRecord)).baseName();
}

// Writes the local date and time into whichever of the two attributes exist.
void stampProjectDateTime(MedicalCaseRecord* caseRecord)
{
    auto localNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // Throws instead of storing a zeroed time. On the first call nothing has been written yet.
        if (!localtime_r(&now, &local))
            throw std::runtime_error("could not convert calendar time to local time");
        return local;
    };
    CRProjectData* data = caseRecord->getProjectData();
    std::tm local = localNow();
    // std::tm counts years from 1900 and months from 0, so 124 and 6 stand for July 2024.
    if (ITDateAttribute* date = getProjectDate(data))
        date->setValue(boost::gregorian::date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    // The clock is read again, and the ptime below takes both its date and its time of day from
    // this one reading, so the two belong together even around midnight.
    local = localNow();
    if (ITUTCTimeAttribute* time = getProjectTime(data))
        time->setValue(boost::posix_time::ptime(
            boost::gregorian::date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            boost::posix_time::time_duration(local.tm_hour, local.tm_min, local.tm_sec)));
}

// Stamps at once and returns a function that takes the stamp back. That function keeps the raw
// caseRecord pointer, so it must not be called after the record is gone.
std::function<void()> stampProjectDateTimeUndoably(MedicalCaseRecord* caseRecord)
{
    struct Stored {
        boost::gregorian::date date;
        boost::posix_time::ptime time;
    };
    const auto stored = [](MedicalCaseRecord* record) {
        CRProjectData* data = record->getProjectData();
        // Boost's default values are not-a-date-time, which is what remains for an attribute that
        // does not exist.
        Stored s;
        if (ITDateAttribute* date = getProjectDate(data))
            s.date = date->getValue();
        if (ITUTCTimeAttribute* time = getProjectTime(data))
            s.time = time->getValue();
        return s;
    };
    const Stored former = stored(caseRecord);
    stampProjectDateTime(caseRecord);
    // Read back from the attributes, so that the comparison on undo uses exactly what they held
    // after the stamp.
    const Stored stamped = stored(caseRecord);
    return [caseRecord, former, stamped] {
        CRProjectData* data = caseRecord->getProjectData();
        ITDateAttribute* date = getProjectDate(data);
        // Restores the old date only if the stamped one is still there; a value set since then is
        // kept. The time is checked on its own, so one may be restored without the other.
        if (date && date->getValue() == stamped.date)
            date->setValue(former.date);
        ITUTCTimeAttribute* time = getProjectTime(data);
        if (time && time->getValue() == stamped.time)
            time->setValue(former.time);
    };
}

// True when no element of the given kind has the name. groupFlag chooses between groups and single
// elements for masks, meshes and annotations; the other kinds ignore it. Unknown kinds count as
// unique.
bool isElementNameUnique(MedicalCaseRecord* caseRecord, const QString& name, int nameKind, bool groupFlag)
{
    auto anyEntry = [&](InformationTreeNode* list, auto&& matches) {
        return firstEntry<InformationTreeAttribute>(list, [&](InformationTreeAttribute* entry) {
                   return matches(entry) ? entry : nullptr;
               }) != nullptr;
    };
    switch (nameKind) {
    case MaterialName:
        // Compares the entries of the material root's own list and does not descend into them.
        return !anyEntry(getMaterials(getMaterialRoot(caseRecord)), [&](InformationTreeAttribute* entry) {
            auto* node = dynamic_cast<InformationTreeNode*>(entry);
            return node && nameOf(node) == name;
        });
    case MaskName:
    case MeshName: {
        if (groupFlag) {
            CRHierarchies* hierarchies = getHierarchies(caseRecord);
            CRSegmentedStructureGroup* group =
                nameKind == MaskName ? getMaskGroup(hierarchies) : getMeshGroup(hierarchies);
            // Starts at the subgroups, so the name of the top mask or mesh group itself does not
            // count as taken.
            return !findStructureGroupByName(caseRecord, getStructureGroups(group), name);
        }
        return nameKind == MaskName ? !findMaskByStructureName(caseRecord, name)
                                    : !findMeshByStructureName(caseRecord, name);
    }
    case AnnotationName: {
        CRAnnotation* root = getAnnotationRoot(caseRecord);
        return groupFlag ? !findAnnotationGroupByName(root, name) : !findAnnotationByName(root, name);
    }
    case DescriptionImageName: {
        CRDescriptionImageDatabase* images = caseRecord->getImages();
        return !(images && images->findImage(name.toStdString()));
    }
    default:
        return true;
    }
}

namespace {

// The numbering rule: a name ending in digits is kept when free, else its
// number counts up; a name without one gets " 1", " 2", ... A name of digits
// only keeps them all as its prefix. `skipTo` may raise the count past
// candidates known to be taken.
template <typename IsFree, typename SkipTo>
QString uniqueNameBy(const QString& name, IsFree&& isFree, SkipTo&& skipTo)
{
    // Strips trailing digits: "Skull 7" gives "Skull " and "7". The size test leaves at least one
    // character.
    QString prefix = name;
    while (!prefix.isEmpty() && prefix.back().isDigit() && prefix.size() > 1)
        prefix.chop(1);
    // For "12" the loop above stops at "1", which would count on from 2 and lead to "13". The
    // whole name is restored as prefix instead, so the result becomes "12 1". An empty name is not
    // treated as digits.
    bool allDigits = !name.isEmpty();
    for (const QChar c : name)
        allDigits = allDigits && c.isDigit();
    if (allDigits)
        prefix = name;
    const QString digits = name.mid(prefix.size());
    // Only a numbered name can come back unchanged. "Skull" becomes "Skull 1" even if "Skull"
    // itself is free.
    if (!digits.isEmpty() && isFree(name))
        return name;
    qulonglong number = 0;
    // The added space gives "Skull" and "Skull 7" the same prefix, "Skull ", and so the same entry
    // in the index's record of taken numbers.
    if (digits.isEmpty())
        prefix += ' ';
    else
        number = digits.toULongLong();
    // Remembered before skipping, because found() needs to know where the count would have begun
    // without the skip.
    const qulonglong start = number;
    number = skipTo(prefix, number);
    for (;;) {
        // Counting starts one above the number: if "Skull 7" is taken, "Skull 8" comes next.
        // Leading zeros are not kept, so "Mask007" continues as "Mask8".
        ++number;
        const QString candidate = prefix + QString::number(number);
        if (isFree(candidate)) {
            skipTo.found(prefix, start, number);
            return candidate;
        }
    }
}

// Used when no index remembers earlier searches: the count starts at the name's own number and
// nothing is recorded.
struct NoSkip {
    qulonglong operator()(const QString&, qulonglong number) const { return number; }
    void found(const QString&, qulonglong, qulonglong) const {}
};

// The names findAnnotationByName / findAnnotationGroupByName would find. A
// leaf search stops at an element of the searched name, so a leaf under a
// group of its own name is not found there.
void gatherAnnotationNames(CRAnnotation* annotation, bool groups, QStringList& ancestors, QSet<QString>& names)
{
    if (!annotation)
        return;
    const QString name = nameOf(annotation);
    // ancestors holds the names on the path from the root to here. A name already on that path is
    // left out, as a leaf there could not be found; for groups the outer one has entered it
    // already.
    if (annotation->isGroup() == groups && !ancestors.contains(name))
        names.insert(name);
    // findAnnotationGroupByName does not look below leaves either, so the set has to stop at the
    // same place.
    if (groups && !annotation->isGroup())
        return;
    ancestors.push_back(name);
    firstEntry<CRAnnotation>(getTreeElementList(annotation), [&](InformationTreeAttribute* entry) {
        gatherAnnotationNames(dynamic_cast<CRAnnotation*>(entry), groups, ancestors, names);
        return static_cast<CRAnnotation*>(nullptr);
    });
    // Pairs with the push above, so that siblings do not see each other's names as ancestors.
    ancestors.pop_back();
}

}  // namespace

// Asks isElementNameUnique about each candidate, so the elements are searched anew every time. For
// many names in a row UniqueNameIndex saves that work for annotations.
QString makeUniqueName(MedicalCaseRecord* caseRecord, const QString& name, int nameKind, bool groupFlag)
{
    return uniqueNameBy(
        name, [&](const QString& candidate) { return isElementNameUnique(caseRecord, candidate, nameKind, groupFlag); },
        NoSkip{});
}

UniqueNameIndex::UniqueNameIndex(MedicalCaseRecord* caseRecord, int nameKind, bool groupFlag)
    : m_caseRecord(caseRecord), m_nameKind(nameKind), m_groupFlag(groupFlag)
{
    // Only annotations are gathered into a set. For other kinds, or without a case record,
    // m_indexed stays false and the methods use the plain searches.
    if (caseRecord && nameKind == AnnotationName) {
        QStringList ancestors;
        gatherAnnotationNames(getAnnotationRoot(caseRecord), groupFlag, ancestors, m_names);
        m_indexed = true;
    }
}

// The gathered names hold for one record, kind and flag only; callers can check here whether an
// existing index may be reused.
bool UniqueNameIndex::serves(MedicalCaseRecord* caseRecord, int nameKind, bool groupFlag) const
{
    return caseRecord == m_caseRecord && nameKind == m_nameKind && groupFlag == m_groupFlag;
}

bool UniqueNameIndex::isFree(const QString& name) const
{
    if (!m_indexed)
        return isElementNameUnique(m_caseRecord, name, m_nameKind, m_groupFlag);
    return !m_names.contains(name);
}

// Call this after the element has been attached, as the check below climbs its parents. Without an
// index nothing needs recording, since isFree then searches the record itself.
void UniqueNameIndex::add(InformationTreeNode* element)
{
    auto* annotation = dynamic_cast<CRAnnotation*>(element);
    if (!m_indexed || !annotation || annotation->isGroup() != m_groupFlag)
        return;
    const QString name = nameOf(element);
    if (!m_groupFlag)
        for (InformationTreeNode* up = element->getParent(); up; up = up->getParent())
            if (dynamic_cast<CRAnnotation*>(up) && nameOf(up) == name)
                return;  // not found by name there, as gatherAnnotationNames says
    m_names.insert(name);
}

// The returned name is not reserved: until add() records an element bearing it, the same call
// gives the same name again.
QString UniqueNameIndex::makeUnique(const QString& name)
{
    struct Skip {
        UniqueNameIndex* index;
        qulonglong operator()(const QString& prefix, qulonglong number) const
        {
            // Jumps over numbers known to be taken. With a run of 2 for "Skull ", the next request
            // for "Skull" tries "Skull 3" first. An unknown prefix has a run of 0.
            return std::max(number, index->m_takenRun.value(prefix, 0));
        }
        // Names are only added while the index lives, so a run from 1 that
        // was all taken stays taken.
        void found(const QString& prefix, qulonglong start, qulonglong number) const
        {
            qulonglong& run = index->m_takenRun[prefix];
            // The run may grow only if the search began inside it or at its end. With a run of 2,
            // a search from 7 that ends at 8 says nothing about 3 to 6, so the run stays 2. A
            // search from 0 that ends at 5 raises it to 4.
            if (start <= run)
                run = std::max(run, number - 1);
        }
    };
    if (!m_indexed)
        return makeUniqueName(m_caseRecord, name, m_nameKind, m_groupFlag);
    return uniqueNameBy(name, [this](const QString& candidate) { return isFree(candidate); }, Skip{this});
}

// Shorthands that fix the name kind. Materials and description images pass false because
// isElementNameUnique does not read the flag for them.
bool isMaterialNameUnique(MedicalCaseRecord* c, const QString& n) { return isElementNameUnique(c, n, MaterialName, false); }
bool isMaskNameUnique(MedicalCaseRecord* c, const QString& n, bool g) { return isElementNameUnique(c, n, MaskName, g); }
bool isMeshNameUnique(MedicalCaseRecord* c, const QString& n, bool g) { return isElementNameUnique(c, n, MeshName, g); }
bool isAnnotationNameUnique(MedicalCaseRecord* c, const QString& n, bool g) { return isElementNameUnique(c, n, AnnotationName, g); }
QString makeUniqueMaterialName(MedicalCaseRecord* c, const QString& n) { return makeUniqueName(c, n, MaterialName, false); }
QString makeUniqueSegmentationName(MedicalCaseRecord* c, const QString& n, bool g) { return makeUniqueName(c, n, MaskName, g); }
QString makeUniqueMeshName(MedicalCaseRecord* c, const QString& n, bool g) { return makeUniqueName(c, n, MeshName, g); }
QString makeUniqueDescriptionImageName(MedicalCaseRecord* c, const QString& n) { return makeUniqueName(c, n, DescriptionImageName, false); }

}  // namespace kernel
