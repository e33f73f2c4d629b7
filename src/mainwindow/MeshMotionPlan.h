#pragma once

#include "snapshots/SnapshotStage.h"
#include "viewport/KRVViewport.h"

#include <QList>

#include <cstdint>
#include <string>
#include <vector>

class KRV_ResourceManager;

namespace kernel {
class CRSegmentedStructure;
template <class T>
class ITGenericAttribute;
using ITSLongAttribute = ITGenericAttribute<long>;
}  // namespace kernel

namespace krv {

// The mesh animation writes the same elements of the same structures and
// moves the same actors in every tick, sixty times a second: each
// structure's record elements, its mesh's resource and its actor in the 3D
// view are found once for a run of ticks. Record pointers are dropped as
// soon as any record tree changed shape (an element removed, replaced or
// reordered) or the structures shown changed; a structure missing an
// element is looked up again in every tick, since adding one moves no
// shape count. The mesh and actor are found again when the resources, any
// mesh resource's data, the viewports' mesh actors or the entry's resource
// id changed. Values (the id, type, matrix, colour) are read at each use. For
// the window's thread only.
class MeshMotionPlan {
public:
    struct Entry {
        kernel::CRSegmentedStructure* structure = nullptr;
        kernel::ITStringAttribute* id = nullptr;
        MeshMotionTargets targets;
        const kernel::ITSLongAttribute* resourceId = nullptr;
        // This tick's appearance (findAppearances), null when it has none.
        const StructureAppearance* appearance = nullptr;
        // The 3D view's side, as of the plan's view stamp viewAt.
        std::uint64_t viewAt = 0;
        long meshId = 0;
        vtkPolyData* polyData = nullptr;
        vtkActor* actor = nullptr;
    };

    // The entries of these structures (in this order), found again unless
    // they are the ones of the last call and no record changed shape since.
    std::vector<Entry>& entriesFor(const QList<kernel::CRSegmentedStructure*>& structures);
    // Each entry's appearance in the map, by its "Id" text (empty without
    // one): the entries are walked in the order of their ids beside the
    // map, not looked up one by one.
    void findAppearances(const StructureAppearances& appearances);
    // applyMeshMotion through the entry's targets, looked up again first
    // where one is missing or a record changed shape meanwhile. A mesh that
    // only moved is noted for placeMoved.
    AppearanceChange apply(Entry& entry, const StructureAppearance& appearance);
    // The noted meshes take their places in the 3D view, in one call; the
    // notes are cleared. Meshes without a resource, mesh or actor take none.
    void placeMoved(KRVViewport* view3D, KRV_ResourceManager* resources);

    // Structures looked up in the record so far (the rest came from the plan).
    int recordLookups() const { return m_lookups; }

private:
    void lookUp(Entry& entry);
    // Looked up again when the record changed shape since the entries were
    // found; then the next call of entriesFor finds all again.
    void refreshIfStale(Entry& entry);
    const std::string& idOf(Entry& entry);
    void sortById();
    void warm();
    void findView(Entry& entry, KRVViewport* view3D, KRV_ResourceManager* resources);

    std::vector<Entry> m_entries;
    // The entries' indexes by their ids, as of the last sort.
    std::vector<std::size_t> m_byId;
    bool m_sorted = false;
    QList<kernel::CRSegmentedStructure*> m_structures;
    std::uint64_t m_shape = 0;
    bool m_known = false;
    std::vector<Entry*> m_moved;
    std::vector<MeshPlace> m_places;
    // What the entries' view sides were found for.
    std::uint64_t m_viewStamp = 1;
    std::uint64_t m_resourcesAt = 0, m_actorsAt = 0, m_meshesAt = 0;
    KRVViewport* m_view = nullptr;
    KRV_ResourceManager* m_resources = nullptr;
    int m_lookups = 0;
};

}  // namespace krv
