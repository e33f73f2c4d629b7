/*
 * Shows a colour text as a swatch and lets a click replace it. Painting reads the display text,
 * while editing reads the edit text, passes it to the chooser as the start colour and writes the
 * answer back through the model. No editor widget is involved, so editorEvent is the whole editing
 * path.
 */
#include "trees/TreeWidgetColorDelegate.h"

#include <QEvent>
#include <algorithm>
#include <QPainter>
#include <QStringList>

#include "widgets/KRV_ColorDialog.h"

TreeWidgetColorDelegate::TreeWidgetColorDelegate(QObject* parent)
    : KRVStandardAbstractDelegate(parent)
    , m_chooser([](const QColor& initial, const QString& title) {
        return KRV_ColorDialog::getColor(initial, nullptr, title);
    })
{
}

void TreeWidgetColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight());
    const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char(','));
    // Stays at -1 when the text has fewer than three parts, which puts it outside the range and
    // gets it crossed out.
    int rgb[3] = {-1, -1, -1};
    if (parts.size() >= 3) {
        for (int i = 0; i < 3; ++i)
            rgb[i] = parts.at(i).toInt();
    }
    painter->save();
    const QRect& r = option.rect;
    // In a 100 by 30 cell at the origin this is 90 by 20 at (3, 5); the diagonals below run
    // between x 3 and 93 and y 5 and 25, the corners of that box.
    const QRect swatch(r.x() + 3, r.y() + 5, r.width() - 10, r.height() - 10);
    const bool outside = std::any_of(std::begin(rgb), std::end(rgb), [](int v) { return v < 0 || v > 255; });
    if (outside) {
        painter->setBackgroundMode(Qt::TransparentMode);
        painter->drawLine(QPoint(r.x() + 3, r.y() + 5), QPoint(r.x() + r.width() - 7, r.y() + r.height() - 5));
        painter->drawLine(QPoint(r.x() + 3, r.y() + r.height() - 5), QPoint(r.x() + r.width() - 7, r.y() + 5));
    } else {
        painter->setBrush(QBrush(QColor(rgb[0], rgb[1], rgb[2], 255)));
    }
    painter->setPen(Qt::black);
    painter->drawRect(swatch);
    painter->restore();
}

bool TreeWidgetColorDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Reacting to the release alone opens the chooser once per click rather than on the press as
    // well.
    if (!isEditable() || event->type() != QEvent::MouseButtonRelease || !(option.state & QStyle::State_Enabled) ||
        !model || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    const QStringList parts = index.data(Qt::EditRole).toString().split(QLatin1Char(','));
    int rgb[3] = {0, 0, 0};
    bool inRange = true;
    for (int i = 0; i < 3; ++i) {
        // Missing parts count as 0, so "10,20" starts the chooser at 10,20,0; "-1,-1,-1" is out of
        // range and starts it with an invalid colour.
        rgb[i] = i < parts.size() ? parts.at(i).toInt() : 0;
        inRange = inRange && rgb[i] >= 0 && rgb[i] <= 255;
    }
    const QColor start = inRange ? QColor(rgb[0], rgb[1], rgb[2], 255) : QColor();
    const QColor chosen = m_chooser(start, tr("Choose Color..."));
    // An invalid answer leaves the value untouched, yet the event still counts as handled.
    if (chosen.isValid())
        model->setData(index, QStringLiteral("%1,%2,%3").arg(chosen.red()).arg(chosen.green()).arg(chosen.blue()),
                       Qt::EditRole);
    return true;
}

#include "moc_TreeWidgetColorDelegate.cpp"
