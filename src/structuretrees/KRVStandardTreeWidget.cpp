/*
 * Shows case record items in a tree whose columns are added one by one, each with its own
 * delegate, and passes moves on as signals instead of carrying them out. Drag and cut pack item
 * addresses into the same payload, and a paste goes through dropMimeData just as a drop does. The
 * mouse handlers share m_deselectPending, which is set on press and acted on at release unless a
 * drag clears it. Columns have to be added before calls that name them by number.
 */
#include "structuretrees/KRVStandardTreeWidget.h"

#include "structuretrees/KRVStandardDelegates.h"
#include "structuretrees/KRVStandardTreePayload.h"
#include "structuretrees/KRVStandardTreeItem.h"

#include "kernel/CRTreeElement.h"
#include "kernel/CaseRecordAccessors.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

KRVStandardTreeWidget::KRVStandardTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setMinimumSectionSize(8);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemChanged, this, &KRVStandardTreeWidget::updateModel);
}

KRVStandardTreeWidget::~KRVStandardTreeWidget()
{
    // setItemDelegateForColumn does not take ownership, so the delegates are deleted here.
    for (KRVStandardAbstractDelegate* d : m_delegates)
        delete d;
}

// Appends a column at the next free index, keeping m_delegates and m_columns in step with the
// view. An unknown kind returns null before anything changes; a width of -1 sets no width.
KRVStandardAbstractDelegate* KRVStandardTreeWidget::addColumn(int kind, int resizeMode, int width)
{
    KRVStandardAbstractDelegate* delegate = nullptr;
    switch (kind) {
    case COLUMN_VISIBILITY: delegate = new KRVStandardVisibilityDelegate(this); break;
    case COLUMN_NAME: delegate = new KRVStandardNameDelegate(this); break;
    case COLUMN_COLOR: delegate = new KRVStandardColorDelegate(this); break;
    case COLUMN_OPACITY: delegate = new KRVStandardOpacityDelegate(this); break;
    case COLUMN_PLAIN_TEXT: delegate = new KRVStandardPlainTextDelegate(this); break;
    default: return nullptr;
    }
    const int column = int(m_columns.size());
    setColumnCount(column + 1);
    setItemDelegateForColumn(column, delegate);
    header()->setSectionResizeMode(column, QHeaderView::ResizeMode(resizeMode));
    if (width != -1)
        setColumnWidth(column, width);
    m_delegates.push_back(delegate);
    m_columns.push_back({kind, width, resizeMode});
    return delegate;
}

void KRVStandardTreeWidget::addSelectionKeepingColumn(int column)
{
    if (column < int(m_columns.size()) && !m_keepingColumns.contains(column))
        m_keepingColumns.append(column);
}

int KRVStandardTreeWidget::setNameColumn(int column)
{
    m_nameColumn = std::min(column, int(m_columns.size()));
    return int(m_columns.size());
}

void KRVStandardTreeWidget::setTreeManipulationEnabled(bool enabled)
{
    m_manipulation = enabled;
    setSelectionMode(enabled ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

void KRVStandardTreeWidget::setDelegateCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    for (KRVStandardAbstractDelegate* d : m_delegates)
        d->setCaseRecord(caseRecord);
}

// Searches depth first and stops at the first match, so of duplicate names the topmost is
// selected. No match leaves the selection as it was.
void KRVStandardTreeWidget::selectItemByName(const std::string& name)
{
    std::function<bool(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
        if (!standard)
            return false;
        kernel::ITStringAttribute* n = standard->element() ? kernel::getName(standard->element()) : nullptr;
        if (n && n->getValue() == name) {
            setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
        for (int i = 0; i < item->childCount(); ++i)
            if (visit(item->child(i)))
                return true;
        return false;
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (visit(topLevelItem(i)))
            return;
}

void KRVStandardTreeWidget::clearSelection()
{
    QTreeWidget::clearSelection();
    // The base call leaves the current item set, and mousePressEvent would then take the next left
    // click on it as a deselect.
    setCurrentItem(nullptr);
}

QStringList KRVStandardTreeWidget::mimeTypes() const
{
    return {QString::fromLatin1(KRVStandardTreePayload::mimeType())};
}

QMimeData* KRVStandardTreeWidget::mimeData(const QList<QTreeWidgetItem*> items) const
{
    QList<qint64> ids;
    for (QTreeWidgetItem* item : items)
        ids.append(qint64(reinterpret_cast<quintptr>(item)));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(KRVStandardTreePayload::mimeType()), KRVStandardTreePayload::encode(ids));
    return data;
}

KRVStandardTreeItem* KRVStandardTreeWidget::liveItem(qint64 identity) const
{
    // Compared as numbers against the live items: an identity is never
    // turned into a pointer before it is known to name one.
    QTreeWidgetItemIterator it(const_cast<KRVStandardTreeWidget*>(this));
    for (; *it; ++it)
        if (qint64(reinterpret_cast<quintptr>(*it)) == identity)
            return dynamic_cast<KRVStandardTreeItem*>(*it);
    return nullptr;
}

bool KRVStandardTreeWidget::isInSubtree(const QTreeWidgetItem* target, const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* at = target; at; at = at->parent())
        if (at == item)
            return true;
    return false;
}

// The group a drop on this row lands in: the row itself if it is a group, otherwise its parent.
// Null stands for the top level.
KRVStandardTreeItem* KRVStandardTreeWidget::groupFor(QTreeWidgetItem* item) const
{
    auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
    if (!standard)
        return nullptr;
    return standard->isGroup() ? standard : dynamic_cast<KRVStandardTreeItem*>(standard->parent());
}

// Works out a destination for each identity and asks for the move through moveRequested. A true
// result does not mean a move was requested: an ignored action or a skipped item gives it too.
bool KRVStandardTreeWidget::dropMimeData(QTreeWidgetItem* parent, int index, const QMimeData* data,
                                         Qt::DropAction action)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(QString::fromLatin1(KRVStandardTreePayload::mimeType())))
        return false;
    const QList<qint64> ids =
        KRVStandardTreePayload::decode(data->data(QString::fromLatin1(KRVStandardTreePayload::mimeType())));
    for (qint64 id : ids) {
        // Looked up anew for each identity, since a slot on moveRequested may have changed the
        // tree by then.
        KRVStandardTreeItem* item = liveItem(id);
        if (!item)
            continue;
        KRVStandardTreeItem* target = groupFor(parent);
        // An item dropped into itself or below itself would leave the tree.
        if (target && isInSubtree(target, item))
            continue;
        int position = index;
        // A drop on a row that is no group goes right after it: dropped on row 2, the item gets
        // position 3. On a group or between rows, the given index stands.
        if (parent && parent->parent() == target) {
            QTreeWidgetItem* container = parent->parent();
            position = (container ? container->indexOfChild(parent) : indexOfTopLevelItem(parent)) + 1;
        }
        QTreeWidgetItem* oldParent = item->parent();
        const int oldRow = oldParent ? oldParent->indexOfChild(item) : indexOfTopLevelItem(item);
        // Within one parent, taking the item out moves later rows up by one. An item from row 0
        // dropped on row 2 therefore asks for 2, not 3.
        if (oldParent == target && position >= oldRow)
            position = std::max(position - 1, 0);
        emit moveRequested(item, target, position);
    }
    return true;
}

// Drops the pending cut if the item is the cut one or holds it somewhere below. The walk follows
// parent links, so it has to run before the item is deleted.
void KRVStandardTreeWidget::forgetItem(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* at = m_pendingCutItem; item && at; at = at->parent())
        if (at == item) {
            m_pendingCutItem = nullptr;
            m_pendingCutPayload.reset();
            return;
        }
}

// Only remembers the item and its payload; the row stays in place until a paste. An index without
// an item clears an earlier cut.
void KRVStandardTreeWidget::cutItem(const QModelIndex& index)
{
    auto* item = dynamic_cast<KRVStandardTreeItem*>(itemFromIndex(index));
    m_pendingCutItem = item;
    m_pendingCutPayload.reset(item ? mimeData({item}) : nullptr);
}

void KRVStandardTreeWidget::pasteItem(const QModelIndex& index)
{
    if (!hasCutItem())
        return;
    KRVStandardTreeItem* target = index.isValid() ? dynamic_cast<KRVStandardTreeItem*>(itemFromIndex(index)) : nullptr;
    // A row that is no group pastes into its parent, an invalid index at the top level; index 0
    // asks for the first place there.
    if (target && !target->isGroup())
        target = dynamic_cast<KRVStandardTreeItem*>(target->parent());
    dropMimeData(target, 0, m_pendingCutPayload.get(), Qt::MoveAction);
    // The cut is spent after one paste, even if dropMimeData asked for no move, as when a group is
    // pasted into itself.
    m_pendingCutItem = nullptr;
    m_pendingCutPayload.reset();
}

void KRVStandardTreeWidget::retranslate()
{
    QList<QTreeWidgetItem*> queue;
    for (int i = 0; i < topLevelItemCount(); ++i)
        queue.append(topLevelItem(i));
    // The list grows while it is walked, so its size is read again on each pass.
    for (int i = 0; i < queue.size(); ++i) {
        if (auto* standard = dynamic_cast<KRVStandardTreeItem*>(queue[i]))
            standard->updateFromElement();
        for (int c = 0; c < queue[i]->childCount(); ++c)
            queue.append(queue[i]->child(c));
    }
}

void KRVStandardTreeWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (m_manipulation) {
        // Decided before the base handler runs, because that makes the clicked row current and a
        // first click would then look like a second one. A click on empty space also arms the
        // deselect.
        m_deselectPending = !item || (item == currentItem() && event->button() == Qt::LeftButton);
        const QModelIndex index = indexAt(event->pos());
        if (m_deselectPending && index.isValid() && m_keepingColumns.contains(index.column()))
            m_deselectPending = false;
    }
    QTreeWidget::mousePressEvent(event);
    if (m_manipulation && item && (!m_deselectPending || event->button() == Qt::RightButton)) {
        item->setSelected(true);
        setCurrentItem(item);
    }
}

void KRVStandardTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Waiting for the release lets a drag start on the selected row without losing the selection
    // first.
    if (m_deselectPending) {
        QTreeWidget::clearSelection();
        setCurrentItem(nullptr);
        emit itemSelectionChanged();
        m_deselectPending = false;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

// The base handler is not called, so its own double-click response is left out. If the row was
// already current, the first click's release may have deselected it, and this selects it again.
void KRVStandardTreeWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_manipulation)
        return;
    QTreeWidget::clearSelection();
    setCurrentItem(nullptr);
    emit itemSelectionChanged();
    if (QTreeWidgetItem* item = itemAt(event->pos())) {
        setCurrentItem(item);
        item->setSelected(true);
        emit executeTreeAction(ACTION_FOCUS);
    }
}

void KRVStandardTreeWidget::keyPressEvent(QKeyEvent* event)
{
    // F2 edits the name column whichever column is current; with nothing selected the key goes to
    // the base class.
    if (event->key() == Qt::Key_F2 && !selectedItems().isEmpty()) {
        editItem(selectedItems().first(), m_nameColumn);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void KRVStandardTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_manipulation)
        m_menu.exec(event->globalPos());
}

void KRVStandardTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from other views or programs carry identities nobody here can
    // vouch for: refused whatever their payload.
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragEnterEvent(event);
}

void KRVStandardTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // The press has turned into a drag, so a later release must not deselect.
    m_deselectPending = false;
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(event);
}

void KRVStandardTreeWidget::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeWidget::dropEvent(event);
}

#include "moc_KRVStandardTreeWidget.cpp"
