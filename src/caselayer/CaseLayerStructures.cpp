// The structures of the open case made and removed: their record nodes in
// the record's structure list, announced to the trees.
#include "caselayer/CaseLayer.h"

#include <string>
#include <typeinfo>

#include "caselayer/CaseRecordStore.h"
#include "caselayer/CaseResultHost.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"

namespace krv {

namespace {

kernel::ITListDataContainer* structureList(kernel::MedicalCaseRecord* record)
{
    if (!record)
        return nullptr;
    // Kept under "Structures"; any other structure list of the record is
    // taken only when that one is missing, as the trees read it.
    if (auto* list = dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(record->findByPath("Structures")))
        return list->getEntries();
    for (int i = 0; i < static_cast<int>(record->getChildCount()); ++i)
        if (auto* list = dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(record->childAt(i)))
            return list->getEntries();
    return nullptr;
}

bool holdsKey(kernel::ITListDataContainer* entries, const std::string& key)
{
    return entries->findByPath(key) != nullptr;
}

std::string storedText(kernel::InformationTreeNode* node, const char* key)
{
    kernel::InformationTreeAttribute* child = node ? node->findByPath(key) : nullptr;
    return child ? child->toString() : std::string();
}


bool structureKind(int kind)
{
    return kind == CaseResultHost::MaskKind || kind == CaseResultHost::MeshKind;
}

}  // namespace

bool CaseLayer::idTaken(kernel::ITListDataContainer* entries, const std::string& text)
{
    if (m_takenIds.list != entries || m_takenIds.count != entries->getChildCount()) {
        m_takenIds = {entries, entries->getChildCount(), {}};
        for (int i = 0; i < static_cast<int>(m_takenIds.count); ++i)
            if (auto* node = dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(i))) {
                m_takenIds.texts.insert(node->getKey());
                m_takenIds.texts.insert(storedText(node, "Id"));
            }
    }
    return m_takenIds.texts.count(text) != 0;
}

void CaseLayer::noteAdded(kernel::ITListDataContainer* entries, kernel::CRSegmentedStructure* structure)
{
    if (m_takenIds.list != entries || m_takenIds.count + 1 != entries->getChildCount()) {
        m_takenIds = {};
        return;
    }
    m_takenIds.count += 1;
    m_takenIds.texts.insert(structure->getKey());
    m_takenIds.texts.insert(storedText(structure, "Id"));
}

kernel::CRSegmentedStructure* CaseLayer::createStructure(int kind, const QString& name, const QColor& color,
                                                         const vorl::DatasetWorldEmbedding* embedding, NewData data)
{
    kernel::MedicalCaseRecord* record = m_store ? m_store->caseRecord() : nullptr;
    kernel::ITListDataContainer* entries = structureList(record);
    if (!entries || !structureKind(kind))
        return nullptr;
    const bool mask = kind == CaseResultHost::MaskKind;
    // "mask_<n>_<name>" with the first n no structure holds as its "Id" or
    // key: the id is the key, and a held key would replace the entry under it.
    const std::string prefix = mask ? "mask_" : "mesh_";
    const std::string suffix = "_" + name.toStdString();
    std::string id = prefix + "0" + suffix;
    for (int n = 1; idTaken(entries, id) || holdsKey(entries, id); ++n)
        id = prefix + std::to_string(n) + suffix;

    auto created = std::make_unique<kernel::CRSegmentedStructure>(id);
    kernel::CRSegmentedStructure* structure = created.get();
    kernel::setTextAttribute(structure, "Name", name.toStdString());
    if (!mask)
        kernel::setTextAttribute(structure, "OriginMask", "mask_" + name.toStdString());
    if (kernel::ITVec4iAttribute* c = kernel::getColor(structure))
        c->setValue({color.red(), color.green(), color.blue(), color.alpha()});
    kernel::setTextAttribute(structure, "Transparency", "3");
    kernel::setTextAttribute(structure, "Visibility", "2");
    // An empty parent id and a size of 0 are what a new node holds already.
    if (std::string parentId = storedText(record, "Id"); !parentId.empty())
        kernel::setTextAttribute(structure, "ParentID", parentId);
    kernel::setTextAttribute(structure, "Id", id);
    kernel::setTextAttribute(structure, "OriginalDataType", mask ? "Mask" : "Mesh");
    if (!entries->addChild(structure))
        return nullptr;
    created.release();
    noteAdded(entries, structure);
    emit structureAdded(structure, kind);
    if (data == NewData::Empty) {
        // A structure without its empty data stays, as a row without data:
        // the trees list it already and the user may fill it later.
        if (mask)
            attachEmptyMask(structure, embedding);
        else
            attachEmptyMesh(structure);
    }
    return structure;
}

kernel::CRSegmentedStructure* CaseLayer::addStructure(std::unique_ptr<kernel::CRSegmentedStructure> node, int kind)
{
    kernel::ITListDataContainer* entries = structureList(m_store ? m_store->caseRecord() : nullptr);
    if (!node || !entries || !structureKind(kind))
        return nullptr;
    kernel::CRSegmentedStructure* structure = node.get();
    const std::string formerName = storedText(structure, "Name");
    const std::string formerKey = structure->getKey();
    const std::string formerId = storedText(structure, "Id");
    for (int k = 1; holdsKey(entries, storedText(structure, "Name")) || holdsKey(entries, structure->getKey()); ++k) {
        const QString suffix = k == 1 ? tr("_Copy") : tr("_Copy") + QString::number(k);
        kernel::setTextAttribute(structure, "Name", formerName + suffix.toStdString());
        structure->setName(formerKey + suffix.toStdString());
        kernel::setTextAttribute(structure, "Id", formerId + suffix.toStdString());
    }
    if (!entries->addChild(structure))
        return nullptr;
    node.release();
    noteAdded(entries, structure);
    emit structureAdded(structure, kind);
    return structure;
}

void CaseLayer::removeStructure(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return;
    releaseStructure(structure);
    emit structureRemoved(structure);
    // The trees free the node with their last row of it; one no tree listed
    // is taken out of the record here.
    kernel::ITListDataContainer* entries = structureList(m_store ? m_store->caseRecord() : nullptr);
    if (!entries)
        return;
    for (int i = 0; i < static_cast<int>(entries->getChildCount()); ++i)
        if (entries->childAt(i) == structure) {
            entries->deleteEntry(structure->getKey());
            return;
        }
}

}  // namespace krv
