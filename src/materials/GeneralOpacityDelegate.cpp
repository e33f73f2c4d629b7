/*
 * Shows an opacity as a symbol drawn by OpacityIndicator and turns a mouse release on that symbol
 * into a new level in the model. No editor widget opens: editorEvent maps the horizontal position
 * to a fraction and lets levelValue choose the value to store.
 */
#include "materials/GeneralOpacityDelegate.h"

#include "materials/OpacityIndicator.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

void GeneralOpacityDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const float value = index.data(Qt::DisplayRole).toFloat();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    OpacityIndicator(value).draw(painter, option.rect);
}

bool GeneralOpacityDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!(index.flags() & Qt::ItemIsEnabled) || (view && !view->isEnabled()))
        return false;
    bool ok = false;
    index.data(Qt::DisplayRole).toDouble(&ok);
    if (!ok || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The symbol is taken as 48 pixels wide from the cell's left edge: 24 pixels in gives 0.5, and
    // a release beyond 48 changes nothing.
    const double x = double(mouse->pos().x() - option.rect.left()) / 48.0;
    if (x < 0 || x > 1)
        return false;
    return model->setData(index, OpacityIndicator::levelValue(x), Qt::EditRole);
}

QSize GeneralOpacityDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const double v = index.data(Qt::DisplayRole).toDouble();
    // Written as a negated test so that NaN also gets the invalid size.
    if (!(v >= 0 && v <= 1))
        return QSize();
    return OpacityIndicator::size();
}

#include "moc_GeneralOpacityDelegate.cpp"
