/*
 * Turns mouse, key and menu input on one structure tree into selection changes and into commands
 * that go out through m_commands or m_wrapper with the tree's category. The category has to be set
 * before the model, because setModel reads it to choose whether a column is hidden. A selection
 * change runs updateActions, which enables the actions by the selected rows; the context menu runs
 * it again before opening. Mouse handling is spread over several overrides: selectionCommand can
 * keep a press from selecting, mousePressEvent notes whether the row was already selected, and
 * mouseReleaseEvent acts on that note.
 */
#include "structuretrees/TreeWidgetView.h"

#include "structuretrees/StructureTreeCommands.h"
#include "structuretrees/TreeWidgetWrapper.h"

#include "app/services/TreeItemAttributes.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeWidgetModel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

TreeWidgetView::TreeWidgetView(QWidget* parent) : QTreeView(parent), m_menu(new QMenu(this))
{
    // The order of these calls is the order of the menu. The English texts also become the object
    // names by which action() finds an action, so rewording one changes its key.
    m_newGroup = makeAction("New Structure Group", &TreeWidgetView::triggerNewStructureGroupAction);
    m_newStructure = makeAction("New Structure", &TreeWidgetView::triggerNewStructureAction);
    m_import = makeAction("Import", &TreeWidgetView::triggerImportAction);
    m_menu->addSeparator();
    m_cut = makeAction("Cut", &TreeWidgetView::triggerCutAction, true, QKeySequence::Cut);
    m_copy = makeAction("Copy", &TreeWidgetView::triggerCopyAction, true, QKeySequence::Copy);
    // The window connects Paste (its paste also copies between categories).
    m_paste = makeAction("Paste", nullptr, true, QKeySequence::Paste);
    m_menu->addSeparator();
    m_delete = makeAction("Delete", &TreeWidgetView::triggerDeleteAction, true, QKeySequence::Delete);
    m_clear = makeAction("Clear", &TreeWidgetView::triggerClearAction);
    m_menu->addSeparator();
    m_selectAll = makeAction("Select All", &TreeWidgetView::triggerSelectAllAction, true, QKeySequence::SelectAll);
    m_selectAll->setVisible(false);
    m_selectAll->setEnabled(false);
    m_menu->addSeparator();
    m_convert = makeAction("Convert", &TreeWidgetView::triggerConvertAction);
    // Kept as a member because updateActions inserts the exporter submenu right before it, which
    // places Export after Convert.
    m_exportSeparator = new QAction(this);
    m_exportSeparator->setSeparator(true);
    m_menu->addAction(m_exportSeparator);
    m_rename = makeAction("Rename", &TreeWidgetView::triggerRenameAction);
    m_properties = makeAction("Properties", &TreeWidgetView::triggerPropertiesAction);
    m_menu->addSeparator();
    m_focus = makeAction("Focus", &TreeWidgetView::triggerFocusAction);
    // Export is a placeholder until the first update puts the exporter
    // submenu in its place.
    m_export = new QAction(tr("Export"), this);
    m_export->setObjectName(QStringLiteral("Export"));
    retranslateActions();

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDropIndicatorShown(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTreeManipulationEnabled(false);
}

TreeWidgetView::~TreeWidgetView() = default;

// Adds an action to the menu and names it after its source text. With a null slot the action is
// left for others to connect. A shortcut action is added to the view as well, and its context
// limits the key to the time when this view or a child has the focus, so that two trees can both
// use Delete without an ambiguous shortcut.
QAction* TreeWidgetView::makeAction(const char* sourceText, void (TreeWidgetView::*slot)(), bool shortcutKey,
                                    int standardKey)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(sourceText));
    m_menu->addAction(a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    if (shortcutKey) {
        a->setShortcut(QKeySequence(QKeySequence::StandardKey(standardKey)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    return a;
}

QAction* TreeWidgetView::action(const QString& sourceText) const
{
    // Export is answered from the member: once updateActions has run, it may be the action of a
    // submenu that is neither a child of this view nor named "Export".
    if (sourceText == QLatin1String("Export"))
        return m_export;
    for (QAction* a : findChildren<QAction*>(sourceText, Qt::FindDirectChildrenOnly))
        return a;
    return nullptr;
}

// Changes which actions are visible and how they are worded. It does not touch the columns;
// setModel does that with the category known at that moment.
void TreeWidgetView::setCategory(int category)
{
    m_category = category;
    m_convert->setVisible(category == TreeWidgetItem::Mask || category == TreeWidgetItem::Mesh);
    m_newStructure->setVisible(category != TreeWidgetItem::Mesh);
    m_properties->setVisible(true);
    m_focus->setVisible(category == TreeWidgetItem::Mask || category == TreeWidgetItem::Mesh);
    retranslateActions();
}

void TreeWidgetView::retranslateActions()
{
    switch (m_category) {
    case TreeWidgetItem::Mask:
        m_newStructure->setText(tr("New Segmentation"));
        m_newGroup->setText(tr("New Segmentation Group"));
        m_convert->setText(tr("Convert into 3D Model"));
        break;
    case TreeWidgetItem::Mesh:
        m_newStructure->setText(tr("New 3D Model"));
        m_newGroup->setText(tr("New 3D Model Group"));
        m_convert->setText(tr("Convert into Mask"));
        break;
    default:
        m_newStructure->setText(tr("New Structure"));
        m_newGroup->setText(tr("New Structure Group"));
        // Convert keeps a text it already has; only the first call, made by the constructor before
        // a category is set, finds it empty.
        if (m_convert->text().isEmpty())
            m_convert->setText(tr("Convert"));
        break;
    }
    m_properties->setText(tr("Properties"));
    m_focus->setText(tr("Focus"));
    m_import->setText(tr("Import"));
    m_selectAll->setText(tr("Select All"));
    m_clear->setText(tr("Clear"));
    m_delete->setText(tr("Delete"));
    m_cut->setText(tr("Cut"));
    m_copy->setText(tr("Copy"));
    m_paste->setText(tr("Paste"));
    m_rename->setText(tr("Rename"));
}

void TreeWidgetView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    // The clipping column switches volume rendering, which only masks have.
    setColumnHidden(4, m_category != TreeWidgetItem::Mask);
}

// Switches menu, selection, dragging, editing and focus together. Other methods take the selection
// mode NoSelection as the sign that the tree is switched off, so the mode must not be changed
// separately.
void TreeWidgetView::setTreeManipulationEnabled(bool enabled)
{
    m_manipulation = enabled;
    setContextMenuPolicy(enabled ? Qt::DefaultContextMenu : Qt::PreventContextMenu);
    // Several structures at once (Ctrl and Shift), as the tools and actions
    // that take a selection of masks or models expect.
    setSelectionMode(enabled ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    setDragDropMode(enabled ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            : QAbstractItemView::NoEditTriggers);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    // The policy above only stops the view from gaining focus later; focus it already holds has to
    // be given up here.
    if (!enabled)
        clearFocus();
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
}

void TreeWidgetView::clearSelectionAndCurrent()
{
    if (!selectionModel())
        return;
    selectionModel()->clearSelection();
    // Clearing the selection leaves the current index in place, and triggerRenameAction works on
    // the current index. NoUpdate moves it without selecting anything.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TreeWidgetView::requestUnselect()
{
    if (selectionMode() != QAbstractItemView::NoSelection)
        clearSelectionAndCurrent();
}

// Sets the enabled states from the model and the selected rows. It does nothing without a
// TreeWidgetModel, and for a category other than masks and meshes it stops after Select All.
void TreeWidgetView::updateActions()
{
    auto* model = qobject_cast<TreeWidgetModel*>(this->model());
    if (!model)
        return;
    const bool rowsPresent = model->rowCount(model->rootIndex()) > 0;
    const int structureCount = model->structureIndexesBelow(model->rootIndex()).size();
    // One index per row, taken in column 0; this relies on whole rows being selected, as the
    // constructor sets it.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows(0) : QModelIndexList();
    int selectedStructures = 0, selectedGroups = 0, unloadedMeshes = 0;
    for (const QModelIndex& row : rows) {
        TreeWidgetItem* item = model->itemOf(row);
        if (!item)
            continue;
        selectedStructures += item->hasStructure() ? 1 : 0;
        selectedGroups += item->hasGroup() ? 1 : 0;
        // Only mesh rows without a group are asked about. While no command object is set, no mesh
        // counts as unloaded, and Properties and Focus follow the selection alone.
        if (m_category == TreeWidgetItem::Mesh && !item->hasGroup() && m_commands
            && !m_commands->meshDataAvailable(item->structure()))
            ++unloadedMeshes;
    }
    // Counts all selected rows, groups included. In a mask tree with one structure and one group
    // selected, the counts are 2 rows, 1 structure and 1 group: Delete, Convert and Properties are
    // on, while Cut, Copy, Rename and Focus are off.
    const int selected = rows.size();
    m_selectAll->setEnabled(rowsPresent);
    if (m_category != TreeWidgetItem::Mask && m_category != TreeWidgetItem::Mesh)
        return;
    m_newStructure->setEnabled(true);
    m_newGroup->setEnabled(true);
    m_import->setEnabled(true);
    m_delete->setEnabled(selected > 0);
    m_clear->setEnabled(rowsPresent);
    m_cut->setEnabled(selectedStructures == 1 && selectedGroups == 0);
    m_copy->setEnabled(selectedStructures == 1 && selectedGroups == 0);
    m_paste->setEnabled(model->canPaste());
    m_convert->setEnabled(selectedStructures > 0);
    m_properties->setEnabled(selectedStructures == 1 && unloadedMeshes == 0);
    m_focus->setEnabled(selected == 1 && unloadedMeshes == 0);
    m_rename->setEnabled(selected == 1);
    if (m_manipulation && m_commands) {
        if (QMenu* exporter = m_commands->exporterMenu(m_category)) {
            // m_export is the entry put in by the last update, so taking it out first keeps the
            // menu at one Export entry however often this runs. When the category has no exporter
            // submenu, the former entry stays.
            m_menu->removeAction(m_export);
            m_export = m_menu->insertMenu(m_exportSeparator, exporter);
        }
    }
    // Export goes by the structures in the whole tree, not by the selection.
    m_export->setEnabled(structureCount > 0);
}

void TreeWidgetView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    // The signal with the category goes out before the actions are updated, the one with the
    // current index after it; a directly connected receiver that reads action states needs the
    // second.
    emit selectionChanged(m_category);
    updateActions();
    emit changedSelection(currentIndex());
}

void TreeWidgetView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on empty space drops the selection first, so that the menu does not offer
    // Delete or Cut for rows the user did not click.
    if (!indexAt(event->pos()).isValid() && selectionMode() != QAbstractItemView::NoSelection)
        clearSelectionAndCurrent();
    // Needed even when the selection has not changed: whether Paste is possible or a mesh is
    // loaded can change without a selection signal.
    updateActions();
    m_menu->exec(event->globalPos());
}

void TreeWidgetView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags started in this view are honoured: a payload from another
    // view or program names item addresses nobody here can vouch for.
    if (event->source() != this || !event->mimeData()) {
        event->ignore();
        return;
    }
    const QByteArray bytes = event->mimeData()->data(QString::fromLatin1(TreeDragPayload::mimeType()));
    // The payload's header is checked against this process's id and the name of this tree's
    // category; the drag is refused when they do not match.
    if (!TreeDragPayload::hasHeader(bytes, QCoreApplication::applicationPid(),
                                    TreeWidgetItem::categoryName(m_category))) {
        event->ignore();
        return;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
}

void TreeWidgetView::dragMoveEvent(QDragMoveEvent* event)
{
    // The drop position decides in the model; the move itself is accepted.
    QTreeView::dragMoveEvent(event);
    event->accept();
}

// First half of the toggle. The state has to be read before the base class handles the press,
// because that handling changes the selection: afterwards a row selected by this very click would
// look as if it had been selected before. The first click on a row therefore selects it, and a
// second plain click takes it back on release.
void TreeWidgetView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // A plain click on the one selected row takes it back; with Ctrl or
    // Shift, or among several, the click selects as usual.
    m_pressedRowWasSelected = index.isValid() && selectionModel() && selectionModel()->isSelected(index)
                              && selectionModel()->selectedRows(0).size() == 1
                              && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    QTreeView::mousePressEvent(event);
}

void TreeWidgetView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (m_pressedRowWasSelected && selectionMode() != QAbstractItemView::NoSelection
        && event->button() == Qt::LeftButton) {
        // The base class finishes the click while the row is still selected; only then is the
        // selection dropped.
        QTreeView::mouseReleaseEvent(event);
        requestUnselect();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // A release over empty space clears the selection.
    if (!index.isValid() && selectionMode() != QAbstractItemView::NoSelection)
        clearSelectionAndCurrent();
}

// Selects just the double-clicked row and asks for the focus on it. The selection is rebuilt
// because the first click of the pair may have just taken it back. The base handler is not called,
// so the row does not expand. On empty space the command still goes out, with nothing selected.
void TreeWidgetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || selectionMode() == QAbstractItemView::NoSelection)
        return;
    clearSelectionAndCurrent();
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && selectionModel())
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (m_commands)
        m_commands->focusCurrentSelectedStructure(m_category);
}

// Decides what a mouse press does to the selection. A press in a column that belongs to one of the
// four listed attributes returns NoUpdate, so that switching such a cell does not select its row.
// The columns come from the item's own attribute set; an item without one, and other events, get
// the usual behaviour.
QItemSelectionModel::SelectionFlags TreeWidgetView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const
{
    auto* model = qobject_cast<TreeWidgetModel*>(this->model());
    if (event && event->type() == QEvent::MouseButtonPress && index.isValid() && model) {
        TreeWidgetItem* item = model->itemOf(index);
        const TreeWidgetAttributeSet* set = item ? item->attributes() : nullptr;
        for (const QString& key : {TW_ATT_VIS, TW_ATT_CLIP, TW_ATT_TRANS, TW_ATT_COLOR}) {
            const TreeWidgetAttribute* a = set ? TreeWidgetItem::findAttribute(set, key) : nullptr;
            if (a && a->column() == index.column())
                return QItemSelectionModel::NoUpdate;
        }
    }
    return QTreeView::selectionCommand(index, event);
}

// The slots that forward a command pass on just the category, not the selected rows, and do
// nothing while the command object or wrapper they need is not set.
void TreeWidgetView::triggerNewStructureAction()
{
    if (m_commands)
        m_commands->addStructure(m_category);
}

void TreeWidgetView::triggerNewStructureGroupAction()
{
    if (m_commands)
        m_commands->addStructureGroup(m_category);
}

void TreeWidgetView::triggerImportAction()
{
    if (m_commands)
        m_commands->startImportStructures(m_category);
}

void TreeWidgetView::triggerSelectAllAction()
{
    selectAll();
}

void TreeWidgetView::triggerClearAction()
{
    if (m_commands)
        m_commands->clearStructureTree(m_category);
}

void TreeWidgetView::triggerDeleteAction()
{
    if (m_commands)
        m_commands->startDeletionFromStructureWidget(m_category);
}

void TreeWidgetView::triggerCutAction()
{
    if (m_wrapper)
        m_wrapper->cutSelection(m_category);
}

void TreeWidgetView::triggerCopyAction()
{
    if (m_wrapper)
        m_wrapper->copySelection(m_category);
}

// The constructor leaves the Paste action unconnected; connecting it here in addition to the
// window's handler would run two pastes for one key press.
void TreeWidgetView::triggerPasteAction()
{
    if (m_wrapper)
        m_wrapper->pasteIntoSelection(m_category);
}

void TreeWidgetView::triggerConvertAction()
{
    if (m_commands)
        m_commands->convertStructures(m_category);
}

void TreeWidgetView::triggerPropertiesAction()
{
    if (m_commands)
        m_commands->showStructuresProperties(m_category);
}

void TreeWidgetView::triggerFocusAction()
{
    if (m_commands)
        m_commands->focusCurrentSelectedStructure(m_category);
}

// Renames the current row, which need not be the cell that was clicked: the editor opens in the
// column of the name attribute in the same row. The root, and an item without that attribute, are
// left alone.
void TreeWidgetView::triggerRenameAction()
{
    auto* model = qobject_cast<TreeWidgetModel*>(this->model());
    const QModelIndex current = currentIndex();
    TreeWidgetItem* item = model && current.isValid() ? model->itemOf(current) : nullptr;
    if (!item || item->isRoot())
        return;
    const TreeWidgetAttribute* name = TreeWidgetItem::findAttribute(item->attributes(), TW_ATT_NAME);
    if (!name)
        return;
    edit(model->index(current.row(), name->column(), current.parent()));
}

namespace {

// Brackets a whole-tree expansion or collapse in an indentation batch.
template <typename Fn>
void inIndentationBatch(TreeWidgetView* view, TreeWidgetWrapper* wrapper, Fn&& fn)
{
    // begin and end test the same pointer and so stay paired; without a wrapper fn simply runs.
    if (wrapper)
        wrapper->beginIndentationBatch(view);
    fn();
    if (wrapper)
        wrapper->endIndentationBatch(view);
}

}  // namespace

void TreeWidgetView::expandAll()
{
    // The QTreeView:: qualifier matters here and in the methods below: an unqualified call would
    // call this method again without end.
    inIndentationBatch(this, m_wrapper, [this] { QTreeView::expandAll(); });
}

void TreeWidgetView::collapseAll()
{
    inIndentationBatch(this, m_wrapper, [this] { QTreeView::collapseAll(); });
}

void TreeWidgetView::expandRecursively(const QModelIndex& index, int depth)
{
    inIndentationBatch(this, m_wrapper, [&] { QTreeView::expandRecursively(index, depth); });
}

// Depth counts from 0, so expandToDepth(0) opens just the top-level rows.
void TreeWidgetView::expandToDepth(int depth)
{
    inIndentationBatch(this, m_wrapper, [&] { QTreeView::expandToDepth(depth); });
}

#include "moc_TreeWidgetView.cpp"
