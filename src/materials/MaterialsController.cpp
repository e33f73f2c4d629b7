/*
 * Keeps one value range, m_min to m_max, taken from the current dataset, and applies it to the
 * special materials, the preset colour maps and the ends of the composed opacity curve. Adding,
 * changing or removing a material leads to updateTransferfunction, which rebuilds the root group's
 * function and passes it on by signal. The case model follows the root set by setMaterialRoot,
 * while the special model stays the same across cases; the two meet only in the proxy.
 */
#include "materials/MaterialsController.h"

#include "dataset/ImageDataset.h"
#include "kernel/CRMaterialGroup.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsCollection.h"
#include "project/CaseRecordQueries.h"
#include "trees/RowsJoinerProxy.h"
#include "volumerender/ui/CollectionMaterial.h"
#include "volumerender/ui/Material.h"
#include "volumerender/ui/MultiMaterial.h"
#include "vtkAddons/VolumeTransferFunction.h"

#include <QToolButton>

#include <vtkPiecewiseFunction.h>

#include <cmath>

namespace {

// A QMap of QToolButton pointers doesn't convert to one of QWidget pointers, so the entries are
// copied one by one; the buttons themselves are shared.
QMap<int, QWidget*> widgetsOf(const QMap<int, QToolButton*>& buttons)
{
    QMap<int, QWidget*> out;
    for (auto it = buttons.begin(); it != buttons.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Rounds to float precision: 16777217 becomes 16777216, so two close bounds can end up equal.
double toSingle(double v)
{
    return double(float(v));
}

}  // namespace

MaterialsController::MaterialsController(MaterialItemView* view, const QMap<int, QToolButton*>& buttons)
    : MaterialsController(view, widgetsOf(buttons))
{
    m_toolButtons = buttons;
}

MaterialsController::MaterialsController(MaterialItemView* view, const QMap<int, QWidget*>& buttons)
    : TreeWidgetAbstractController(view, buttons),
      m_materialView(view),
      m_caseModel(new MaterialItemsModel),
      m_specialModel(new MaterialItemsModel),
      m_proxy(new RowsJoinerProxy(this))
{
    m_proxy->insertSourceModel(m_caseModel, -1);
    m_proxy->insertSourceModel(m_specialModel, 0);
    if (view) {
        view->setTreeModel(m_caseModel);
        connect(view, qOverload<>(&TreeWidgetAbstractView::selectionChanged), this, &MaterialsController::updateButtons);
    }
    m_collection = new MaterialsCollection;
    // No dataset is known yet, so the special materials are created with the inverted range 1..0,
    // and datasetChanged gives them a real one.
    m_collection->addSpecialMaterials(m_specialModel, m_min, m_max);
    connectSignals();
}

MaterialsController::~MaterialsController()
{
    // The proxy reads both models, so it goes before them. Deleting it here also takes it off this
    // object's child list, so QObject won't delete it again.
    delete m_proxy;
    m_proxy = nullptr;
    delete m_caseModel;
    delete m_specialModel;
    delete m_collection;
}

QAbstractItemModel* MaterialsController::comboBoxModel() const
{
    return m_proxy;
}

QAbstractItemModel* MaterialsController::itemModel() const
{
    return m_proxy;
}

TreeWidgetAbstractModel* MaterialsController::model() const
{
    return m_caseModel;
}

void MaterialsController::connectSignals()
{
    // Within one thread slots run in the order they were connected, so the transfer function is
    // rebuilt before caseRecordModified goes out.
    connect(m_caseModel, &QAbstractItemModel::dataChanged, this, &MaterialsController::updateTransferfunction);
    connect(m_caseModel, &QAbstractItemModel::dataChanged, this, &MaterialsController::caseRecordModified);
    connect(m_caseModel, &QAbstractItemModel::rowsRemoved, this, &MaterialsController::updateTransferfunction);
    if (m_materialView)
        connect(m_materialView, &MaterialItemView::requestPropertyDialog, this,
                &MaterialsController::requestPropertyDialog);
    enableTreeModification(true);
}

void MaterialsController::setupView()
{
    if (m_materialView)
        m_materialView->setupColumns();
}

void MaterialsController::retranslate()
{
    m_collection->retranslate();
}

// A node of another type counts like null: the model is reset with a null group, m_root becomes
// null and the result is false.
bool MaterialsController::applyRoot(kernel::InformationTreeNode* node)
{
    auto* group = dynamic_cast<kernel::CRMaterialGroup*>(node);
    materialsmodel::resetModelRoot(m_caseModel, group);
    m_root = group;
    return group != nullptr;
}

Material* MaterialsController::selectedMaterial() const
{
    if (!m_materialView || !m_materialView->selectionModel())
        return nullptr;
    const QModelIndexList selected = m_materialView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : materialsmodel::materialFromIndex(selected.first());
}

void MaterialsController::addEmptyMaterial()
{
    Material* m = materialsmodel::addMaterial(m_caseModel, QModelIndex());
    if (!m)
        return;
    const QStringList names = materialsmodel::allMaterialNames(m_caseModel);
    QString name;
    // Takes the first free number, ignoring case: with "Material 1" and "material 2" present, the
    // name becomes "Material 3".
    for (int n = 1;; ++n) {
        name = tr("Material") + QLatin1Char(' ') + QString::number(n);
        if (!names.contains(name, Qt::CaseInsensitive))
            break;
    }
    m_collection->initEmptyMaterial(m, name, toSingle(m_min), toSingle(m_max));
    updateTransferfunction();
    emit caseRecordModified();
}

void MaterialsController::addMaterialGroup(QModelIndex parent)
{
    const QModelIndex index = parent.isValid() ? parent.sibling(parent.row(), 0) : parent;
    if (m_caseModel->groupAt(index)) {
        m_caseModel->addGroup(index);
    } else {
        // On a material the new group goes beside it, under the same parent.
        m_caseModel->addGroup(index.parent());
    }
    emit caseRecordModified();
}

void MaterialsController::updateTransferfunction()
{
    MultiMaterial* root = m_caseModel->rootGroup();
    if (!root)
        return;
    root->updateTransferFunction();
    VolumeTransferFunction* tf = root->transferFunction();
    // The inverted range 1..0 fails this test, so the curve stays as built while there is no
    // dataset; a range of zero width is left alone too.
    if (tf && m_min < m_max && tf->scalarOpacity()) {
        const double range[2] = {m_min, m_max};
        tf->scalarOpacity()->AdjustRange(const_cast<double*>(range));
    }
    // Sent even when tf is null, so receivers must expect that.
    emit transferFunctionChanged(tf);
}

void MaterialsController::setSpecialRange(double lower, double upper)
{
    for (int r = 0; r < m_specialModel->rowCount(); ++r)
        if (Material* m = materialsmodel::materialFromIndex(m_specialModel->index(r, 0)))
            m->setThresholds(lower, upper);
}

void MaterialsController::datasetChanged(const vorl::ImageDataset* dataset)
{
    if (dataset) {
        double lo = dataset->getMinValue();
        double hi = dataset->getMaxValue();
        // Negating lo <= hi also catches NaN, for which the comparison is false; an unusable range
        // falls back to 0..0.
        if (!(lo <= hi) || !std::isfinite(lo) || !std::isfinite(hi))
            lo = hi = 0.0;
        const vorl::ModalityLUT& lut = dataset->modalityLut;
        double a = lut.map(lo);
        double b = lut.map(hi);
        if (!std::isfinite(a) || !std::isfinite(b)) {
            a = lo;
            b = hi;
        }
        // A negative slope turns the range around.
        m_min = std::min(a, b);
        // If 0..100 maps to 0 and -100, the range becomes -100..0.
        m_max = std::max(a, b);
        if (m_min < m_max) {
            const QModelIndex full = materialsmodel::findMaterialIndexByName(QStringLiteral("specialMaterial_full"),
                                                                           m_specialModel);
            if (Material* m = materialsmodel::materialFromIndex(full))
                m->setThresholds(m_min, m_max);
        }
        updateTransferfunction();
    } else {
        m_min = 1.0;
        m_max = 0.0;
    }
    m_collection->updateColorMaps(m_min, m_max);
    // The bounds are compared after rounding, so a range that collapses, such as
    // 16777216..16777217, is not passed on. Otherwise the special rows, Full included, end with
    // the rounded bounds.
    if (toSingle(m_max) > toSingle(m_min))
        setSpecialRange(toSingle(m_min), toSingle(m_max));
}

// Declining to overwrite the selected material does not end the call: it goes on to the dialog for
// a new one. The result is true only if toolResult was copied into the case.
bool MaterialsController::takeMaterialFromTool(Material* toolResult)
{
    if (!toolResult)
        return false;
    if (Material* selected = selectedMaterial()) {
        // The receiver answers through a pointer to this local, so its slot must run before emit
        // returns; with no receiver the answer stays false.
        bool confirm = false;
        emit requestOverwriteConfirm(&confirm, selected->name());
        if (confirm) {
            const QString name = selected->name();
            selected->copyFrom(toolResult, false);
            selected->setName(name);
            updateTransferfunction();
            emit caseRecordModified();
            return true;
        }
    }
    bool success = false;
    emit requestNewMaterialDialog(toolResult, &success);
    if (!success)
        return false;
    Material* m = materialsmodel::addMaterial(m_caseModel, QModelIndex());
    if (!m)
        return false;
    m->copyFrom(toolResult, false);
    updateTransferfunction();
    return true;
}

void MaterialsController::copyMaterialFromLibrary(QModelIndex index)
{
    AbstractMaterial* source = materialsmodel::materialItemFromIndex(index);
    auto* preset = dynamic_cast<Material*>(source);
    if (!preset)
        return;
    Material* m = materialsmodel::addMaterial(m_caseModel, QModelIndex());
    if (!m)
        return;
    QString name = preset->name();
    if (m_caseRecord)
        name = kernel::makeUniqueName(m_caseRecord, name, kernel::MaterialName, false);
    // Library presets go through copyFromPreset, other materials through copyFrom. The name is set
    // after either copy so that the unique one stays.
    if (auto* c = dynamic_cast<CollectionMaterial*>(preset))
        m->copyFromPreset(c);
    else
        m->copyFrom(preset, false);
    m->setName(name);
    updateTransferfunction();
    emit caseRecordModified();
}

void MaterialsController::createGeneralPresetMaterial(QModelIndex index)
{
    if (Material* m = materialsmodel::materialFromIndex(index))
        m_collection->addPreset(m, MaterialsCollection::generalCategory());
}

void MaterialsController::createModalityPresetMaterial(QModelIndex index)
{
    if (m_modality.isEmpty())
        return;
    if (Material* m = materialsmodel::materialFromIndex(index))
        m_collection->addPreset(m, m_modality);
}

void MaterialsController::deletePresetMaterial(QString materialKey)
{
    m_collection->deletePreset(materialKey);
}

void MaterialsController::restoreDefaultPresetMaterials(QString categoryKey)
{
    m_collection->restoreDefaults(categoryKey);
}

void MaterialsController::updateButtons()
{
    const auto enable = [this](int key, bool on) {
        if (QWidget* w = control(key))
            w->setEnabled(on);
    };
    enable(0, true);
    enable(5, true);
    // Keys 2 and 6 follow the current index, key 3 the selection. The two can differ, since a view
    // may have a current item with nothing selected.
    const bool material = m_materialView
                          && materialsmodel::materialFromIndex(m_materialView->currentIndex()) != nullptr;
    enable(2, material);
    enable(6, material);
    const bool ranges = m_materialView && m_materialView->selectionModel()
                        && !m_materialView->selectionModel()->selection().isEmpty();
    enable(3, ranges);
}

void MaterialsController::updateView()
{
    if (m_materialView)
        m_materialView->viewport()->update();
}

// The order matters: the root is set before presets are imported into its model, the category is
// ensured before it is read, and the transfer function is rebuilt last so that it includes
// imported materials. Call rememberPresetVisibility before this, since it reads the root and
// modality that are replaced here.
void MaterialsController::setMaterialRoot(kernel::InformationTreeNode* node, const QString& modality)
{
    setModelRoot(node);
    updateButtons();
    if (node) {
        m_modality = MaterialsCollection::safeCategory(modality);
        m_collection->ensureCategory(m_modality);
        if (m_importPresets)
            m_collection->importCategory(m_caseModel, m_modality);
    } else {
        m_modality.clear();
    }
    updateTransferfunction();
}

void MaterialsController::rememberPresetVisibility()
{
    if (m_modality.isEmpty())
        return;
    MultiMaterial* root = m_caseModel->rootGroup();
    QHash<QString, bool> visible;
    // Visits direct children of the root only, so materials inside groups are left out. If two
    // come from the same preset, the later one decides, as insert replaces the earlier value.
    for (int r = 0; root && r < root->childCount(); ++r) {
        auto* m = dynamic_cast<Material*>(root->child(r));
        if (!m)
            continue;
        const QString key = m->originPresetIdentifier();
        // The value 2 equals Qt::Checked; a partly checked state, 1, is saved as not visible.
        if (!key.isEmpty() && m_collection->categoryOf(key) == m_modality)
            visible.insert(key, m->checkState() == 2);
    }
    m_collection->saveImportVisibility(visible, m_modality);
}

#include "moc_MaterialsController.cpp"
