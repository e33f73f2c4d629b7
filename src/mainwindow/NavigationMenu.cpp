/*
 * Builds the checkable menu items that pick the mouse interaction mode, plus a separate one for
 * contrast synchronisation. The three mode items share an exclusive action group, and their
 * checked state is the only record of the current mode: navigationMode() reads it and
 * setNavigationMode() writes it. A user's choice leaves as navigationModeChanged. The constructor
 * sets no visible texts, so retranslateUi() must run before the menu is shown and after a language
 * change.
 */
#include "mainwindow/NavigationMenu.h"

#include "app/services/GlobalDefinitions.h"

#include <QAction>
#include <QActionGroup>

namespace krv {

NavigationMenu::NavigationMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("navigationMenu"));
    m_group = new QActionGroup(parent);
    m_group->setExclusive(true);
    // Each row holds the address of a member pointer, so the loop below can create the action and
    // store it in its member.
    const struct {
        QAction** action;
        const char* name;
        int key;
        InteractorStyleMode mode;
    } items[] = {{&m_object, "actionNavigationObject", shortcuts::ObjectControl, ObjectNavigation},
                 {&m_camera, "actionNavigationCamera", shortcuts::CameraControl, CameraNavigation},
                 {&m_contrast, "actionNavigationContrast", shortcuts::ContrastControl, ContrastControl}};
    for (const auto& item : items) {
        auto* action = new QAction(parent);
        action->setObjectName(QLatin1String(item.name));
        // QAction derives a missing icon text from its text; the blank keeps the menu wording off
        // tool buttons.
        action->setIconText(QStringLiteral(" "));
        action->setCheckable(true);
        action->setShortcut(QKeySequence(item.key));
        action->setData(QVariant::fromValue(item.mode));
        m_group->addAction(action);
        addAction(action);
        // A trigger names its mode whether or not the item was checked before.
        const InteractorStyleMode mode = item.mode;
        connect(action, &QAction::triggered, this, [this, mode] { emit navigationModeChanged(mode); });
        *item.action = action;
    }
    m_object->setChecked(true);
    addSeparator();
    // Stays outside m_group, so toggling it leaves the chosen mode alone.
    m_synchronize = new QAction(parent);
    m_synchronize->setObjectName(QStringLiteral("actionSynchronizeContrast"));
    m_synchronize->setIconText(QStringLiteral(" "));
    m_synchronize->setCheckable(true);
    addAction(m_synchronize);
}

InteractorStyleMode NavigationMenu::navigationMode() const
{
    if (m_camera->isChecked())
        return CameraNavigation;
    if (m_contrast->isChecked())
        return ContrastControl;
    // Also the answer if no item is checked.
    return ObjectNavigation;
}

void NavigationMenu::setNavigationMode(InteractorStyleMode mode)
{
    // The exclusive group unchecks the previous item. setChecked() does not emit triggered, so a
    // caller can mirror a mode here without being notified back.
    switch (mode) {
    case ObjectNavigation: m_object->setChecked(true); break;
    case CameraNavigation: m_camera->setChecked(true); break;
    case ContrastControl: m_contrast->setChecked(true); break;
    }
}

void NavigationMenu::retranslateUi()
{
    setTitle(tr("Control"));
    m_object->setText(tr("Object"));
    m_object->setToolTip(tr("Enable Object Control"));
    m_camera->setText(tr("Camera"));
    m_camera->setToolTip(tr("Enable Camera Control"));
    m_contrast->setText(tr("Contrast"));
    m_contrast->setToolTip(tr("Enable Contrast Control"));
    m_synchronize->setText(tr("Synchronize 2D and 3D Contrast"));
    for (QAction* action : {m_object, m_camera, m_contrast, m_synchronize})
        action->setIconText(QStringLiteral(" "));
}

}  // namespace krv

#include "moc_NavigationMenu.cpp"
