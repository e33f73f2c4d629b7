#pragma once

#include "trees/NameDelegate.h"

// Name cell of the structure trees: commits on Return, Tab and the arrow keys
// only a name that passes the uniqueness rule; focus leaving with a refused
// name drops the edit with the warning.
class TreeWidgetNameDelegate : public NameDelegate {
    Q_OBJECT
public:
    explicit TreeWidgetNameDelegate(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    bool commit(QLineEdit* editor, QAbstractItemDelegate::EndEditHint hint, bool closeOnRefusal);
    mutable bool m_group = false;
};
