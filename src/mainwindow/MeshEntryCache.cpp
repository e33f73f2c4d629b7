#include "mainwindow/MeshEntryCache.h"

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/RecordTreeChanges.h"

MeshEntryCache::MeshEntryCache(QObject* parent) : QObject(parent)
{
}

MeshEntryCache::Entry MeshEntryCache::entryOf(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return {};
    if (!m_shapeKnown || kernel::recordTreeChanges() != m_shape) {
        m_entries.clear();
        m_shape = kernel::recordTreeChanges();
        m_shapeKnown = true;
    }
    if (const auto found = m_entries.find(structure); found != m_entries.end())
        return found->second;
    ++m_lookups;
    Entry entry;
    // getMesh() adds a missing first entry, which changes the shape.
    entry.mesh = static_cast<kernel::InformationTreeNode*>(structure->getMesh(0));
    entry.id = entry.mesh ? kernel::getDbId(entry.mesh) : nullptr;
    entry.matrix = entry.id ? entry.mesh->findByPath("WorldMatrix") : nullptr;
    if (kernel::recordTreeChanges() != m_shape) {
        // Entries found before may belong to the shape that just changed.
        m_entries.clear();
        m_shape = kernel::recordTreeChanges();
    }
    // An element missing now may be added without moving the shape counter.
    if (entry.matrix)
        m_entries.emplace(structure, entry);
    return entry;
}

#include "moc_MeshEntryCache.cpp"
