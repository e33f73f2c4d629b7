/*
 * Carries the user's wishes from the tree widget to the case layer, and the layer's changes back
 * to the rows. Actions, moves and edits arrive as widget signals and end in calls on the layer
 * that name elements, not rows. The layer's treeEntry signals then lead to the row showing the
 * element, which is built, placed, refreshed or deleted. The element pointer held by each row is
 * the link between both directions. setCaseRecord fills the tree directly from the record, and
 * signals for another record tree are ignored.
 */
#include "structuretrees/KRVStandardTreeWrapper.h"

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"
#include "structuretrees/KRVStandardTreeItem.h"
#include "structuretrees/KRVStandardTreeWidget.h"

#include "caselayer/CaseLayer.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "widgets/KRV_MessageBox.h"

#include <algorithm>

namespace {

// Null for a null element, a missing list or a list without entries, so callers need to test one
// pointer only.
kernel::ITListDataContainer* entriesOf(kernel::InformationTreeNode* element)
{
    auto* list = element ? kernel::getTreeElementList(element) : nullptr;
    return list ? list->getEntries() : nullptr;
}

// The list an element sits in; null for a free element.
kernel::ITListDataContainer* containerOf(kernel::InformationTreeAttribute* element)
{
    return element ? dynamic_cast<kernel::ITListDataContainer*>(element->getParent()) : nullptr;
}

// The tree element whose list holds the element.
kernel::CRTreeElement* groupOf(kernel::InformationTreeAttribute* element)
{
    // The walk starts at the parent, so an element that is itself a group yields the group around
    // it, not itself.
    for (kernel::InformationTreeAttribute* at = element ? element->getParent() : nullptr; at; at = at->getParent())
        if (auto* group = dynamic_cast<kernel::CRTreeElement*>(at))
            return group;
    return nullptr;
}

kernel::CRTreeElement* elementOf(QTreeWidgetItem* item)
{
    // A null item, which stands for the top level, and a row of another class both give null here;
    // the layer then receives a null parent.
    auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
    return standard ? standard->element() : nullptr;
}

}  // namespace

KRVStandardTreeWrapper::KRVStandardTreeWrapper(KRVStandardTreeWidget* widget, QObject* parent)
    : QObject(parent), m_widget(widget)
{
    // exec() blocks until the box is answered, and any result other than Yes counts as a refusal.
    askQuestion = [](const QString& text, const QString& title) {
        KRV_MessageBox box;
        box.setIconType(QStringLiteral("Question"));
        box.setWindowTitle(title);
        box.setTitle(title);
        box.setText(text);
        box.setModal(true);
        box.setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
        return box.exec() == QDialogButtonBox::Yes;
    };
    connect(widget, &KRVStandardTreeWidget::executeTreeAction, this, &KRVStandardTreeWrapper::processTreeAction);
    connect(widget, &QTreeWidget::itemChanged, this, &KRVStandardTreeWrapper::reactToItemChange);
    connect(widget, &KRVStandardTreeWidget::moveRequested, this, &KRVStandardTreeWrapper::rearrangeItemData);
    connect(widget, &KRVStandardTreeWidget::editRequested, this, &KRVStandardTreeWrapper::editItem);
}

void KRVStandardTreeWrapper::setCaseLayer(krv::CaseLayer* layer)
{
    // The old connections go first, even when the same layer is set again: a second set would
    // deliver each signal twice, and one added element would get two rows.
    for (const QMetaObject::Connection& connection : m_layerConnections)
        disconnect(connection);
    m_layerConnections.clear();
    m_caseLayer = layer;
    if (!layer)
        return;
    m_layerConnections << connect(layer, &krv::CaseLayer::treeEntryAdded, this, &KRVStandardTreeWrapper::showAdded);
    m_layerConnections << connect(layer, &krv::CaseLayer::treeEntryMoved, this, &KRVStandardTreeWrapper::showMoved);
    m_layerConnections << connect(layer, &krv::CaseLayer::treeEntryRemoved, this,
                                  &KRVStandardTreeWrapper::showRemoved);
    m_layerConnections << connect(layer, &krv::CaseLayer::treeEntryChanged, this,
                                  &KRVStandardTreeWrapper::showChanged);
}

kernel::CRTreeElement* KRVStandardTreeWrapper::rootElement() const
{
    return krv::CaseLayer::recordTreeRoot(m_caseRecord, recordTree());
}

void KRVStandardTreeWrapper::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    // The rows are cleared before the record is swapped because they refer to elements of the old
    // one. The delegates get the new record before any new row is built.
    m_widget->clear();
    m_caseRecord = caseRecord;
    m_widget->setDelegateCaseRecord(caseRecord);
    kernel::ITListDataContainer* entries = caseRecord ? entriesOf(rootElement()) : nullptr;
    if (!entries)
        return;
    for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
        buildItem(dynamic_cast<kernel::CRTreeElement*>(entries->childAt(i)), nullptr);
}

KRVStandardTreeItem* KRVStandardTreeWrapper::buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent)
{
    if (!element)
        return nullptr;
    // Element and name are filled in while the item is still outside the widget, so the widget's
    // itemChanged does not fire for them.
    KRVStandardTreeItem* item = newTreeItem();
    item->setElement(element);
    kernel::ITStringAttribute* name = kernel::getName(element);
    item->showData(m_widget->nameColumn(), Qt::DisplayRole,
                   name ? QString::fromStdString(name->getValue()) : QString());
    if (parent)
        parent->addChild(item);
    else
        m_widget->addTopLevelItem(item);
    // The item is attached before its children are built, so the tree grows from the top down in
    // list order. List entries that are not tree elements come back as null and get no row.
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            buildItem(dynamic_cast<kernel::CRTreeElement*>(entries->childAt(i)), item);
    return item;
}

KRVStandardTreeItem* KRVStandardTreeWrapper::rowOf(const kernel::CRTreeElement* element) const
{
    if (!element)
        return nullptr;
    // Walks the rows until one matches by pointer. The element is only compared, never read, and
    // the cost grows with the size of the tree.
    for (QTreeWidgetItemIterator it(m_widget); *it; ++it)
        if (auto* item = dynamic_cast<KRVStandardTreeItem*>(*it); item && item->element() == element)
            return item;
    return nullptr;
}

bool KRVStandardTreeWrapper::placeRow(KRVStandardTreeItem* item, kernel::CRTreeElement* element)
{
    // The root element has no row of its own: a null parent is right when the group is the root,
    // and otherwise means the group is not shown. Both failures are found before the row leaves
    // its old place, so a refused row stays where it was.
    kernel::CRTreeElement* group = groupOf(element);
    KRVStandardTreeItem* parent = group && group != rootElement() ? rowOf(group) : nullptr;
    kernel::ITListDataContainer* container = containerOf(element);
    if (!container || (group != rootElement() && !parent))
        return false;
    // The row must be detached first, since Qt does not insert an item that still has a parent or
    // a widget. removeChild and takeTopLevelItem only detach; the item and its children live on.
    if (QTreeWidgetItem* old = item->parent())
        old->removeChild(item);
    else if (item->treeWidget())
        m_widget->takeTopLevelItem(m_widget->indexOfTopLevelItem(item));
    // With the row out, the element's list index is also its row index. Example: an element added
    // at index 1 of three gets its row appended at 2; taking it out leaves two rows, and it goes
    // back in at 1. The clamp matters because Qt ignores an insert outside the range, which would
    // leave the detached row in no tree.
    const int index = container->indexOf(element);
    if (parent)
        parent->insertChild(std::clamp(index, 0, parent->childCount()), item);
    else
        m_widget->insertTopLevelItem(std::clamp(index, 0, m_widget->topLevelItemCount()), item);
    return true;
}

void KRVStandardTreeWrapper::showAdded(int tree, kernel::CRTreeElement* element)
{
    if (tree != recordTree() || !m_caseRecord)
        return;
    // The group's row is looked up before anything is built, because buildItem puts an item with a
    // null parent at the top level, where an element of an unshown group does not belong.
    kernel::CRTreeElement* group = groupOf(element);
    KRVStandardTreeItem* parent = group && group != rootElement() ? rowOf(group) : nullptr;
    if (!group || (group != rootElement() && !parent))
        return;
    // buildItem appends the row with its whole subtree; placeRow then moves it to the element's
    // position in the list.
    if (KRVStandardTreeItem* item = buildItem(element, parent))
        placeRow(item, element);
}

void KRVStandardTreeWrapper::showMoved(int tree, kernel::CRTreeElement* element)
{
    // itemRearranged is sent only once the row has really been placed, so listeners find the new
    // order in the widget.
    KRVStandardTreeItem* item = tree == recordTree() ? rowOf(element) : nullptr;
    if (item && placeRow(item, element))
        emit itemRearranged();
}

void KRVStandardTreeWrapper::showRemoved(int tree, kernel::CRTreeElement* element)
{
    if (KRVStandardTreeItem* item = tree == recordTree() ? rowOf(element) : nullptr)
        dropRow(item);
}

void KRVStandardTreeWrapper::showChanged(int tree, kernel::CRTreeElement* element)
{
    if (KRVStandardTreeItem* item = tree == recordTree() ? rowOf(element) : nullptr)
        refreshRow(item);
}

void KRVStandardTreeWrapper::dropRow(KRVStandardTreeItem* item)
{
    // The widget gives up a pending cut of this row while the item still exists; after the delete
    // below its pointer would dangle.
    m_widget->forgetItem(item);
    // The current item may be the row itself or anything below it, and all of that is deleted
    // together. Walking up from the current item catches both cases: with a current row two levels
    // below this one, the third step finds it.
    for (QTreeWidgetItem* at = m_widget->currentItem(); at; at = at->parent())
        if (at == item) {
            m_widget->setCurrentItem(nullptr);
            break;
        }
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else
        m_widget->takeTopLevelItem(m_widget->indexOfTopLevelItem(item));
    // Detaching has passed ownership to this method; the delete also frees the child rows.
    delete item;
}

void KRVStandardTreeWrapper::refreshRow(KRVStandardTreeItem* item)
{
    // An element without a name clears the text, so an old name does not linger in the row.
    kernel::ITStringAttribute* name = item->element() ? kernel::getName(item->element()) : nullptr;
    item->showData(m_widget->nameColumn(), Qt::DisplayRole,
                   name ? QString::fromStdString(name->getValue()) : QString());
    item->refresh();
}

void KRVStandardTreeWrapper::deleteItem(QTreeWidgetItem* item)
{
    // An empty result from the layer means it accepted the removal. showRemoved may already have
    // deleted the item when the call returns, so item must not be used after it.
    kernel::CRTreeElement* element = elementOf(item);
    if (m_caseLayer && element && m_caseLayer->removeTreeEntry(recordTree(), element).isEmpty())
        emit recordEdited();
}

QTreeWidgetItem* KRVStandardTreeWrapper::createItem(QTreeWidgetItem* parent, const std::string& name)
{
    return addElement(parent, name, false);
}

QTreeWidgetItem* KRVStandardTreeWrapper::createGroup(QTreeWidgetItem* parent, const std::string& name)
{
    return addElement(parent, name, true);
}

KRVStandardTreeItem* KRVStandardTreeWrapper::addElement(QTreeWidgetItem* parent, const std::string& givenName,
                                                        bool group)
{
    if (!m_caseLayer)
        return nullptr;
    // The row is not made here: showAdded builds it while addTreeEntry runs, and rowOf then finds
    // it. The result is also null if the element was added but its group shows no row.
    kernel::CRTreeElement* element =
        m_caseLayer->addTreeEntry(recordTree(), elementOf(parent), givenName.empty() ? defaultName() : givenName, group);
    return element ? rowOf(element) : nullptr;
}

std::string KRVStandardTreeWrapper::uniqueName(const std::string& name)
{
    return m_caseLayer ? m_caseLayer->uniqueEntryName(recordTree(), name) : name;
}

bool KRVStandardTreeWrapper::confirmClearEntries()
{
    return askQuestion(tr("Do you want to remove all entries?"), tr("Clear all entries"));
}

void KRVStandardTreeWrapper::processTreeAction(int action)
{
    // An action code without a case is ignored. Library, import, export and focus do nothing until
    // a subclass overrides them.
    switch (action) {
    case KRVStandardTreeWidget::ACTION_LIBRARY: openLibrary(); break;
    case KRVStandardTreeWidget::ACTION_CREATE_GROUP: createNewGroup(); break;
    case KRVStandardTreeWidget::ACTION_CREATE_ITEM: createNewItem(); break;
    case KRVStandardTreeWidget::ACTION_CLEAR: clearEntries(true); break;
    case KRVStandardTreeWidget::ACTION_DELETE: deleteCurrentItem(); break;
    case KRVStandardTreeWidget::ACTION_RENAME: renameCurrentItem(); break;
    case KRVStandardTreeWidget::ACTION_PROPERTIES: openProperties(); break;
    case KRVStandardTreeWidget::ACTION_IMPORT: importItem(); break;
    case KRVStandardTreeWidget::ACTION_EXPORT: exportItem(); break;
    case KRVStandardTreeWidget::ACTION_FOCUS: focusItem(); break;
    case KRVStandardTreeWidget::ACTION_CUT: cutCurrentItem(); break;
    case KRVStandardTreeWidget::ACTION_PASTE: paste(); break;
    default: break;
    }
}

void KRVStandardTreeWrapper::rearrangeItemData(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index)
{
    // The row has not moved yet at this point. If the layer refuses, no signal comes and the row
    // stays; if it accepts, showMoved puts it in place.
    kernel::CRTreeElement* element = elementOf(item);
    if (m_caseLayer && element && m_caseLayer->moveTreeEntry(recordTree(), element, elementOf(parent), index).isEmpty())
        emit recordEdited();
}

void KRVStandardTreeWrapper::editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value)
{
    // Both text roles of the name column lead to a rename; other columns and roles are left to
    // subclasses.
    const bool nameEdit = column == m_widget->nameColumn() && (role == Qt::DisplayRole || role == Qt::EditRole);
    if (!m_caseLayer || !item || !item->element() || !nameEdit)
        return;
    // An editor commits its text as EditRole; the rows refreshed from the
    // record set DisplayRole.
    if (m_caseLayer->renameTreeEntry(recordTree(), item->element(), value.toString()).isEmpty() && role == Qt::EditRole)
        emit recordEdited();
}

void KRVStandardTreeWrapper::clearEntries(bool verify)
{
    // The question comes before the layer test, and passing false skips it. recordEdited is sent
    // after each clear, even if the tree was empty.
    if (verify && !confirmClearEntries())
        return;
    if (!m_caseLayer)
        return;
    m_caseLayer->clearTree(recordTree());
    emit recordEdited();
}

// A group or entry made by the user is an edit of the project, even one
// without anything drawn for it.
void KRVStandardTreeWrapper::createNewGroup()
{
    // The current item, or null when there is none, tells the layer where the new element belongs.
    // Nothing is reported when no row results.
    if (createGroup(m_widget->currentItem(), std::string()))
        emit recordEdited();
}

void KRVStandardTreeWrapper::createNewItem()
{
    if (createItem(m_widget->currentItem(), std::string()))
        emit recordEdited();
}

void KRVStandardTreeWrapper::deleteCurrentItem()
{
    QTreeWidgetItem* item = m_widget->currentItem();
    if (!item)
        return;
    if (!askQuestion(tr("Do you want to delete the selected entry?"), tr("Delete selected entry")))
        return;
    deleteItem(item);
}

void KRVStandardTreeWrapper::renameCurrentItem()
{
    // The editor opens in the name column whichever cell of the row is current. The record changes
    // only when the typed text comes back through editItem.
    const QModelIndex current = m_widget->currentIndex();
    if (current.isValid())
        m_widget->edit(current.siblingAtColumn(m_widget->nameColumn()));
}

void KRVStandardTreeWrapper::cutCurrentItem()
{
    const QModelIndex current = m_widget->currentIndex();
    if (current.isValid())
        m_widget->cutItem(current);
}

void KRVStandardTreeWrapper::paste()
{
    // Unlike a cut, a paste is passed on without a current row; the widget receives an invalid
    // index and decides what it means.
    m_widget->pasteItem(m_widget->currentIndex());
}

void KRVStandardTreeWrapper::reactToItemChange(QTreeWidgetItem* item, int column)
{
    // While the properties dialog is open, its datasetModified signal already sends
    // itemPropertiesChanged, so row changes stay quiet to avoid reporting the same edit twice.
    emit itemChanged(item, column);
    if (!m_propertiesOpen)
        emit itemPropertiesChanged();
}

void KRVStandardTreeWrapper::openProperties()
{
    // Set before the dialog is created and reset after its deletion, so row changes during both
    // are covered too. A dialog without a structure is deleted unshown.
    m_propertiesOpen = true;
    KRVStandardStructurePropertiesDialog* dialog = createPropertiesDialog();
    if (dialog && dialog->hasStructure()) {
        connect(dialog, &KRVStandardStructurePropertiesDialog::descriptionChanged, this,
                &KRVStandardTreeWrapper::itemDescriptionChanged);
        connect(dialog, &KRVStandardStructurePropertiesDialog::datasetModified, this,
                &KRVStandardTreeWrapper::itemPropertiesChanged);
        dialog->exec();
    }
    delete dialog;
    m_propertiesOpen = false;
}

#include "moc_KRVStandardTreeWrapper.cpp"
