#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class CollectionMaterial;
class CollectionMaterialItemsModel;
class Material;
class QAbstractItemModel;

// The library of preset materials that outlives projects, in categories:
// "General" for any dataset and one per modality code ("No_Modality" for
// none). Built-in presets come from a table; user presets and removed
// defaults live in the user settings. Categories come from dataset files,
// so only plain names (see CollectionMaterial) reach settings paths; others
// are taken as "No_Modality".
class MaterialsCollection : public QObject {
    Q_OBJECT
public:
    MaterialsCollection(QObject* parent = nullptr);
    ~MaterialsCollection() override;

    const QHash<QString, CollectionMaterialItemsModel*>& categoryModels() const { return m_models; }
    CollectionMaterialItemsModel*& categoryModel(const QString& category);
    void ensureCategory(const QString& category);
    QString categoryOf(const QString& materialKey) const { return m_categoryByKey.value(materialKey); }
    CollectionMaterial* preset(const QString& materialKey) const { return m_presets.value(materialKey); }
    CollectionMaterialItemsModel* colorMapModel() const { return m_colorMaps; }
    static QString generalCategory() { return QStringLiteral("General"); }
    static QString noModalityCategory() { return QStringLiteral("No_Modality"); }
    // The category used for a modality text: empty or unsafe texts give
    // "No_Modality".
    static QString safeCategory(const QString& modality);

    void addPreset(const Material* material, const QString& category);
    void deletePreset(const QString& materialKey);
    void restoreDefaults(const QString& category);
    void importCategory(QAbstractItemModel* target, const QString& category);
    void saveImportVisibility(const QHash<QString, bool>& visible, const QString& category);
    void updateColorMaps(double lower, double upper);
    void retranslate();
    void addSpecialMaterials(QAbstractItemModel* model, double lower, double upper);
    void initEmptyMaterial(Material* material, const QString& name, double lower, double upper);

private:
    struct Template;
    void addDefaultPreset(const CollectionMaterial* templ, CollectionMaterialItemsModel* model,
                          const QString& category);
    void loadCategory(const QString& category);
    void clearCategory(const QString& category);
    CollectionMaterialItemsModel* registerModel(const QString& category, bool builtIn);
    std::vector<const CollectionMaterial*> templatesOf(const QString& category) const;

    std::vector<std::unique_ptr<CollectionMaterial>> m_templates;
    std::vector<QString> m_templateCategories;
    QHash<QString, CollectionMaterialItemsModel*> m_models;
    QHash<QString, CollectionMaterial*> m_presets;
    QHash<QString, QString> m_categoryByKey;
    QSet<QString> m_defaultKeys;
    CollectionMaterialItemsModel* m_colorMaps;
};
