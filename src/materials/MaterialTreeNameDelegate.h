#pragma once

#include "trees/NameDelegate.h"

// Name editing in the materials tree: Escape discards, Tab/Down and
// Backtab/Up move to the next or previous item, Return submits; a name the
// case already has keeps the editor open with the warning tool tip.
class MaterialTreeNameDelegate : public NameDelegate {
    Q_OBJECT
public:
    explicit MaterialTreeNameDelegate(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void commitAndClose(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
};
