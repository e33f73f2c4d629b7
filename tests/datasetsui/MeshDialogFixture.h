/*
 * Sets up a record with two named meshes, a tree item for the first and the dialog that edits it,
 * as a base for several test files. Tests change the stored appearance first, then call show() to
 * load it into the dialog, and apply it afterwards. The file chooser is replaced for the length of
 * each test, so no window opens and the picture path comes from a member.
 */
#pragma once

// The mesh properties dialog over a record with two meshes, for the tests
// of its pages and of the meshes drawn from what it stores.

#include "datasetsui/MeshPropertiesDialog.h"
#include "pictures/TextureImageDatabase.h"
#include "support/HeldDataset.h"

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "tasks/KRV_TaskManager.h"
#include "trees/TreeWidgetAttribute.h"
#include "trees/TreeWidgetItem.h"
#include "widgets/KRV_FileDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace meshdialogtest {

// One mesh "Bone" in the record, shown through a tree item with the six
// structure columns; the stored appearance is set per test before
// setStructure.
class MeshDialogTest : public ::testing::Test {
protected:
    // Builds columns, record and tree item in that order, but leaves setStructure to show(),
    // because a test has to store its values before the dialog reads them.
    void SetUp() override
    {
        const char* names[] = {"TW_ATT_VIS", "TW_ATT_NAME", "TW_ATT_COLOR", "TW_ATT_TRANS", "TW_ATT_CLIP", "TW_ATT_SIZE"};
        for (qint16 c = 0; c < 6; ++c) {
            owned.push_back(std::make_unique<TreeWidgetAttribute>(QMap<QAbstractItemView*, QAbstractItemDelegate*>(),
                                                                  c, QString::fromLatin1(names[c]), false,
                                                                  QVector<QVariant>(), QVariant(), -1, 0));
            columns.all.append(owned.back().get());
        }
        for (const char* name : {"Bone", "Skin"}) {
            auto* structure = new kernel::CRSegmentedStructure(name);
            kernel::getName(structure)->setValue(name);
            auto* entry = new kernel::CRSegmentationMesh();
            entry->createDefaultChildren(true);
            // An id without resource: the mesh counts for names, has no colours.
            kernel::getDbId(entry)->setValue(1000 + long(structures.size()));
            kernel::getMeshList(structure)->getEntries()->addChild(entry);
            kernel::getStructures(&record)->getEntries()->addChild(structure);
            // Added after the id is computed, so the size used above is 0 for Bone and 1 for Skin,
            // giving the ids 1000 and 1001.
            structures.push_back(structure);
        }
        mesh = bone()->getMesh(0);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(kernel::getTextureMethod(mesh), nullptr);
        ASSERT_NE(kernel::getTextureScale(mesh), nullptr);
        kernel::getTextureScale(mesh)->setValue(1.0);
        item = std::make_unique<TreeWidgetItem>(
            QList<QVariant>{2, QStringLiteral("Bone"), QStringLiteral("240,230,200,255"), 1, 0, QString()}, &columns,
            nullptr);
        item->setCategory(TreeWidgetItem::Mesh);
        item->setStructure(bone());
        textures.setTextureCaseRecord(&record);
        dialog.setCaseRecord(&record);
        // The backend reads the chosen path when it is called, not now, so a test can set or clear
        // it at any time before choosing a picture.
        previous = KRV_FileDialog::setBackend([this](const KRV_FileDialog::Request&) { return QStringList{chosen}; });
    }
    // The backend is shared beyond this object and the replacement captures this fixture, so it
    // must be put back before the fixture is gone.
    void TearDown() override { KRV_FileDialog::setBackend(previous); }

    kernel::CRSegmentedStructure* bone() { return structures[0]; }
    // Call again after changing the record; this loads the stored values anew.
    void show() { dialog.setStructure(item.get(), image.get()); }
    // Selects by the mode number kept as item data, not by row. If no entry has that number the
    // selection stays as it was.
    void chooseMode(QComboBox* box, int value)
    {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i, Qt::UserRole).toInt() == value)
                box->setCurrentIndex(i);
    }
    QComboBox* colorBox() { return dialog.colorSlot().modeBox; }
    QComboBox* normalBox() { return dialog.normalSlot().modeBox; }

    std::vector<std::unique_ptr<TreeWidgetAttribute>> owned;
    TreeWidgetAttributeSet columns;
    KRV_TaskManager tasks;
    KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecord record;
    std::vector<kernel::CRSegmentedStructure*> structures;
    kernel::CRSegmentationMesh* mesh = nullptr;
    std::unique_ptr<TreeWidgetItem> item;
    vorl::test::HeldDataset image{vorl::test::volume<unsigned char>(2, 2, 2)};
    TextureImageDatabase textures{&resources};
    // Declared after the resources and textures whose addresses it takes, so it is destroyed
    // before them.
    MeshPropertiesDialog dialog{&resources, &textures};
    QTemporaryDir dir;
    QString chosen;
    KRV_FileDialog::Backend previous;
};

}  // namespace meshdialogtest
