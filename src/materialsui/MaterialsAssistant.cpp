/*
 * Shows the preset collection as tabs of display copies and hands imports, deletions and restores
 * to the materials controller. The controller's collection supplies one source model per category,
 * and refill builds from it the copy a tab shows, with thresholds cut to the dataset's range.
 * Source and display models are both looked up by tab index, so tabs are added at the end and
 * removed all together in setModality. Modality and dataset range may be set in either order, as
 * each rebuilds the copies with the last known value of the other.
 */
#include "materialsui/MaterialsAssistant.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "dataset/ImageDataset.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsCollection.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialsAssistantTab.h"
#include "volumerender/ui/CollectionMaterial.h"

namespace {

// These are the collection's keys and are compared as they stand; the translated titles are made
// separately.
const QString general = QStringLiteral("General");
const QString noModality = QStringLiteral("No_Modality");

}  // namespace

MaterialsAssistant::MaterialsAssistant(QWidget* parent, MaterialsController* controller)
    : KRV_Dialog(parent), m_controller(controller)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MaterialsAssistant"));
    resize(314, 273);
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_tabs = new QTabWidget(form);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setProperty("Type", "DICOM");
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, Qt::Horizontal, form);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    contentLayout->addWidget(form);
    m_apply = m_buttons->button(QDialogButtonBox::Save);
    m_close = m_buttons->button(QDialogButtonBox::Close);
    m_apply->setEnabled(false);
    connect(m_apply, &QAbstractButton::clicked, this, &MaterialsAssistant::addCurrentSelection);
    // The Close button has the reject role, so it arrives here as rejected.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &MaterialsAssistant::closeDialog);
    // Leaving a tab drops its selection, so Import never acts on rows the user can no longer see.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MaterialsAssistant::unselectAll);
    retranslate();
}

MaterialsAssistant::~MaterialsAssistant()
{
    // Only the display copies are deleted; the source models come from the controller's
    // collection.
    qDeleteAll(m_display);
}

// Gives null for an index without a tab, which the callers check for.
MaterialsAssistantTab* MaterialsAssistant::tab(int index) const
{
    return qobject_cast<MaterialsAssistantTab*>(m_tabs->widget(index));
}

// Throws away the tabs and display copies and builds them anew for the given modality. An empty
// modality is treated as the "No_Modality" category. Without a controller or a collection the
// dialog is left with no tabs.
void MaterialsAssistant::setModality(const QString& modality)
{
    qDeleteAll(m_display);
    m_display.clear();
    m_source.clear();
    m_tabOfCategory.clear();
    // removeTab does not delete the page, so that is done by hand. The tabs behind move up, which
    // is why index 0 is taken each time.
    while (m_tabs->count() > 0) {
        QWidget* w = m_tabs->widget(0);
        m_tabs->removeTab(0);
        delete w;
    }
    m_modality = modality.isEmpty() ? noModality : modality;
    if (!m_controller || !m_controller->collection())
        return;
    const QHash<QString, CollectionMaterialItemsModel*>& models = m_controller->collection()->categoryModels();
    // Added first so that it gets index 0, the tab the dialog falls back to after an import, on
    // closing and when a category runs empty.
    addTab(general, models.value(general), true, tr("General"));
    // QHash has no defined order, so the order of the tabs after the first is not fixed.
    for (auto it = models.cbegin(); it != models.cend(); ++it) {
        if (it.key() == general)
            continue;
        addTab(it.key(), it.value(), it.key() == m_modality, it.key() == noModality ? tr("No Modality") : it.key());
    }
    for (int i = 0; i < m_tabs->count(); ++i)
        refill(i);
    // A modality for which the collection has no category gets no tab of its own; index 0 is shown
    // then.
    const int current = m_tabOfCategory.value(m_modality, 0);
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(current);
}

// Adds a tab unless the source is null or is an empty category that is not required. With no CT
// presets, for example, the CT tab appears only while CT is the current modality.
void MaterialsAssistant::addTab(const QString& category, CollectionMaterialItemsModel* source, bool required,
    const QString& title)
{
    if (!source || (!required && source->rowCount(QModelIndex()) == 0))
        return;
    auto* t = new MaterialsAssistantTab(category, source->isBuiltIn(), m_tabs);
    // The tab starts out on the source model itself; setModality calls refill afterwards to put
    // the display copy in its place.
    t->setModel(source);
    const int index = m_tabs->addTab(t, title);
    m_tabOfCategory.insert(category, index);
    m_source.insert(index, source);
    connect(t, &MaterialsAssistantTab::entryDoubleClicked, m_controller, &MaterialsController::copyMaterialFromLibrary);
    // Connected after the copy slot and therefore run after it, so the double-clicked entry is
    // imported before the selection goes.
    connect(t, &MaterialsAssistantTab::entryDoubleClicked, this, &MaterialsAssistant::unselectAll);
    connect(t, &MaterialsAssistantTab::entrySelected, this, &MaterialsAssistant::updateOkButton);
    connect(t, &MaterialsAssistantTab::deleteRequested, this, &MaterialsAssistant::deleteMaterial);
    if (source->isBuiltIn())
        connect(t, &MaterialsAssistantTab::restoreMaterialsRequested, this, &MaterialsAssistant::restoreDefaultMaterials);
}

// Without a dataset the range set last stays in force.
void MaterialsAssistant::setDatasetRange(const vorl::ImageDataset* dataset)
{
    if (!dataset)
        return;
    m_datasetMin = dataset->getMinValue();
    m_datasetMax = dataset->getMaxValue();
    for (int i = 0; i < m_tabs->count(); ++i)
        refill(i);
}

void MaterialsAssistant::refill(int index)
{
    CollectionMaterialItemsModel* source = m_source.value(index);
    MaterialsAssistantTab* t = tab(index);
    if (!source || !t)
        return;
    auto* display = new CollectionMaterialItemsModel(source->isBuiltIn(), this);
    const float roundedMax = float(m_datasetMax), roundedMin = float(m_datasetMin);
    for (int row = 0; row < source->rowCount(QModelIndex()); ++row) {
        // Rows without a preset are left out, so a display row need not have the same number as
        // its source row.
        auto* preset = dynamic_cast<CollectionMaterial*>(materialsmodel::materialItemFromIndex(source->index(row, 0)));
        if (!preset)
            continue;
        CollectionMaterial* copy = materialsmodel::addCollectionMaterial(display, QModelIndex());
        if (!copy)
            continue;
        copy->copyFrom(preset, false);
        // The key ties the copy to its preset: deleteMaterial finds the preset by it, not by row.
        copy->setMaterialKey(preset->materialKey());
        const double lower = preset->lowerThreshold(), upper = preset->upperThreshold();
        // Fitted only where the preset meets the dataset's values at all.
        if (lower < m_datasetMax && upper > m_datasetMin) {
            double fittedLower = lower, fittedUpper = upper;
            if (upper > double(roundedMax))
                fittedUpper = double(roundedMax);
            if (lower < double(roundedMin))
                fittedLower = double(roundedMin);
            copy->setThresholds(fittedLower, fittedUpper);
        }
    }
    // The view changes to the new model before the old one is deleted, because the tab still has
    // to disconnect from the old selection. On the first call there is no old model and the delete
    // does nothing.
    t->setModel(display);
    delete m_display.value(index);
    m_display.insert(index, display);
}

void MaterialsAssistant::open()
{
    retranslate();
    QDialog::open();
}

void MaterialsAssistant::updateOkButton(bool enable)
{
    m_apply->setEnabled(enable);
}

void MaterialsAssistant::unselectAll()
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (MaterialsAssistantTab* t = tab(i))
            t->clearSelection();
    m_apply->setEnabled(false);
}

void MaterialsAssistant::resetSelection()
{
    unselectAll();
    if (m_tabs->count() > 0)
        m_tabs->setCurrentIndex(0);
}

// Imports the selected rows of the current tab. The indexes belong to the display model, so the
// controller is given the fitted copies rather than the presets as stored. The selection is reset
// only after the loop has used it.
void MaterialsAssistant::addCurrentSelection()
{
    MaterialsAssistantTab* t = tab(m_tabs->currentIndex());
    if (t && t->selectionModel() && m_controller)
        for (const QModelIndex& index : t->selectionModel()->selectedRows(0))
            m_controller->copyMaterialFromLibrary(index);
    resetSelection();
    close();
}

void MaterialsAssistant::closeDialog()
{
    resetSelection();
    close();
}

void MaterialsAssistant::restoreDefaultMaterials()
{
    MaterialsAssistantTab* t = tab(m_tabs->currentIndex());
    if (!t || !m_controller)
        return;
    m_controller->restoreDefaultPresetMaterials(t->category());
    // The tab shows a copy, so restored presets appear only once it is rebuilt from the source.
    refill(m_tabs->currentIndex());
}

// Takes a row of the display model, deletes the preset behind it by key and then removes the row
// from the copy. No refill is needed, and when several rows are deleted from the bottom up, the
// numbers of those still to come stay valid.
void MaterialsAssistant::deleteMaterial(int rowIdx)
{
    const int index = m_tabs->currentIndex();
    CollectionMaterialItemsModel* display = m_display.value(index);
    if (!display || !m_controller)
        return;
    auto* copy = dynamic_cast<CollectionMaterial*>(materialsmodel::materialItemFromIndex(display->index(rowIdx, 0)));
    if (!copy)
        return;
    m_controller->deletePresetMaterial(copy->materialKey());
    display->removeRow(rowIdx);
    CollectionMaterialItemsModel* source = m_source.value(index);
    // An emptied category of the user's own sends the dialog back to the first tab. A built-in one
    // stays open, since its restore button can fill it again.
    if (display->rowCount(QModelIndex()) == 0 && source && !source->isBuiltIn())
        m_tabs->setCurrentIndex(0);
}

void MaterialsAssistant::retranslate()
{
    KRV_Dialog::retranslate();
    setWindowTitle(tr("Materials Collection"));
    if (m_controller)
        m_controller->retranslate();
    setTitle(tr("Materials Collection"));
    m_close->setText(tr("Close"));
    m_apply->setText(tr("Import"));
    for (int i = 0; i < m_tabs->count(); ++i) {
        MaterialsAssistantTab* t = tab(i);
        if (!t)
            continue;
        // Other categories show their key as the title, which needs no translation.
        if (t->category() == general)
            m_tabs->setTabText(i, tr("General"));
        else if (t->category() == noModality)
            m_tabs->setTabText(i, tr("No Modality"));
        t->retranslate();
    }
}

#include "moc_MaterialsAssistant.cpp"
