#pragma once

#include <QMap>
#include <QObject>

#include <functional>

class QMouseEvent;

namespace krv {

// Keyboard modifiers switched on without a key held (by the tool bar or by
// gestures) and the mouse button a left-button event counts as; rewrites the
// views' mouse events accordingly.
class ForcedKeyHandler : public QObject {
    Q_OBJECT
public:
    explicit ForcedKeyHandler(QObject* parent = nullptr);

    void setToolBarModifier(int modifier, bool active);
    void setForcedModifier(int modifier, bool active);
    // Left (1), right (2) or middle (4); anything else is ignored.
    void setMouseButton(int button);
    int mouseButton() const { return m_mouseButton; }
    void setCondition(std::function<bool()> condition);
    bool isModifierActive(int modifier) const;

    // True, and out overwritten, when the event must be handed on rewritten.
    bool translateMouseEvent(const QMouseEvent* in, QMouseEvent* out) const;

signals:
    void modifierKeyChanged(Qt::KeyboardModifier modifier, bool active);

private:
    std::function<bool()> m_condition;
    QMap<int, bool> m_toolBarModifiers;
    QMap<int, bool> m_forcedModifiers;
    int m_mouseButton = Qt::LeftButton;
};

}  // namespace krv
