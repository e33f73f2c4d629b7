#pragma once

// The window's side of an import, for the import controls' tests and fuzz
// target: a case, its mask and mesh trees, and the resource manager with its
// task manager. QApplication must exist before one is made.

#include <QList>

#include <memory>

#include "kernel/CRSegmentedStructure.h"
#include "pictures/TextureImageDatabase.h"
#include "project/MedicalCaseRecordModule.h"
#include "project/StartupRegistrations.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "structuretrees/StructureTreeTestSupport.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/RecordStoreOf.h"
#include "caselayer/CaseLayer.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

namespace importtest {

struct ImportWindow {
    ImportWindow()
    {
        kernel::registerStartupRegistrations();
        module.resetCaseRecord();
        maskView.setCategory(TreeWidgetItem::Mask);
        meshView.setCategory(TreeWidgetItem::Mesh);
        wrapper = std::make_unique<TreeWidgetWrapper>(QList<TreeWidgetView*>{&maskView, &meshView}, &commands);
        wrapper->setCaseRecordModule(&module);
        layer.setRecordStore(&store);
        wrapper->setCaseLayer(&layer);
        textures.setTextureCaseRecord(module.caseRecord());
    }
    // The trees go before the case and the resources they show.
    ~ImportWindow() { wrapper.reset(); }
    ImportWindow(const ImportWindow&) = delete;
    ImportWindow& operator=(const ImportWindow&) = delete;

    // The structures of a category's tree, top rows in order.
    QList<kernel::CRSegmentedStructure*> structuresOf(int category)
    {
        QList<kernel::CRSegmentedStructure*> out;
        TreeWidgetModel* model = wrapper->modelForCategory(category);
        const QModelIndex root = wrapper->rootIndex(category);
        for (int r = 0; r < model->rowCount(root); ++r)
            if (TreeWidgetItem* item = model->itemOf(model->index(r, 0, root)))
                out << item->structure();
        return out;
    }

    kernel::MedicalCaseRecordModule module;
    structuretest::FakeCommands commands;
    TreeWidgetView maskView;
    TreeWidgetView meshView;
    std::unique_ptr<TreeWidgetWrapper> wrapper;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    // The window's layer: the one the trees and the importers change.
    RecordStoreOf store{[this] { return module.caseRecord(); }};
    krv::CaseLayer layer{&resources};
    TextureImageDatabase textures{&resources};
};

}  // namespace importtest
