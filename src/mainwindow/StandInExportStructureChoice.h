#pragma once

#include <QObject>

#include "export/StructureExporter.h"
#include "kernel/CRSegmentedStructure.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

// The window's choice of structures to export, until the window's own
// selection handling arrives: the structures selected in the mask tree
// (masks) or in the mesh tree (meshes).
class StandInExportStructureChoice : public StructureExportSource {
public:
    StandInExportStructureChoice(TreeWidgetWrapper* trees, KRV_ResourceManager* resources)
        : m_trees(trees), m_resources(resources)
    {
    }
    QList<kernel::InformationTreeNode*> collectExportStructures(int kind, QStringList*) override
    {
        QList<kernel::InformationTreeNode*> chosen;
        if (!m_trees)
            return chosen;
        for (kernel::CRSegmentedStructure* s :
             m_trees->selectedStructures(kind == 2 ? TreeWidgetItem::Mask : TreeWidgetItem::Mesh))
            chosen << static_cast<kernel::InformationTreeNode*>(s);
        return chosen;
    }
    KRV_ResourceManager* exportResourceManager() override { return m_resources; }

private:
    TreeWidgetWrapper* m_trees;
    KRV_ResourceManager* m_resources;
};
