// The structure trees' Properties and Delete commands: one dialog run per
// selected mask or mesh, or for the selected material, and one question
// before a batch of deletions.
#include "mainwindow/MainWindowStructureCommands.h"

#include "app/services/MessageBoxPresenter.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "datasetsui/MaskPropertiesDialog.h"
#include "datasetsui/MeshPropertiesDialog.h"
#include "mainwindow/MainWindowStructureHost.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowTools.h"
#include "mainwindow/RightControlPanel.h"
#include "materials/MaterialsController.h"
#include "materialsui/MaterialPropertiesDialog.h"
#include "project/MedicalCaseRecordModule.h"
#include "snapshots/DescriptionWidget.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace {

// Shows one message box and returns the button it was closed with. The notices with a single Ok
// button ignore the answer, while the deletion question compares it with Yes, so any other answer
// counts as a no.
int ask(QWidget* parent, const QString& icon, const QString& title, const QString& text,
        QDialogButtonBox::StandardButtons buttons)
{
    krv::MessageBoxRequest request;
    request.iconType = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.parent = parent;
    return krv::MessageBoxPresenter::show(request);
}

}  // namespace

// Sorts the request by category: a material goes to showMaterialProperties, masks and meshes walk
// the selected rows of their tree. One dialog object serves all rows of a run, filled anew before
// each exec, which blocks until the user closes it.
void MainWindowStructureCommands::showStructuresProperties(int category)
{
    // Everything below relies on this filter: once Material and Mask have been handled, what is
    // left can only be Mesh.
    if (category != TreeWidgetItem::Mask && category != TreeWidgetItem::Mesh && category != TreeWidgetItem::Material)
        return;
    // The host hands the dataset out as const, while showMaterialProperties takes a mutable
    // pointer. The cast copies nothing, so the dialogs work on the window's own dataset.
    auto* dataset = const_cast<vorl::ImageDataset*>(m_host->currentDataset());
    if (!dataset) {
        ask(m_host->dialogParent(), QStringLiteral("Warning"), QObject::tr("Warning"),
            QObject::tr("No reference dataset was loaded. No properties can be shown."), QDialogButtonBox::Ok);
        return;
    }
    if (category == TreeWidgetItem::Material) {
        showMaterialProperties(dataset);
        return;
    }
    TreeWidgetWrapper* trees = m_host->trees();
    QItemSelectionModel* selection = trees ? trees->selectionModel(category) : nullptr;
    if (!selection)
        return;
    // The pane is optional. With no side bar, or with a description pane of another class, this is
    // null and the dialogs run without the description connection.
    auto* pane = qobject_cast<krv::DescriptionWidget*>(m_host->toolSideBar() ? m_host->toolSideBar()->descriptionPane()
                                                                                : nullptr);
    // A dialog run may change the tree: every row is held before the first.
    QList<QPersistentModelIndex> rows;
    // Asking for column 0 gives one index for a selected row however many columns the tree has,
    // and so one dialog run for it.
    for (const QModelIndex& row : selection->selectedRows(0))
        rows << row;
    kernel::MedicalCaseRecord* caseRecord = m_host->caseRecordModule()->caseRecord();
    if (category == TreeWidgetItem::Mask) {
        // The dialog lives on the stack and is the sender of the connections below, so they all
        // end when this branch returns.
        MaskPropertiesDialog dialog(m_host->dialogParent());
        dialog.setCaseRecord(caseRecord);
        dialog.setResourceManager(m_host->resources());
        // This signal has two receivers. Qt calls them in the order of connection, so the window
        // answers the change before the tree is updated.
        QObject::connect(&dialog, &MaskPropertiesDialog::maskStructureChanged, &dialog,
                         [this](kernel::CRSegmentedStructure* s) { m_host->maskStructureChanged(s); });
        QObject::connect(&dialog, &MaskPropertiesDialog::maskStructureChanged, trees,
                         &TreeWidgetWrapper::updateAnatomicalStructureTree);
        QObject::connect(&dialog, &MaskPropertiesDialog::datasetModified, &dialog, [this] { m_host->markModified(); });
        if (pane)
            QObject::connect(&dialog, &MaskPropertiesDialog::descriptionChanged, pane,
                             &krv::DescriptionWidget::updateDescription);
        for (const QPersistentModelIndex& row : rows) {
            // A persistent index turns invalid when its row is removed. The test must come before
            // internalPointer, which would otherwise be read from a row that is gone. With three
            // masks selected and the second removed during the first run, the dialog opens twice.
            auto* item = row.isValid() ? static_cast<TreeWidgetItem*>(row.internalPointer()) : nullptr;
            // A row without a structure of its own is passed over, and the loop does not go on to
            // the rows beneath it.
            if (!item || !item->hasStructure())
                continue;
            dialog.setStructure(item, dataset, m_host->histogramWidget());
            dialog.exec();
        }
        return;
    }
    // The mesh run follows the same pattern as the mask run, but this dialog takes its resources
    // and textures at construction.
    MeshPropertiesDialog dialog(m_host->resources(), m_host->textureImageDatabase(), m_host->dialogParent());
    dialog.setCaseRecord(caseRecord);
    QObject::connect(&dialog, &MeshPropertiesDialog::meshStructureChanged, &dialog,
                     [this](kernel::CRSegmentedStructure* s) { m_host->meshStructureChanged(s); });
    QObject::connect(&dialog, &MeshPropertiesDialog::meshStructureChanged, trees,
                     &TreeWidgetWrapper::updateAnatomicalStructureTree);
    QObject::connect(&dialog, &MeshPropertiesDialog::datasetModified, &dialog, [this] { m_host->markModified(); });
    if (pane)
        QObject::connect(&dialog, &MeshPropertiesDialog::descriptionChanged, pane,
                         &krv::DescriptionWidget::updateDescription);
    for (const QPersistentModelIndex& row : rows) {
        auto* item = row.isValid() ? static_cast<TreeWidgetItem*>(row.internalPointer()) : nullptr;
        // A mesh whose surface is not loaded has nothing to show.
        if (!item || !item->hasStructure() || !meshDataAvailable(item->structure()))
            continue;
        dialog.setStructure(item, dataset);
        dialog.exec();
    }
}

// Works on the material selected in the controller, not on tree rows, and does nothing when none
// is selected. The dataset is passed on unchecked, since showStructuresProperties has already
// ruled out null.
void MainWindowStructureCommands::showMaterialProperties(vorl::ImageDataset* dataset)
{
    MaterialsController* materials = m_host->materialsController();
    Material* material = materials ? materials->selectedMaterial() : nullptr;
    if (!material)
        return;
    MaterialPropertiesDialog dialog(m_host->dialogParent());
    dialog.setCaseRecord(m_host->caseRecordModule()->caseRecord());
    QObject::connect(&dialog, &MaterialPropertiesDialog::materialVisibilityChanged, &dialog,
                     [this] { m_host->materialVisibilityChanged(); });
    QObject::connect(&dialog, &MaterialPropertiesDialog::datasetModified, &dialog, [this] { m_host->markModified(); });
    // The controller cannot be null here, because the material came from it. It hears of a
    // visibility change after the window does, as the connection above was made first.
    QObject::connect(&dialog, &MaterialPropertiesDialog::materialVisibilityChanged, materials,
                     &MaterialsController::updateTransferfunction);
    dialog.setMaterial(material, dataset);
    dialog.exec();
}

// Checks for a structure in use, then asks, and only then changes anything. Leaving at any point
// before the Yes keeps the case and its modified mark as they were.
void MainWindowStructureCommands::startDeletionFromStructureWidget(int category)
{
    TreeWidgetWrapper* trees = m_host->trees();
    QItemSelectionModel* selection = trees ? trees->selectionModel(category) : nullptr;
    if (!selection)
        return;
    const QModelIndexList selected = selection->selectedRows(0);
    if (selected.isEmpty())
        return;
    // Selects the wording of the question only. A category other than Mask gets the 3D model
    // texts.
    const bool masks = category == TreeWidgetItem::Mask;
    // A structure the open tool works on stays until the tool is closed.
    kernel::CRSegmentedStructure* inUse = m_host->tools() ? m_host->tools()->inputStructure() : nullptr;
    if (inUse)
        for (const QModelIndex& row : selected) {
            auto* item = static_cast<TreeWidgetItem*>(row.internalPointer());
            // The row's own structure is added to those indexItems finds, so either one can stop
            // the deletion. A structure listed twice does no harm, as the first match ends the
            // search.
            QList<kernel::CRSegmentedStructure*> structures = trees->indexItems(row);
            if (item && item->hasStructure())
                structures << item->structure();
            for (kernel::CRSegmentedStructure* structure : structures)
                if (structure == inUse) {
                    ask(m_host->dialogParent(), QStringLiteral("Warning"), QObject::tr("Delete"),
                        QObject::tr("\"%1\" is in use by the open tool. Close the tool before deleting it.")
                            .arg(QString::fromStdString(kernel::getName(inUse)->getValue())),
                        QDialogButtonBox::Ok);
                    // One match refuses the whole batch: with five rows selected and the third in
                    // use, none is deleted and the question is not asked.
                    return;
                }
        }
    // Counts selected rows, not structures, so one selected group gives the singular text even
    // with several structures inside it.
    const int n = selected.size();
    const QString text = masks ? (n == 1 ? QObject::tr("Do you want to delete the selected segmentation?")
                                         : QObject::tr("Do you want to delete the selected segmentations?"))
                               : (n == 1 ? QObject::tr("Do you want to delete the selected 3D model?")
                                         : QObject::tr("Do you want to delete the selected 3D models?"));
    if (ask(m_host->dialogParent(), QStringLiteral("Question"), QObject::tr("Delete"), text,
            QDialogButtonBox::Yes | QDialogButtonBox::No)
        != QDialogButtonBox::Yes)
        return;
    m_host->markModified();
    m_host->refreshDatasetPanel();
    // Rows are held before the first deletion: a group deleted with the
    // structures inside it leaves their rows invalid, and they are skipped.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& row : selected)
        rows << row;
    // The batch is a local object, so it spans the whole loop and ends after the last deletion.
    krv::ConsistencyBatch batch(&m_consistency);
    for (const QPersistentModelIndex& row : rows)
        if (row.isValid())
            deleteStructureItem(row);
}
