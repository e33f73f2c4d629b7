/*
 * Turns the choices made in the materials tree into work: delete and clear remove rows from the
 * model after a question, rename opens the name editor, and the other slots emit signals for
 * someone else to act on. The constructor creates the actions and the menu, whereas setupColumns
 * is left to the caller because part of it needs a model that already has its columns.
 * updateActions enables the actions from the row count and the selection, so it has to run again
 * when either changes.
 */
#include "materials/MaterialItemView.h"

#include "materials/GeneralColorDelegate.h"
#include "materials/GeneralOpacityDelegate.h"
#include "materials/MaterialTreeNameDelegate.h"
#include "widgets/KRV_MessageBox.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>

// The delegates are children of the view because setItemDelegateForColumn takes no ownership.
// createActions is virtual, but called from here it runs this class's version even when a derived
// view is being built.
MaterialItemView::MaterialItemView(QWidget* parent)
    : TreeWidgetAbstractView(parent),
      m_nameDelegate(new MaterialTreeNameDelegate(this)),
      m_colorDelegate(new GeneralColorDelegate(this)),
      m_opacityDelegate(new GeneralOpacityDelegate(this))
{
    createActions();
    connect(this, &TreeWidgetAbstractView::itemDoubleClicked, this, &MaterialItemView::triggerPropertyAction);
}

void MaterialItemView::createActions()
{
    m_new = new QAction(this);
    m_clear = new QAction(this);
    m_delete = new QAction(this);
    m_delete->setShortcut(QKeySequence::Delete);
    // With the widget context the Delete key works only while the tree itself has the focus, so
    // pressing it inside an open name editor edits the text and removes no material.
    m_delete->setShortcutContext(Qt::WidgetShortcut);
    m_rename = new QAction(this);
    m_convert = new QAction(this);
    m_properties = new QAction(this);
    m_import = new QAction(this);
    m_generalPreset = new QAction(this);
    m_modalityPreset = new QAction(this);
    // A widget shortcut fires only for widgets the action was added to; the entry in the context
    // menu would not make the key work in the tree.
    addAction(m_delete);
    connect(m_new, &QAction::triggered, this, &MaterialItemView::requestNewMaterial);
    connect(m_clear, &QAction::triggered, this, &MaterialItemView::triggerClearAction);
    connect(m_delete, &QAction::triggered, this, &MaterialItemView::triggerDeleteAction);
    connect(m_rename, &QAction::triggered, this, &MaterialItemView::triggerRenameAction);
    connect(m_convert, &QAction::triggered, this, &MaterialItemView::triggerConvertAction);
    connect(m_properties, &QAction::triggered, this, &MaterialItemView::triggerPropertyAction);
    connect(m_import, &QAction::triggered, this, &MaterialItemView::requestImportMaterial);
    connect(m_generalPreset, &QAction::triggered, this, &MaterialItemView::triggerGeneralExportAction);
    connect(m_modalityPreset, &QAction::triggered, this, &MaterialItemView::triggerModalityExportAction);
    QMenu* menu = contextMenu();
    menu->addAction(m_import);
    menu->addSeparator();
    menu->addAction(m_new);
    menu->addSeparator();
    menu->addAction(m_delete);
    menu->addAction(m_clear);
    menu->addSeparator();
    menu->addAction(m_convert);
    menu->addAction(m_generalPreset);
    menu->addAction(m_modalityPreset);
    menu->addSeparator();
    menu->addAction(m_rename);
    menu->addAction(m_properties);
    // The actions are created without text, so this must come after the last of them exists; a
    // later language change repeats just this step.
    retranslate();
}

void MaterialItemView::retranslate()
{
    m_new->setText(tr("New"));
    m_clear->setText(tr("Delete All"));
    m_delete->setText(tr("Delete"));
    m_rename->setText(tr("Rename"));
    m_convert->setText(tr("Convert to Segmentation ..."));
    m_properties->setText(tr("Properties ..."));
    m_import->setText(tr("Materials Collection ..."));
    m_generalPreset->setText(tr("Add Material to General Presets"));
    m_modalityPreset->setText(tr("Add Material to Modality Presets"));
}

void MaterialItemView::setupColumns()
{
    setItemDelegateForColumn(1, m_nameDelegate);
    setItemDelegateForColumn(2, m_colorDelegate);
    setItemDelegateForColumn(3, m_opacityDelegate);
    setItemDelegateForColumn(0, new VisibilityDelegate(this));
    QHeaderView* h = header();
    h->setStretchLastSection(false);
    // Lets the 22-pixel colour column keep its width where the style's own minimum section size is
    // larger.
    h->setMinimumSectionSize(8);
    // Qt does not accept a resize mode for a section that does not exist, so without a four-column
    // model the modes are left alone and this method has to be called again once the model is set.
    if (model() && model()->columnCount() >= 4) {
        h->setSectionResizeMode(1, QHeaderView::Stretch);
        h->setSectionResizeMode(0, QHeaderView::Fixed);
        h->setSectionResizeMode(2, QHeaderView::Fixed);
        h->setSectionResizeMode(3, QHeaderView::Fixed);
    }
    setColumnWidth(0, 40);
    // Only a starting width: once column 1 is in stretch mode the header gives it whatever the
    // three fixed columns leave over.
    setColumnWidth(1, 150);
    setColumnWidth(2, 22);
    setColumnWidth(3, 52);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Only the platform's edit key starts editing directly, which keeps the double click free for
    // the properties request connected in the constructor.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
}

void MaterialItemView::setActionsAllowed(bool allowed)
{
    m_actionsAllowed = allowed;
    updateActions();
}

void MaterialItemView::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    m_caseRecord = caseRecord;
    // The name delegate keeps its own reference, so both are set together; otherwise names would
    // be checked against another record than the one caseRecord() returns.
    m_nameDelegate->setCaseRecord(caseRecord);
}

void MaterialItemView::setTreeManipulationEnabled(bool enabled)
{
    TreeWidgetAbstractView::setTreeManipulationEnabled(enabled);
    // Runs after the base class so that its choice of mode is overridden. The export slots do
    // nothing outside single selection, and deletion takes another path there.
    if (enabled)
        setSelectionMode(QAbstractItemView::SingleSelection);
}

bool MaterialItemView::ask(const QString& title, const QString& text)
{
    // A replacement set in confirm answers at once; without one, the modal box blocks here until
    // the user decides.
    if (confirm)
        return confirm(title, text);
    KRV_MessageBox box(0, title, text,
                       QDialogButtonBox::Yes | QDialogButtonBox::No, this);
    box.setIconType(QStringLiteral("Question"));
    return box.exec() != QDialogButtonBox::No;
}

void MaterialItemView::triggerClearAction()
{
    // The model is tested first, so no question appears when there is nothing to act on.
    if (!model() || !ask(tr("Clear Materials List"), tr("Do you want to delete all materials?")))
        return;
    model()->removeRows(0, model()->rowCount());
}

void MaterialItemView::triggerDeleteAction()
{
    if (!model() || !selectionModel() || !ask(tr("Delete"), tr("Do you want to delete the selected material?")))
        return;
    if (selectionMode() == QAbstractItemView::SingleSelection) {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        // A selected row yields one index per selected column, four for a full row here. Removing
        // a row for each of them would take neighbouring materials as well, so only the first
        // counts.
        if (!selected.isEmpty())
            model()->removeRow(selected.first().row(), selected.first().parent());
        return;
    }
    // Bounded by the row count, so a model refusing removal cannot loop.
    for (int guard = model()->rowCount() * 4 + 16; guard > 0; --guard) {
        // The selection is read afresh in each pass because a removal shifts the rows and makes
        // the earlier indexes stale. With 10 top-level rows the loop makes at most 10 * 4 + 16 =
        // 56 attempts.
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (selected.isEmpty())
            break;
        model()->removeRow(selected.first().row(), selected.first().parent());
    }
}

void MaterialItemView::triggerRenameAction()
{
    const QModelIndex current = currentIndex();
    // Starts from the current index, not the selection, and moves to column 1, so that the name is
    // edited whichever column was clicked.
    if (current.isValid())
        edit(current.sibling(current.row(), 1));
}

void MaterialItemView::triggerGeneralExportAction()
{
    if (selectionMode() != QAbstractItemView::SingleSelection || !selectionModel())
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty() && selected.first().isValid())
        emit requestExportMaterialGeneral(selected.first());
}

void MaterialItemView::triggerModalityExportAction()
{
    if (selectionMode() != QAbstractItemView::SingleSelection || !selectionModel())
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty() && selected.first().isValid())
        emit requestExportMaterialModality(selected.first());
}

void MaterialItemView::triggerConvertAction()
{
    emit convertMaterialToMask();
}

void MaterialItemView::triggerPropertyAction()
{
    emit requestPropertyDialog();
}

void MaterialItemView::updateActions()
{
    // Tolerates a call made before createActions; the actions are created together, so testing one
    // is enough.
    if (!m_new)
        return;
    const int rows = model() ? model()->rowCount() : 0;
    // Counts selection ranges rather than indexes: one row selected across four columns is a
    // single range, which is what lets rename ask for exactly 1.
    const int ranges = selectionModel() ? selectionModel()->selection().size() : 0;
    m_import->setEnabled(true);
    m_new->setEnabled(true);
    m_clear->setEnabled(rows > 0);
    for (QAction* a : {m_delete, m_convert, m_properties, m_generalPreset, m_modalityPreset})
        a->setEnabled(ranges > 0);
    m_rename->setEnabled(ranges == 1);
}

#include "moc_MaterialItemView.cpp"
