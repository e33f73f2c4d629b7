/*
 * Keeps the pointers that mesh motion needs from one tick to the next and finds them again only
 * when something they depend on changed. The steps build on one another: entriesFor supplies the
 * entries, findAppearances attaches the wanted look, apply writes it to the record, and placeMoved
 * hands the new matrices to the 3D view. Two checks guard the pointers: the record's shape count
 * for the elements, and a view stamp for meshes and actors. The list of moved meshes points into
 * the entries, so rebuilding the entries also clears it.
 */
#include "mainwindow/MeshMotionPlan.h"

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/RecordTreeChanges.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"

#include <algorithm>

namespace krv {

void MeshMotionPlan::lookUp(Entry& entry)
{
    ++m_lookups;
    entry.id = kernel::getId(entry.structure);
    entry.targets = meshMotionTargets(*entry.structure);
    entry.resourceId = CaseEntries::watchedId(entry.targets.mesh);
    // The plan's stamp starts at 1 and only goes up, so 0 makes findView look for the mesh and
    // actor again.
    entry.viewAt = 0;
}

// The returned reference and pointers to its entries hold until the next rebuild here, which
// refills the vector.
std::vector<MeshMotionPlan::Entry>& MeshMotionPlan::entriesFor(const QList<kernel::CRSegmentedStructure*>& structures)
{
    if (m_known && m_shape == kernel::recordTreeChanges() && m_structures == structures)
        return m_entries;
    m_structures = structures;
    m_entries.assign(std::size_t(structures.size()), Entry());
    // Looking up makes a mesh's missing first entry, which counts as a
    // change of shape: the pointers found before it are found again.
    do {
        // The count is taken before the pass and compared after it. If a pass adds an element and
        // moves it from 7 to 8, a second pass starts at 8 and ends the loop when it is still 8.
        m_shape = kernel::recordTreeChanges();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            m_entries[i].structure = structures[int(i)];
            // A null structure keeps an empty entry, so that entry i still belongs to structure i
            // of the list.
            if (m_entries[i].structure)
                lookUp(m_entries[i]);
        }
    } while (m_shape != kernel::recordTreeChanges());
    m_known = true;
    m_sorted = false;
    m_moved.clear();
    return m_entries;
}

void MeshMotionPlan::sortById()
{
    m_byId.resize(m_entries.size());
    for (std::size_t i = 0; i < m_byId.size(); ++i)
        m_byId[i] = i;
    // The id texts are gathered first so that the comparison only reads them; idOf may look an
    // entry up again, which must not happen in the middle of a sort.
    std::vector<const std::string*> ids(m_entries.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = &idOf(m_entries[i]);
    std::stable_sort(m_byId.begin(), m_byId.end(), [&](std::size_t a, std::size_t b) { return *ids[a] < *ids[b]; });
    m_sorted = true;
}

namespace {

// The bytes from `at` on, up to three cache lines, asked from memory ahead
// of their use.
void prefetch(const void* at, int lines = 1)
{
    for (int i = 0; at && i < lines; ++i)
        __builtin_prefetch(static_cast<const char*>(at) + 64 * i);
}

}  // namespace

void MeshMotionPlan::warm()
{
    // The frame between two ticks takes the entries' elements out of the
    // caches: a tick reads about ten of them per structure, one after the
    // other. Asked for all at once first, they arrive side by side.
    for (const Entry& entry : m_entries) {
        prefetch(entry.id);
        prefetch(entry.targets.type);
        prefetch(entry.targets.matrix, 3);
        prefetch(entry.targets.color);
        prefetch(entry.resourceId);
        prefetch(entry.actor, 2);
    }
    // Needs its own pass: finding the text's address reads the id element, which the first pass
    // has only just asked for.
    for (const Entry& entry : m_entries)
        if (entry.id)
            prefetch(entry.id->getValue().data());
}

// Walks the sorted entries and the map side by side. With ids A, C, C and keys A, B, C, the map
// position skips B and stays on C after the first match, so the second C finds it too.
void MeshMotionPlan::findAppearances(const StructureAppearances& appearances)
{
    if (!m_sorted)
        sortById();
    warm();
    auto at = appearances.cbegin();
    const auto end = appearances.cend();
    const std::string* previous = nullptr;
    for (std::size_t i : m_byId) {
        Entry& entry = m_entries[i];
        const std::string& id = idOf(entry);
        if (previous && id < *previous) {
            // An id changed since the sort: this one is looked up, the
            // next tick sorts again.
            const auto found = appearances.constFind(id);
            entry.appearance = found == end ? nullptr : &found.value();
            m_sorted = false;
            continue;
        }
        while (at != end && at.key() < id)
            ++at;
        // The entry points into the caller's map, so the map must stay unchanged until the
        // appearances have been applied.
        entry.appearance = at != end && at.key() == id ? &at.value() : nullptr;
        previous = &id;
    }
}

void MeshMotionPlan::refreshIfStale(Entry& entry)
{
    if (m_shape == kernel::recordTreeChanges())
        return;
    lookUp(entry);
    // The stored shape count stays old on purpose: the other entries still see that they are stale
    // when they are used, and entriesFor rebuilds them all.
    m_known = false;
}

const std::string& MeshMotionPlan::idOf(Entry& entry)
{
    // Static, so that the reference returned for an entry without an id stays valid after the
    // call.
    static const std::string none;
    refreshIfStale(entry);
    if (!entry.id && entry.structure)
        entry.id = kernel::getId(entry.structure);
    return entry.id ? entry.id->getValue() : none;
}

AppearanceChange MeshMotionPlan::apply(Entry& entry, const StructureAppearance& appearance)
{
    if (!entry.structure)
        return AppearanceChange::None;
    refreshIfStale(entry);
    const MeshMotionTargets& t = entry.targets;
    // Only the type "Mesh" needs the mesh, matrix and colour; other types go on without them. The
    // reference t sees the new targets after the lookup.
    if (!t.type || (t.type->getValue() == "Mesh" && (!t.mesh || !t.matrix || !t.color))) {
        lookUp(entry);
        m_known = m_known && m_shape == kernel::recordTreeChanges();
    }
    const AppearanceChange change = applyMeshMotion(t, appearance);
    // Stores the entry's address, so the caller must pass an entry from entriesFor and not a copy.
    if (change == AppearanceChange::PlaceOnly)
        m_moved.push_back(&entry);
    return change;
}

void MeshMotionPlan::findView(Entry& entry, KRVViewport* view3D, KRV_ResourceManager* resources)
{
    const long id = entry.resourceId->getValue();
    // A missing mesh or actor is remembered as well, and is not searched for again until the stamp
    // or the id changes.
    if (entry.viewAt == m_viewStamp && entry.meshId == id)
        return;
    const KRV_ResourceManager::ResourcePtr resource = CaseEntries::resourceOfId(resources, id);
    const auto* mesh = qobject_cast<KRV_ResourceMesh*>(resource.get());
    entry.meshId = id;
    entry.polyData = mesh ? mesh->polyData() : nullptr;
    entry.actor = entry.polyData ? view3D->meshActor(entry.polyData) : nullptr;
    entry.viewAt = m_viewStamp;
}

void MeshMotionPlan::placeMoved(KRVViewport* view3D, KRV_ResourceManager* resources)
{
    if (!view3D || !resources) {
        m_moved.clear();
        return;
    }
    if (view3D != m_view || resources != m_resources || resources->changes() != m_resourcesAt
        || KRVViewport::meshActorChanges() != m_actorsAt || KRV_ResourceMesh::meshChanges() != m_meshesAt) {
        // Raising the stamp outdates the view side of all entries at once, without visiting them.
        ++m_viewStamp;
        m_view = view3D;
        m_resources = resources;
        m_resourcesAt = resources->changes();
        m_actorsAt = KRVViewport::meshActorChanges();
        m_meshesAt = KRV_ResourceMesh::meshChanges();
    }
    m_places.clear();
    for (Entry* entry : m_moved) {
        // Moved means the matrix was written: the type, mesh and matrix are there.
        if (!entry->resourceId)
            continue;
        findView(*entry, view3D, resources);
        if (!entry->actor)
            continue;
        MeshPlace place;
        place.polyData = entry->polyData;
        place.actor = entry->actor;
        const auto& matrix = entry->targets.matrix->getValue();
        // Copies the whole matrix, so the transform must have room for as many values as the
        // record's matrix holds.
        std::copy(matrix.begin(), matrix.end(), place.transform);
        m_places.push_back(place);
    }
    m_moved.clear();
    view3D->setMeshPlaces(m_places);
}

}  // namespace krv
