#include "structuretrees/KRVStandardTreeWrapper.h"

#include "structuretrees/KRVStandardStructurePropertiesDialog.h"
#include "structuretrees/KRVStandardTreeItem.h"
#include "structuretrees/KRVStandardTreeWidget.h"

#include "kernel/CRTreeElement.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "widgets/KRV_MessageBox.h"

namespace {

kernel::ITListDataContainer* entriesOf(kernel::InformationTreeNode* element)
{
    auto* list = element ? kernel::getTreeElementList(element) : nullptr;
    return list ? list->getEntries() : nullptr;
}

// The container an element sits in; null for a free element.
kernel::ITListDataContainer* containerOf(kernel::InformationTreeNode* element)
{
    return element ? dynamic_cast<kernel::ITListDataContainer*>(element->getParent()) : nullptr;
}

}  // namespace

KRVStandardTreeWrapper::KRVStandardTreeWrapper(KRVStandardTreeWidget* widget, QObject* parent)
    : QObject(parent), m_widget(widget)
{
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
    connect(widget, &KRVStandardTreeWidget::itemMoved, this, &KRVStandardTreeWrapper::rearrangeItemData);
    connect(widget, &KRVStandardTreeWidget::itemMoved, this, &KRVStandardTreeWrapper::itemRearranged);
}

void KRVStandardTreeWrapper::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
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
    KRVStandardTreeItem* item = newTreeItem();
    item->setElement(element);
    kernel::ITStringAttribute* name = kernel::getName(element);
    item->setData(m_widget->nameColumn(), Qt::DisplayRole,
                  name ? QString::fromStdString(name->getValue()) : QString());
    if (parent)
        parent->addChild(item);
    else
        m_widget->addTopLevelItem(item);
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            buildItem(dynamic_cast<kernel::CRTreeElement*>(entries->childAt(i)), item);
    return item;
}

void KRVStandardTreeWrapper::deleteItem(QTreeWidgetItem* item)
{
    auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
    kernel::CRTreeElement* element = standard ? standard->element() : nullptr;
    if (kernel::ITListDataContainer* container = containerOf(element))
        delete container->takeChild(element->getKey());
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else
        m_widget->takeTopLevelItem(m_widget->indexOfTopLevelItem(item));
    delete item;
}

QTreeWidgetItem* KRVStandardTreeWrapper::createItem(QTreeWidgetItem* parent, const std::string&)
{
    auto* item = new QTreeWidgetItem(0);
    if (parent)
        parent->addChild(item);
    else
        m_widget->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* KRVStandardTreeWrapper::createGroup(QTreeWidgetItem* parent, const std::string& name)
{
    return createItem(parent, name);
}

KRVStandardTreeItem* KRVStandardTreeWrapper::addElement(QTreeWidgetItem* parent, const std::string& givenName,
                                                        bool group)
{
    const std::string name = uniqueName(givenName.empty() ? defaultName() : givenName);
    kernel::CRTreeElement* element = createElement(name, group);
    if (!element)
        return nullptr;
    KRVStandardTreeItem* item = newTreeItem();
    item->setElement(element);
    auto* standardParent = dynamic_cast<KRVStandardTreeItem*>(parent);
    QTreeWidgetItem* destination = nullptr;
    if (standardParent && standardParent->isGroup())
        destination = standardParent;
    else if (standardParent)
        destination = standardParent->parent();
    auto* destinationItem = dynamic_cast<KRVStandardTreeItem*>(destination);
    kernel::ITListDataContainer* entries =
        entriesOf(destinationItem ? static_cast<kernel::InformationTreeNode*>(destinationItem->element())
                                  : rootElement());
    if (!entries || !entries->addChild(element)) {
        delete element;
        delete item;
        return nullptr;
    }
    if (m_keyIndex)
        gatherKeys(element);
    if (destination)
        destination->addChild(item);
    else
        m_widget->addTopLevelItem(item);
    return item;
}

std::string KRVStandardTreeWrapper::uniqueName(const std::string& name)
{
    std::string candidate = name;
    auto isFree = [this](const std::string& key) {
        return m_keyIndex ? m_keyIndex->count(key) == 0 : isNameFree(rootElement(), key);
    };
    for (int n = 1; !isFree(candidate); ++n)
        candidate = name + "_" + std::to_string(n);
    return candidate;
}

void KRVStandardTreeWrapper::beginManyAdditions()
{
    m_keyIndex = std::make_unique<std::unordered_set<std::string>>();
    gatherKeys(rootElement());
}

void KRVStandardTreeWrapper::endManyAdditions()
{
    m_keyIndex.reset();
}

void KRVStandardTreeWrapper::gatherKeys(kernel::InformationTreeNode* element)
{
    if (!element)
        return;
    m_keyIndex->insert(element->getKey());
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            gatherKeys(dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(i)));
}

bool KRVStandardTreeWrapper::isNameFree(kernel::InformationTreeNode* element, const std::string& name)
{
    if (!element)
        return true;
    if (element->getKey() == name)
        return false;
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            if (!isNameFree(dynamic_cast<kernel::InformationTreeNode*>(entries->childAt(i)), name))
                return false;
    return true;
}

bool KRVStandardTreeWrapper::confirmClearEntries()
{
    return askQuestion(tr("Do you want to remove all entries?"), tr("Clear all entries"));
}

void KRVStandardTreeWrapper::processTreeAction(int action)
{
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
    auto* standard = dynamic_cast<KRVStandardTreeItem*>(item);
    kernel::CRTreeElement* element = standard ? standard->element() : nullptr;
    kernel::ITListDataContainer* from = containerOf(element);
    auto* parentItem = dynamic_cast<KRVStandardTreeItem*>(parent);
    kernel::ITListDataContainer* to =
        entriesOf(parentItem ? static_cast<kernel::InformationTreeNode*>(parentItem->element()) : rootElement());
    if (!element || !from || !to)
        return;
    const std::string key = element->getKey();
    from->takeChild(key);
    to->insertChildAt(key, element, index);
}

void KRVStandardTreeWrapper::clearEntries(bool verify)
{
    if (verify && !confirmClearEntries())
        return;
    if (auto* list = rootElement() ? kernel::getTreeElementList(rootElement()) : nullptr)
        if (kernel::ITListDataContainer* entries = list->getEntries())
            entries->reset();
    m_widget->clear();
}

void KRVStandardTreeWrapper::createNewGroup()
{
    createGroup(m_widget->currentItem(), std::string());
}

void KRVStandardTreeWrapper::createNewItem()
{
    createItem(m_widget->currentItem(), std::string());
}

void KRVStandardTreeWrapper::deleteCurrentItem()
{
    QTreeWidgetItem* item = m_widget->currentItem();
    if (!item)
        return;
    if (!askQuestion(tr("Do you want to delete the selected entry?"), tr("Delete selected entry")))
        return;
    deleteItem(item);
    m_widget->setCurrentItem(nullptr);
}

void KRVStandardTreeWrapper::renameCurrentItem()
{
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
    m_widget->pasteItem(m_widget->currentIndex());
}

void KRVStandardTreeWrapper::reactToItemChange(QTreeWidgetItem* item, int column)
{
    emit itemChanged(item, column);
    if (!m_propertiesOpen)
        emit itemPropertiesChanged();
}

void KRVStandardTreeWrapper::openProperties()
{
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
