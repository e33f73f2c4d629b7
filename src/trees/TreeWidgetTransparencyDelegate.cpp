#include "trees/TreeWidgetTransparencyDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace {

QPolygonF square(double half)
{
    return QPolygonF({QPointF(half, half), QPointF(half, -half), QPointF(-half, -half), QPointF(-half, half)});
}

const QPolygonF& frame()
{
    static const QPolygonF polygon(
        {QPointF(30.4, 6.4), QPointF(30.4, -6.4), QPointF(-6.4, -6.4), QPointF(-6.4, 6.4)});
    return polygon;
}

constexpr int kStripWidth = 48;

}  // namespace

TreeWidgetTransparencyDelegate::TreeWidgetTransparencyDelegate(QObject* parent)
    : KRVStandardAbstractDelegate(parent)
{
}

void TreeWidgetTransparencyDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const int level = index.data(Qt::DisplayRole).toInt();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(option.rect.x() + 10, option.rect.y() + option.rect.height() / 2);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(frame());
    for (int i = 0; i < 3; ++i) {
        if (level == i + 1) {
            painter->setBrush(Qt::NoBrush);
            painter->drawPolygon(square(4.8));
        }
        // (1 - n/3) * 255 for n = 3, 2, 1 in single precision, truncated.
        const int alpha = static_cast<int>((1.0f - static_cast<float>(3 - i) / 3.0f) * 255.0f);
        painter->setBrush(QColor(0, 0, 0, alpha));
        painter->drawPolygon(square(3.2));
        painter->translate(12, 0);
    }
    painter->restore();
}

QSize TreeWidgetTransparencyDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.data(Qt::DisplayRole).toInt() <= 0)
        return QSize();
    return QSize(qRound(3 * 16.0), qRound(1 * 16.0));
}

void TreeWidgetTransparencyDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                          const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool TreeWidgetTransparencyDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isEditable() || !model)
        return false;
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsEnabled) || !(flags & Qt::ItemIsEditable) || !(option.state & QStyle::State_Enabled) ||
        event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const double position = (mouse->pos().x() - option.rect.left()) * 3.0 / kStripWidth + 1.0;
    if (position < 1.0)
        return false;
    const int level = static_cast<int>(position);
    if (level < 1 || level > 3)
        return false;
    return model->setData(index, level, Qt::EditRole);
}

#include "moc_TreeWidgetTransparencyDelegate.cpp"
