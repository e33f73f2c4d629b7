#pragma once

#include "trees/KRVStandardAbstractDelegate.h"

// Transparency cell: a strip of three squares from clear to dark grey, the
// level's square ringed; a click in the first, second or third 16-pixel band
// writes level 1, 2 or 3.
class TreeWidgetTransparencyDelegate : public KRVStandardAbstractDelegate {
    Q_OBJECT
public:
    explicit TreeWidgetTransparencyDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
