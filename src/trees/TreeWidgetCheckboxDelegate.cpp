/*
 * Paints a cell as the picture that belongs to its check state, over the highlight colour when the
 * row is selected.
 */
#include "trees/TreeWidgetCheckboxDelegate.h"

#include <QPainter>
#include <QPixmap>

TreeWidgetCheckboxDelegate::TreeWidgetCheckboxDelegate(const QString& picturePattern, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_pattern(picturePattern)
{
}

void TreeWidgetCheckboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    bool ok = false;
    const int state = index.data(Qt::CheckStateRole).toInt(&ok);
    // An index without a check state fails the conversion, so such a cell shows not even the
    // selection highlight.
    if (!ok || state < 0 || state > 2)
        return;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    const QPixmap picture(m_pattern.arg(state));
    painter->save();
    // Centred vertically and moved down one pixel: a 16 pixel picture in a 20 pixel row starts (20
    // - 16) / 2 + 1 = 3 pixels below its top.
    painter->drawPixmap(option.rect.x() + 1, option.rect.y() + (option.rect.height() - picture.height()) / 2 + 1,
                        picture);
    painter->restore();
}

void TreeWidgetCheckboxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

#include "moc_TreeWidgetCheckboxDelegate.cpp"
