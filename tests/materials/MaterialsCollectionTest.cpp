/*
 * Exercises the preset collection against the real QSettings store: built-in presets, deletion and
 * restoring, user presets, remembered visibility, key filtering, colour maps and fresh keys. The
 * fixture clears the settings around each test, and a restart is imitated by destroying one
 * collection and constructing another, so that only what reached QSettings carries over. Settings
 * planted by hand are written before the collection is constructed, because it is expected to hold
 * them from the start. Category contents are read through the item model interface, with the name
 * in column 1 and the item itself reached through column 0.
 */
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsCollection.h"
#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

class MaterialsCollectionTest : public ::testing::Test {
protected:
    // Cleared on both sides: before, so that leftovers of an aborted run cannot alter the expected
    // presets, and after, so that nothing passes on to whatever uses the same settings next.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    static QStringList names(QAbstractItemModel* model)
    {
        // A null model gives an empty list, since the loop tests the pointer before asking for the
        // row count. A category missing from the map thus fails a comparison instead of crashing.
        QStringList out;
        for (int r = 0; model && r < model->rowCount(); ++r)
            out << model->index(r, 1).data().toString();
        return out;
    }
    static CollectionMaterial* at(QAbstractItemModel* model, int row)
    {
        // The cast yields null for a row holding another kind of item, so a caller that
        // dereferences the result relies on the row being a collection material.
        return dynamic_cast<CollectionMaterial*>(materialsmodel::materialItemFromIndex(model->index(row, 0)));
    }
};

TEST_F(MaterialsCollectionTest, BuiltInPresetsCarryTheTableValues)
{
    MaterialsCollection c;
    EXPECT_EQ(names(c.categoryModels().value("General")), QStringList({"Full Dataset"}));
    EXPECT_EQ(names(c.categoryModels().value("CT")),
              QStringList({"Bones", "Skin", "Vessels", "Soft Tissue", "Fat"}));
    EXPECT_EQ(names(c.categoryModels().value("US")), QStringList({"Solid Tissue"}));
    CollectionMaterial* soft = c.preset("presetMaterial_softTissue");
    ASSERT_TRUE(soft);
    EXPECT_DOUBLE_EQ(soft->lowerThreshold(), -16);
    EXPECT_DOUBLE_EQ(soft->opacity(), 0.1);
    // A point is a pair of position and opacity.
    EXPECT_EQ(soft->opacityPoint(0), std::make_pair(16.0, 0.0));
    CollectionMaterial* full = c.preset("presetMaterial_fullDataset");
    EXPECT_DOUBLE_EQ(full->upperThreshold(), 3.4028234663852886e38);
    EXPECT_EQ(full->shape(), 4);
    EXPECT_EQ(c.preset("presetMaterial_bone")->color(), QColor(255, 255, 200));
    EXPECT_EQ(c.categoryOf("presetMaterial_ultrasonicStandard"), "US");
}

TEST_F(MaterialsCollectionTest, DeletedDefaultsStayDeletedUntilRestored)
{
    {
        MaterialsCollection c;
        Material mine(QStringLiteral("Mine"), 1, 2, nullptr);
        c.addPreset(&mine, "CT");
        c.deletePreset("presetMaterial_bone");
        // Deleting a built-in preset leaves a flag under its key, and the next collection built on
        // these settings comes up without Bones.
        EXPECT_TRUE(QSettings().value("materials_collection/deleted_default/presetMaterial_bone").toBool());
        c.deletePreset("");  // no preset: nothing, and no settings group removed
        c.deletePreset("no such key");
    }
    MaterialsCollection c;
    EXPECT_EQ(names(c.categoryModels().value("CT")), QStringList({"Skin", "Vessels", "Soft Tissue", "Fat", "Mine"}));
    c.restoreDefaults("CT");
    // Bones returns to its place at the front instead of being appended, and the user's own preset
    // stays last and untouched.
    EXPECT_EQ(names(c.categoryModels().value("CT")),
              QStringList({"Bones", "Skin", "Vessels", "Soft Tissue", "Fat", "Mine"}));
    c.ensureCategory("MR");
    // MR has no built-in presets, so restoring it adds nothing and the category stays at 0 rows.
    c.restoreDefaults("MR");
    EXPECT_EQ(c.categoryModels().value("MR")->rowCount(), 0);
}

TEST_F(MaterialsCollectionTest, UserPresetsSurviveARestartAndLeaveWithTheirCategory)
{
    // Declared outside both scopes because the first collection generates the key and the second
    // one is asked for it.
    QString key;
    {
        MaterialsCollection c;
        c.ensureCategory("MR");
        Material source(QStringLiteral("Brain"), 10, 20, nullptr);
        c.addPreset(&source, "MR");
        // addPreset leaves the new preset's key in the source material as its origin, which is how
        // the test learns it.
        key = source.originPresetIdentifier();
        EXPECT_TRUE(key.startsWith('{') && key.endsWith('}'));
        EXPECT_TRUE(QSettings().value("materials_collection/categories").toStringList().contains("MR"));
    }
    {
        MaterialsCollection c;
        ASSERT_TRUE(c.preset(key));
        EXPECT_DOUBLE_EQ(c.preset(key)->upperThreshold(), 20);
        c.deletePreset(key);
    }
    // Brain was the only preset in MR, so deleting it takes the category out of the stored list as
    // well.
    EXPECT_FALSE(QSettings().value("materials_collection/categories").toStringList().contains("MR"));
}

TEST_F(MaterialsCollectionTest, ImportTakesTheRememberedVisibility)
{
    MaterialsCollection c;
    // Only two of the five CT presets get a remembered state. The three left out are expected to
    // arrive unchecked, just like the one saved as false.
    c.saveImportVisibility({{"presetMaterial_bone", true}, {"presetMaterial_fat", false}}, "CT");
    MaterialItemsModel target;
    c.importCategory(&target, "CT");
    ASSERT_EQ(target.rowCount(), 5);
    for (int r = 0; r < 5; ++r) {
        Material* m = materialsmodel::materialFromIndex(target.index(r, 0));
        // Qt::Checked has the value 2, so row 0, Bones, must be checked and rows 1 to 4 must not
        // be.
        EXPECT_EQ(m->checkState() == 2, r == 0) << r;
        EXPECT_EQ(m->originPresetIdentifier(), at(c.categoryModels().value("CT"), r)->materialKey());
    }
    // An unknown category neither adds rows nor replaces the five imported before.
    c.importCategory(&target, "Unregistered");
    EXPECT_EQ(target.rowCount(), 5);
}

TEST_F(MaterialsCollectionTest, UnsafeCategoriesAndKeysNeverReachSettingsPaths)
{
    // A slash separates groups in QSettings, so a category containing one would address a
    // different group. Such names and the empty one fall back to No_Modality, while CT passes
    // unchanged.
    EXPECT_EQ(MaterialsCollection::safeCategory(""), "No_Modality");
    EXPECT_EQ(MaterialsCollection::safeCategory("CT"), "CT");
    EXPECT_EQ(MaterialsCollection::safeCategory("../deleted_default"), "No_Modality");
    EXPECT_EQ(MaterialsCollection::safeCategory("a/b"), "No_Modality");
    // Key lists naming unsafe, empty or repeated keys load each plain key once.
    QSettings s;
    s.setValue("materials_collection/categories", QStringList({"XA", "x/y"}));
    s.setValue("materials_collection/XA/material_keys", QStringList({"k1", "", "k1", "../k"}));
    s.setValue("/custom_materials/k1/name", "One");
    s.sync();
    MaterialsCollection c;
    ASSERT_TRUE(c.categoryModels().value("XA"));
    EXPECT_EQ(names(c.categoryModels().value("XA")), QStringList({"One"}));
    EXPECT_FALSE(c.categoryModels().contains("x/y"));
}

TEST_F(MaterialsCollectionTest, ManyUserPresetsLoad)
{
    QStringList keys;
    QSettings s;
    // No time limit is asserted. A load that compared each key with all earlier ones would need
    // about 50 million comparisons for 10000 keys and show only as a slow run.
    for (int i = 0; i < 10000; ++i) {
        const QString k = QStringLiteral("k%1").arg(i);
        keys << k;
        s.setValue(QStringLiteral("/custom_materials/%1/name").arg(k), k);
    }
    s.setValue("materials_collection/categories", QStringList({"MR"}));
    s.setValue("materials_collection/MR/material_keys", keys);
    s.sync();
    MaterialsCollection c;
    EXPECT_EQ(c.categoryModels().value("MR")->rowCount(), 10000);
}

TEST_F(MaterialsCollectionTest, ColourMapsFollowTheRange)
{
    MaterialsCollection c;
    c.updateColorMaps(0, 100);
    ASSERT_EQ(c.colorMapModel()->rowCount(), 3);
    Material* cold = materialsmodel::materialFromIndex(c.colorMapModel()->index(1, 0));
    std::vector<double> at;
    for (const auto& p : cold->colorPointValues())
        at.push_back(p[0]);
    // The nodes scale with the range: for 0 to 100 they lie at both ends and at 20 and 80.
    EXPECT_EQ(at, (std::vector<double>{0, 20, 80, 100}));
    Material* rainbow = materialsmodel::materialFromIndex(c.colorMapModel()->index(2, 0));
    EXPECT_EQ(rainbow->colorPointCount(), 64);
    // The range 5 to 1 is inverted and empties the model, so the three maps built before do not
    // linger with old limits.
    c.updateColorMaps(5, 1);
    EXPECT_EQ(c.colorMapModel()->rowCount(), 0);
}

TEST_F(MaterialsCollectionTest, NewEmptyMaterialsGetAFreshKey)
{
    MaterialsCollection c;
    MaterialItemsModel model;
    Material* a = materialsmodel::addMaterial(&model, QModelIndex());
    Material* b = materialsmodel::addMaterial(&model, QModelIndex());
    c.initEmptyMaterial(a, "A", 0, 10);
    c.initEmptyMaterial(b, "B", 0, 10);
    EXPECT_NE(a->crKey(), "specialMaterial_custom");
    // Two materials with the same starting values still need different keys, or a lookup by key
    // could not tell them apart.
    EXPECT_NE(a->crKey(), b->crKey());
    EXPECT_EQ(a->shape(), 1);
    EXPECT_EQ(a->opacityPoint(1), std::make_pair(10.0, 0.5));
}

}  // namespace
