#include "widgets/FramePlacement.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace krv {

namespace {

// Watches the window until its frame is known, then puts the frame where it
// was asked for. It goes away after one look at a framed window or after a
// while.
class FrameCorrection : public QObject {
public:
    static constexpr const char* Name = "krv-frame-correction";

    FrameCorrection(QWidget* window, QPoint framePos) : QObject(window), m_shown(window), m_target(framePos)
    {
        setObjectName(QLatin1String(Name));
        // The frame's size arrives in a message of its own, not always with
        // a move or resize of the window: look for it a few times a second.
        connect(&m_poll, &QTimer::timeout, this, [this] { check(); });
        m_poll.start(50);
        // A window manager frames a window within moments of its mapping;
        // after that a difference is the user's doing, not the manager's.
        QTimer::singleShot(5000, this, [this] { finish(); });
    }

private:
    void check()
    {
        if (m_done || !m_shown || !m_shown->isVisible())
            return;  // not shown yet
        if (m_shown->isMaximized() || m_shown->isFullScreen()) {
            finish();
            return;
        }
        const QRect frame = frameGeometryOf(m_shown);
        if (frame == m_shown->geometry())
            return;  // not framed yet (or never: the timer ends the watch)
        // Only the manager's offset is mended: the client where the frame
        // was asked for. A window moved meanwhile stays where it was moved.
        // QWidget::move() would measure the frame with the widget's stale
        // copy of it, and take the window to be there already.
        if (frame.topLeft() != m_target && m_shown->geometry().topLeft() == m_target) {
            if (QWindow* handle = m_shown->windowHandle())
                handle->setFramePosition(m_target);
            else
                m_shown->move(m_target);
        }
        finish();
    }

    void finish()
    {
        m_done = true;
        m_poll.stop();
        deleteLater();
    }

    QPointer<QWidget> m_shown;
    QPoint m_target;
    QTimer m_poll;
    bool m_done = false;
};

}  // namespace

QRect frameGeometryOf(const QWidget* window)
{
    if (!window)
        return {};
    const QWindow* handle = window->isWindow() ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible())
        return window->frameGeometry();
    // The client's place is the widget's (it is kept in step with moves not
    // yet confirmed); the margins are the platform window's, read afresh.
    const QMargins margins = handle->frameMargins();
    return window->geometry().marginsAdded(margins);
}

void moveFrameTo(QWidget* window, QPoint framePos)
{
    if (!window)
        return;
    // A newer place replaces one still waiting for its frame.
    delete window->findChild<QObject*>(QLatin1String(FrameCorrection::Name), Qt::FindDirectChildrenOnly);
    window->move(framePos);
    if (window->isWindow())
        new FrameCorrection(window, framePos);
}

}  // namespace krv
