/*
 * Paints a colour cell as a framed swatch, or as a crossed box when there is no valid colour, and
 * lets a mouse release on it pick a new one. Painting reads the DisplayRole, while the click
 * starts from the DecorationRole and writes the choice back under the EditRole, so a model has to
 * serve all three.
 */
#include "materials/GeneralColorDelegate.h"

#include "widgets/KRV_ColorDialog.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

void GeneralColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    const QColor color = index.data(Qt::DisplayRole).value<QColor>();
    const QRect r = option.rect;
    // In a cell of 100 by 30 at the origin the swatch is 90 by 20 at (3, 5); its outline reaches
    // (93, 25), where the diagonal ends too.
    const QRect swatch(r.x() + 3, r.y() + 5, r.width() - 10, r.height() - 10);
    painter->save();
    if (color.isValid()) {
        painter->fillRect(swatch, color);
    } else {
        painter->setPen(QPen(Qt::black));
        painter->drawLine(QPoint(r.x() + 3, r.y() + 5), QPoint(r.x() + r.width() - 7, r.y() + r.height() - 5));
        painter->drawLine(QPoint(r.x() + 3, r.y() + r.height() - 5), QPoint(r.x() + r.width() - 7, r.y() + 5));
    }
    painter->setPen(QPen(Qt::black));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(swatch);
    painter->restore();
}

bool GeneralColorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!(index.flags() & Qt::ItemIsEnabled) || (view && !view->isEnabled()))
        return false;
    const QColor color = index.data(Qt::DecorationRole).value<QColor>();
    if (!color.isValid() || event->type() != QEvent::MouseButtonRelease)
        return false;
    const QColor chosen = chooseColor
                              ? chooseColor(color)
                              : KRV_ColorDialog::getColor(color, const_cast<QWidget*>(option.widget),
                                                          tr("Choose Color ..."));
    // Cancelling still reports the event as handled and leaves the model alone.
    if (!chosen.isValid())
        return true;
    return model->setData(index, chosen, Qt::EditRole);
}

#include "moc_GeneralColorDelegate.cpp"
