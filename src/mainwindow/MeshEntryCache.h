#pragma once

#include <cstdint>
#include <unordered_map>

#include <QObject>

namespace kernel {
class CRSegmentedStructure;
class InformationTreeAttribute;
class InformationTreeNode;
template <typename T>
class ITGenericAttribute;
using ITSLongAttribute = ITGenericAttribute<long>;
}  // namespace kernel

// The first mesh entry of each structure whose mesh moves, with the entry's
// resource id and world matrix elements: a mesh animation moves the same
// structures in every tick, and finding them by name in the record each
// time cost more than the move. Every pointer is dropped as soon as any
// record tree changed shape (an element removed, replaced or reordered), so
// none is read after its element went; values (the id, the matrix) are read
// through them at each use. Only complete entries are kept, since adding a
// missing element does not move the shape counter.
class MeshEntryCache : public QObject {
    Q_OBJECT
public:
    struct Entry {
        kernel::InformationTreeNode* mesh = nullptr;
        kernel::ITSLongAttribute* id = nullptr;
        kernel::InformationTreeAttribute* matrix = nullptr;
    };

    explicit MeshEntryCache(QObject* parent = nullptr);

    // The structure's entry as the record holds it now; fields are null
    // where the record has none.
    Entry entryOf(kernel::CRSegmentedStructure* structure);
    // Structures looked up in the record so far (the rest came from the cache).
    int recordLookups() const { return m_lookups; }

private:
    std::unordered_map<const kernel::CRSegmentedStructure*, Entry> m_entries;
    std::uint64_t m_shape = 0;
    bool m_shapeKnown = false;
    int m_lookups = 0;
};
