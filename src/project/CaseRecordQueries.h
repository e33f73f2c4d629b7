#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <QHash>
#include <QSet>

#include <functional>

namespace kernel {

class CRAnnotation;
class CRAnnotationLeaf;
class CRDatasetLeaf;
class CRSegmentationMask;
class CRSegmentationMesh;
class CRSegmentedStructureGroup;
class CRSnapshot;
class InformationTreeNode;
class MedicalCaseRecord;

// Look-ups, dates and unique names over a case record. The typed accessors
// they use may add default children to the record.
CRAnnotationLeaf* findCaseAnnotation(MedicalCaseRecord* caseRecord, const QString& name);
CRAnnotationLeaf* findAnnotationByName(CRAnnotation* annotation, const QString& name);
CRAnnotation* findAnnotationGroupByName(CRAnnotation* annotation, const QString& name);
CRSegmentedStructureGroup* findStructureGroupByName(MedicalCaseRecord* caseRecord, InformationTreeNode* groupList,
                                                    const QString& name);
CRSegmentationMask* findMaskByStructureName(MedicalCaseRecord* caseRecord, const QString& name);
CRSegmentationMesh* findMeshByStructureName(MedicalCaseRecord* caseRecord, const QString& name);
CRSnapshot* findSnapshotByKey(MedicalCaseRecord* caseRecord, const std::string& key);

// The colours of the case's masks and models as stored, in list order.
QList<QColor> structureColors(MedicalCaseRecord* caseRecord);

// The first entry of the dataset root, made ("Dataset") when there is none;
// null when the first entry is a group.
CRDatasetLeaf* firstDatasetLeaf(MedicalCaseRecord* caseRecord);

QDate projectDate(MedicalCaseRecord* caseRecord);
QTime projectTime(MedicalCaseRecord* caseRecord);
QString projectDateText(MedicalCaseRecord* caseRecord, bool compact);
QString projectTimeText(MedicalCaseRecord* caseRecord, bool compact);
QString projectDateTimeText(MedicalCaseRecord* caseRecord);
QString projectDisplayName(MedicalCaseRecord* caseRecord);
QString formatDate(int day, int month, int year, bool compact);
QString formatDate(const QDate& date, bool compact);
QString formatTime(int second, int minute, int hour, bool compact);
QString formatTime(const QTime& time, bool compact);
// Local date and time now; throws std::runtime_error when the clock cannot
// be converted to local time.
void stampProjectDateTime(MedicalCaseRecord* caseRecord);
// Stamps as stampProjectDateTime for a file about to be written; returns what
// puts the former date and time back (unset ones too) should the write fail.
// That leaves a date or time changed since alone. Throws as the stamp.
std::function<void()> stampProjectDateTimeUndoably(MedicalCaseRecord* caseRecord);

// Name kinds: 4 materials, 5 mask structures, 6 mesh structures,
// 7 annotations, 9 description images; any other kind is always unique.
enum NameKind { MaterialName = 4, MaskName = 5, MeshName = 6, AnnotationName = 7, DescriptionImageName = 9 };
bool isElementNameUnique(MedicalCaseRecord* caseRecord, const QString& name, int nameKind, bool groupFlag);
QString makeUniqueName(MedicalCaseRecord* caseRecord, const QString& name, int nameKind, bool groupFlag);
bool isMaterialNameUnique(MedicalCaseRecord* caseRecord, const QString& name);
bool isMaskNameUnique(MedicalCaseRecord* caseRecord, const QString& name, bool groupFlag);
bool isMeshNameUnique(MedicalCaseRecord* caseRecord, const QString& name, bool groupFlag);
bool isAnnotationNameUnique(MedicalCaseRecord* caseRecord, const QString& name, bool groupFlag);
QString makeUniqueMaterialName(MedicalCaseRecord* caseRecord, const QString& name);
QString makeUniqueSegmentationName(MedicalCaseRecord* caseRecord, const QString& name, bool groupFlag);
QString makeUniqueMeshName(MedicalCaseRecord* caseRecord, const QString& name, bool groupFlag);
QString makeUniqueDescriptionImageName(MedicalCaseRecord* caseRecord, const QString& name);

// makeUniqueName for many names in a row (an import): the record's names of
// one kind are gathered once, so each name costs a set look-up instead of a
// walk over the record. Answers equal makeUniqueName's as long as the record
// gains no names of that kind but those of elements passed to add().
// Annotation names are indexed; other kinds fall back to the record walk.
class UniqueNameIndex {
public:
    UniqueNameIndex(MedicalCaseRecord* caseRecord, int nameKind, bool groupFlag);
    bool serves(MedicalCaseRecord* caseRecord, int nameKind, bool groupFlag) const;
    QString makeUnique(const QString& name);
    // Records the name of an element just added to the record.
    void add(InformationTreeNode* element);

private:
    bool isFree(const QString& name) const;

    MedicalCaseRecord* m_caseRecord;
    int m_nameKind;
    bool m_groupFlag;
    bool m_indexed = false;
    QSet<QString> m_names;
    // Per numbering prefix, a count n with prefix+1 .. prefix+n all taken:
    // many clashes of one name then cost no more than one.
    QHash<QString, qulonglong> m_takenRun;
};

}  // namespace kernel
