#pragma once

#include <QObject>

#include "export/StructureExporter.h"
#include "kernel/CRSegmentedStructure.h"
#include "mainwindow/TreeWidgetView.h"

// The window's choice of structures to export, until the window's own
// selection handling arrives: the structure selected in the mask tree
// (masks) or in the mesh tree (meshes).
class StandInExportStructureChoice : public StructureExportSource {
public:
    StandInExportStructureChoice(TreeWidgetView* masks, TreeWidgetView* meshes, KRV_ResourceManager* resources)
        : m_masks(masks), m_meshes(meshes), m_resources(resources)
    {
    }
    QList<kernel::InformationTreeNode*> collectExportStructures(int kind, QStringList*) override
    {
        TreeWidgetView* view = kind == 2 ? m_masks : m_meshes;
        QList<kernel::InformationTreeNode*> chosen;
        if (view && view->selectedStructure())
            chosen << static_cast<kernel::InformationTreeNode*>(view->selectedStructure());
        return chosen;
    }
    KRV_ResourceManager* exportResourceManager() override { return m_resources; }

private:
    TreeWidgetView* m_masks;
    TreeWidgetView* m_meshes;
    KRV_ResourceManager* m_resources;
};
