/*
 * Holds the material presets in one item model per category and copies them into other material
 * trees. The constructor turns the built-in table into templates, copies these into the built-in
 * categories and then loads the stored presets. Two hashes index the model's items by material key
 * with plain pointers, so adding or removing a preset has to change the model and both hashes
 * together. QSettings keeps the user's presets, the marks of deleted defaults and the keys shown
 * on import; the application's settings names must therefore be set before an instance is
 * constructed.
 */
#include "materials/MaterialsCollection.h"

#include "materials/MaterialItemsModel.h"
#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"

#include <QSettings>
#include <QUuid>

#include <vtkMath.h>

#include <cmath>

namespace {

// These prefixes are completed by a material key or a category name. Changing one orphans what
// users have already stored under it.
const QString DeletedDefault = QStringLiteral("materials_collection/deleted_default/");
const QString ImportVisibility = QStringLiteral("materials_collection/import_visibility/");
const QString CategoriesKey = QStringLiteral("materials_collection/categories");
constexpr double FloatMax = 3.4028234663852886e38;

// One default preset. The points are pairs of data value and opacity, and key serves both as cr
// key and as material key, so it must be unique in the table and stay the same between releases.
struct PresetRow {
    const char* name;
    const char* category;
    const char* key;
    double lower, upper;
    int r, g, b;
    double opacity;
    int shape;
    std::vector<std::pair<double, double>> points;
};

const std::vector<PresetRow>& presetTable()
{
    // Built once, on the first call. The order matters: m_templates is filled row by row, and
    // retranslate pairs the two by position. The names are only marked for translation here and
    // are translated by tr() when used.
    static const std::vector<PresetRow> rows = {
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Full Dataset"), "General", "presetMaterial_fullDataset",
         -FloatMax, FloatMax, 255, 255, 255, 1.0, 4, {{-FloatMax, 1}, {FloatMax, 1}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Bones"), "CT", "presetMaterial_bone", 176, 3071, 255, 255, 200,
         1.0, 0, {{176, 0}, {196, 1}, {3051, 1}, {3071, 0}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Skin"), "CT", "presetMaterial_skin", -897.4, -437.2, 255, 200,
         127, 0.2, 0, {{-897.4, 0}, {-759.4, 1}, {-483.20000000000005, 1}, {-437.20000000000005, 0}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Vessels"), "CT", "presetMaterial_vessels", 78, 148.6, 200, 0, 0,
         1.0, 0, {{78, 0}, {103, 0.1}, {125.90000000000009, 0.72}, {139.5, 1}, {148.5999999999999, 0}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Soft Tissue"), "CT", "presetMaterial_softTissue", -16, 24, 127,
         127, 255, 0.1, 0, {{16, 0}, {36, 1}, {56, 0}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Fat"), "CT", "presetMaterial_fat", -224, -74, 255, 255, 255, 0.3,
         0, {{-224, 0}, {-149, 1}, {-74, 0}}},
        {QT_TRANSLATE_NOOP("MaterialsCollection", "Solid Tissue"), "US", "presetMaterial_ultrasonicStandard", 60,
         255, 255, 209, 144, 1.0, 0, {{60, 0}, {125, 1}, {190, 1}, {255, 0}}},
    };
    return rows;
}

bool isBuiltInCategory(const QString& c)
{
    return c == QLatin1String("General") || c == QLatin1String("CT") || c == QLatin1String("US");
}

}  // namespace

MaterialsCollection::MaterialsCollection(QObject* parent) : QObject(parent)
{
    // A child of this object and not an entry of m_models, so QObject deletes it and the
    // destructor's loop does not meet it.
    m_colorMaps = new CollectionMaterialItemsModel(true, this);
    for (const PresetRow& row : presetTable()) {
        // A template has no parent group and stays outside all models. It survives the deletion of
        // its preset, which is what makes restoring possible.
        auto templ = std::make_unique<CollectionMaterial>(tr(row.name), row.lower, row.upper, nullptr);
        templ->setColor(QColor(row.r, row.g, row.b));
        templ->setOpacity(row.opacity);
        templ->setCrKey(QString::fromLatin1(row.key));
        templ->setMaterialKey(QString::fromLatin1(row.key));
        templ->setShape(row.shape);
        for (const auto& p : row.points)
            templ->addOpacityPoint(p.first, p.second);
        templ->check();
        m_templates.push_back(std::move(templ));
        m_templateCategories.push_back(QString::fromLatin1(row.category));
    }
    // The templates must be complete by now, since each category copies from them. The stored
    // categories come last, so user presets stand below the defaults.
    for (const QString& category : {QStringLiteral("General"), QStringLiteral("CT"), QStringLiteral("US")}) {
        CollectionMaterialItemsModel* model = registerModel(category, true);
        for (const CollectionMaterial* t : templatesOf(category))
            addDefaultPreset(t, model, category);
    }
    const QStringList categories = QSettings().value(CategoriesKey).toStringList();
    for (const QString& c : categories)
        loadCategory(c);
}

MaterialsCollection::~MaterialsCollection()
{
    // Models first: their items are not the templates.
    qDeleteAll(m_models);
    m_models.clear();
}

std::vector<const CollectionMaterial*> MaterialsCollection::templatesOf(const QString& category) const
{
    std::vector<const CollectionMaterial*> out;
    // Both vectors grow in step in the constructor, so index i means the same preset in each.
    for (std::size_t i = 0; i < m_templates.size(); ++i)
        if (m_templateCategories[i] == category)
            out.push_back(m_templates[i].get());
    return out;
}

QString MaterialsCollection::safeCategory(const QString& modality)
{
    // The name becomes part of a settings path, so an empty or unsuitable one is replaced by the
    // common fallback category.
    if (modality.isEmpty() || !CollectionMaterial::isPlainCategory(modality))
        return noModalityCategory();
    return modality;
}

CollectionMaterialItemsModel* MaterialsCollection::registerModel(const QString& category, bool builtIn)
{
    CollectionMaterialItemsModel*& slot = m_models[category];
    // The model gets no parent and belongs to m_models, whose destructor loop deletes it. For a
    // category already present the existing model is returned and builtIn has no effect.
    if (!slot)
        slot = new CollectionMaterialItemsModel(builtIn);
    return slot;
}

CollectionMaterialItemsModel*& MaterialsCollection::categoryModel(const QString& category)
{
    // Looking up an unknown category inserts a null entry for it. Code that reads m_models
    // therefore tests the pointer and not merely whether the key is there.
    return m_models[category];
}

void MaterialsCollection::ensureCategory(const QString& category)
{
    const QString c = safeCategory(category);
    if (!m_models.value(c))
        registerModel(c, isBuiltInCategory(c));
}

void MaterialsCollection::addDefaultPreset(const CollectionMaterial* templ, CollectionMaterialItemsModel* model,
                                           const QString& category)
{
    const QString key = templ->materialKey();
    // A default the user deleted is left out at every start until restoreDefaults resets its mark.
    if (QSettings().value(DeletedDefault + key, false).toBool())
        return;
    CollectionMaterial* preset = materialsmodel::addCollectionMaterial(model, QModelIndex());
    if (!preset)
        return;
    preset->copyFrom(templ, false);
    preset->setName(templ->name());
    // Every copy keeps the template's key, by which deletePreset, retranslate and the import
    // settings find it again.
    preset->setCrKey(key);
    m_presets.insert(key, preset);
    m_categoryByKey.insert(key, category);
    // Marks the key as a default, so that deletePreset hides it with a mark instead of erasing
    // stored data.
    m_defaultKeys.insert(key);
}

void MaterialsCollection::loadCategory(const QString& category)
{
    if (!CollectionMaterial::isPlainCategory(category))
        return;
    const QStringList keys =
        QSettings().value(QStringLiteral("materials_collection/") + category + QStringLiteral("/material_keys"))
            .toStringList();
    // Returning before the model is looked up keeps a stored category without presets from
    // appearing as an empty one.
    if (keys.isEmpty())
        return;
    CollectionMaterialItemsModel* model = m_models.value(category);
    if (!model)
        model = registerModel(category, false);
    for (const QString& key : keys) {
        // Unsafe, empty or repeated keys are skipped: each names one preset.
        if (!CollectionMaterial::isPlainKey(key) || m_presets.contains(key))
            continue;
        CollectionMaterial* preset = materialsmodel::addCollectionMaterial(model, QModelIndex());
        if (!preset)
            continue;
        // The key has to be set first, because loadFromSettings takes no argument and has only the
        // item itself to tell it what to load.
        preset->setMaterialKey(key);
        preset->loadFromSettings();
        m_presets.insert(key, preset);
        m_categoryByKey.insert(key, category);
    }
}

void MaterialsCollection::addPreset(const Material* material, const QString& category)
{
    if (!material)
        return;
    const QString c = safeCategory(category);
    ensureCategory(c);
    CollectionMaterialItemsModel* model = m_models.value(c);
    CollectionMaterial* preset = materialsmodel::addCollectionMaterial(model, QModelIndex());
    if (!preset)
        return;
    // Calls the base class version explicitly because the source is a plain Material, not another
    // preset.
    preset->Material::copyFrom(material, false);
    preset->setName(material->name());
    // A new key for each preset means that adding the same material twice gives two independent
    // presets, even under equal names.
    const QString key = QUuid::createUuid().toString();
    preset->setMaterialKey(key);
    preset->setCrKey(key);
    m_presets.insert(key, preset);
    m_categoryByKey.insert(key, c);
    preset->saveToSettings(c);
    // Comes last, when the preset has its keys, and ties the source to the new preset. The
    // caller's material is changed by this although it is passed as const.
    const_cast<Material*>(material)->copyFromPreset(preset);
}

void MaterialsCollection::deletePreset(const QString& materialKey)
{
    CollectionMaterial* preset = m_presets.value(materialKey);
    if (materialKey.isEmpty() || !preset)
        return;
    const QString c = m_categoryByKey.value(materialKey);
    // A default comes from the table and would return at the next start, so it is marked as
    // deleted. A user preset exists only in the settings and is erased there.
    if (!m_defaultKeys.contains(materialKey))
        CollectionMaterial::removeFromSettings(materialKey, c);
    else
        QSettings().setValue(DeletedDefault + materialKey, true);
    // The category is read before the hashes are cleaned, because it leads to the model. The row
    // goes through the model so that attached views are told.
    if (CollectionMaterialItemsModel* model = m_models.value(c)) {
        const QModelIndex index = model->indexOf(preset);
        if (index.isValid())
            model->removeRow(index.row(), index.parent());
    }
    m_presets.remove(materialKey);
    m_categoryByKey.remove(materialKey);
}

void MaterialsCollection::clearCategory(const QString& category)
{
    CollectionMaterialItemsModel* model = m_models.value(category);
    if (!model)
        return;
    MultiMaterial* root = model->rootGroup();
    // The keys are taken from the items, so the hashes must be cleaned before the rows go;
    // afterwards nothing would tell which entries belonged to this category. The settings stay
    // untouched, which lets restoreDefaults reload the user's presets.
    for (int r = 0; root && r < root->childCount(); ++r) {
        if (auto* p = dynamic_cast<CollectionMaterial*>(root->child(r))) {
            m_presets.remove(p->materialKey());
            m_categoryByKey.remove(p->materialKey());
        }
    }
    model->removeRows(0, model->rowCount());
}

void MaterialsCollection::restoreDefaults(const QString& category)
{
    if (!isBuiltInCategory(category))
        return;
    QSettings settings;
    const std::vector<const CollectionMaterial*> templates = templatesOf(category);
    // The marks must be reset before the presets are added again, since addDefaultPreset skips
    // every template still marked as deleted.
    for (const CollectionMaterial* t : templates)
        settings.setValue(DeletedDefault + t->materialKey(), false);
    settings.sync();
    clearCategory(category);
    CollectionMaterialItemsModel* model = m_models.value(category);
    for (const CollectionMaterial* t : templates)
        addDefaultPreset(t, model, category);
    // Brings back the user presets that clearCategory took out of the model. It depends on that
    // cleaning, as keys still listed in m_presets would be skipped.
    loadCategory(category);
}

void MaterialsCollection::importCategory(QAbstractItemModel* target, const QString& category)
{
    CollectionMaterialItemsModel* model = m_models.value(category);
    auto* into = qobject_cast<MaterialItemsModel*>(target);
    if (!model || !into)
        return;
    // Only the keys of visible presets are stored. Without a stored list every material is
    // imported all the same, but unchecked.
    const QVariantList visible = QSettings().value(ImportVisibility + category).toList();
    QStringList keys;
    for (const QVariant& v : visible)
        keys << v.toString();
    MultiMaterial* root = model->rootGroup();
    for (int r = 0; root && r < root->childCount(); ++r) {
        auto* preset = dynamic_cast<CollectionMaterial*>(root->child(r));
        if (!preset)
            continue;
        Material* m = materialsmodel::addMaterial(into, QModelIndex());
        if (!m)
            continue;
        // Each import makes new items, so the target tree may change or delete its materials
        // without touching the presets.
        m->copyFromPreset(preset);
        if (keys.contains(preset->materialKey()))
            m->check();
        else
            m->uncheck();
    }
}

void MaterialsCollection::saveImportVisibility(const QHash<QString, bool>& visible, const QString& category)
{
    if (!CollectionMaterial::isPlainCategory(category))
        return;
    QSettings settings;
    const QVariantList stored = settings.value(ImportVisibility + category).toList();
    QVariantList out;
    for (const QVariant& v : stored) {
        const QString key = v.toString();
        // Keeps earlier choices the caller did not mention, provided the preset still belongs to
        // this category. With A and B stored and the call giving A = false and C = true, B is
        // kept, A is dropped and C is added; keys of deleted presets disappear here too.
        if (m_categoryByKey.value(key) == category && !visible.contains(key))
            out << key;
    }
    for (auto it = visible.begin(); it != visible.end(); ++it)
        if (it.value())
            out << it.key();
    settings.setValue(ImportVisibility + category, out);
}

void MaterialsCollection::updateColorMaps(double lower, double upper)
{
    // The reset comes before the range check, so an invalid range leaves an empty list and not
    // maps for the previous range.
    materialsmodel::resetModelRoot(m_colorMaps, nullptr);
    if (lower > upper || !std::isfinite(lower) || !std::isfinite(upper))
        return;
    // Equal bounds pass the check and give a span of 0, which puts all points of a map on the same
    // value.
    const double span = upper - lower;
    const auto make = [&](const QString& name, const char* key) {
        Material* m = materialsmodel::addMaterial(m_colorMaps, QModelIndex());
        m->setName(name);
        m->setCrKey(QString::fromLatin1(key));
        m->setThresholds(lower, upper);
        m->setColor(Qt::white);
        m->setOpacity(1.0);
        // Each map shares this ramp from transparent to half opaque; only the colours differ.
        // updateTransferFunction is called by each map after its last colour point, so that it
        // sees them all.
        m->addOpacityPoint(lower, 0);
        m->addOpacityPoint(upper, 0.5);
        return m;
    };
    Material* grey = make(tr("Grayvalues"), "explorationMaterial_grayValue");
    grey->addColorPoint(lower, 1, 1, 1);
    grey->addColorPoint(upper, 0, 0, 0);
    grey->updateTransferFunction();
    Material* cold = make(tr("Cold Colors"), "explorationMaterial_coldColors");
    cold->addColorPoint(lower, 1, 1, 1);
    // The inner points scale with the range: for 0 to 200 they lie at 40 and 160.
    cold->addColorPoint(lower + 0.2 * span, 0, 0.8, 0.6);
    cold->addColorPoint(lower + 0.8 * span, 0, 0, 0.8);
    cold->addColorPoint(upper, 0, 0, 0);
    cold->updateTransferFunction();
    Material* rainbow = make(tr("Rainbow Colors"), "explorationMaterial_rainbowColors");
    for (int k = 0; k < 64; ++k) {
        double rgb[3];
        // The hue advances 11 degrees per step and wraps, from 352 at k = 32 to 3 at k = 33, while
        // the saturation swings between 1.0 at k = 0 and 0.5 at k = 16, repeating every 32 steps.
        vtkMath::HSVToRGB(double((11 * k) % 360) / 360.0, 0.75 + 0.25 * std::cos(vtkMath::Pi() * k / 16.0), 0.9,
                          &rgb[0], &rgb[1], &rgb[2]);
        // Dividing by 64 puts the last point, k = 63, one step below the upper bound: for a range
        // of 0 to 64 the points are 0 to 63.
        rainbow->addColorPoint(lower + k * span / 64.0, rgb[0], rgb[1], rgb[2]);
    }
    rainbow->updateTransferFunction();
}

void MaterialsCollection::retranslate()
{
    const std::vector<PresetRow>& rows = presetTable();
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        const QString name = tr(rows[i].name);
        m_templates[i]->setName(name);
        // A deleted default has no entry in m_presets, but its template is renamed anyway, so
        // restoring it later gives the name in the current language.
        if (CollectionMaterial* p = m_presets.value(m_templates[i]->materialKey()))
            p->setName(name);
    }
}

void MaterialsCollection::addSpecialMaterials(QAbstractItemModel* model, double lower, double upper)
{
    auto* into = qobject_cast<MaterialItemsModel*>(model);
    if (!into)
        return;
    Material* custom = materialsmodel::addMaterial(into, QModelIndex());
    Material* full = materialsmodel::addMaterial(into, QModelIndex());
    if (!custom || !full)
        return;
    custom->setName(tr("Custom"));
    // Fixed keys, unlike the translated names, let other code recognise these two entries in every
    // language.
    custom->setCrKey(QStringLiteral("specialMaterial_custom"));
    full->setName(tr("Full"));
    full->setCrKey(QStringLiteral("specialMaterial_full"));
    // An empty or reversed range, or one with NaN, leaves the thresholds as the new materials have
    // them; the entries themselves are still added.
    if (lower < upper) {
        custom->setThresholds(lower, upper);
        full->setThresholds(lower, upper);
    }
}

void MaterialsCollection::initEmptyMaterial(Material* material, const QString& name, double lower, double upper)
{
    if (!material)
        return;
    material->setName(name);
    // A fresh key: the reserved "specialMaterial_custom" would make the
    // combo box route this material as its own "Custom".
    material->setCrKey(QUuid::createUuid().toString(QUuid::WithoutBraces));
    material->setThresholds(lower, upper);
    // Points the material already had are dropped first, so a reused material ends with exactly
    // the two points of the new range.
    material->clearOpacityPoints();
    material->addOpacityPoint(lower, 0);
    material->addOpacityPoint(upper, 0.5);
    material->setShape(1);
    material->check();
}

#include "moc_MaterialsCollection.cpp"
