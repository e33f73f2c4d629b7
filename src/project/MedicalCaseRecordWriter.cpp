/*
 * Saves a record in two stages joined by a callback. The first checks that the target is free,
 * prepares the folder, gives the resource nodes bare file names and starts the background save of
 * their files. When that ends, the busy marks go, and after full success the second stage hashes
 * the written files, takes out elements whose file is missing and writes the XML. Between the
 * stages the tree is held as a plain pointer, so the caller must keep it alive or abandon it. A
 * token ties each callback to the paths and marks of its own save.
 */
#include "project/MedicalCaseRecordWriter.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRApplicationSpec.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/CaseRecordQueries.h"
#include "project/CaseRecordResourceTraversals.h"
#include "project/KRVXMLWriter.h"
#include "project/ProjectResourceManager.h"
#include "project/ProjectSeams.h"
#include "project/ResourceFileHashes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <limits>
#include <set>
#include <vector>

namespace kernel {

namespace {

QString g_productTitle = QStringLiteral("Quorvane");
QString g_revision = QStringLiteral("000000000000");

// Node types hashed during the traversal. The dataset is not among them: writeCaseRecord handles
// it apart, because a dataset without a file name fails the whole save instead of costing one
// element.
const std::set<std::string>& resourceNodeTypes()
{
    static const std::set<std::string> types = {"PRSegmentationMesh", "PRSegmentationMask", "PRTexture",
                                                "PRSnapshot",         "PRDescriptionImage", "PRAnnotation"};
    return types;
}

// Stores the list as children "Hash0", "Hash1" and so on by position, so three hashes fill Hash0
// to Hash2. Children with higher numbers are not touched here.
void storeHashes(InformationTreeNode* node, const QStringList& hashes)
{
    for (int i = 0; i < hashes.size(); ++i) {
        auto* hash = new ITStringAttribute("Hash" + std::to_string(i));
        hash->setValue(hashes[i].toStdString());
        // An older hash under the same key is detached and freed to make room. The node owns the
        // new attribute only once setChild accepts it, so a refused one is freed here.
        delete node->takeChild(hash->getKey());
        if (!node->setChild(hash))
            delete hash;
    }
}

// Hashes the file of every resource node and marks the elements whose file
// is missing: a mask or mesh takes its structure along.
class TraversalHashAction final : public InformationTreeNode::TraversalAction {
public:
    explicit TraversalHashAction(const QString& folder) : m_folder(folder) {}

    void enterNode(InformationTreeNode* node) override
    {
        if (!resourceNodeTypes().count(node->getTypeName()))
            return;
        auto* file = dynamic_cast<ITStringAttribute*>(node->findByPath("Filename"));
        if (!file || file->getValue().empty())
            return;
        // The hashes wait in m_pending until leaveNode, so that no child is added while the
        // traversal may still be walking this node's children.
        m_pending[node] = resourceFileHashes(QString::fromStdString(file->getValue()), m_folder);
    }
    void leaveNode(InformationTreeNode* node) override
    {
        const auto found = m_pending.find(node);
        if (found == m_pending.end())
            return;
        if (found->second.isEmpty()) {
            failed = true;
            InformationTreeNode* target = node;
            const std::string type = node->getTypeName();
            if (type == "PRSegmentationMask" || type == "PRSegmentationMesh") {
                // Climbs three levels from the mask or mesh to the element removed with it; a
                // texture or snapshot is marked itself. If the tree ends before that, target is
                // null and nothing is marked, though failed stays set.
                for (int i = 0; i < 3 && target; ++i)
                    target = target->getParent();
            }
            if (target)
                marked.push_back(target);
        } else {
            storeHashes(node, found->second);
        }
        m_pending.erase(found);
    }

    bool failed = false;
    std::vector<InformationTreeNode*> marked;

private:
    QString m_folder;
    std::map<InformationTreeNode*, QStringList> m_pending;
};

// Resolves links and relative parts, so that two spellings of one existing path give the same busy
// key. Qt returns an empty string for a path that does not exist.
QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

MedicalCaseRecordWriter& MedicalCaseRecordWriter::instance()
{
    static MedicalCaseRecordWriter writer;
    return writer;
}

void MedicalCaseRecordWriter::setGeneratorInfo(const QString& productTitle, const QString& revision)
{
    g_productTitle = productTitle;
    g_revision = revision;
}

bool MedicalCaseRecordWriter::writeDocument(XMLStatus& status, std::string& text, InformationTreeNode* tree)
{
    CRApplicationSpec generator("Generator");
    auto setText = [&](const char* key, const QString& value) {
        // A key that the "Generator" spec lacks, or holds as another attribute type, is skipped
        // without an error.
        if (auto* attribute = dynamic_cast<ITStringAttribute*>(generator.findByPath(key)))
            attribute->setValue(value.toStdString());
    };
    setText("Version", QCoreApplication::applicationVersion());
    setText("Name", g_productTitle);
    setText("Revision", g_revision);
    return KRVXMLWriter::WriteToString(status, text, tree, &generator);
}

QString MedicalCaseRecordWriter::resultMessage(const XMLStatus& status, const QString& targetFile)
{
    const QString code = QString::fromStdString(status.toString());
    if (status.category == XMLStatus::Success)
        return tr("Successfully saved %1").arg(targetFile);
    if (status.category == XMLStatus::System)
        return tr("Failed to save %1: error code %2").arg(targetFile, code);
    return tr("Failed to save %1 (error code %2)").arg(targetFile, code);
}

// Only the pointer is cleared; the background save runs on. When it ends, writeCaseRecord finds no
// tree and reports a failure. A record other than the pending one changes nothing.
void MedicalCaseRecordWriter::abandon(const InformationTreeNode* caseRecord)
{
    if (caseRecord && m_caseRecord == caseRecord)
        m_caseRecord = nullptr;
}

// One match is enough: two projects may not share a resource folder during a save even if their
// documents differ.
bool MedicalCaseRecordWriter::isBusy(const QString& file, const QString& folder) const
{
    return m_busyFiles.count(canonical(file)) || m_busyFolders.count(canonical(folder));
}

void MedicalCaseRecordWriter::extractResources(InformationTreeNode* tree, ProjectResourceManager* resources,
                                               std::map<int, QString>& names)
{
    if (!tree || !resources)
        return;
    struct Extract final : InformationTreeNode::TraversalAction {
        ProjectResourceManager* resources;
        std::map<int, QString>* names;
        void enterNode(InformationTreeNode* node) override
        {
            const long stored = krv::CaseEntryIds::resourceId(node);
            // A negative id means that the node refers to no resource, and one above INT_MAX would
            // change its value in the cast to int.
            if (stored < 0 || stored > INT_MAX)
                return;
            const int id = int(stored);
            ProjectResourceManager::Info info;
            if (!resources->resource(id, info))
                return;
            // The folder part is dropped, so "old/scan/mask.png" becomes "mask.png" and the record
            // no longer depends on where the file came from.
            const QString bare = QFileInfo(info.name).fileName();
            if (InformationTreeAttribute* file = node->findByPath("Filename"))
                file->fromText(bare.toStdString());
            (*names)[id] = bare;
        }
    } extract;
    extract.resources = resources;
    extract.names = &names;
    tree->traverse(extract, true);
}

bool MedicalCaseRecordWriter::saveCaseRecord(const QString& targetFile, const QString& resourceFolder,
                                             InformationTreeNode* caseRecord, ProjectResourceManager* resources)
{
    // Checked before any member is assigned, so a refused call leaves the target and record of the
    // running save as they were.
    if (isBusy(targetFile, resourceFolder))
        return false;
    m_targetFile = targetFile;
    m_caseRecord = caseRecord;
    m_resources = resources;
    QString folder;
    if (QDir().mkpath(resourceFolder) && QFileInfo(resourceFolder).isWritable())
        folder = canonical(resourceFolder);
    // Empty when the folder could not be created, is not writable or does not resolve; nothing has
    // been deleted or marked busy by then.
    if (folder.isEmpty()) {
        m_caseRecord = nullptr;
        return fail(tr("Cannot write to directory '%1'.").arg(resourceFolder));
    }
    m_folder = folder;
    std::map<int, QString> paths;
    // Runs before the names are collected, so that nodes taken out here add no entry to paths.
    removeUnloadedResources(caseRecord, resources);
    extractResources(caseRecord, resources, paths);
    // Turns bare names into full targets: "mask.png" in folder "/data/p" becomes
    // "/data/p/mask.png".
    for (auto& entry : paths)
        entry.second = folder + "/" + entry.second;
    const QString target = canonical(targetFile);
    const QStringList patterns = {"*.png", "*.dcm", "*.tif", "*.vtp", "*.vti", "*.mhd", "*.raw", "*.stl", "*.obj"};
    // Clears earlier resource files directly in the folder, without entering subfolders. This has
    // to come before saveResources, because the new files can have the same names and endings.
    for (const QString& old : QDir(folder).entryList(patterns, QDir::Files))
        QFile::remove(folder + "/" + old);
    const int token = m_nextToken++;
    // The marks and paths are entered before the save starts, because resourcesSaved looks them up
    // by token whenever the callback comes.
    m_busyFiles[target] = token;
    m_busyFolders[folder] = token;
    m_taskPaths[token] = paths;
    const bool started =
        resources && resources->saveResources(paths, m_saveMode, [this, token](ProjectResourceManager::SaveOutcome outcome,
                                                                               const QStringList& errors) {
            resourcesSaved(token, static_cast<int>(outcome), errors);
        });
    // Also reached with null resources. The entries made above are undone here, or the target
    // would stay busy for good.
    if (!started) {
        m_busyFiles.erase(target);
        m_busyFolders.erase(folder);
        m_taskPaths.erase(token);
        m_caseRecord = nullptr;
        return fail(tr("The project resources could not be saved."));
    }
    return true;
}

// The outcome arrives as an int because the header only forward-declares ProjectResourceManager
// and so cannot name its nested enum.
void MedicalCaseRecordWriter::resourcesSaved(int token, int outcome, const QStringList& errors)
{
    for (const auto& [id, path] : m_taskPaths[token])
        if (m_resources)
            m_resources->resourceSaved(id, path);
    m_taskPaths.erase(token);
    // The maps are keyed by path but only the token is known here, so both are searched by value.
    for (auto* busy : {&m_busyFiles, &m_busyFolders})
        for (auto it = busy->begin(); it != busy->end();)
            it = it->second == token ? busy->erase(it) : std::next(it);
    for (const QString& error : errors)
        emit errorOccured(error);
    // A project whose resources were not all written must not replace the
    // last good one, nor lose the structures of the missing files.
    const auto result = static_cast<ProjectResourceManager::SaveOutcome>(outcome);
    if (result != ProjectResourceManager::SaveOutcome::Finished) {
        m_caseRecord = nullptr;
        fail(result == ProjectResourceManager::SaveOutcome::Cancelled
                 ? tr("Saving %1 was cancelled.").arg(m_targetFile)
                 : tr("Failed to save the resources of %1.").arg(m_targetFile));
        return;
    }
    writeCaseRecord();
}

// Ends a save in failure and returns false, so that callers can write "return fail(...)". An empty
// message leaves out errorOccured but still sends caseRecordFailed.
bool MedicalCaseRecordWriter::fail(const QString& message)
{
    if (!message.isEmpty())
        emit errorOccured(message);
    emit caseRecordFailed();
    return false;
}

bool MedicalCaseRecordWriter::writeCaseRecord()
{
    InformationTreeNode* tree = m_caseRecord;
    // Taken out of the member first, so that every exit below leaves no record pending and a
    // second call fails instead of writing the tree again.
    m_caseRecord = nullptr;
    if (!tree)
        return fail(tr("The dataset node is missing in the current project."));
    auto* record = dynamic_cast<MedicalCaseRecord*>(tree);
    CRDatasetLeaf* dataset = record ? firstDatasetLeaf(record) : nullptr;
    if (!dataset)
        return fail(tr("The dataset node is missing in the current project."));
    auto* datasetFile = dynamic_cast<ITStringAttribute*>(dataset->findByPath("Filename"));
    if (!datasetFile)
        return fail(tr("The dataset file name attribute is missing in the project."));
    if (datasetFile->getValue().empty())
        return fail(tr("The dataset has no file path."));
    const QStringList datasetHashes = resourceFileHashes(QString::fromStdString(datasetFile->getValue()), m_folder);

    TraversalHashAction hashing(m_folder);
    tree->traverse(hashing, true);
    // Elements are removed after the traversal has ended, since deleting nodes during it would
    // pull them from under the walk. The save goes on with the reduced tree.
    if (hashing.failed)
        CaseRecordHelper::removeElements(hashing.marked, tree);
    storeHashes(dataset, datasetHashes);
    // Drops leftovers of a longer earlier list: with two new hashes and old Hash0 to Hash4, it
    // deletes Hash2, Hash3 and Hash4. It stops at the first number not found.
    for (int i = datasetHashes.size(); dataset->findByPath("Hash" + std::to_string(i)); ++i)
        dataset->deleteChild("Hash" + std::to_string(i));

    XMLStatus status;
    std::string text;
    if (!writeDocument(status, text, tree))
        return fail(resultMessage(status, m_targetFile));
    // The length is passed to QByteArray as an int, so a text above 2147483647 bytes is reported
    // as a failure instead of being cut by the cast.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail(resultMessage({XMLStatus::Project, XMLStatus::SerializerWriteFailed}, m_targetFile));
    QString error;
    // errno is read straight after the failed write, before another call can change it; EIO stands
    // in when it is zero.
    if (!seams::writeFileSafely(m_targetFile, QByteArray(text.data(), static_cast<int>(text.size())), &error))
        return fail(resultMessage({XMLStatus::System, static_cast<std::int16_t>(errno ? errno : EIO)}, m_targetFile));
    emit caseRecordWritten();
    return true;
}

}  // namespace kernel

#include "moc_MedicalCaseRecordWriter.cpp"
