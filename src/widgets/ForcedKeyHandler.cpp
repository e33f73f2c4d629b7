/*
 * Keeps two independent sets of switched-on modifiers, one for the tool bar and one for forced
 * ones, and rewrites mouse events from them. A modifier is in effect while either set has it on,
 * and listeners are told only when that combined state changes. Rewriting happens while the
 * condition holds or while Control or Shift is forced; otherwise the caller keeps its original
 * event.
 */
#include "widgets/ForcedKeyHandler.h"

#include <QMouseEvent>

namespace krv {

ForcedKeyHandler::ForcedKeyHandler(QObject* parent) : QObject(parent) {}

namespace {

// Stores the state in `own`; true when the effective state changed.
bool store(QMap<int, bool>& own, const QMap<int, bool>& other, int modifier, bool active)
{
    if (own.value(modifier, false) == active)
        return false;
    own.insert(modifier, active);
    // With Shift already on in the other set, switching it on or off here changes nothing in
    // effect, so no signal goes out, though the state is still stored.
    return !other.value(modifier, false);
}

}  // namespace

void ForcedKeyHandler::setToolBarModifier(int modifier, bool active)
{
    if (store(m_toolBarModifiers, m_forcedModifiers, modifier, active))
        emit modifierKeyChanged(Qt::KeyboardModifier(modifier), active);
}

void ForcedKeyHandler::setForcedModifier(int modifier, bool active)
{
    if (store(m_forcedModifiers, m_toolBarModifiers, modifier, active))
        emit modifierKeyChanged(Qt::KeyboardModifier(modifier), active);
}

void ForcedKeyHandler::setMouseButton(int button)
{
    if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton)
        m_mouseButton = button;
}

void ForcedKeyHandler::setCondition(std::function<bool()> condition)
{
    m_condition = std::move(condition);
}

bool ForcedKeyHandler::isModifierActive(int modifier) const
{
    return m_toolBarModifiers.value(modifier, false) || m_forcedModifiers.value(modifier, false);
}

bool ForcedKeyHandler::translateMouseEvent(const QMouseEvent* in, QMouseEvent* out) const
{
    // Without a condition set, tool bar modifiers alone never cause a rewrite; it takes a forced
    // Control or Shift.
    const bool cond = m_condition ? m_condition() : false;
    const bool forced =
        m_forcedModifiers.value(Qt::ControlModifier, false) || m_forcedModifiers.value(Qt::ShiftModifier, false);
    if (!cond && !forced)
        return false;
    Qt::MouseButton button = in->button();
    // The condition replaces just the left button, so a right click stays a right click. A forced
    // modifier replaces whichever button the event carries.
    if ((button == Qt::LeftButton && cond) || forced)
        button = Qt::MouseButton(m_mouseButton);
    Qt::KeyboardModifiers modifiers;
    // The tool bar's Control counts only while the condition holds, but its Shift counts in each
    // rewritten event. With both on in the tool bar, Shift forced and the condition false, the
    // result is Shift alone.
    if ((cond && isModifierActive(Qt::ControlModifier)) || in->modifiers().testFlag(Qt::ControlModifier)
        || m_forcedModifiers.value(Qt::ControlModifier, false))
        modifiers |= Qt::ControlModifier;
    if (isModifierActive(Qt::ShiftModifier) || in->modifiers().testFlag(Qt::ShiftModifier))
        modifiers |= Qt::ShiftModifier;
    *out = QMouseEvent(in->type(), in->localPos(), in->windowPos(), in->screenPos(), button, Qt::MouseButtons(button),
                       modifiers);
    // A newly built event starts out accepted, so the original's flag is copied over.
    out->setAccepted(in->isAccepted());
    return true;
}

}  // namespace krv

#include "moc_ForcedKeyHandler.cpp"
