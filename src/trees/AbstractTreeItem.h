#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>

namespace kernel {
class InformationTreeAttribute;
}
class AbstractTreeItemNode;

// Item of the generic trees: shows one case-record attribute. Moving an item
// between nodes moves its attribute between their case-record lists. An
// attribute outside the information tree (no parent node) belongs to the
// item and is deleted with it.
class AbstractTreeItem : public QObject {
    Q_OBJECT
public:
    explicit AbstractTreeItem(kernel::InformationTreeAttribute* attribute = nullptr);
    ~AbstractTreeItem() override;

    // The meta-type id of "AbstractTreeItem*", registered once.
    static int metaTypeId();

    kernel::InformationTreeAttribute* attribute() const { return m_attribute; }

    virtual int columnCount() const = 0;
    virtual QVariant data(int column, int role) const = 0;
    virtual Qt::ItemFlags flags(int column) const = 0;
    virtual bool isSelectableColumn(int column) const = 0;
    virtual bool setData(int column, const QVariant& value, int role) = 0;
    virtual int checkState() const = 0;
    virtual void setCheckState(int state) = 0;
    virtual void check() { setCheckState(2); }
    virtual void uncheck() { setCheckState(0); }
    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual QColor color() const = 0;
    virtual void setColor(const QColor& color) = 0;
    virtual AbstractTreeItemNode* parentItem() const { return m_parent; }
    virtual QString key() const;
    virtual int category() const = 0;
    virtual int kind() const = 0;
    virtual bool isGroup() const = 0;
    virtual int depth() const { return m_depth; }
    virtual void setParentItem(AbstractTreeItemNode* parent);
    virtual void setDepth(int depth) { m_depth = depth; }
    virtual void notifyParent();

protected:
    kernel::InformationTreeAttribute* m_attribute;

private:
    AbstractTreeItemNode* m_parent = nullptr;
    int m_depth = 0;
};

Q_DECLARE_METATYPE(AbstractTreeItem*)
