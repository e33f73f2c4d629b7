/*
 * Paints mouse cursor images with QPainter onto a transparent square canvas. cursorPicture turns a
 * kind number into a call of one of the three draw functions, which work in fixed canvas
 * coordinates. The layers are opaque or nearly so, which means the order of the strokes decides
 * what stays visible.
 */
#include "volumerender/CursorPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace krv {

namespace {

constexpr int Size = 32;

// Strokes a path twice: a wide white rim under a narrow black line.
void strokeWithRim(QPainter& p, const QPainterPath& path, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, width + 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawWindowLevel(QPainter& p)
{
    const QRectF disc(5.0, 5.0, 22.0, 22.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // starts at the top and covers the left half, the next pie starts at the bottom and covers the
    // right half.
    p.drawPie(disc, 90 * 16, 180 * 16);
    p.setBrush(Qt::white);
    p.drawPie(disc, -90 * 16, 180 * 16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.0));
    // The white ring spans radii 11 to 14 and the black one drawn after it 10.25 to 11.75, so
    // about two pixels of white remain outside.
    p.drawEllipse(disc.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(disc);
}

void drawRotate(QPainter& p)
{
    const QRectF ring(7.0, 7.0, 18.0, 18.0);
    QPainterPath arc;
    arc.arcMoveTo(ring, 110.0);
    // Runs counter-clockwise from 110 to 390 degrees, which is 30, and so leaves a gap of 80
    // degrees.
    arc.arcTo(ring, 110.0, 280.0);
    // Arrowhead at the end of the arc, its wings swept back from the tip
    // along the arc's direction there.
    const QPointF tip = arc.pointAtPercent(1.0);
    const double along = qDegreesToRadians(arc.angleAtPercent(1.0));
    // Qt's angles assume y pointing up while canvas y points down, hence the negated sine.
    const QPointF forward(std::cos(along), -std::sin(along));
    const QPointF side(-forward.y(), forward.x());
    QPainterPath head;
    head.moveTo(tip - 5.0 * forward + 4.0 * side);
    head.lineTo(tip);
    head.lineTo(tip - 5.0 * forward - 4.0 * side);
    strokeWithRim(p, arc, 2.0);
    strokeWithRim(p, head, 2.0);
}

void drawZoom(QPainter& p)
{
    const QRectF lens(6.0, 6.0, 16.0, 16.0);
    QPainterPath handle;
    handle.moveTo(20.0, 20.0);
    handle.lineTo(27.0, 27.0);
    // The handle goes first because its round end reaches into the lens; the fill and rim painted
    // later cover it.
    strokeWithRim(p, handle, 3.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(lens);
    QPainterPath rim;
    rim.addEllipse(lens);
    strokeWithRim(p, rim, 2.0);
    QPainterPath plus;
    plus.moveTo(10.0, 14.0);
    plus.lineTo(18.0, 14.0);
    plus.moveTo(14.0, 10.0);
    plus.lineTo(14.0, 18.0);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(plus);
}

}  // namespace

QImage cursorPicture(int kind)
{
    if (kind != 1 && kind != 2 && kind != 6)
        return QImage();
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 1)
        drawWindowLevel(p);
    else if (kind == 2)
        drawRotate(p);
    else
        drawZoom(p);
    // Painting has to end before the image is handed out, since the painter still refers to it.
    p.end();
    return image;
}

}  // namespace krv
