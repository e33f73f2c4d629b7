#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QToolButton;
class QVBoxLayout;

// Base of the program's dialogs: a window without the system frame, with a
// title bar of its own that drags the dialog, one content widget for the
// subclass's form, Escape through the virtual reject(), and the rule that a
// modal child stays usable while this dialog is blocked.
// Shown as a window, the dialog comes over its parent's window and takes the
// keyboard: raised and activated. A modal one stays over that window while it
// is shown, also without a window manager that keeps transients on top (the
// window raised, shown again or given a new native window brings the dialog
// back over it).
class KRV_Dialog : public QDialog {
    Q_OBJECT
public:
    class TitleBar;
    class KeyEventFilter;
    class ParentFollower;

    explicit KRV_Dialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~KRV_Dialog() override;

    void setTitle(const QString& title);
    QString title() const;
    int titleBarHeight() const;
    TitleBar* titleBarWidget() const { return titleBar; }

    // Re-applies the translated texts; empty here.
    virtual void retranslate();

signals:
    void dialogMinimized();
    void dialogNormalized();

public slots:
    void showMinimized();

protected slots:
    void changeEvent(QEvent* e) override;

protected:
    bool event(QEvent* e) override;

    QWidget* contentWidget = nullptr;
    bool alwaysAdjustSize = false;
    QVBoxLayout* contentLayout = nullptr;
    TitleBar* titleBar = nullptr;

private:
    ParentFollower* follower = nullptr;
};

class KRV_Dialog::TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent);

    QLabel* label() const { return titleLabel; }
    QToolButton* minimizeButtonWidget() const { return minimizeButton; }
    void setMinimizeButtonVisible(bool visible);

    // Whether a drag asks the window system to move the window (platforms
    // that ignore move() on top-level windows) instead of moving it itself.
    static bool usesSystemMove();

signals:
    void minimizeRequest();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressPosition;
    QLabel* titleLabel = nullptr;
    QToolButton* minimizeButton = nullptr;
};

class KRV_Dialog::KeyEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Raises a shown window and, unless it is shown without activation, gives it
// the keyboard.
void bringForward(QWidget* window);
// Moves the widget so that its layout rectangle is centred over its parent.
void centerOverParent(QWidget* widget);
// For a window's event(): disables `window` while another modal window blocks
// it and enables it afterwards; a modal child (a message box over it) stays
// usable and keeps its focus. False for every other event.
bool followWindowBlocking(QWidget* window, QEvent* event);
// Moves the widget so that its centre lies on the centre of the given screen.
void centerOnScreen(QWidget* widget, int screenNumber);
