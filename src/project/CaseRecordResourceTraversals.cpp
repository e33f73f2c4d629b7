/*
 * Walks a case record's element tree to tie elements to their resources: listing them for a save,
 * writing hashes into them, and removing those whose file or data is gone. A shared filter passes
 * the elements that can refer to a resource to small actions, each of which collects results or
 * edits the current element. Removals first gather paths during a walk and delete afterwards, so
 * no element disappears while the tree is being traversed. A mask or mesh is removed through its
 * owning structure, and references to a structure go before the structure itself.
 */
#include "project/CaseRecordResourceTraversals.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/InformationTreeNode.h"
#include "project/ProjectResourceManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <sstream>

namespace kernel {

namespace {

// Kinds that filter() lets through. Hierarchies (2), structure appearances (5), structures (6) and
// links (11) are dropped there before their file name is looked up.
const std::set<int>& resourceKinds()
{
    static const std::set<int> kinds = {1, 3, 4, 7, 8, 9, 10, 13};
    return kinds;
}

// Hands every resource element (kind, file name, resource id) to a step, on
// entering or on leaving it.
class ResourceFileFilter : public InformationTreeNode::TraversalAction {
public:
    // onLeave suits steps that replace children of the node, as HashUpdater does; the others only
    // read or rewrite values and run on entering.
    ResourceFileFilter(bool onLeave, bool fileNameOnly) : m_onLeave(onLeave), m_fileNameOnly(fileNameOnly) {}
    void enterNode(InformationTreeNode* node) override
    {
        if (!m_onLeave)
            filter(node);
    }
    void leaveNode(InformationTreeNode* node) override
    {
        if (m_onLeave)
            filter(node);
    }

protected:
    // fileName can be empty, and dbId is -1 when the stored id does not fit an int, so each step
    // decides for itself what these mean.
    virtual void handleResource(int kind, const std::string& fileName, int dbId) = 0;
    // The element being handled. It is set only for the duration of handleResource() and is null
    // otherwise.
    InformationTreeNode* current = nullptr;

private:
    void filter(InformationTreeNode* node)
    {
        const int kind = elementKindOf(node);
        if (!resourceKinds().count(kind))
            return;
        if (!krv::CaseEntryIds::canNameResource(node))
            return;
        const long id = krv::CaseEntryIds::resourceId(node);
        // The resource manager is asked with int ids, so a larger one becomes -1 instead of being
        // cut to some other number: 42 stays 42, while 2147483648 gives -1.
        const int dbId = id <= INT_MAX ? int(id) : -1;
        InformationTreeAttribute* file = node->findByPath("Filename");
        // Only a missing attribute ends the work here. An empty file name still reaches the step,
        // which LoadedSearch needs to notice loaded resources without a name.
        if (!file)
            return;
        std::string fileName = file->toString();
        // Drops the directories, so "parts/a.stl" is handed on as "a.stl".
        if (m_fileNameOnly)
            fileName = QFileInfo(QString::fromStdString(fileName)).fileName().toStdString();
        current = node;
        handleResource(kind, fileName, dbId);
        current = nullptr;
    }

    bool m_onLeave;
    bool m_fileNameOnly;
};

// Finds the first element in walk order whose stored file name equals the wanted one, directories
// included.
class FileSearch final : public ResourceFileFilter {
public:
    explicit FileSearch(const std::string& wanted) : ResourceFileFilter(false, false), m_wanted(wanted) {}
    bool found = false;
    std::string path;
    int kind = 0;

protected:
    void handleResource(int k, const std::string& fileName, int) override
    {
        // The walk runs on after a hit, so later elements with the same name must not overwrite
        // the result.
        if (found || fileName != m_wanted)
            return;
        found = true;
        path = current->getPath();
        kind = k;
    }

private:
    std::string m_wanted;
};

// Replaces the stored hashes of every element whose full file name is in the list. Elements that
// are not listed keep the hashes they have.
class HashUpdater final : public ResourceFileFilter {
public:
    explicit HashUpdater(const ResourceHashList& hashes) : ResourceFileFilter(true, false), m_hashes(hashes) {}

protected:
    void handleResource(int, const std::string& fileName, int) override
    {
        if (fileName.empty())
            return;
        const auto found = std::find_if(m_hashes.begin(), m_hashes.end(),
                                        [&](const auto& entry) { return entry.first == fileName; });
        if (found == m_hashes.end()) {
            qDebug() << "resource not found for filename" << QString::fromStdString(fileName);
            return;
        }
        // Old hashes go first, so a shorter new list leaves no remainder: with Hash0 to Hash4
        // stored and two new values, only Hash0 and Hash1 are left.
        for (int i = 0; i < 10; ++i)
            current->deleteChild("Hash" + std::to_string(i));
        for (std::size_t i = 0; i < found->second.size(); ++i) {
            auto* hash = new ITStringAttribute("Hash" + std::to_string(i));
            hash->setValue(found->second[i]);
            // The node owns the attribute only once setChild() has accepted it; a refused one is
            // still ours to delete.
            if (!current->setChild(hash))
                delete hash;
        }
    }

private:
    // Held by reference, so the caller's list has to outlive the traversal.
    const ResourceHashList& m_hashes;
};

// Appends one (file name, id) pair per loaded resource. A clash is reported and its pair left out,
// but the walk goes on, so errors ends up naming every clash and not just the first.
class ResourceExtractor final : public ResourceFileFilter {
public:
    ResourceExtractor(const ProjectResourceManager* resources, bool fileNameOnly, bool updateFileNames,
                      ResourceFileList& out)
        : ResourceFileFilter(false, fileNameOnly),
          m_resources(resources),
          m_fileNameOnly(fileNameOnly),
          m_update(updateFileNames),
          m_out(out)
    {
    }
    bool ok = true;
    QStringList errors;

protected:
    void handleResource(int, const std::string& fileName, int dbId) override
    {
        ProjectResourceManager::Info info;
        // An element whose resource the manager does not know is passed over without an error.
        if (!m_resources->resource(dbId, info))
            return;
        std::string name = fileName;
        if (m_update) {
            // The manager's name replaces the one in the element, shortened in the same way as the
            // names handed in. The attribute exists, since filter() has already found it.
            name = (m_fileNameOnly ? QFileInfo(info.name).fileName() : info.name).toStdString();
            current->findByPath("Filename")->fromText(name);
        }
        // Pairs that were in the caller's list before the walk count as well, here and in the file
        // name check below.
        if (std::any_of(m_out.begin(), m_out.end(), [&](const auto& e) { return e.second == dbId; })) {
            errors << QCoreApplication::translate("MCRHelperResourceExtractor",
                                                  "Found duplicate structure (%1) in project file.")
                          .arg(info.name);
            ok = false;
            return;
        }
        // Different resources can meet under one name once directories are dropped: "a/x.stl" and
        // "b/x.stl" both become "x.stl", and the second is refused.
        if (std::any_of(m_out.begin(), m_out.end(), [&](const auto& e) { return e.first == name; })) {
            errors << QCoreApplication::translate("MCRHelperResourceExtractor",
                                                  "Found duplicate filename (%1) in project file.")
                          .arg(QString::fromStdString(name));
            ok = false;
            return;
        }
        m_out.emplace_back(name, dbId);
    }

private:
    const ProjectResourceManager* m_resources;
    bool m_fileNameOnly;
    bool m_update;
    ResourceFileList& m_out;
};

// Resource elements with a file name, split by whether their resource is
// loaded; the segmented structure of a mask or mesh element is noted.
class LoadedSearch final : public ResourceFileFilter {
public:
    explicit LoadedSearch(const ProjectResourceManager* resources)
        : ResourceFileFilter(false, false), m_resources(resources)
    {
    }
    struct Element {
        int kind;
        std::string path;
        InformationTreeNode* structure;
    };
    std::vector<Element> unloaded;
    // Complete only when the walk has ended, because a structure's loaded mesh may come after its
    // unloaded mask. Decisions on removal have to wait until then.
    std::set<InformationTreeNode*> structuresWithData;

protected:
    void handleResource(int kind, const std::string& fileName, int dbId) override
    {
        InformationTreeNode* structure = nullptr;
        if (kind == 7 || kind == 8) {
            structure = current;
            // Three steps up from a mask or mesh: the entry container, the typed list, then the
            // structure. Anything else found there counts as no structure.
            for (int i = 0; i < 3 && structure; ++i)
                structure = structure->getParent();
            if (structure && structure->getTypeName() != "PRSegmentedStructure")
                structure = nullptr;
        }
        // A loaded resource is saved whatever its element names (the save
        // names it afresh).
        ProjectResourceManager::Info info;
        if (m_resources->resource(dbId, info)) {
            if (structure)
                structuresWithData.insert(structure);
            return;
        }
        // Without a file name there is nothing that could collide in the save; datasets (1) and
        // acquisitions (13) are not handled here.
        if (fileName.empty() || kind == 1 || kind == 13)
            return;
        // The structure pointer serves later only as a key to compare, since the structure may
        // have been deleted by then.
        unloaded.push_back(Element{kind, current->getPath(), structure});
    }

private:
    const ProjectResourceManager* m_resources;
};

// Keeps the element but empties its file name and drops Hash0 to Hash9. A path that no longer
// leads to a node is ignored.
void clearResourceFile(InformationTreeNode* root, const std::string& path)
{
    auto* element = dynamic_cast<InformationTreeNode*>(root->resolvePath(path));
    if (!element)
        return;
    if (InformationTreeAttribute* file = element->findByPath("Filename"))
        file->fromText(std::string());
    for (int i = 0; i < 10; ++i)
        element->deleteChild("Hash" + std::to_string(i));
}

// Every appearance, link and structure-id attribute that refers to one
// structure, as (kind, path) in walk order.
class ResourceLinkSearch final : public InformationTreeNode::TraversalAction {
public:
    ResourceLinkSearch(const std::string& id, const std::string& path) : m_id(id), m_path(path) {}
    void visitAttribute(const InformationTreeAttribute* attribute) override
    {
        if (elementKindOf(attribute) != 11)
            return;
        const std::string value = attribute->toString();
        // Link text and path match when they are equal, or when the longer one has just two more
        // characters in front: "::A::B" (6 characters) matches "A::B" (4). A link to something
        // inside the structure does not match.
        const std::string& a = value.size() >= m_path.size() ? value : m_path;
        const std::string& b = value.size() >= m_path.size() ? m_path : value;
        if (a == b || (a.size() == b.size() + 2 && a.compare(2, std::string::npos, b) == 0))
            found.emplace_back(11, attribute->getPath());
    }
    // Recorded on leaving, so links found inside an appearance are listed, and later deleted,
    // before the appearance itself.
    void leaveNode(const InformationTreeNode* node) override
    {
        auto* n = const_cast<InformationTreeNode*>(node);
        const int kind = elementKindOf(node);
        if (kind == 5) {
            InformationTreeAttribute* referring = n->findByPath("ReferringStructure");
            if (referring && referring->toString() == m_id)
                found.emplace_back(5, node->getPath());
        } else if (kind == 6) {
            // Another structure that points here keeps its place and loses only the id attribute.
            // These are noted as 12, a number elementKindOf() does not return.
            for (const char* key : {"DestinationStructId", "SourceStructId"}) {
                InformationTreeAttribute* id = n->findByPath(key);
                if (id && id->toString() == m_id)
                    found.emplace_back(12, id->getPath());
            }
        }
    }
    std::vector<std::pair<int, std::string>> found;

private:
    std::string m_id;
    std::string m_path;
};

}  // namespace

// Compares whole type names, so "PRTexture" gives 9 but a list type such as "PRTexture_List" gives
// 0, as does null.
int elementKindOf(const InformationTreeAttribute* element)
{
    static const std::map<std::string, int> kinds = {
        {"PRDataset", 1},           {"PRHierarchies", 2},      {"PRSnapshot", 3},
        {"PRAnnotation", 4},        {"PRStructureAppearance", 5}, {"PRSegmentedStructure", 6},
        {"PRSegmentationMask", 7},  {"PRSegmentationMesh", 8}, {"PRTexture", 9},
        {"PRDescriptionImage", 10}, {"InformationTreeLinkURI", 11}, {"PRAcquisition", 13}};
    if (!element)
        return 0;
    const auto found = kinds.find(element->getTypeName());
    return found == kinds.end() ? 0 : found->second;
}

// errors is replaced by the messages of this call, while out is appended to. With a null root or
// manager both stay untouched and the result is false.
bool extractResourceFiles(InformationTreeNode* root, const ProjectResourceManager* resources, bool fileNameOnly,
                          bool updateFileNames, ResourceFileList& out, QStringList& errors)
{
    if (!root || !resources)
        return false;
    ResourceExtractor extractor(resources, fileNameOnly, updateFileNames, out);
    root->traverse(extractor, true);
    errors = extractor.errors;
    return extractor.ok;
}

bool applyResourceHashes(InformationTreeNode* root, const ResourceHashList& hashes)
{
    if (!root)
        return false;
    HashUpdater updater(hashes);
    root->traverse(updater, true);
    return true;
}

void removeStructureReferences(InformationTreeNode* root, InformationTreeNode* structure)
{
    if (!root || !structure)
        return;
    InformationTreeAttribute* id = structure->findByPath("Id");
    if (!id)
        return;
    // Id and path are read while the structure is still in the tree, so this has to be called
    // before the structure is deleted.
    ResourceLinkSearch search(id->toString(), structure->getPath());
    // The cast selects the const traversal, whose callbacks are the ones ResourceLinkSearch
    // overrides.
    static_cast<const InformationTreeNode*>(root)->traverse(search, true);
    for (const auto& [kind, path] : search.found)
        root->deleteChild(path);
}

// Accepts the path of a structure or of one of its masks or meshes. Returns false, with nothing
// removed, when the path does not lead to a structure below root.
bool removeSegmentedStructure(InformationTreeNode* root, const std::string& path)
{
    if (!root)
        return false;
    auto* node = dynamic_cast<InformationTreeNode*>(root->resolvePath(path));
    if (!node)
        return false;
    InformationTreeNode* structure = node;
    const std::string type = node->getTypeName();
    if (type == "PRSegmentationMask" || type == "PRSegmentationMesh") {
        InformationTreeNode* entries = node->getParent();
        InformationTreeNode* list = entries ? entries->getParent() : nullptr;
        // The parents are checked by type before climbing on, for example PRSegmentationMask,
        // ITListDataContainer, PRSegmentationMask_List and then the structure, so a mask kept
        // elsewhere never takes an unrelated parent with it.
        if (!entries || entries->getTypeName() != "ITListDataContainer" || !list || list->getTypeName() != type + "_List")
            return false;
        structure = list->getParent();
    }
    if (!structure || structure->getTypeName() != "PRSegmentedStructure" || structure == root)
        return false;
    removeStructureReferences(root, structure);
    root->deleteChild(structure->getPath());
    return true;
}

bool removeTexture(InformationTreeNode* root, const std::string& path)
{
    if (!root)
        return false;
    auto* node = dynamic_cast<InformationTreeNode*>(root->resolvePath(path));
    // The texture entry itself goes, with whatever still refers to it.
    if (!node || node->getTypeName() != "PRTexture" || node == root)
        return false;
    // Matches on the texture's own Id and path. Without an Id no reference is looked for, yet the
    // texture still goes.
    removeStructureReferences(root, node);
    root->deleteChild(node->getPath());
    return true;
}

int removeUnloadedResources(InformationTreeNode* root, const ProjectResourceManager* resources)
{
    if (!root || !resources)
        return 0;
    LoadedSearch search(resources);
    root->traverse(search, true);
    // Paths, not pointers: a structure removed takes its other elements along.
    for (const LoadedSearch::Element& element : search.unloaded) {
        // A mask and a mesh of one structure may both be listed; removing the structure for the
        // first leaves nothing at the second path.
        if (!root->resolvePath(element.path))
            continue;
        qDebug() << "resource not loaded, not saved" << QString::fromStdString(element.path);
        switch (element.kind) {
        case 7:
        case 8:
            // The structure goes only if it is known and holds no loaded resource. Otherwise, or
            // if its removal fails, just this element loses its file name and hashes.
            if (!element.structure || search.structuresWithData.count(element.structure) ||
                !removeSegmentedStructure(root, element.path))
                clearResourceFile(root, element.path);
            break;
        case 3:
            root->deleteChild(element.path);
            break;
        case 9:
            if (!removeTexture(root, element.path))
                clearResourceFile(root, element.path);
            break;
        default:
            clearResourceFile(root, element.path);
            break;
        }
    }
    // Counts the elements found, not the deletions: an unloaded mask and mesh in one structure
    // give 2 although one removal covered both.
    return int(search.unloaded.size());
}

bool removeResourceFiles(InformationTreeNode* root, const std::vector<std::string>& fileNames)
{
    if (!root)
        return false;
    for (const std::string& fileName : fileNames) {
        // Each name gets a fresh walk, because the removal before it may have changed the tree.
        // Only the first element with that name is removed.
        FileSearch search(fileName);
        root->traverse(search, true);
        const QString file = QString::fromStdString(fileName);
        const QString path = QString::fromStdString(search.path);
        if (!search.found) {
            qDebug() << "cannot remove resource file, filename not found" << file;
            // An unknown name or a failed removal is only logged; the result is false solely for a
            // null root.
            continue;
        }
        switch (search.kind) {
        case 1:
            qDebug() << "remove dataset resource not supported" << path << file;
            break;
        case 3: {
            auto* snapshot = root->resolvePath(search.path);
            if (snapshot && snapshot->getTypeName() == "PRSnapshot")
                root->deleteChild(search.path);
            else
                qDebug() << "failed to remove snapshot" << path;
            break;
        }
        case 7:
        case 8:
            if (!removeSegmentedStructure(root, search.path))
                qDebug() << "failed to remove segmented structure" << path;
            break;
        case 9:
            if (!removeTexture(root, search.path))
                qDebug() << "failed to remove texture" << path;
            break;
        default:
            qDebug() << "remove resource file not implemented" << path << file;
            break;
        }
    }
    return true;
}

}  // namespace kernel
