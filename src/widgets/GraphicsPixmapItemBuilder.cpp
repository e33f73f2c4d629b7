/*
 * Turns a picture into a group of graphics items in two stages. The constructor fits the picture
 * onto a square canvas; build() then stacks picture, bottom text, top text and widget, reading the
 * public fields at that moment, so set them between the two calls. Positions and sizes are
 * fractions of the group's bounding rectangle, which is why the picture goes in first.
 */
#include "widgets/GraphicsPixmapItemBuilder.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QWidget>

#include <algorithm>

GraphicsPixmapItemBuilder::GraphicsPixmapItemBuilder(const QPixmap& source) : QObject(nullptr)
{
    const int w = source.width(), h = source.height();
    const int side = std::max(w, h);
    // A null or empty picture still yields a full black canvas, so build() has an area to measure.
    if (side <= 0) {
        pixmap = QPixmap(1024, 1024);
        pixmap.fill(Qt::black);
        return;
    }
    QPixmap canvas(side, side);
    canvas.fill(QColor(0, 0, 0, 255));
    {
        QPainter painter(&canvas);
        // Centres the shorter side: a 200 x 100 source gives side 200 and is drawn at (0, 50).
        painter.drawPixmap(int((side - w) * 0.5), int((side - h) * 0.5), source);
    }
    // The canvas is already square, so ignoring the aspect ratio distorts nothing.
    pixmap = canvas.scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

QGraphicsTextItem* textItem(QGraphicsItemGroup* group, const QString& html)
{
    auto* item = new QGraphicsTextItem(group);
    item->setHtml(html);
    item->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                  | Qt::LinksAccessibleByKeyboard);
    item->setDefaultTextColor(Qt::white);
    QFont font = item->font();
    font.setPointSizeF(group->boundingRect().height() / 35.0);
    item->setFont(font);
    item->setOpenExternalLinks(true);
    // addToGroup() takes in the item's rectangle as it is now, so the font has to be set before.
    group->addToGroup(item);
    return item;
}

}  // namespace

QGraphicsItemGroup* GraphicsPixmapItemBuilder::build()
{
    auto* group = new QGraphicsItemGroup;
    auto* pixmapItem = new QGraphicsPixmapItem(pixmap, group);
    group->addToGroup(pixmapItem);
    if (blur) {
        auto* effect = new QGraphicsBlurEffect;
        effect->setBlurRadius(40);
        // The item owns the effect; set here and not on the group, it leaves texts and widget
        // sharp.
        pixmapItem->setGraphicsEffect(effect);
    }
    if (!bottomText.isEmpty()) {
        const QRectF g = group->boundingRect();
        QGraphicsTextItem* item = textItem(group, bottomText);
        const QRectF r = item->boundingRect();
        item->setPos(g.x() + g.width() * 0.5 - r.width() * 0.5, g.y() + g.height() - r.height() - g.height() * 0.07);
    }
    if (!topText.isEmpty()) {
        const QRectF g = group->boundingRect();
        QGraphicsTextItem* item = textItem(group, topText);
        const QRectF r = item->boundingRect();
        item->setPos(g.x() + g.width() * 0.5 - r.width() * 0.5, g.y() + g.height() * 0.2);
    }
    if (widget) {
        const QRectF g = group->boundingRect();
        auto* proxy = new QGraphicsProxyWidget(group);
        // The proxy takes ownership: the widget is deleted together with the group.
        proxy->setWidget(widget);
        widget->setAttribute(Qt::WA_TranslucentBackground, true);
        widget->setFixedWidth(int(g.width() * 0.75));
        widget->setFixedHeight(int(g.height() * 0.1));
        group->addToGroup(proxy);
        const QRectF gg = group->boundingRect();
        const QRectF p = proxy->boundingRect();
        proxy->setPos(gg.x() + gg.width() * 0.5 - p.width() * 0.5, gg.y() + gg.height() * 0.4);
    }
    return group;
}

QGraphicsItemGroup* buildPreviewGroup(const QPixmap& picture)
{
    GraphicsPixmapItemBuilder builder(picture);
    // The group keeps no link to the builder, which may go out of scope here.
    return builder.build();
}

#include "moc_GraphicsPixmapItemBuilder.cpp"
