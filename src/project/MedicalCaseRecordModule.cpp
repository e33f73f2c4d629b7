/*
 * Owns the case record of the open project together with its file format version. Opening parses
 * the XML through KRVXMLReader, and adoptCaseRecord() then takes over version and record and
 * removes repeated file entries. After that updateCaseRecord() can run the updaters for the stored
 * version, and loadResources() checks the files named in the tree against their hashes before
 * handing them to the resource manager. Much of the work is a walk over the nodes with a
 * "Filename" child, and getResourceList() changes those names to absolute paths, which matters to
 * whatever reads them later.
 */
#include "project/MedicalCaseRecordModule.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRDataElement.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDescriptionImage.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRTexture.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/CaseRecordQueries.h"
#include "project/CaseUpdaterInterface.h"
#include "project/KRVXMLReader.h"
#include "project/ProjectResourceManager.h"
#include "project/ProjectSeams.h"
#include "project/ResourceFileHashes.h"

#include <QDir>

#include <iostream>
#include <set>
#include <vector>

namespace kernel {

namespace {

// A missing "Filename" and an empty one both give an empty string; present tells them apart.
std::string fileNameOf(InformationTreeNode* node, bool* present = nullptr)
{
    InformationTreeAttribute* file = node->findByPath("Filename");
    if (present)
        *present = file != nullptr;
    return file ? file->toString() : std::string();
}

// Reads Hash0, Hash1 and so on until the first one that is missing or not a string attribute. A
// node with Hash0 and Hash2 therefore yields Hash0 alone.
QStringList storedHashes(InformationTreeNode* node)
{
    QStringList hashes;
    for (int i = 0;; ++i) {
        auto* hash = dynamic_cast<ITStringAttribute*>(node->findByPath("Hash" + std::to_string(i)));
        if (!hash)
            break;
        hashes << QString::fromStdString(hash->getValue());
    }
    return hashes;
}

// Calls a function on every node with a "Filename" child, in walk order.
template <class F>
class FileNodeWalk final : public InformationTreeNode::TraversalAction {
public:
    explicit FileNodeWalk(F f) : m_f(std::move(f)) {}
    void enterNode(InformationTreeNode* node) override
    {
        bool present = false;
        const std::string name = fileNameOf(node, &present);
        if (present)
            m_f(node, name);
    }

private:
    F m_f;
};

// The callback runs in the middle of the traversal, so it may change attribute values but should
// leave the tree's structure alone; removeDuplicates() collects nodes first for this reason.
template <class F>
void forEachFileNode(InformationTreeNode* root, F f)
{
    FileNodeWalk<F> walk(std::move(f));
    root->traverse(walk, true);
}

// Does nothing for a node without a "Filename" child; the attribute is not created.
void setFileName(InformationTreeNode* node, const std::string& value)
{
    if (InformationTreeAttribute* file = node->findByPath("Filename"))
        file->fromText(value);
}

}  // namespace

MedicalCaseRecordModule::MedicalCaseRecordModule() = default;
MedicalCaseRecordModule::~MedicalCaseRecordModule() = default;

// Hands the previous record to the caller, who then owns it. A null argument changes nothing and
// returns null, so the module cannot lose its record this way. The stored version is not touched.
std::unique_ptr<MedicalCaseRecord> MedicalCaseRecordModule::replaceCaseRecord(std::unique_ptr<MedicalCaseRecord> record)
{
    if (record)
        std::swap(m_caseRecord, record);
    return record;
}

// A fresh record has the current format, so the version is set along with it.
void MedicalCaseRecordModule::resetCaseRecord()
{
    m_caseRecord = std::make_unique<MedicalCaseRecord>();
    m_version = FileFormatVersion::current();
}

// From here on the methods that need a record return false, zero or nothing done, until a new one
// is opened or set.
void MedicalCaseRecordModule::deleteCaseRecord()
{
    m_caseRecord.reset();
}

// Builds a message and an optional second text with details; of all results, only removed
// duplicates fill the second one. The category is judged before the code, and a code without its
// own text ends in the general message with the status printed.
std::pair<QString, QString> MedicalCaseRecordModule::describeReadResult(const XMLStatus& status,
                                                                       const QString& fileName)
{
    const QString failed = QObject::tr("Failed to open Quorvane Project %1: %2");
    if (status.category == XMLStatus::Success)
        return {QObject::tr("Successfully loaded %1").arg(fileName), QString()};
    if (status.category == XMLStatus::System) {
        if (status.code == XMLStatus::FileNotFound)
            return {failed.arg(fileName, QObject::tr("File Not Found")), QString()};
        return {failed.arg(fileName, QString::fromStdString(status.toString())), QString()};
    }
    // A range test: it depends on the order of the category values between XmlException and
    // Project.
    if (status.category >= XMLStatus::XmlException && status.category <= XMLStatus::Project) {
        switch (status.code) {
        case XMLStatus::ParseError:
        case XMLStatus::InvalidElement:
        case XMLStatus::UnknownType:
        case XMLStatus::NoProjectRoot:
            return {failed.arg(fileName, QObject::tr("Invalid File Format")), QString()};
        case XMLStatus::DuplicatesRemoved:
            return {QObject::tr("Found duplicated file entries in the current project."),
                    QObject::tr("Duplicated entries are removed automatically to restore the consistency of the "
                                "project file.")};
        default:
            break;
        }
    }
    return {QObject::tr("Failed to open %1 (error code %2)").arg(fileName, QString::fromStdString(status.toString())),
            QString()};
}

// The old record goes before the new file is read, so after a failure the module holds no record.
// Each failure is reported through errorOccured before false is returned.
bool MedicalCaseRecordModule::openCaseRecord(const QString& fileName)
{
    deleteCaseRecord();
    KRVXMLReader reader(fileName.toStdString());
    if (!reader.ReadFile()) {
        const auto [message, details] = describeReadResult(reader.status(), fileName);
        emit errorOccured(message, details);
        return false;
    }
    return adoptCaseRecord(reader, fileName);
}

// Same course as openCaseRecord(), but the XML comes from memory. fileName still matters: it
// appears in messages and is stored as the record's CaseFileURL.
bool MedicalCaseRecordModule::openCaseRecordFromData(const QString& fileName, const QByteArray& document)
{
    deleteCaseRecord();
    KRVXMLReader reader(fileName.toStdString());
    // The string is built with an explicit length, so a zero byte in the document does not cut it
    // short.
    if (!reader.ParseFile(std::string(document.constData(), static_cast<std::size_t>(document.size())))) {
        const auto [message, details] = describeReadResult(reader.status(), fileName);
        emit errorOccured(message, details);
        return false;
    }
    return adoptCaseRecord(reader, fileName);
}

// Second half of both open methods. A reader that returned true may still carry a bad status, so
// that is tested first; the record is taken from the reader only after the version has been read.
bool MedicalCaseRecordModule::adoptCaseRecord(KRVXMLReader& reader, const QString& fileName)
{
    if (!reader.status().ok()) {
        const auto [message, details] = describeReadResult(reader.status(), fileName);
        emit errorOccured(message, details);
        return false;
    }
    try {
        m_version = FileFormatVersion(reader.GetFileFormatVersion());
    } catch (const std::exception&) {
        // A number too large for the version: no updater applies.
        m_version = FileFormatVersion();
    }
    std::unique_ptr<MedicalCaseRecord> record = reader.GetCaseRecord();
    if (!record) {
        const auto [message, details] = describeReadResult(reader.status(), fileName);
        emit errorOccured(message, details);
        return false;
    }
    if (InformationTreeAttribute* url = record->findByPath("CaseFileURL"))
        url->fromText(fileName.toStdString());
    // Must come before removeDuplicates(), which works on the member. Duplicates lead to a warning
    // and not to a failure, so the record stays open and the result is still true.
    m_caseRecord = std::move(record);
    if (removeDuplicates()) {
        const auto [message, details] =
            describeReadResult({XMLStatus::Project, XMLStatus::DuplicatesRemoved}, fileName);
        emit warningOccured(message, details);
    }
    return true;
}

// Relies on m_version describing the record as it was read, since the updaters are run with it.
bool MedicalCaseRecordModule::updateCaseRecord(ProjectResourceManager* resources)
{
    if (!m_caseRecord)
        return false;
    return CaseUpdaterInterface::runUpdaters(m_version, m_caseRecord.get(), resources);
}

// Clears the manager and sets its folder before the files are listed, so the earlier resources are
// gone even if this returns false. finished is handed on in the last step and is not called when
// an earlier one fails.
bool MedicalCaseRecordModule::loadResources(ProjectResourceManager* resources, const QString& folder,
                                            std::function<void(bool complete)> finished)
{
    if (!resources)
        return false;
    resources->clear();
    resources->setResourceFolder(QDir(folder));
    std::map<QString, int> files;
    if (!getResourceList(folder, files))
        return false;
    return resources->loadProjectResources(files, std::move(finished));
}

// The first matching class decides. Annotations and description images share type 5; 0 means that
// no class matched, and getResourceList() still lists such a file.
int MedicalCaseRecordModule::resourceTypeOf(const InformationTreeNode* node)
{
    if (dynamic_cast<const MedicalCaseRecord*>(node))
        return 1;
    if (dynamic_cast<const CRSegmentationMask*>(node))
        return 2;
    if (dynamic_cast<const CRSegmentationMesh*>(node))
        return 3;
    if (dynamic_cast<const CRSnapshot*>(node))
        return 4;
    if (dynamic_cast<const CRTexture*>(node))
        return 6;
    if (dynamic_cast<const CRAnnotation*>(node) || dynamic_cast<const CRDescriptionImage*>(node))
        return 5;
    return 0;
}

std::string MedicalCaseRecordModule::describeNode(const InformationTreeNode* node)
{
    return node->getTypeName() + " node \"" + node->getKey() + "\"";
}

// Fills files with name and type of each file that passed its hash check. Rejected files do not
// make it fail: it returns false only without a record, and the reasons are collected as warnings.
// Since it replaces bare names by absolute paths in the tree, a second run over the same record no
// longer finds bare names.
bool MedicalCaseRecordModule::getResourceList(const QString& folder, std::map<QString, int>& files)
{
    if (!m_caseRecord)
        return false;
    const QString absoluteFolder = QDir(folder).absolutePath();
    QStringList warnings;
    forEachFileNode(m_caseRecord.get(), [&](InformationTreeNode* node, const std::string& name) {
        if (name.empty()) {
            std::cerr << "MedicalCaseRecordModule: empty filename for " << describeNode(node) << ", skipping"
                      << std::endl;
            return;
        }
        const QString t = QString::fromStdString(name);
        // A project names its files inside its own folder; any other name
        // (a path, "..") would reach files the project does not own.
        if (!seams::isBareResourceName(absoluteFolder, t)) {
            warnings << QObject::tr("The file \"%1\" is not a file of the project folder. The file won't be loaded.")
                            .arg(t);
            return;
        }
        const QStringList stored = storedHashes(node);
        bool passed = false;
        if (stored.isEmpty()) {
            warnings << QObject::tr("The hash for the file \"%1\" is missing. The file won't be loaded.").arg(t);
        } else {
            // The lists must agree in length and order, so one stored hash against two calculated
            // ones counts as invalid.
            const QStringList actual = resourceFileHashes(t, absoluteFolder);
            if (actual.isEmpty())
                warnings << QObject::tr("The file \"%1\" does not exist or is corrupted.").arg(t);
            else if (actual != stored)
                warnings << QObject::tr("The hash for the file \"%1\" is invalid. The file won't be loaded.").arg(t);
            else
                passed = true;
        }
        // Only files that passed are in the map. If two nodes name "a.stl" and the first has a
        // wrong hash, the second can still enter it; if the first passed, the second is reported
        // as a duplicate.
        if (files.count(t)) {
            std::cerr << "MedicalCaseRecordModule: duplicate filename for " << describeNode(node)
                      << ", will not be loaded" << std::endl;
        } else if (passed) {
            const int type = resourceTypeOf(node);
            if (type == 0)
                std::cerr << "MedicalCaseRecordModule: cannot tell resource type for " << describeNode(node)
                          << ", trying to guess based on filename \"" << name << "\"" << std::endl;
            files[t] = type;
        }
        // Done for every bare name, including files that failed the check or were duplicates.
        setFileName(node, (absoluteFolder + "/" + t).toStdString());
    });
    if (!warnings.isEmpty())
        seams::addUnshownMessages(warnings);
    return true;
}

// Adds to the given map without clearing it. A name without hashes gets an empty list, and when
// two nodes share a name the later one in walk order wins. The keys are the names as they stand in
// the tree, thus absolute paths after getResourceList().
bool MedicalCaseRecordModule::getHashMap(std::map<QString, QStringList>& hashes)
{
    if (!m_caseRecord)
        return false;
    forEachFileNode(m_caseRecord.get(), [&](InformationTreeNode* node, const std::string& name) {
        if (!name.empty())
            hashes[QString::fromStdString(name)] = storedHashes(node);
    });
    return true;
}

// Keeps the first node of each file name in walk order and marks the later ones: for "a", "b", "a"
// the third is marked. Empty names are skipped, so they never count as duplicates of each other.
// Returns true if at least one element was marked.
bool MedicalCaseRecordModule::removeDuplicates()
{
    if (!m_caseRecord)
        return false;
    std::set<std::string> seen;
    std::vector<InformationTreeNode*> marked;
    forEachFileNode(m_caseRecord.get(), [&](InformationTreeNode* node, const std::string& name) {
        if (name.empty()) {
            std::cerr << "MedicalCaseRecordModule: empty filename for " << describeNode(node) << ", skipping"
                      << std::endl;
            return;
        }
        if (seen.insert(name).second)
            return;
        // A mask or mesh goes with its structure (three levels up); any other
        // element goes alone, so that a root category never goes.
        InformationTreeNode* target = node;
        if (dynamic_cast<CRSegmentationMask*>(node) || dynamic_cast<CRSegmentationMesh*>(node)) {
            InformationTreeNode* up = node->getParent();
            up = up ? up->getParent() : nullptr;
            up = up ? up->getParent() : nullptr;
            if (up && up->getTypeName() == "PRSegmentedStructure")
                target = up;
        }
        // The root and its direct children stay even when their file name is repeated.
        if (target == m_caseRecord.get() || target->getParent() == m_caseRecord.get())
            return;
        marked.push_back(target);
    });
    // Removal waits until the walk is over, so the traversal does not run into deleted nodes.
    CaseRecordHelper::removeElements(marked, m_caseRecord.get());
    return !marked.empty();
}

// Gives the id to every data element with this file name, not just the first, provided that
// watchedId() accepts it. The comparison is exact: once getResourceList() has run, resourceName
// must be the absolute path stored in the tree.
void MedicalCaseRecordModule::assignResourceIdToCaseRecord(int resourceId, const QString& resourceName)
{
    if (!m_caseRecord)
        return;
    const std::string name = resourceName.toStdString();
    // A local class cannot capture variables, so id and name are passed in through the
    // constructor.
    class Assign final : public InformationTreeNode::TraversalAction {
    public:
        Assign(int id, const std::string& name) : m_id(id), m_name(name) {}
        void enterNode(InformationTreeNode* node) override
        {
            auto* element = dynamic_cast<CRDataElement*>(node);
            if (!element || fileNameOf(element) != m_name)
                return;
            if (krv::CaseEntryIds::watchedId(element))
                krv::CaseEntryIds::setResourceId(element, m_id);
        }

    private:
        int m_id;
        std::string m_name;
    } assign(resourceId, name);
    m_caseRecord->traverse(assign, true);
}

// A rough figure: a flat 512 bytes per visited node, whatever it holds. A tree of 1,000 nodes
// gives 512,000 bytes; the size of resource files is not included.
std::uint64_t MedicalCaseRecordModule::estimateByteSize()
{
    if (!m_caseRecord)
        return 0;
    struct Count final : InformationTreeNode::TraversalAction {
        void enterNode(InformationTreeNode*) override { bytes += 512; }
        std::uint64_t bytes = 0;
    } count;
    m_caseRecord->traverse(count, true);
    return count.bytes;
}

// Starts a new project around one dataset. The previous record is dropped first, and the name is
// written to the first dataset leaf; if there is no such leaf, the record stays without it and no
// error is raised.
void MedicalCaseRecordModule::setNewDataset(const QString& resourceName)
{
    resetCaseRecord();
    if (CRDatasetLeaf* leaf = firstDatasetLeaf(m_caseRecord.get()))
        setFileName(leaf, resourceName.toStdString());
    try {
        stampProjectDateTime(m_caseRecord.get());
    } catch (const std::exception& e) {
        // Without a local clock the project keeps no date; the dataset still opens.
        std::cerr << "MedicalCaseRecordModule: " << e.what() << std::endl;
    }
}

}  // namespace kernel

#include "moc_MedicalCaseRecordModule.cpp"
