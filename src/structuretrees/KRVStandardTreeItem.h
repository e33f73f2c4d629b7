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

private:
    kernel::CRTreeElement* m_element = nullptr;
};
