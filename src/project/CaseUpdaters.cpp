/*
 * Lifts a case record to the current file format in three steps, each a class whose update()
 * changes the tree in place. The first step moves the textures kept in each mesh into one image
 * database shared by content hash, the second folds the orientation widget flags of the viewports
 * into one per snapshot, and the third moves what an acquisition holds up to the case record and
 * shortens the hierarchy links. Registration makes the steps available to runUpdaters(), which
 * chains them by version. Each step first collects nodes or copies in a walk and changes the
 * tree's structure afterwards.
 */
#include "project/CaseUpdaters.h"

#include "caselayer/CaseEntryIds.h"
#include "kernel/CRAcquisition.h"
#include "kernel/CRAnnotation.h"
#include "kernel/CRDataset.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSnapshot.h"
#include "kernel/CRSnapshotList.h"
#include "kernel/CRStructureAppearance.h"
#include "kernel/CRTexture.h"
#include "kernel/CRTextureImageDatabase.h"
#include "kernel/CRViewportState.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordHelper.h"
#include "project/CaseRecordQueries.h"
#include "project/ProjectResourceManager.h"

#include <QCryptographicHash>

#include <iostream>
#include <optional>
#include <set>

namespace kernel {

namespace {

// Gives an empty string for a null node, a missing child or a child of another class, so callers
// cannot tell these from a stored empty text.
std::string textOf(InformationTreeNode* node, const std::string& key)
{
    auto* text = node ? dynamic_cast<ITStringAttribute*>(node->findByPath(key)) : nullptr;
    return text ? text->getValue() : std::string();
}

// Stores a text under key, replacing a child of another class.
void setText(InformationTreeNode* node, const std::string& key, const std::string& value)
{
    if (auto* text = dynamic_cast<ITStringAttribute*>(node->findByPath(key))) {
        text->setValue(value);
        return;
    }
    auto* text = new ITStringAttribute(key);
    text->setValue(value);
    if (!node->setChild(text))
        delete text;
}

// The entries of a list that are of class T, in list order and still owned by the list. Others are
// skipped, so an index in the result need not be the index in the list. A null list gives an empty
// result.
template <class T>
std::vector<T*> entriesOf(InformationTreeNode* list)
{
    std::vector<T*> result;
    ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries)
        return result;
    for (int i = 0; InformationTreeAttribute* entry = entries->childAt(i); ++i) {
        if (auto* typed = dynamic_cast<T*>(entry))
            result.push_back(typed);
    }
    return result;
}

// Gathers the three node types in a single walk. The pointers stay usable in the 3.4.0 step
// because it deletes only texture lists below these nodes, not the nodes themselves.
class MeshSnapshotStructureSearch final : public InformationTreeNode::TraversalAction {
public:
    void enterNode(InformationTreeNode* node) override
    {
        const std::string type = node->getTypeName();
        if (type == "PRSegmentedStructure")
            structures.push_back(node);
        else if (type == "PRSegmentationMesh")
            meshes.push_back(node);
        else if (type == "PRSnapshot")
            snapshots.push_back(node);
    }
    std::vector<InformationTreeNode*> structures, meshes, snapshots;
};

class SnapshotSearch final : public InformationTreeNode::TraversalAction {
public:
    void enterNode(InformationTreeNode* node) override
    {
        if (node->getTypeName() == "PRSnapshot")
            snapshots.push_back(node);
    }
    std::vector<InformationTreeNode*> snapshots;
};

// Takes copies of what an acquisition holds, so the values no longer depend on it staying in the
// tree. With several acquisitions, a later id, file name, name or root replaces an earlier one,
// while hashes are appended.
class AcquisitionEviscerator final : public InformationTreeNode::TraversalAction {
public:
    void enterNode(InformationTreeNode* node) override
    {
        auto* acquisition = dynamic_cast<CRAcquisition*>(node);
        if (!acquisition || node->getTypeName() != "PRAcquisition")
            return;
        if (const ITSLongAttribute* id = krv::CaseEntryIds::watchedId(node))
            dbId = id->getValue();
        if (auto* file = dynamic_cast<ITStringAttribute*>(node->findByPath("Filename"))) {
            fileName = std::make_unique<ITStringAttribute>("Filename");
            fileName->setValue(file->getValue());
        }
        if (ITStringAttribute* n = acquisition->nameAttribute()) {
            name = std::make_unique<ITStringAttribute>("Name");
            name->setValue(n->getValue());
        }
        // Stops at the first gap in the numbering: with Hash0, Hash1 and Hash3 present, two hashes
        // are kept.
        for (int i = 0;; ++i) {
            const std::string key = "Hash" + std::to_string(i);
            auto* hash = dynamic_cast<ITStringAttribute*>(node->findByPath(key));
            if (!hash)
                break;
            auto copy = std::make_unique<ITStringAttribute>(key);
            copy->setValue(hash->getValue());
            hashes.push_back(std::move(copy));
        }
        keepRoot<CRAnnotation>(node, "AnnotationRoot");
        keepRoot<CRDataset>(node, "DatasetRoot");
        keepRoot<CRMaterialGroup>(node, "MaterialRoot");
        keepRoot<CRSnapshotList>(node, "Snapshots");
        keepRoot<CRHierarchies>(node, "Hierarchies");
        keepRoot<ITList<CRSegmentedStructure>>(node, "Structures");
    }

    std::optional<long> dbId;
    std::unique_ptr<ITStringAttribute> fileName, name;
    std::vector<std::unique_ptr<ITStringAttribute>> hashes;
    // Copied subtrees by key, owned here until the 4.0.0 step releases them into the case record.
    std::map<std::string, std::unique_ptr<InformationTreeNode>> roots;

private:
    template <class T>
    void keepRoot(InformationTreeNode* acquisition, const std::string& key)
    {
        auto* child = dynamic_cast<T*>(acquisition->findByPath(key));
        if (!child)
            return;
        std::unique_ptr<InformationTreeNode> copy(CaseRecordHelper::createDeepCopy(child));
        // Kept only if the deep copy is again of class T, so the case record never receives a root
        // of another class under this key.
        if (dynamic_cast<T*>(copy.get()))
            roots[key] = std::move(copy);
    }
};

// Rewrites the target of each link in the walked subtree with bendLink().
class LinkBender final : public InformationTreeNode::TraversalAction {
public:
    void visitAttribute(InformationTreeAttribute* attribute) override
    {
        auto* link = dynamic_cast<InformationTreeLinkURI*>(attribute);
        if (link && attribute->getTypeName() == "InformationTreeLinkURI")
            link->setPath(CaseUpdaterTo400::bendLink(link->getTargetPath()));
    }
};

// Replaces the child under key by element (the old one is deleted).
void replaceChild(InformationTreeNode* node, InformationTreeAttribute* element)
{
    // The key is taken from the new element, and deleting null is harmless when no old child
    // exists. Ownership of element passes to this function whatever happens, so callers hand over
    // released pointers.
    delete node->takeChild(element->getKey());
    if (!node->setChild(element))
        delete element;
}

}  // namespace

// Factories are stored by source version, and a later registration for the same version would
// replace an earlier one.
void registerCaseUpdaters()
{
    CaseUpdaterInterface::registerUpdater([] { return std::make_unique<CaseUpdaterTo340>(); });
    CaseUpdaterInterface::registerUpdater([] { return std::make_unique<CaseUpdaterTo350>(); });
    CaseUpdaterInterface::registerUpdater([] { return std::make_unique<CaseUpdaterTo400>(); });
}

std::vector<FileFormatVersion> CaseUpdaterTo340::sourceVersions() const
{
    // The look-up needs an exact match, so a version between these, such as 3.2.1, does not start
    // this step.
    return {{3, 0, 0}, {3, 0, 5}, {3, 1, 0}, {3, 1, 1}, {3, 2, 0}, {3, 3, 0}};
}

// Returns the id of the first resource with exactly this name, or -1 when there is none or no
// manager; callers take any negative id as not found.
int CaseUpdaterTo340::findTextureResourceId(const std::string& fileName, ProjectResourceManager* resources)
{
    if (!resources)
        return -1;
    for (const ProjectResourceManager::Info& info : resources->resources(6)) {
        if (info.name.toStdString() == fileName)
            return info.id;
    }
    return -1;
}

// Hashes the raw pixel memory and returns 32 hex digits. The file name plays no part, so equal
// pixels under two names share a hash, while the same picture in another pixel format gets a
// different one.
QString CaseUpdaterTo340::imageContentHash(const QImage& image)
{
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes()));
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Works in a fixed order: find each structure's first mesh, hash the textures of the meshes, pass
// the hashes on to snapshot appearances, create one database entry per hash, and only then remove
// the old resources and lists. The later steps read what the earlier ones collected.
bool CaseUpdaterTo340::update(MedicalCaseRecord* caseRecord, ProjectResourceManager* resources)
{
    // No record means nothing to lift, which counts as success so that the chain of updaters can
    // go on.
    if (!caseRecord)
        return true;
    MeshSnapshotStructureSearch search;
    caseRecord->traverse(search, true);
    const std::set<InformationTreeNode*> meshes(search.meshes.begin(), search.meshes.end());

    std::map<std::string, InformationTreeNode*> firstMesh;
    for (InformationTreeNode* node : search.structures) {
        auto* structure = dynamic_cast<CRSegmentedStructure*>(node);
        auto* list = structure ? dynamic_cast<InformationTreeNode*>(structure->findByPath("Meshes")) : nullptr;
        // Structures without meshes are skipped before getMesh(0) is asked, and its answer counts
        // below only if the walk has met that mesh.
        if (!list || !list->getEntries() || list->getEntries()->getChildCount() == 0)
            continue;
        InformationTreeNode* mesh = structure->getMesh(0);
        if (meshes.count(mesh))
            firstMesh[textOf(structure, "Id")] = mesh;
    }

    // Everything known about one image content: the resources that hold it, the texture entries
    // that named it, and how often meshes and appearances use it.
    struct HashUse {
        std::set<int> resourceIds;
        std::vector<CRTexture*> entries;
        unsigned count = 0;
    };
    std::map<std::string, HashUse> uses;
    // The hash each mesh ended up with, kept apart for textures and normal maps so that
    // appearances can take over both.
    std::map<InformationTreeNode*, std::string> textureHash, normalHash;
    // Handles one texture list of a mesh. Only the first entry is used; if its file has no
    // resource, the mesh gets no hash and nothing is counted.
    auto useList = [&](InformationTreeNode* mesh, ITList<CRTexture>* list, std::map<InformationTreeNode*, std::string>& meshHash,
                       const char* hashKey) {
        const std::vector<CRTexture*> entries = entriesOf<CRTexture>(list);
        if (entries.empty())
            return;
        CRTexture* t = entries.front();
        const int id = findTextureResourceId(textOf(t, "Filename"), resources);
        if (id < 0)
            return;
        // A non-negative id can only come from an existing manager, so resources is not null from
        // here on.
        const std::string h = imageContentHash(resources->resourceImage(id)).toStdString();
        // Equal images fall together: if two meshes use resources 12 and 15 with the same pixels,
        // one record holds both ids, two entries and a count of 2.
        HashUse& use = uses[h];
        use.resourceIds.insert(id);
        use.entries.push_back(t);
        ++use.count;
        meshHash[mesh] = h;
        setText(mesh, hashKey, h);
    };
    for (InformationTreeNode* mesh : search.meshes) {
        auto* textures = dynamic_cast<ITList<CRTexture>*>(mesh->findByPath("TextureFileList"));
        if (!textures) {
            std::cerr << "loaded non conform 3.3.0 dataset - skipping one texture recover" << std::endl;
            continue;
        }
        useList(mesh, textures, textureHash, "TextureFileHash");
        auto* normals = dynamic_cast<ITList<CRTexture>*>(mesh->findByPath("NormalMapFileList"));
        if (!normals) {
            std::cerr << "loaded non conform 3.3.0 dataset - skipping one normal map recover" << std::endl;
            // The colour texture of this mesh has already been counted above; only its normal map
            // is left out.
            continue;
        }
        useList(mesh, normals, normalHash, "NormalMapFileHash");
    }

    for (InformationTreeNode* snapshot : search.snapshots) {
        auto* list = dynamic_cast<InformationTreeNode*>(snapshot->findByPath("StructureAppearances"));
        for (CRStructureAppearance* a : entriesOf<CRStructureAppearance>(list)) {
            // An appearance names its structure by Id and takes over the hashes of that
            // structure's first mesh.
            const auto hit = firstMesh.find(textOf(a, "ReferringStructure"));
            if (hit == firstMesh.end())
                continue;
            for (auto [hashes, key] : {std::pair{&textureHash, "TextureFileHash"}, std::pair{&normalHash, "NormalMapFileHash"}}) {
                const auto h = hashes->find(hit->second);
                if (h == hashes->end())
                    continue;
                // The record exists already, because a mesh enters the hash maps only together
                // with it. Three appearances of a structure raise a count of 2 to 5.
                ++uses[h->second].count;
                setText(a, key, h->second);
            }
        }
    }

    CRTextureImageDatabase* database = caseRecord->getTextureImages();
    auto* imageList = database ? dynamic_cast<InformationTreeNode*>(database->findByPath("TextureImageList")) : nullptr;
    for (const auto& [h, use] : uses) {
        if (use.entries.empty() || use.resourceIds.empty() || !resources)
            continue;
        // One picture per hash, taken from the lowest resource id. copy() gives it pixels of its
        // own, as the source resource is removed further down.
        const int pictureId = resources->addPictureResource(resources->resourceImage(*use.resourceIds.begin()).copy());
        // This entry still lives in the mesh's texture list, so the database has to be filled
        // before those lists are deleted.
        CRTexture* t = use.entries.front();
        auto* texture = new CRTexture(textOf(t, "Name"));
        setText(texture, "Name", textOf(t, "Name"));
        if (auto* times = dynamic_cast<ITUIntAttribute*>(texture->findByPath("TimesOfUsage")))
            times->setValue(use.count);
        setText(texture, "MD5Hash", h);
        krv::CaseEntryIds::setResourceId(texture, pictureId);
        setText(texture, "Filename", textOf(t, "Filename"));
        setText(texture, "BaseDir", textOf(t, "BaseDir"));
        // Without a database list, or when the list refuses the entry, the new texture has no
        // owner and is deleted here.
        if (!imageList || !imageList->getEntries() || !imageList->getEntries()->addChild(texture))
            delete texture;
    }
    // Runs after all pictures are made, since they are read from these resources. uses has entries
    // only if a resource was found, so resources is not null inside the loop.
    for (const auto& [h, use] : uses)
        for (int id : use.resourceIds)
            resources->removeResource(id);
    // From here on a mesh refers to its images only by the hashes set above.
    for (InformationTreeNode* mesh : search.meshes) {
        mesh->deleteChild("TextureFileList");
        mesh->deleteChild("NormalMapFileList");
    }
    for (InformationTreeNode* snapshot : search.snapshots) {
        auto* list = dynamic_cast<InformationTreeNode*>(snapshot->findByPath("StructureAppearances"));
        for (CRStructureAppearance* a : entriesOf<CRStructureAppearance>(list)) {
            a->deleteChild("TextureFileList");
            a->deleteChild("NormalMapFileList");
        }
    }
    return true;
}

// Sets one flag per snapshot that is true if the widget was on in at least one of its viewports,
// and takes the old settings out of the viewport states.
bool CaseUpdaterTo350::update(MedicalCaseRecord* caseRecord, ProjectResourceManager*)
{
    if (!caseRecord)
        return true;
    SnapshotSearch search;
    caseRecord->traverse(search, true);
    for (InformationTreeNode* snapshot : search.snapshots) {
        bool enabled = false;
        for (int index = 0; index < 4; ++index) {
            auto* state =
                dynamic_cast<InformationTreeNode*>(snapshot->findByPath("ViewportState " + std::to_string(index)));
            auto* flag = state ? dynamic_cast<ITBoolAttribute*>(state->findByPath("OrientationWidgetEnabled")) : nullptr;
            // A viewport without the flag counts as off, and its other widget settings are left as
            // they are.
            if (!flag) {
                std::cerr << "loaded non conform 3.4.0 dataset - skipping one widget enabled check" << std::endl;
                continue;
            }
            // The value is read before the flag is deleted. Flags of false, true, false and false
            // give true for the snapshot.
            enabled = enabled || flag->getValue();
            state->deleteChild("OrientationWidgetEnabled");
            // Size and position go only if they have the expected class; a child of another class
            // under the same name stays.
            if (dynamic_cast<ITDoubleAttribute*>(state->findByPath("OrientationWidgetSize")))
                state->deleteChild("OrientationWidgetSize");
            if (dynamic_cast<ITVec2fAttribute*>(state->findByPath("OrientationWidgetBasePosition")))
                state->deleteChild("OrientationWidgetBasePosition");
        }
        // Written even when no viewport had a flag, in which case it becomes false. If the key
        // holds a child of another class, replaceChild() swaps it for a boolean one.
        if (auto* flag = dynamic_cast<ITBoolAttribute*>(snapshot->findByPath("OrientationWidgetEnabled"))) {
            flag->setValue(enabled);
        } else {
            auto* created = new ITBoolAttribute("OrientationWidgetEnabled");
            created->setValue(enabled);
            replaceChild(snapshot, created);
        }
    }
    return true;
}

// Drops the first six parts of a path split at "::" and joins the rest, each with "::" in front. A
// leading "::" makes an empty first part, so "::A::B::C::D::E::F::G" becomes "::F::G". A path of
// six parts or fewer becomes empty.
std::string CaseUpdaterTo400::bendLink(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find("::", start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 2;
    }
    std::string result;
    for (std::size_t i = 6; i < parts.size(); ++i)
        result += "::" + parts[i];
    return result;
}

// Order matters: the acquisition's contents are copied first, the roots moved next, then the
// dataset entry filled and the links shortened, and StudyData is deleted last.
bool CaseUpdaterTo400::update(MedicalCaseRecord* caseRecord, ProjectResourceManager*)
{
    if (!caseRecord)
        return true;
    AcquisitionEviscerator kept;
    caseRecord->traverse(kept, true);
    for (const char* key : {"AnnotationRoot", "DatasetRoot", "MaterialRoot", "Snapshots", "Hierarchies", "Structures"}) {
        auto found = kept.roots.find(key);
        // A root that no acquisition had leaves the record's own child under that key in place.
        if (found == kept.roots.end())
            continue;
        replaceChild(caseRecord, found->second.release());
    }
    // Asked for only after DatasetRoot has been replaced, so that the entry belongs to the new
    // root. If the first entry is a group there is no leaf, and id, file name, name and hashes are
    // not carried over.
    CRDatasetLeaf* leaf = firstDatasetLeaf(caseRecord);
    if (leaf) {
        if (kept.dbId)
            krv::CaseEntryIds::setResourceId(leaf, *kept.dbId, true);
        if (kept.fileName)
            replaceChild(leaf, kept.fileName.release());
        if (kept.name)
            replaceChild(leaf, kept.name.release());
        for (std::size_t i = 0; i < kept.hashes.size(); ++i) {
            ITStringAttribute* hash = kept.hashes[i].release();
            // Numbered afresh over the whole list, because hashes of several acquisitions are
            // strung together: two with Hash0 and Hash1 each give Hash0 to Hash3.
            hash->setName("Hash" + std::to_string(i));
            replaceChild(leaf, hash);
        }
    }
    // Looked up after the roots were moved, so links in a hierarchy copied from an acquisition are
    // shortened too.
    if (auto* hierarchies = dynamic_cast<CRHierarchies*>(caseRecord->findByPath("Hierarchies"))) {
        LinkBender bender;
        hierarchies->traverse(bender, true);
    }
    caseRecord->deleteChild("StudyData");
    return true;
}

}  // namespace kernel
