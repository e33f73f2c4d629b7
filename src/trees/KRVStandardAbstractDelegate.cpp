/*
 * Supplies the tooltip fallback shared by the delegates, measuring the display text in the font
 * the caller draws with.
 */
#include "trees/KRVStandardAbstractDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

KRVStandardAbstractDelegate::KRVStandardAbstractDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

bool KRVStandardAbstractDelegate::showElidedTextTip(QHelpEvent* event, QAbstractItemView* view,
                                                    const QStyleOptionViewItem& option, const QModelIndex& index,
                                                    const QFont& font)
{
    // False leaves the event to the caller, which can then show the cell's own tooltip.
    if (!event || event->type() != QEvent::ToolTip || !index.data(Qt::ToolTipRole).isNull())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    // In a cell 100 pixels wide, text of up to 95 pixels counts as fitting.
    if (QFontMetrics(font).horizontalAdvance(text) <= option.rect.width() - 5)
        return false;
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

#include "moc_KRVStandardAbstractDelegate.cpp"
