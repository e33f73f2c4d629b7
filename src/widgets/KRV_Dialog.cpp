/*
 * Implements a frameless dialog that does for itself what a system frame and window manager would
 * do: dragging, minimizing and stacking. The constructor puts the title bar above the content
 * widget and installs the Escape filter; event() drives the rest, starting the parent follower on
 * Show and stopping it on Hide. Raising goes through zero timers to bringForward(), so that it
 * runs after the event in hand. The free functions for raising, blocking and centring take plain
 * widgets, so other windows can use them too.
 */
#include "widgets/KRV_Dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

KRV_Dialog::TitleBar::TitleBar(QWidget* parent) : QWidget(parent)
{
    setProperty("LayoutType", QStringLiteral("DialogTitle"));
    setMaximumHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    titleLabel = new QLabel(this);
    titleLabel->setMinimumHeight(30);
    minimizeButton = new QToolButton(this);
    minimizeButton->setText(QStringLiteral("_"));
    minimizeButton->setMinimumSize(20, 20);
    minimizeButton->setMaximumSize(20, 20);
    minimizeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    minimizeButton->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 0, 9, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel);
    layout->addItem(new QSpacerItem(500, 30, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(minimizeButton);
    layout->insertStretch(1, 500);

    connect(minimizeButton, &QToolButton::clicked, this, &TitleBar::minimizeRequest);
}

void KRV_Dialog::TitleBar::setMinimizeButtonVisible(bool visible)
{
    minimizeButton->setVisible(visible);
}

bool KRV_Dialog::TitleBar::usesSystemMove()
{
    // A prefix test, because the platform name has variants such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void KRV_Dialog::TitleBar::mousePressEvent(QMouseEvent* event)
{
    // The bar sits at the dialog's origin, as the outer layout has no margins, so parent and bar
    // coordinates agree and mouseMoveEvent() can subtract one from the other.
    pressPosition = mapToParent(event->pos());
    // Wayland ignores move() on top-level windows: the compositor drags it.
    if (usesSystemMove() && event->button() == Qt::LeftButton) {
        QWidget* dialog = window();
        // The native handle is null until the window has been created, and the system may refuse
        // the move; both cases fall through to the default handling.
        if (dialog->windowHandle() && dialog->windowHandle()->startSystemMove()) {
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void KRV_Dialog::TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton || usesSystemMove()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    QWidget* dialog = parentWidget();
    // Pressed at (100, 10) and now at (104, 13), the dialog moves by (4, 3). That puts the pointer
    // back at (100, 10) within the bar, so pressPosition stays valid for the whole drag.
    dialog->move(dialog->pos() + event->pos() - pressPosition);
}

// The filter is installed on the dialog itself and so runs before KRV_Dialog::event(). Keys other
// than Escape pass through unchanged.
bool KRV_Dialog::KeyEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride || type == QEvent::Shortcut) {
        int key = 0;
        // A shortcut event carries a key sequence; its first entry includes modifiers, so a
        // Ctrl+Escape shortcut does not match, while key() of a key event leaves modifiers out.
        if (type == QEvent::Shortcut)
            key = static_cast<QShortcutEvent*>(event)->key()[0];
        else
            key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // Claim the key in the override round, reject once on the press.
            if (type == QEvent::ShortcutOverride) {
                // An accepted override makes Qt deliver Escape as a normal key press instead of
                // matching it against shortcuts.
                event->accept();
                return true;
            }
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                dialog->reject();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Watches the window a shown dialog belongs to. Without a window manager
// nothing keeps a transient dialog over its window: the window raised, shown
// again or put on a new native window would cover a modal question that
// nobody could then answer.
class KRV_Dialog::ParentFollower : public QObject {
public:
    explicit ParentFollower(KRV_Dialog* dialog) : QObject(dialog), dialog(dialog) {}

    // Switches to another window, or to none when given null. Showing the dialog again over the
    // same window does not install the filter a second time.
    void follow(QWidget* window)
    {
        if (watched == window)
            return;
        stop();
        watched = window;
        if (watched)
            watched->installEventFilter(this);
    }
    void stop()
    {
        if (watched)
            watched->removeEventFilter(this);
        watched = nullptr;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A dialog that is not modal is left alone: the user may well want the window in front of
        // it.
        if (object == watched && dialog->isVisible() && dialog->isModal()) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::ZOrderChange:
            case QEvent::WinIdChange:
            case QEvent::WindowActivate:
                // After the window's own change has reached the window system.
                QTimer::singleShot(0, dialog, [d = QPointer<KRV_Dialog>(dialog)] {
                    // By the time the timer fires the dialog may have been hidden or deleted.
                    if (d && d->isVisible())
                        bringForward(d);
                });
                break;
            default:
                break;
            }
        }
        // The window's events are only observed here, not consumed.
        return QObject::eventFilter(object, event);
    }

private:
    // Also this object's QObject parent, which deletes the follower along with itself.
    KRV_Dialog* dialog;
    // Becomes null when the window is destroyed first, so stop() has nothing to remove then.
    QPointer<QWidget> watched;
};

void bringForward(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    // Platforms without a screen (tests, grabs) have no stacking to change.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    window->raise();
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating))
        window->activateWindow();
}

KRV_Dialog::KRV_Dialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags | Qt::FramelessWindowHint)
{
    follower = new ParentFollower(this);
    titleBar = new TitleBar(this);
    contentWidget = new QWidget(this);
    contentWidget->setProperty("LayoutType", QStringLiteral("Background"));
    contentWidget->setCursor(Qt::ArrowCursor);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(titleBar);
    contentLayout = new QVBoxLayout;
    contentLayout->setContentsMargins(1, 1, 1, 1);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(contentWidget);
    outer->addLayout(contentLayout);

    // Without a system frame there is no border to drag, so the grip is the handle for resizing.
    // It also decides in event() whether layout changes may resize the dialog.
    setSizeGripEnabled(true);
    installEventFilter(new KeyEventFilter(this));
    connect(titleBar, &TitleBar::minimizeRequest, this, &KRV_Dialog::showMinimized);
    // The title bar hides the button by default; it appears only for dialogs that ask for it in
    // their flags.
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        titleBar->setMinimizeButtonVisible(true);
}

KRV_Dialog::~KRV_Dialog() = default;

void KRV_Dialog::setTitle(const QString& title)
{
    titleBar->label()->setText(title);
}

QString KRV_Dialog::title() const
{
    return titleBar->label()->text();
}

int KRV_Dialog::titleBarHeight() const
{
    return titleBar->height();
}

void KRV_Dialog::retranslate() {}

// QWidget::showMinimized() is not virtual: a call through a QWidget pointer bypasses this one and
// sends no dialogMinimized().
void KRV_Dialog::showMinimized()
{
    QWidget::showMinimized();
    emit dialogMinimized();
}

void KRV_Dialog::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(e);
        // Only the step from minimized to normal counts; a return to maximized or full screen
        // sends nothing.
        if (change->oldState().testFlag(Qt::WindowMinimized) && windowState() == Qt::WindowNoState)
            emit dialogNormalized();
    }
}

bool KRV_Dialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::LayoutRequest:
        // With the grip on, the size belongs to the user and stays as it is; otherwise the dialog
        // follows its contents, for example when a row is hidden.
        if (!isSizeGripEnabled() || alwaysAdjustSize)
            adjustSize();
        break;
    case QEvent::Show:
        // Embedded as a child widget, the dialog has no stacking of its own to look after.
        if (isWindow()) {
            follower->follow(parentWidget() ? parentWidget()->window() : nullptr);
            // Once mapped: a raise before the window exists does nothing.
            QTimer::singleShot(0, this, [this] { bringForward(this); });
        }
        break;
    case QEvent::Hide:
        follower->stop();
        break;
    default:
        // The result is not needed, since the event goes on to QDialog::event() either way.
        followWindowBlocking(this, e);
        break;
    }
    return QDialog::event(e);
}

bool followWindowBlocking(QWidget* window, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked: {
        // A modal child (a message box over this window) must stay usable
        // although its parent is disabled.
        QWidget* modal = QApplication::activeModalWidget();
        // Read before the window is disabled: that also disables its child dialogs, and a disabled
        // widget loses the focus.
        QWidget* focus = modal ? modal->focusWidget() : nullptr;
        window->setEnabled(false);
        if (modal) {
            // A child that is a window can be enabled under a disabled parent. This has to come
            // before setFocus(), because a disabled widget does not take the focus.
            modal->setEnabled(true);
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    case QEvent::WindowUnblocked:
        window->setEnabled(true);
        return true;
    default:
        return false;
    }
}

void centerOverParent(QWidget* widget)
{
    if (!widget || !widget->parentWidget())
        return;
    QRect l = widget->geometry();
    // Recomputes the layout at once, so that pending changes count even before the widget is
    // shown.
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
        l = layout->geometry();
    }
    const QRect p = widget->parentWidget()->geometry();
    // With a parent of 800 x 600 at (100, 100) and a layout of 400 x 200, the widget goes to (300,
    // 300).
    widget->move(p.x() + (p.width() - l.width()) / 2, p.y() + (p.height() - l.height()) / 2);
}

void centerOnScreen(QWidget* widget, int screenNumber)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!widget || screens.isEmpty())
        return;
    // A number out of range, such as -1 or that of an unplugged screen, selects the primary
    // screen.
    QScreen* screen = screenNumber >= 0 && screenNumber < screens.size() ? screens.at(screenNumber)
                                                                          : QGuiApplication::primaryScreen();
    const QRect r = screen->geometry();
    const QRect w = widget->rect();
    // On a 1920 x 1080 screen at (0, 0) the centre is (959, 539); a 400 x 300 widget has its own
    // at (199, 149) and moves to (760, 390).
    widget->move(r.center().x() - w.center().x(), r.center().y() - w.center().y());
}

#include "moc_KRV_Dialog.cpp"
