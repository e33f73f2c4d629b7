/*
 * Lets the user drag the edge of a side bar and applies the new width only on release. OverlayBase
 * keeps a child widget as large as its parent and above its siblings; OverlayResize paints a still
 * picture and a dashed line on it. ActivationFilter drives both from the mouse events: testEdges()
 * finds the edge and sets the cursor, a press there stores the edge and creates the overlay,
 * moveDrag() moves the line within its limits, and the release sets the width and emits
 * widgetResized().
 */
#include "mainwindow/SidePanelOverlays.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "volumerender/CursorManager.h"

namespace krv {

namespace {

// The cursor manager's kind for the horizontal resize cursor.
constexpr int sizeHorizontalCursor = 4;

}  // namespace

OverlayBase::OverlayBase(QWidget* parent) : QWidget(parent)
{
    if (!parent)
        return;
    parent->installEventFilter(this);
    resize(parent->size());
    raise();
    show();
}

bool OverlayBase::event(QEvent* event)
{
    // During ParentAboutToChange parentWidget() is still the old parent, during ParentChange the
    // new one; the event filter moves along between the two.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget()) {
        parentWidget()->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        raise();
    }
    return QWidget::event(event);
}

bool OverlayBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            resize(static_cast<QResizeEvent*>(event)->size());
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return false;
}

OverlayResize::OverlayResize(QWidget* parent) : OverlayBase(parent)
{
    // Mouse events pass through to the widgets below, so the overlay never becomes their target.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void OverlayResize::setPicture(const QImage& image, const QPoint& position)
{
    picture = image;
    picturePosition = position;
}

void OverlayResize::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!picture.isNull())
        painter.drawImage(picturePosition, picture);
    // Drawn after the picture, which would otherwise cover the line.
    painter.setPen(QPen(Qt::green, 1, Qt::DashLine));
    painter.drawLine(linePosition, 0, linePosition, height());
}

// The default growth limit of 0 lets a bar shrink but not grow until setGrowthLimit() supplies
// another.
OverlayResize::ActivationFilter::ActivationFilter(QWidget* w) : QObject(w), window(w), growthLimit([] { return 0; })
{
    qRegisterMetaType<QWidget*>("QWidget*");
}

OverlayResize::ActivationFilter::~ActivationFilter()
{
    delete overlay_;
}

void OverlayResize::ActivationFilter::setEdges(const QList<ResizeEdge>& list)
{
    if (list == edges)
        return;
    edges = list;
}

void OverlayResize::ActivationFilter::releaseCursor()
{
    // The flag pairs each release with an earlier request, so this may be called at any time, also
    // twice.
    if (!cursorRequested)
        return;
    cursorRequested = false;
    if (CursorManager::exists())
        CursorManager::instance()->releaseCursor(cursorLevel, this);
}

// Gives the drag up: the position reached is dropped and the widget keeps its width.
void OverlayResize::ActivationFilter::endDrag()
{
    releaseCursor();
    delete overlay_;
    overlay_ = nullptr;
    activeEdge = ResizeEdge();
}

void OverlayResize::ActivationFilter::testEdges(const QPoint& global, bool press)
{
    bool hit = false;
    for (const ResizeEdge& edge : edges) {
        if (!edge.widget || !edge.widget->isVisible())
            continue;
        const QPoint topLeft = edge.widget->mapToGlobal(QPoint(0, 0));
        // Side 1 is the widget's left edge, side 2 its right one. A bar at global x 0 with width
        // 300 and side 2 has its edge at 300.
        const int x = edge.side == 1 ? topLeft.x() : topLeft.x() + edge.widget->width();
        if (std::abs(x - global.x()) < reach && topLeft.y() < global.y() &&
            global.y() < topLeft.y() + edge.widget->height()) {
            hit = true;
            cursorRequested = true;
            CursorManager::instance()->requestCursor(cursorLevel, this, sizeHorizontalCursor);
            if (press)
                activeEdge = edge;
            // The first edge within reach wins, so the order of the list decides between two that
            // lie close together.
            break;
        }
    }
    if (dragging() && !overlay_) {
        overlay_ = new OverlayResize(window);
        if (initializer_)
            initializer_(overlay_);
    }
    if (!hit)
        releaseCursor();
}

void OverlayResize::ActivationFilter::moveDrag(int x)
{
    QWidget* widget = activeEdge.widget;
    const int left = widget->mapToGlobal(QPoint(0, 0)).x();
    const int right = left + widget->width();
    const int limit = growthLimit ? growthLimit() : 0;
    // The least width wins over the growth limit when the two conflict.
    position = activeEdge.side == 2 ? std::max(left + activeEdge.minimumWidth, std::min(x, right + limit))
                                    : std::min(right - activeEdge.minimumWidth, std::max(x, left - limit));
    if (overlay_) {
        overlay_->setLinePosition(overlay_->mapFromGlobal(QPoint(position, 0)).x());
        // Paints at once instead of queueing, so the line keeps up with the mouse.
        overlay_->repaint();
    }
}

bool OverlayResize::ActivationFilter::eventFilter(QObject* watched, QEvent* event)
{
    (void)watched;
    // A drag the user leaves by switching windows ends at once, width unchanged.
    if (dragging() && (event->type() == QEvent::ApplicationDeactivate ||
                       (watched == window && event->type() == QEvent::WindowDeactivate))) {
        endDrag();
        return false;
    }
    if (!window || QApplication::activeWindow() != window)
        return false;
    if (activation && !activation())
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragging())
            testEdges(mouse->globalPos(), type == QEvent::MouseButtonPress);
        // Asked again because testEdges() may just have started a drag.
        if (!dragging())
            return false;
        // Runs for the press too, so position is valid even when the release follows without a
        // move.
        moveDrag(mouse->globalPos().x());
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        releaseCursor();
        delete overlay_;
        overlay_ = nullptr;
        if (!dragging())
            return false;
        QWidget* widget = activeEdge.widget;
        const int left = widget->mapToGlobal(QPoint(0, 0)).x();
        // On side 1 the right edge stays put: a bar at 1000 with width 300, dragged to 900,
        // becomes 400 wide.
        widget->setFixedWidth(activeEdge.side == 2 ? position - left : widget->width() + left - position);
        // Cleared before the signal, so its receivers find the drag already over.
        activeEdge = ResizeEdge();
        emit widgetResized(widget);
        return true;
    }
    return false;
}

}  // namespace krv

#include "moc_SidePanelOverlays.cpp"
