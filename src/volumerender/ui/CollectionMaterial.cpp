/*
 * Keeps material presets in QSettings and reads them back into material nodes. A preset lives in
 * two places: its key is listed under a category, and its values form a group named after the key.
 * Saving writes the lists and then the values, removing takes out both, and loading needs only the
 * key. The material key therefore has to be set before a load or save.
 */
#include "volumerender/ui/CollectionMaterial.h"

#include <QPointF>
#include <QRegularExpression>
#include <QSettings>
#include <QVariantList>

namespace {

const QString CategoriesKey = QStringLiteral("materials_collection/categories");

QString keyListKey(const QString& category)
{
    return QStringLiteral("materials_collection/") + category + QStringLiteral("/material_keys");
}

QString presetGroup(const QString& key)
{
    return QStringLiteral("/custom_materials/") + key;
}

}  // namespace

CollectionMaterial::CollectionMaterial(MultiMaterial* parent) : Material(parent) {}

CollectionMaterial::CollectionMaterial(const QString& name, double lower, double upper, MultiMaterial* parent)
    : Material(name, lower, upper, parent)
{
}

// The base constructor copes with a null source but knows nothing of material keys, so the key is
// taken over here.
CollectionMaterial::CollectionMaterial(const CollectionMaterial* source, MultiMaterial* parent)
    : Material(source, parent)
{
    if (source)
        m_materialKey = source->m_materialKey;
}

CollectionMaterial::~CollectionMaterial() = default;

// Material::copyFrom is not virtual, so a call through a Material pointer copies the values but
// leaves this key as it was.
void CollectionMaterial::copyFrom(const CollectionMaterial* source, bool keepOrigin)
{
    if (!source)
        return;
    Material::copyFrom(source, keepOrigin);
    m_materialKey = source->m_materialKey;
}

bool CollectionMaterial::isPlainCategory(const QString& category)
{
    // The slash is left out of the set because QSettings splits paths on it: a category "a/b"
    // would open a nested group.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_ -]{1,32}$"));
    return pattern.match(category).hasMatch();
}

bool CollectionMaterial::isPlainKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_{}-]{1,64}$"));
    return pattern.match(key).hasMatch();
}

// True says only that the key was acceptable, not that a preset exists: an unknown key gives an
// empty name, range 0 to 0, white and opacity 0. setColor rebuilds the transfer function before
// opacity and control points are in, so call updateTransferFunction before rendering.
bool CollectionMaterial::loadFromSettings()
{
    if (!isPlainKey(m_materialKey))
        return false;
    QSettings settings;
    settings.beginGroup(presetGroup(m_materialKey));
    setName(settings.value(QStringLiteral("name"), QString()).toString());
    const QPointF range = settings.value(QStringLiteral("range"), QPointF(0.0, 0.0)).toPointF();
    setThresholds(range.x(), range.y());
    const QVariant colorValue = settings.value(QStringLiteral("color"), QColor(255, 255, 255, 255));
    setColor(colorValue.canConvert<QColor>() ? colorValue.value<QColor>() : QColor());
    setOpacity(settings.value(QStringLiteral("opacity"), 0.0).toDouble());
    setShape(settings.value(QStringLiteral("tf_shape"), 0).toInt());
    const QString crKey = settings.value(QStringLiteral("cr_key"), QString()).toString();
    if (!crKey.isEmpty())
        setCrKey(crKey);
    for (const QVariant& entry : settings.value(QStringLiteral("control_points_opacity")).toList()) {
        const QPointF point = entry.toPointF();
        addOpacityPoint(point.x(), point.y());
    }
    for (const QVariant& entry : settings.value(QStringLiteral("control_points_color")).toList()) {
        const QVariantList values = entry.toList();
        // An entry is value, red, green, blue; one of another length is skipped.
        if (values.size() == 4)
            addColorPoint(values[0].toDouble(), values[1].toDouble(), values[2].toDouble(), values[3].toDouble());
    }
    return true;
}

bool CollectionMaterial::saveToSettings(const QString& category)
{
    if (!isPlainKey(m_materialKey) || !isPlainCategory(category))
        return false;
    QSettings settings;
    // Both lists are written before beginGroup, since afterwards their paths would be taken
    // relative to the preset's group.
    QStringList categories = settings.value(CategoriesKey).toStringList();
    if (!categories.contains(category, Qt::CaseSensitive)) {
        categories.append(category);
        settings.setValue(CategoriesKey, categories);
    }
    QStringList keys = settings.value(keyListKey(category)).toStringList();
    keys.append(m_materialKey);
    settings.setValue(keyListKey(category), keys);

    settings.beginGroup(presetGroup(m_materialKey));
    settings.setValue(QStringLiteral("name"), name());
    settings.setValue(QStringLiteral("range"), QPointF(lowerThreshold(), upperThreshold()));
    settings.setValue(QStringLiteral("color"), color());
    settings.setValue(QStringLiteral("opacity"), opacity());
    settings.setValue(QStringLiteral("tf_shape"), shape());
    settings.setValue(QStringLiteral("cr_key"), crKey());
    QVariantList opacityPoints;
    for (int i = 0; i < opacityPointCount(); ++i) {
        const std::pair<double, double> p = opacityPoint(i);
        opacityPoints.append(QPointF(p.first, p.second));
    }
    settings.setValue(QStringLiteral("control_points_opacity"), opacityPoints);
    QVariantList colorPoints;
    // The outer QVariant makes the four numbers one element; appending the bare QVariantList would
    // splice them in as four entries.
    for (const std::array<double, 4>& p : colorPointValues())
        colorPoints.append(QVariant(QVariantList{p[0], p[1], p[2], p[3]}));
    settings.setValue(QStringLiteral("control_points_color"), colorPoints);
    settings.endGroup();
    return true;
}

bool CollectionMaterial::removeFromSettings(const QString& materialKey, const QString& category)
{
    if (!isPlainKey(materialKey) || !isPlainCategory(category))
        return false;
    QSettings settings;
    QStringList keys = settings.value(keyListKey(category)).toStringList();
    keys.removeAll(materialKey);
    // With keys {a, b}, removing a leaves {b} and the category stays; removing b then empties the
    // list, and the category is dropped.
    if (keys.isEmpty()) {
        QStringList categories = settings.value(CategoriesKey).toStringList();
        categories.removeAll(category);
        settings.setValue(CategoriesKey, categories);
        settings.remove(keyListKey(category));
    } else {
        settings.setValue(keyListKey(category), keys);
    }
    // Removing a group name deletes the values stored beneath it as well.
    settings.remove(presetGroup(materialKey));
    return true;
}

#include "moc_CollectionMaterial.cpp"
