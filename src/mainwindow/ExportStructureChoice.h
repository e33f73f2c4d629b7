#pragma once

#include <QObject>
#include <QStringList>

#include "export/StructureExporter.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

// The window's choice of structures to export: those selected in the mask
// tree (masks) or the mesh tree (meshes), with the structures inside
// selected groups; all of the tree where nothing is selected. A structure
// without data is left out, and where the user had chosen it the warning
// list says so.
class ExportStructureChoice : public StructureExportSource {
public:
    ExportStructureChoice(TreeWidgetWrapper* trees, KRV_ResourceManager* resources)
        : m_trees(trees), m_resources(resources)
    {
    }
    QList<kernel::InformationTreeNode*> collectExportStructures(int kind, QStringList* warnings) override
    {
        QList<kernel::InformationTreeNode*> chosen;
        if (!m_trees || (kind != 2 && kind != 3))
            return chosen;
        const bool masks = kind == 2;
        const int category = masks ? TreeWidgetItem::Mask : TreeWidgetItem::Mesh;
        QList<kernel::CRSegmentedStructure*> structures;
        const QList<TreeWidgetItem*> selected = m_trees->selectedItems(category);
        for (TreeWidgetItem* item : selected)
            collect(item, structures);
        if (selected.isEmpty())
            structures = m_trees->structuresInTreeOrder(category);
        QStringList empty;
        for (kernel::CRSegmentedStructure* s : structures) {
            if (!s || chosen.contains(s))
                continue;
            if (!hasData(s, masks)) {
                kernel::ITStringAttribute* name = kernel::getName(s);
                empty << QString::fromStdString(name ? name->getValue() : std::string());
                continue;
            }
            chosen << static_cast<kernel::InformationTreeNode*>(s);
        }
        if (warnings && !selected.isEmpty() && !empty.isEmpty())
            *warnings << empty.join(QStringLiteral(", ")) + QStringLiteral(": ") +
                             (masks ? QObject::tr("It is not possible to export an empty segmentation.")
                                    : QObject::tr("It is not possible to export an empty 3D model."));
        return chosen;
    }
    KRV_ResourceManager* exportResourceManager() override { return m_resources; }

private:
    static void collect(TreeWidgetItem* item, QList<kernel::CRSegmentedStructure*>& into)
    {
        if (item->structure()) {
            into << item->structure();
            return;
        }
        for (TreeWidgetItem* child : item->children())
            collect(child, into);
    }
    // Whether its "Masks" (or "Meshes") list has an entry; asking the
    // structure for its mask would add one.
    static bool hasData(kernel::CRSegmentedStructure* s, bool masks)
    {
        kernel::ITListDataContainer* entries = nullptr;
        if (masks) {
            auto* list = kernel::getMaskList(s);
            entries = list ? list->getEntries() : nullptr;
        } else {
            auto* list = kernel::getMeshList(s);
            entries = list ? list->getEntries() : nullptr;
        }
        return entries && entries->getChildCount() > 0;
    }

    TreeWidgetWrapper* m_trees;
    KRV_ResourceManager* m_resources;
};
