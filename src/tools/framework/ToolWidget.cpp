#include "tools/framework/ToolWidget.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QWheelEvent>

#include "tools/framework/Tool.h"

namespace {

// A panel is scrolled with the wheel: a value control the pointer passes
// over on the way takes the wheel only once the user has clicked into it.
// Without the focus the event goes to the controls' parents, and so to the
// scroll area around the panel. It is handed on here rather than ignored:
// Qt passes only the wheel events of the window system on to parents.
class UnfocusedWheelGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType() || static_cast<QWidget*>(watched)->hasFocus())
            return QObject::eventFilter(watched, event);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QPointF at = wheel->position();
        for (QWidget* w = static_cast<QWidget*>(watched); w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
            at += w->pos();
            QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                             wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(w->parentWidget(), &copy);
            if (copy.isAccepted())
                break;
        }
        event->accept();
        return true;
    }
};

bool takesTheWheel(QWidget* w)
{
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
}

}  // namespace

ToolWidget::ToolWidget(Tool* tool, QWidget* parent) : QFrame(parent), toolObject(tool)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    if (tool)
        connect(tool, &Tool::toolReset, this, [this] { reset(); });
    // Escape anywhere in the window is the panel's Cancel; an editor that
    // takes Escape itself (a name being typed, a dialog) keeps it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (isVisible())
            cancelClicked();
    });
}

bool ToolWidget::event(QEvent* e)
{
    // Controls are made by the panels after this base, some only later
    // (a histogram's fields): each show, and the pointer entering the panel
    // before it can wheel over one, guards those there are by then.
    if (e->type() == QEvent::Show || e->type() == QEvent::Enter || e->type() == QEvent::LayoutRequest)
        guardControlsFromTheWheel();
    return QFrame::event(e);
}

void ToolWidget::guardControlsFromTheWheel()
{
    if (!wheelGuard)
        wheelGuard = new UnfocusedWheelGuard(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!takesTheWheel(w) || w->window() != window() || w->property("wheelGuarded").toBool())
            continue;
        w->setProperty("wheelGuarded", true);
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(wheelGuard);
    }
}

ToolWidget::~ToolWidget()
{
    delete progress;
}

void ToolWidget::addProgressBar(Tool*, QGridLayout* layout)
{
    if (progress)
        return;
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("progressBar"));
    progress->setValue(0);
    progress->setAlignment(Qt::AlignCenter);
    progress->hide();
    if (layout)
        layout->addWidget(progress, 1, 0);
}

QHBoxLayout* ToolWidget::createButtonRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 0);
    apply = new QToolButton(this);
    apply->setText(tr("Apply"));
    cancel = new QToolButton;
    cancel->setText(tr("Cancel"));
    for (QToolButton* b : {apply, cancel}) {
        b->setProperty("LayoutType", "ControlButton");
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b);
    }
    connect(apply, &QToolButton::clicked, this, [this] { applyClicked(); });
    connect(cancel, &QToolButton::clicked, this, [this] { cancelClicked(); });
    cancel->setEnabled(true);
    return row;
}

void ToolWidget::setApplyEnabled(bool enabled)
{
    if (apply)
        apply->setEnabled(enabled);
}

void ToolWidget::retranslateButtons()
{
    if (apply)
        apply->setText(tr("Apply", "Button text to apply tool results"));
    if (cancel)
        cancel->setText(tr("Cancel", "Button text to close/cancel a tool"));
}

void ToolWidget::connectToTool()
{
    if (!toolObject)
        return;
    connect(toolObject, &Tool::changeProgressBar, this, &ToolWidget::updateProgressBar);
    connect(toolObject, &Tool::setProgressBarVisible, this, [this](bool v) { setProgressBarVisible(v); });
    connect(this, &ToolWidget::requestSliceChange, toolObject, &Tool::requestSliceChange);
}

void ToolWidget::setProgressBarVisible(bool visible)
{
    if (!progress)
        return;
    progress->setVisible(visible);
    if (apply)
        apply->setVisible(!visible);
}

void ToolWidget::updateProgressBar(int value)
{
    if (progress)
        progress->setValue(value);
}

void ToolWidget::applyClicked()
{
    if (toolObject)
        toolObject->rewriteMaskToCaseRecord();
}

void ToolWidget::cancelClicked()
{
    emit closeRequest();
}

#include "moc_ToolWidget.cpp"
