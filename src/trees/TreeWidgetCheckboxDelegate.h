#pragma once

#include <QStyledItemDelegate>

// Visibility and volume rendering cells: the picture of the check state,
// from a pattern with one "%1" (":/images/vis_lvl%1.png" in the structure
// trees). States outside 0..2 paint nothing at all.
class TreeWidgetCheckboxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TreeWidgetCheckboxDelegate(const QString& picturePattern, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override { return option.rect.size(); }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override;

private:
    QString m_pattern;
};
