#pragma once

#include "volumerender/ui/Material.h"

// A material of the preset collection, stored in the user settings under
// its material key instead of in a case record:
//   "materials_collection/categories"             categories holding presets
//   "materials_collection/<C>/material_keys"      keys of category C
//   "/custom_materials/<K>/..."                   the values of preset K
// Keys and categories become parts of settings paths, so only plain names
// are taken: a category of letters, digits, '_', '-' and blanks (at most 32),
// a key of letters, digits, '_', '-' and braces (at most 64). Anything else
// is refused, which also keeps an empty key from naming the whole
// "/custom_materials" group.
class CollectionMaterial : public Material {
    Q_OBJECT
public:
    explicit CollectionMaterial(MultiMaterial* parent = nullptr);
    CollectionMaterial(const QString& name, double lower, double upper, MultiMaterial* parent);
    CollectionMaterial(const CollectionMaterial* source, MultiMaterial* parent);
    ~CollectionMaterial() override;

    QString materialKey() const { return m_materialKey; }
    void setMaterialKey(const QString& key) { m_materialKey = key; }

    // Material::copyFrom, then the source's material key.
    void copyFrom(const CollectionMaterial* source, bool keepOrigin);

    // Reads the preset of this material key; missing values give their
    // defaults. False (nothing read) for a key that is not a plain name.
    bool loadFromSettings();
    // Adds the key to the category's list (and the category to the list of
    // categories) and writes the values. False, nothing written, for a key or
    // category that is not a plain name.
    bool saveToSettings(const QString& category);
    // Takes the key out of the category (the category goes with its last
    // key) and removes the preset's values.
    static bool removeFromSettings(const QString& materialKey, const QString& category);

    static bool isPlainCategory(const QString& category);
    static bool isPlainKey(const QString& key);

private:
    QString m_materialKey;
};
