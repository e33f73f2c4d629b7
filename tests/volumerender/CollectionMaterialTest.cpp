/*
 * Saves rendering presets to QSettings, reads them back and removes them, checking the values as
 * well as the lists around them. A preset's values are stored under its key, and each category has
 * a list of the keys in it, so saving and removing take both key and category while loading needs
 * the key alone. The tests look at the raw settings paths next to the class's own methods, which
 * ties them to the stored layout. Refused names must leave presets already stored as they were.
 */
#include "volumerender/ui/CollectionMaterial.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <limits>

namespace {

// The store outlives a single test, so it is emptied on both sides: leftovers would add entries to
// the exact lists compared below.
class CollectionMaterialTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

}  // namespace

// A preset written and read back keeps every value; its category is listed
// once; the last preset of a category takes the category with it.
TEST_F(CollectionMaterialTest, SaveLoadAndRemove)
{
    CollectionMaterial preset("Bone", 200, 3000, nullptr);
    preset.setMaterialKey("0f3c9a");
    preset.setColor(QColor(250, 240, 200, 255));
    preset.setOpacity(0.75);
    preset.setShape(3);
    preset.addOpacityPoint(200, 0);
    // The point's position is not a number; it must still count as one of the two points after
    // loading.
    preset.addOpacityPoint(std::numeric_limits<double>::quiet_NaN(), 1);
    preset.addColorPoint(200, 1, 0.5, 0);
    ASSERT_TRUE(preset.saveToSettings("CT"));
    CollectionMaterial second("Fat", -100, -50, nullptr);
    second.setMaterialKey("b7");
    ASSERT_TRUE(second.saveToSettings("CT"));

    QSettings settings;
    EXPECT_EQ(settings.value("materials_collection/categories").toStringList(), QStringList{"CT"});
    EXPECT_EQ(settings.value("materials_collection/CT/material_keys").toStringList(), QStringList({"0f3c9a", "b7"}));

    CollectionMaterial loaded(nullptr);
    loaded.setMaterialKey("0f3c9a");
    ASSERT_TRUE(loaded.loadFromSettings());
    EXPECT_EQ(loaded.name(), "Bone");
    EXPECT_EQ(loaded.lowerThreshold(), 200.0);
    EXPECT_EQ(loaded.upperThreshold(), 3000.0);
    EXPECT_EQ(loaded.color(), QColor(250, 240, 200, 255));
    EXPECT_DOUBLE_EQ(loaded.opacity(), 0.75);
    EXPECT_EQ(loaded.shape(), 3);
    ASSERT_EQ(loaded.opacityPointCount(), 2);
    EXPECT_EQ(loaded.colorPointCount(), 1);
    // The point that is not a number is kept as stored but never rendered.
    loaded.updateTransferFunction();

    EXPECT_TRUE(CollectionMaterial::removeFromSettings("0f3c9a", "CT"));
    EXPECT_EQ(settings.value("materials_collection/CT/material_keys").toStringList(), QStringList{"b7"});
    EXPECT_FALSE(settings.contains("/custom_materials/0f3c9a/name"));
    // b7 is the last key in CT, so the category's entry and its key list must both go.
    EXPECT_TRUE(CollectionMaterial::removeFromSettings("b7", "CT"));
    EXPECT_TRUE(settings.value("materials_collection/categories").toStringList().isEmpty());
    EXPECT_FALSE(settings.contains("materials_collection/CT/material_keys"));

    CollectionMaterial missing(nullptr);
    missing.setMaterialKey("nothing");
    // Loading a key that was never saved succeeds and gives defaults, opaque white with opacity 0,
    // so a true result doesn't prove that the preset exists.
    ASSERT_TRUE(missing.loadFromSettings());
    EXPECT_EQ(missing.color(), QColor(255, 255, 255, 255));
    EXPECT_EQ(missing.opacity(), 0.0);
}

// Keys and categories become settings paths: only plain names are taken,
// and an empty key never removes the whole preset store.
TEST_F(CollectionMaterialTest, RefusesKeysAndCategoriesThatAreNotPlainNames)
{
    CollectionMaterial kept("Kept", 0, 1, nullptr);
    kept.setMaterialKey("k1");
    ASSERT_TRUE(kept.saveToSettings("General"));
    // Empty, with a slash, with a backslash, and 65 characters long: each must be refused by
    // saving, loading and removing alike.
    for (const QString& key : {QString(), QString("a/b"), QString("..\\x"), QString(65, 'a')}) {
        CollectionMaterial bad("Bad", 0, 1, nullptr);
        bad.setMaterialKey(key);
        EXPECT_FALSE(bad.saveToSettings("General")) << key.toStdString();
        EXPECT_FALSE(bad.loadFromSettings()) << key.toStdString();
        EXPECT_FALSE(CollectionMaterial::removeFromSettings(key, "General")) << key.toStdString();
    }
    // As a category, CT/material_keys would fall on the very path that holds the key list of CT.
    for (const QString& category : {QString(), QString("CT/material_keys"), QString("deleted/x")})
        EXPECT_FALSE(kept.saveToSettings(category)) << category.toStdString();
    QSettings settings;
    // The removals with refused keys named the same category, General, and must not have touched
    // k1.
    EXPECT_EQ(settings.value("/custom_materials/k1/name").toString(), "Kept");
    EXPECT_EQ(settings.value("materials_collection/categories").toStringList(), QStringList{"General"});
}
