#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

#include <functional>
#include <string>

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
namespace krv {
class CaseLayer;
}

// Keeps a standard tree widget and one tree of the case record in step:
// builds the items, turns the widget's tree actions and its rows' edits into
// operations of the case layer, asks before destructive ones and reports
// changes. The record is changed by the layer alone; rows are made, moved,
// refreshed and dropped only when its signals say so, so the list order
// always equals the item order. Without a layer the tree only shows.
// Subclasses give the record tree and the item class.
class KRVStandardTreeWrapper : public QObject {
    Q_OBJECT
public:
    KRVStandardTreeWrapper(KRVStandardTreeWidget* widget, QObject* parent = nullptr);

    KRVStandardTreeWidget* treeWidget() const { return m_widget; }
    kernel::MedicalCaseRecord* caseRecord() const { return m_caseRecord; }
    bool propertiesOpen() const { return m_propertiesOpen; }

    // The case layer that changes the record (not owned); the rows follow
    // its signals for this tree.
    virtual void setCaseLayer(krv::CaseLayer* layer);
    krv::CaseLayer* caseLayer() const { return m_caseLayer; }
    virtual void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    // Asks the layer to remove the item's element; its row goes when the
    // layer says the element leaves.
    virtual void deleteItem(QTreeWidgetItem* item);
    virtual QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const std::string& name);
    virtual QTreeWidgetItem* createGroup(QTreeWidgetItem* parent, const std::string& name);
    // The CaseLayer::RecordTree the rows show.
    virtual int recordTree() const = 0;
    kernel::CRTreeElement* rootElement() const;
    virtual KRVStandardTreeItem* newTreeItem() = 0;
    virtual KRVStandardTreeItem* buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent);
    virtual std::string defaultName() { return "item"; }
    // A new element through the layer, in parent's group (parent itself when
    // it is a group), named uniquely after name (empty: defaultName()); its
    // row, made from the layer's signal, or null when the layer refused.
    KRVStandardTreeItem* addElement(QTreeWidgetItem* parent, const std::string& name, bool group);
    virtual KRVStandardStructurePropertiesDialog* createPropertiesDialog() = 0;
    // The row that shows the element; null when none does.
    KRVStandardTreeItem* rowOf(const kernel::CRTreeElement* element) const;

    std::string uniqueName(const std::string& name);
    bool confirmClearEntries();

    // Asks Yes or No; tests replace it. Arguments: text, title.
    std::function<bool(const QString&, const QString&)> askQuestion;

signals:
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemRearranged();
    void itemDescriptionChanged();
    void itemPropertiesChanged();
    // The layer took a name the user typed into a row or a row the user
    // dragged or pasted; not sent for rows refreshed from the record.
    void recordEdited();

public slots:
    virtual void processTreeAction(int action);
    // A row dragged or pasted to index of parent's rows (counted without it).
    void rearrangeItemData(QTreeWidgetItem* item, QTreeWidgetItem* parent, int index);
    // A row's own edit (the name typed in, a delegate's value): the base
    // turns the name column into a rename; subclasses add their columns.
    virtual void editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value);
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
    // The layer's changes reach the rows. A row about to go (dropRow) and
    // a row whose element changed (refreshRow) may need more than the base.
    virtual void dropRow(KRVStandardTreeItem* item);
    virtual void refreshRow(KRVStandardTreeItem* item);

    KRVStandardTreeWidget* m_widget;
    kernel::MedicalCaseRecord* m_caseRecord = nullptr;
    KRV_ResourceManager* m_resources = nullptr;
    krv::CaseLayer* m_caseLayer = nullptr;

private:
    // The row of an element the layer added or moved goes where the record
    // holds the element; false when the element's group shows no row.
    bool placeRow(KRVStandardTreeItem* item, kernel::CRTreeElement* element);
    void showAdded(int tree, kernel::CRTreeElement* element);
    void showMoved(int tree, kernel::CRTreeElement* element);
    void showRemoved(int tree, kernel::CRTreeElement* element);
    void showChanged(int tree, kernel::CRTreeElement* element);

    bool m_propertiesOpen = false;
    QList<QMetaObject::Connection> m_layerConnections;
};
