/*
 * Keeps two positions in step, the box's row and the tree's index, and reads the chosen material
 * from the tree, since a row number alone can't name an item inside a group. The model's Custom
 * row is only a placeholder: m_custom, owned here, stands in for it as the current material.
 * Picking a row sends its thresholds out, and a different threshold coming in moves the choice to
 * Custom.
 */
#include "materials/MaterialsComboBox.h"

#include "materials/MaterialItemsModel.h"
#include "volumerender/ui/Material.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace {
const QString CustomKey = QStringLiteral("specialMaterial_custom");
const QString FullKey = QStringLiteral("specialMaterial_full");
}  // namespace

MaterialsComboBox::MaterialsComboBox(QWidget* parent)
    : QComboBox(parent), m_tree(new QTreeView(this)), m_custom(new Material())
{
    m_custom->setCrKey(CustomKey);
    m_tree->header()->hide();
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    setView(m_tree);
    setModelColumn(1);
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &MaterialsComboBox::updateMaterialRange);
}

MaterialsComboBox::~MaterialsComboBox()
{
    delete m_custom;
}

void MaterialsComboBox::setMaterialsModel(QAbstractItemModel* model)
{
    if (!model)
        return;
    setModel(model);
    setModelColumn(1);
    // The private material starts from the values of the model's Custom row, because
    // currentMaterial returns m_custom in place of that row's own material.
    const QModelIndex custom = materialsmodel::findMaterialIndexByName(CustomKey, model);
    if (Material* m = materialsmodel::materialFromIndex(custom))
        m_custom->copyFrom(m, false);
    m_tree->expandAll();
    m_tree->setColumnHidden(0, true);
    m_tree->setColumnHidden(2, true);
    m_tree->setColumnHidden(3, true);
    m_tree->setCurrentIndex(model->index(0, 0));
    setCurrentIndex(0);
    // Row 0 may already be current after setModel, so currentIndexChanged can't be relied on to
    // send the range.
    if (Material* m = currentMaterial())
        sendRange(m);
}

Material* MaterialsComboBox::currentMaterial() const
{
    const QModelIndex index = m_tree->currentIndex();
    if (!index.isValid())
        return nullptr;
    Material* m = materialsmodel::materialFromIndex(index);
    if (m && m->crKey() == CustomKey)
        return m_custom;
    return m;
}

void MaterialsComboBox::sendRange(const Material* m)
{
    // Receivers of these signals may pass the same values back through the OnLow and OnHigh slots;
    // the flag makes those return at once.
    m_updating = true;
    emit lowValueChangedModality(m->lowerThreshold());
    emit highValueChangedModality(m->upperThreshold());
    m_updating = false;
}

void MaterialsComboBox::updateMaterialRange()
{
    if (Material* m = currentMaterial())
        sendRange(m);
}

void MaterialsComboBox::synchronizeMaterial()
{
    if (Material* m = currentMaterial())
        emit materialSelected(m);
}

void MaterialsComboBox::OnLowValueChangedModality(double low)
{
    Material* m = currentMaterial();
    if (!m || m_updating || low == m->lowerThreshold())
        return;
    if (m == m_custom) {
        m_custom->setThresholds(low, std::max(low, m_custom->upperThreshold()));
        return;
    }
    // Custom takes the new bound and the other bound of the material being left, raised if needed:
    // from 100..300, a low of 350 gives 350..350.
    m_custom->setThresholds(low, std::max(low, m->upperThreshold()));
    // Blocked so that switching to Custom doesn't send the range back to the control that is being
    // moved.
    const bool blocked = blockSignals(true);
    selectByCrKey(CustomKey);
    blockSignals(blocked);
}

void MaterialsComboBox::OnHighValueChangedModality(double high)
{
    Material* m = currentMaterial();
    if (!m || m_updating || high == m->upperThreshold())
        return;
    if (m == m_custom) {
        m_custom->setThresholds(std::min(high, m_custom->lowerThreshold()), high);
        return;
    }
    // From 100..300, a high of 50 pulls the lower bound down and gives 50..50.
    m_custom->setThresholds(std::min(high, m->lowerThreshold()), high);
    const bool blocked = blockSignals(true);
    selectByCrKey(CustomKey);
    blockSignals(blocked);
}

void MaterialsComboBox::setSelectedMaterialFromMaskMaterial(const Material* mat)
{
    if (!mat) {
        selectByCrKey(FullKey);
        return;
    }
    // Must come before the selection: selecting Custom sends m_custom's range, and the comparison
    // below reads it.
    if (mat->originMaterial() == CustomKey)
        m_custom->copyFrom(mat, false);
    if (selectByCrKey(mat->originMaterial())) {
        Material* now = currentMaterial();
        if (now && now->upperThreshold() == mat->upperThreshold()
            && now->lowerThreshold() == mat->lowerThreshold())
            return;
    }
    m_custom->copyFrom(mat, false);
    selectByCrKey(CustomKey);
}

bool MaterialsComboBox::selectByCrKey(const QString& key)
{
    if (!model() || key.isEmpty())
        return false;
    const QModelIndex found = materialsmodel::findMaterialIndexByName(key, model());
    if (!found.isValid())
        return false;
    const bool already = m_tree->currentIndex() == found;
    const QModelIndex oldRoot = rootModelIndex();
    // QComboBox counts rows under its root index, so the root moves to the found item's parent for
    // the call and back afterwards.
    setRootModelIndex(found.parent());
    // The tree goes first: changing the box's index can run updateMaterialRange, which reads the
    // tree's current index.
    m_tree->setCurrentIndex(found);
    setCurrentIndex(found.row());
    setRootModelIndex(oldRoot.isValid() ? oldRoot : QModelIndex());
    // setRootModelIndex may reset the view's current index; put it back.
    m_tree->setCurrentIndex(found);
    // With Custom already current the box may emit no index change, yet m_custom may hold new
    // values, so the range is sent by hand.
    if (key == CustomKey && already)
        sendRange(m_custom);
    return true;
}

void MaterialsComboBox::setVisible(bool visible)
{
    QComboBox::setVisible(visible);
    if (visible)
        m_tree->expandAll();
}

#include "moc_MaterialsComboBox.cpp"
