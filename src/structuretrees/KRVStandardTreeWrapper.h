#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

class KRV_ResourceManager;
class KRVStandardStructurePropertiesDialog;
class KRVStandardTreeItem;
class KRVStandardTreeWidget;
class QTreeWidgetItem;
namespace kernel {
class CRTreeElement;
class InformationTreeNode;
class MedicalCaseRecord;
}

// Keeps a standard tree widget and its case-record element lists in step:
// builds the items, turns the widget's tree actions into operations, asks
// before destructive ones, writes moves, deletions and new elements into the
// record (whose list order always equals the item order) and reports
// changes. Subclasses give the root element, the item class and elements.
class KRVStandardTreeWrapper : public QObject {
    Q_OBJECT
public:
    KRVStandardTreeWrapper(KRVStandardTreeWidget* widget, QObject* parent = nullptr);

    KRVStandardTreeWidget* treeWidget() const { return m_widget; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    bool propertiesOpen() const { return m_propertiesOpen; }

    virtual void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    virtual void deleteItem(QTreeWidgetItem* item);
    virtual QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const std::string& name);
    virtual QTreeWidgetItem* createGroup(QTreeWidgetItem* parent, const std::string& name);
    virtual kernel::CRTreeElement* rootElement() = 0;
    virtual KRVStandardTreeItem* newTreeItem() = 0;
    virtual KRVStandardTreeItem* buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent);
    virtual kernel::CRTreeElement* createElement(const std::string& name, bool group) = 0;
    virtual std::string defaultName() { return "item"; }
    virtual KRVStandardTreeItem* addElement(QTreeWidgetItem* parent, const std::string& name, bool group);
    virtual KRVStandardStructurePropertiesDialog* createPropertiesDialog() = 0;

    std::string uniqueName(const std::string& name);
    bool isNameFree(kernel::InformationTreeNode* element, const std::string& name);
    bool confirmClearEntries();
    // Between these, uniqueName looks keys up in a set gathered once instead
    // of walking the tree, for adding many elements in a row. Only addElement
    // may change the tree meanwhile.
    void beginManyAdditions();
    void endManyAdditions();

    // Asks Yes or No; tests replace it. Arguments: text, title.
    std::function<bool(const QString&, const QString&)> askQuestion;

signals:
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemRearranged();
    void itemDescriptionChanged();
    void itemPropertiesChanged();

public slots:
    virtual void processTreeAction(int action);
    void rearrangeItemData(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index);
    virtual void clearEntries(bool verify);
    void clearEntries() { clearEntries(true); }
    virtual void createNewGroup();
    virtual void createNewItem();
    virtual void deleteCurrentItem();
    virtual void renameCurrentItem();
    virtual void cutCurrentItem();
    virtual void paste();
    virtual void openLibrary() {}
    virtual void importItem() {}
    virtual void exportItem() {}
    virtual void focusItem() {}
    void reactToItemChange(QTreeWidgetItem* item, int column);
    void openProperties();

protected:
    KRVStandardTreeWidget* m_widget;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    KRV_ResourceManager* m_resources = nullptr;

private:
    void gatherKeys(kernel::InformationTreeNode* element);

    bool m_propertiesOpen = false;
    std::unique_ptr<std::unordered_set<std::string>> m_keyIndex;
};
