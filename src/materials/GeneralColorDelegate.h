#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Colour swatch of the materials tree; a click opens the colour dialog.
// Groups have no colour: their cell shows a crossed empty box.
class GeneralColorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return option.rect.size();
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return nullptr;
    }
    // Replaces the colour dialog (tests); returns an invalid colour for cancel.
    std::function<QColor(const QColor&)> chooseColor;
};
