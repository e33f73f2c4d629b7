/*
 * Builds the settings menu and reports changes of the object widget entries through one signal.
 * The table below drives the last section: the constructor makes one checkable action per row and
 * stores the row's index as its data, and updateObjectWidgetVisibility() reads that index back
 * from the action that was toggled. The constructor sets no menu texts; retranslateUi() does, so
 * it has to run before the menu is shown.
 */
#include "mainwindow/SettingsMenu.h"

#include "app/services/GlobalDefinitions.h"

#include <QAction>

namespace krv {

namespace {

// The row order is the menu order, and retranslateUi() pairs rows and actions by position.
// QT_TRANSLATE_NOOP only marks the texts for translation; its context has to match the class, or
// tr() would not find them.
const struct {
    const char* name;
    ObjectWidgetIndex index;
    const char* text;
} objectWidgets[] = {{"actionShowProjects", ProjectsWidget, QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Projects")},
                     {"actionShowDatasets", DatasetsWidget, QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Datasets")},
                     {"actionShowMaterials", MaterialsWidget, QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Materials")},
                     {"actionShowSegmentations", SegmentationsWidget,
                      QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Segmentations")},
                     {"actionShowMeshes", MeshesWidget, QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show 3D Models")},
                     {"actionShowAnnotations", AnnotationsWidget,
                      QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Annotations")},
                     {"actionShowSnapshots", SnapshotsWidget, QT_TRANSLATE_NOOP("krv::SettingsMenu", "Show Snapshots")}};

}  // namespace

SettingsMenu::SettingsMenu(QWidget* parent) : MenuBase(parent)
{
    setObjectName(QStringLiteral("settingsMenu"));
    m_settings = make("actionSettings", 0, false, false);
    connect(m_settings, &QAction::triggered, this, &SettingsMenu::showSettingsDialog);
    addSeparator();
    m_fullScreen = make("actionFullScreenMode", shortcuts::FullScreenMode, true, false);
    m_presentation = make("actionPresentationMode", shortcuts::PresentationMode, true, false);
    addSeparator();
    m_showDataBar = make("actionShowDataBar", shortcuts::ShowDataBar, true, true);
    m_showToolBar = make("actionShowToolBar", shortcuts::ShowToolBar, true, true);
    m_showTopBarLabels = make("actionShowTopBarLabels", 0, true, true);
    m_showKeys = make("actionShowKeys", 0, true, false);
    addSeparator();
    for (const auto& item : objectWidgets) {
        // make() sets the check mark before the signal is connected, so building the menu reports
        // no visibility changes.
        QAction* action = make(item.name, 0, true, true);
        action->setData(QVariant::fromValue(item.index));
        connect(action, &QAction::toggled, this, &SettingsMenu::updateObjectWidgetVisibility);
        m_objectWidgets << action;
    }
}

// Makes an action and appends it to the menu, so the order of the calls is the order of the
// entries. The action is owned by the menu's parent, not by the menu. A key of 0 means no
// shortcut.
QAction* SettingsMenu::make(const char* objectName, int key, bool checkable, bool checked)
{
    auto* action = new QAction(parentWidget());
    action->setObjectName(QLatin1String(objectName));
    // Without an icon text of its own, QAction would derive one from the menu text.
    action->setIconText(QStringLiteral(" "));
    // Checkable comes first, as a check mark takes effect only on a checkable action.
    action->setCheckable(checkable);
    action->setChecked(checked);
    if (key)
        action->setShortcut(QKeySequence(key));
    addAction(action);
    return action;
}

// Searches by the stored data, not by position: MeshesWidget, which is 6, finds the fifth action.
// An index without a row in the table gives null.
QAction* SettingsMenu::objectWidgetAction(ObjectWidgetIndex index) const
{
    for (QAction* action : m_objectWidgets)
        if (actionValue<ObjectWidgetIndex>(action) == index)
            return action;
    return nullptr;
}

void SettingsMenu::updateObjectWidgetVisibility()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // toggled is emitted after the change, so isChecked() is already the new state.
    emit objectWidgetVisibilityChanged(actionValue<ObjectWidgetIndex>(action), action->isChecked());
}

void SettingsMenu::retranslateUi()
{
    setTitle(tr("Settings"));
    m_settings->setText(tr("Settings ..."));
    m_fullScreen->setText(tr("Full Screen Mode"));
    m_presentation->setText(tr("Presentation Mode"));
    m_showDataBar->setText(tr("Show Data Bar"));
    m_showToolBar->setText(tr("Show Tool Bar"));
    m_showTopBarLabels->setText(tr("Show Top Bar Labels"));
    m_showKeys->setText(tr("Show Keys"));
    for (int i = 0; i < m_objectWidgets.size(); ++i)
        m_objectWidgets[i]->setText(tr(objectWidgets[i].text));
}

}  // namespace krv

#include "moc_SettingsMenu.cpp"
