/*
 * Draws the icons of the side panels' buttons with QPainter on a transparent 40 x 28 pixmap and
 * puts them on the buttons. givePicture() finds the picture for a button's "ButtonType" through
 * pictureForType() and has pictureOf() paint it; that one sets up the painter and leaves the
 * shapes to draw(). Coordinates are pixels of that pixmap with y growing downwards, so the middle
 * lies at (20, 14). showOpenState() stands apart: it sets an arrow and a tooltip and needs no
 * picture.
 */
#include "widgets/ButtonPictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace buttonpictures {

namespace {

// A blue that reads on the light and on the dark style's buttons.
const QColor ink(80, 135, 200);

// Fills a triangle 6 long and 8 wide at its base, its point on `tip`. Only the direction of `from`
// counts, not its distance. For Import, tip (20, 20) and from (20, 12) give u = (0, 1) and n =
// (-1, 0), hence base corners (16, 14) and (24, 14); the shaft drawn there ends at (20, 14), the
// middle of the base.
void drawArrowHead(QPainter& p, QPointF tip, QPointF from)
{
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Two equal points give no direction, and the division below would be by zero.
    if (length <= 0)
        return;
    const QPointF u = d / length, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - 6 * u + 4 * n);
    head.lineTo(tip - 6 * u - 4 * n);
    head.closeSubpath();
    p.fillPath(head, ink);
}

// Expects the painter as pictureOf() prepares it, with an ink pen 2 wide and no brush, so shapes
// come out as outlines unless a case fills them itself. A case may leave another pen or brush
// behind, since the painter serves a single picture. The switch has no default, so a compiler that
// checks enum switches can point out a new Picture without a case.
void draw(QPainter& p, Picture kind)
{
    switch (kind) {
    case Picture::None: break;
    case Picture::Camera:
        p.drawRoundedRect(QRectF(9, 8, 22, 15), 2, 2);
        p.drawRect(QRectF(15, 5, 8, 3));
        p.drawEllipse(QPointF(20, 15.5), 4.5, 4.5);
        break;
    case Picture::Play: {
        QPainterPath triangle;
        triangle.moveTo(14, 5);
        triangle.lineTo(29, 14);
        triangle.lineTo(14, 23);
        triangle.closeSubpath();
        p.fillPath(triangle, ink);
        break;
    }
    case Picture::Turn:
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc thus runs from the top (20, 5) round the left and the bottom to (29, 14),
        // leaving the upper right quarter open; the head sits on its upper end and points right,
        // into the gap.
        p.drawArc(QRectF(11, 5, 18, 18), 90 * 16, 270 * 16);
        drawArrowHead(p, QPointF(24, 5), QPointF(18, 5));
        break;
    case Picture::Export:
        p.drawPolyline(QPolygonF({QPointF(16, 9), QPointF(10, 9), QPointF(10, 23), QPointF(30, 23), QPointF(30, 17)}));
        p.drawLine(QPointF(17, 17), QPointF(26, 8));
        drawArrowHead(p, QPointF(30, 4), QPointF(24, 10));
        break;
    case Picture::Import:
        p.drawPolyline(QPolygonF({QPointF(10, 14), QPointF(10, 23), QPointF(30, 23), QPointF(30, 14)}));
        p.drawLine(QPointF(20, 3), QPointF(20, 14));
        drawArrowHead(p, QPointF(20, 20), QPointF(20, 12));
        break;
    case Picture::New:
        p.setPen(QPen(ink, 3));
        p.drawLine(QPointF(20, 6), QPointF(20, 22));
        p.drawLine(QPointF(12, 14), QPointF(28, 14));
        break;
    case Picture::NewGroup:
        p.drawPolygon(QPolygonF({QPointF(8, 7), QPointF(15, 7), QPointF(17, 10), QPointF(32, 10), QPointF(32, 24),
                                 QPointF(8, 24)}));
        p.drawLine(QPointF(20, 13), QPointF(20, 21));
        p.drawLine(QPointF(16, 17), QPointF(24, 17));
        break;
    case Picture::Delete:
        p.drawLine(QPointF(12, 8), QPointF(28, 8));
        p.drawLine(QPointF(17, 5), QPointF(23, 5));
        p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(15.5, 24), QPointF(24.5, 24), QPointF(26, 10)}));
        p.drawLine(QPointF(18, 13), QPointF(18, 21));
        p.drawLine(QPointF(22, 13), QPointF(22, 21));
        break;
    case Picture::Properties:
        for (int row = 0; row < 3; ++row) {
            // Rows lie at y = 7, 14 and 21; the middle knob is at x = 24, the outer two at 15.
            const double y = 7 + 7 * row, knob = row == 1 ? 24 : 15;
            p.drawLine(QPointF(10, y), QPointF(30, y));
            p.setBrush(ink);
            p.drawEllipse(QPointF(knob, y), 2.5, 2.5);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case Picture::ToModel:
        // A cube: the front square from (11, 10) to (24, 23), and its back edges shifted by (6,
        // -6), which takes the corner (24, 10) to (30, 4).
        p.drawRect(QRectF(11, 10, 13, 13));
        p.drawPolyline(QPolygonF({QPointF(11, 10), QPointF(17, 4), QPointF(30, 4), QPointF(30, 17), QPointF(24, 23)}));
        p.drawLine(QPointF(24, 10), QPointF(30, 4));
        break;
    case Picture::ToMask:
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Cells 5 wide at a step of 6.5 leave gaps of 1.5. Those with an even x + y are
                // filled, which makes five filled and four outlined cells in a chequered pattern.
                const QRectF cell(11 + 6.5 * x, 4.5 + 6.5 * y, 5, 5);
                if ((x + y) % 2 == 0)
                    p.fillRect(cell, ink);
                else
                    p.drawRect(cell);
            }
        break;
    case Picture::Open:
        p.drawPolyline(QPolygonF({QPointF(11, 23), QPointF(8, 23), QPointF(8, 6), QPointF(15, 6), QPointF(17, 9),
                                  QPointF(28, 9), QPointF(28, 13)}));
        p.drawPolygon(QPolygonF({QPointF(8, 23), QPointF(13, 13), QPointF(33, 13), QPointF(28, 23)}));
        break;
    case Picture::Save:
        p.drawRect(QRectF(11, 5, 18, 18));
        p.drawRect(QRectF(15, 5, 10, 6));
        p.fillRect(QRectF(14, 15, 12, 8), ink);
        break;
    case Picture::Close:
        p.setPen(QPen(ink, 3));
        p.drawLine(QPointF(14, 8), QPointF(26, 20));
        p.drawLine(QPointF(26, 8), QPointF(14, 20));
        break;
    case Picture::Recent:
        p.drawEllipse(QPointF(20, 14), 9, 9);
        p.drawLine(QPointF(20, 14), QPointF(20, 8));
        p.drawLine(QPointF(20, 14), QPointF(25, 14));
        break;
    case Picture::Projects:
        p.drawRect(QRectF(15, 4, 14, 16));
        p.drawRect(QRectF(11, 8, 14, 16));
        p.drawLine(QPointF(14, 13), QPointF(22, 13));
        p.drawLine(QPointF(14, 17), QPointF(22, 17));
        break;
    case Picture::Patient: {
        p.drawEllipse(QPointF(20, 9), 4.5, 4.5);
        QPainterPath shoulders;
        shoulders.moveTo(10, 25);
        // With both control points at y = 15 the curve peaks at y = 17.5, just below the head,
        // whose outline ends at 13.5.
        shoulders.cubicTo(10, 15, 30, 15, 30, 25);
        p.drawPath(shoulders);
        break;
    }
    case Picture::Collection:
        p.drawEllipse(QPointF(15, 10), 5, 5);
        p.drawEllipse(QPointF(25, 10), 5, 5);
        // Set only after the first two circles, so that the third alone is filled.
        p.setBrush(ink);
        p.drawEllipse(QPointF(20, 19), 5, 5);
        break;
    case Picture::Annotation: {
        // A pin on its point, as annotations mark a place.
        p.setBrush(ink);
        p.drawEllipse(QPointF(20, 9), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(20, 14), QPointF(20, 24));
        p.drawLine(QPointF(15, 24), QPointF(25, 24));
        break;
    }
    case Picture::Image: {
        p.drawRect(QRectF(9, 5, 22, 18));
        QPainterPath hills;
        hills.moveTo(10, 22);
        hills.lineTo(17, 13);
        hills.lineTo(22, 18);
        hills.lineTo(25, 15);
        hills.lineTo(30, 22);
        hills.closeSubpath();
        p.fillPath(hills, ink);
        p.drawEllipse(QPointF(25, 10), 2, 2);
        break;
    }
    case Picture::Link:
        // Two links of a chain, across each other.
        p.drawRoundedRect(QRectF(8, 10, 14, 8), 4, 4);
        p.drawRoundedRect(QRectF(18, 10, 14, 8), 4, 4);
        break;
    }
}

}  // namespace

// Paints a new pixmap at each call and keeps none. None gives a null icon, so callers can test the
// result with isNull().
QIcon pictureOf(Picture kind)
{
    if (kind == Picture::None)
        return QIcon();
    QPixmap picture(40, 28);
    // A new pixmap's content is undefined, so it has to be cleared before anything is drawn on it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    draw(p, kind);
    // Painting ends before the icon takes the pixmap, so that the pixmap is not shared while a
    // painter is still active on it.
    p.end();
    return QIcon(picture);
}

// The table is built at the first call and kept. Keys match exactly, case included: "snapshot"
// finds the camera, "Snapshot" would find nothing and give None.
Picture pictureForType(const QString& buttonType)
{
    static const QHash<QString, Picture> byType{
        {QStringLiteral("ProjectManagement"), Picture::Projects},
        {QStringLiteral("OpenProject"), Picture::Open},
        {QStringLiteral("RecentlyOpened"), Picture::Recent},
        {QStringLiteral("SaveProject"), Picture::Save},
        {QStringLiteral("CloseProject"), Picture::Close},
        {QStringLiteral("MaterialImport"), Picture::Collection},
        {QStringLiteral("Material"), Picture::New},
        {QStringLiteral("Mask"), Picture::New},
        {QStringLiteral("NewDataset"), Picture::New},
        {QStringLiteral("Group"), Picture::NewGroup},
        {QStringLiteral("Delete"), Picture::Delete},
        {QStringLiteral("Properties"), Picture::Properties},
        {QStringLiteral("ProjectProperties"), Picture::Properties},
        {QStringLiteral("MaterialProperties"), Picture::Properties},
        {QStringLiteral("StructureProperties"), Picture::Properties},
        {QStringLiteral("MeshProperties"), Picture::Properties},
        {QStringLiteral("AnnotationProperties"), Picture::Properties},
        {QStringLiteral("MaterialConvert"), Picture::ToMask},
        {QStringLiteral("Voxelize"), Picture::ToMask},
        {QStringLiteral("Mesh"), Picture::ToModel},
        {QStringLiteral("Import"), Picture::Import},
        {QStringLiteral("Export"), Picture::Export},
        {QStringLiteral("MaterialExport"), Picture::Export},
        {QStringLiteral("PatientManagement"), Picture::Patient},
        {QStringLiteral("snapshot"), Picture::Camera},
        {QStringLiteral("video"), Picture::Play},
        {QStringLiteral("MeshAnimation"), Picture::Turn},
    };
    return byType.value(buttonType, Picture::None);
}

// The button must not be null. Without a "ButtonType" property the lookup gets an empty text,
// finds no entry and leaves the button alone. A button that already has an icon keeps its icon
// size too, as the return comes before the size is touched.
void givePicture(QToolButton* button)
{
    const Picture kind = pictureForType(button->property("ButtonType").toString());
    if (kind == Picture::None)
        return;
    QAction* action = button->defaultAction();
    // With a default action, the action's icon decides, even if the button itself has one.
    if (action ? !action->icon().isNull() : !button->icon().isNull())
        return;
    if (action)
        action->setIcon(pictureOf(kind));
    else
        button->setIcon(pictureOf(kind));
    // Small icon sizes are raised to the size the pictures are drawn at, so they are not scaled
    // down: a width of 16 becomes 40 x 28, while one of 32 or more stays as set.
    if (button->iconSize().width() < 32)
        button->setIconSize(QSize(40, 28));
}

// Has to be called again at each change of the panel, as nothing here watches it. The panel name
// is filled in after translation, because the text with its %1 is the key the translation is found
// by.
void showOpenState(QToolButton* button, bool open, const QString& panelName, QAction* action)
{
    button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    const QString tip = open ? QCoreApplication::translate("ButtonPictures", "Close the %1 panel").arg(panelName)
                             : QCoreApplication::translate("ButtonPictures", "Open the %1 panel").arg(panelName);
    // A QToolButton copies the tooltip of its default action whenever that action changes, so one
    // set on the button alone would be lost then.
    if (action)
        action->setToolTip(tip);
    else
        button->setToolTip(tip);
}

}  // namespace buttonpictures
