#pragma once

#include <QTreeWidgetItem>

namespace kernel {
class CRTreeElement;
}

// A standard tree's item: it shows one tree element of the case record
// (not owned; the case record owns it).
class KRVStandardTreeItem : public QTreeWidgetItem {
public:
    explicit KRVStandardTreeItem(int type = 0) : QTreeWidgetItem(type) {}
    ~KRVStandardTreeItem() override = default;

    virtual bool isGroup() const;
    // Refreshes texts from the element; nothing in the base.
    virtual void updateFromElement() {}

    void setElement(kernel::CRTreeElement* element)
    {
        m_element = element;
        updateFromElement();
    }
    kernel::CRTreeElement* element() const { return m_element; }

    // An edit of a value the element holds goes to the tree's wrapper as a
    // request (KRVStandardTreeWidget::editRequested), never into the
    // element; false outside a standard tree.
    bool requestEdit(int column, int role, const QVariant& value);
    // The row's own copy of a value, with no request.
    void showData(int column, int role, const QVariant& value) { QTreeWidgetItem::setData(column, role, value); }
    // Texts read again from the element, and the views told.
    void refresh()
    {
        updateFromElement();
        emitDataChanged();
    }

private:
    kernel::CRTreeElement* m_element = nullptr;
};
