/*
 * Keeps the panels of the left column in step with their toggle actions and limits how many are
 * expanded at once. A toggle reaches expansionChanged(), which updates the list of expanded
 * panels, shows or hides the contents, and then applies the limit and the spacer. Collapsing goes
 * back through the same actions, so these calls nest. The list m_expanded runs from the oldest to
 * the newest, and its front gives way first.
 */
#include "mainwindow/LeftControlPanel.h"

#include "annotations/AnnotationControlsPanel.h"
#include "widgets/ButtonPictures.h"
#include "widgets/CategoryFrame.h"
#include "datasetsui/DatasetsControlsPanel.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/SliceViewContainer.h"
#include "projectui/ProjectScrollTable.h"
#include "snapshots/SnapshotControlPanel.h"
#include "structuretrees/TreeWidgetView.h"

#include <QAction>
#include <QEvent>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace krv {

namespace {

// Equals the number of panels the constructor registers, so a higher limit would gain nothing.
constexpr int maximumLimit = 7;

int clampedMaximum(int count)
{
    // A count of 9 becomes 7 and -1 becomes 0, which lets no panel stay expanded.
    return std::clamp(count, 0, maximumLimit);
}

}  // namespace

LeftControlPanel::LeftControlPanel(SnapshotManager* snapshots, MainWindowForm* form, QObject* parent)
    : QObject(parent), m_form(form), m_snapshots(snapshots)
{
    MainWindowForm& f = *m_form;
    m_snapshotPanel = new SnapshotControlPanel(snapshots, f.viewContainer,
                                               qobject_cast<QWidget*>(parent));
    // Goes in right before the spacer, so the spacer stays below the panels. If the spacer were
    // not in the layout, the index -1 would append the panel at the end.
    f.verticalLayout_5->insertWidget(f.verticalLayout_5->indexOf(f.widgetSpacerLeft), m_snapshotPanel);

    // Each header's button shows whether its panel is open and says what a
    // click does.
    const std::tuple<QAction*, QToolButton*, const char*> toggles[] = {
        {f.actionToggleProject, f.projectControlsOpenCloseButton, QT_TR_NOOP("Project")},
        {f.actionToggleDatasets, f.datasetsControlsPanel->openCloseButton(), QT_TR_NOOP("Datasets")},
        {f.actionToggleMaterials, f.MaterialsOpenCloseButton, QT_TR_NOOP("Materials")},
        {f.actionToggleSegmentations, f.structureControlsOpenCloseButton, QT_TR_NOOP("Segmentations")},
        {f.actionToggleMeshes, f.meshControlsOpenCloseButton, QT_TR_NOOP("3D Models")},
        {f.actionToggleAnnotations, f.annotationControlsPanel->openCloseButton(), QT_TR_NOOP("Annotations")}};
    for (const auto& [action, button, panelName] : toggles) {
        action->setIconText(QStringLiteral(" "));
        button->setDefaultAction(action);
        // The copies in the capture are needed because structured bindings cannot be captured
        // directly in C++17, and they outlive the loop for later signals.
        const auto show = [action = action, button = button, name = tr(panelName)] {
            buttonpictures::showOpenState(button, action->isChecked(), name, action);
        };
        // The first call sets the picture for the present state, since toggled comes only with a
        // change.
        show();
        connect(action, &QAction::toggled, this, show);
    }
    // Every other square button of the column gets its picture.
    for (QToolButton* button : f.leftControlsPanel->findChildren<QToolButton*>())
        buttonpictures::givePicture(button);

    // Expanding goes through the action and not straight to the panel, so button, contents and
    // list all follow from the one toggled signal.
    auto forAction = [](QWidget* panel, const char* key, QAction* action) {
        return ObjectWidget{panel, QLatin1String(key), [action] { return action->isChecked(); },
                            [action](bool on) { action->setChecked(on); }};
    };
    registerWidget(ProjectsWidget, forAction(f.projectControlsPanel, "ui/show_projects", f.actionToggleProject));
    registerWidget(DatasetsWidget, forAction(f.datasetsControlsPanel, "ui/show_datasets", f.actionToggleDatasets));
    registerWidget(MaterialsWidget, forAction(f.materialsControlPanel, "ui/show_materials", f.actionToggleMaterials));
    registerWidget(SegmentationsWidget,
                   forAction(f.structureControlsPanel, "ui/show_segmentations", f.actionToggleSegmentations));
    registerWidget(MeshesWidget, forAction(f.meshControlsPanel, "ui/show_meshes", f.actionToggleMeshes));
    registerWidget(AnnotationsWidget,
                   forAction(f.annotationControlsPanel, "ui/show_annotations", f.actionToggleAnnotations));
    SnapshotControlPanel* snapshotPanel = m_snapshotPanel;
    // The snapshot panel has no toggle action; its own content state takes that place.
    registerWidget(SnapshotsWidget, ObjectWidget{snapshotPanel, QStringLiteral("ui/show_views"),
                                                 [snapshotPanel] { return snapshotPanel->isContentVisible(); },
                                                 [snapshotPanel](bool on) { snapshotPanel->setContentVisible(on); }});

    // Connected after the registration, so a toggle finds the panel table and the list filled.
    const std::pair<QAction*, int> handlers[] = {{f.actionToggleProject, ProjectsWidget},
                                                 {f.actionToggleDatasets, DatasetsWidget},
                                                 {f.actionToggleMaterials, MaterialsWidget},
                                                 {f.actionToggleSegmentations, SegmentationsWidget},
                                                 {f.actionToggleMeshes, MeshesWidget},
                                                 {f.actionToggleAnnotations, AnnotationsWidget}};
    for (const auto& [action, index] : handlers) {
        const int i = index;
        connect(action, &QAction::toggled, this, [this, i](bool on) { expansionChanged(i, on); });
    }
    connect(m_snapshotPanel, &SnapshotControlPanel::contentVisibleChanged, this,
            [this](bool on) { expansionChanged(SnapshotsWidget, on); });
    const std::tuple<CategoryFrame*, QAction*, int> heads[] = {
        {f.projectControlsHeadPanel, f.actionToggleProject, ProjectsWidget},
        {f.materialsControlsHeadPanel, f.actionToggleMaterials, MaterialsWidget},
        {f.structureControlsHeadPanel, f.actionToggleSegmentations, SegmentationsWidget},
        {f.meshControlsHeadPanel, f.actionToggleMeshes, MeshesWidget}};
    for (const auto& [head, action, index] : heads) {
        const int i = index;
        // The datasets, annotations and snapshot panels have no head frame in this table; their
        // double click arrives through requestExclusiveVisibility below.
        connect(head, &CategoryFrame::leftMBClicked, action, &QAction::toggle);
        connect(head, &CategoryFrame::leftMBDoubleClicked, this, [this, i] { expandExclusively(i); });
    }
    connect(f.datasetsControlsPanel, &DatasetsControlsPanel::requestExclusiveVisibility, this,
            [this] { expandExclusively(DatasetsWidget); });
    connect(f.annotationControlsPanel, &AnnotationControlsPanel::requestExclusiveVisibility, this,
            [this] { expandExclusively(AnnotationsWidget); });
    connect(m_snapshotPanel, &SnapshotControlPanel::requestExclusiveVisibility, this,
            [this] { expandExclusively(SnapshotsWidget); });
}

void LeftControlPanel::registerWidget(int index, const ObjectWidget& widget)
{
    m_widgets.insert(index, widget);
    // Panels are also shown and hidden from outside (the segmentations, 3D
    // models and annotations follow whether the case holds any): the spacer
    // follows every change, or the heads take its height.
    if (widget.panel)
        widget.panel->installEventFilter(this);
    // The order of registration, not the real states: the first registered
    // counts as expanded longest ago.
    m_expanded.prepend(index);
}

void LeftControlPanel::expansionChanged(int index, bool on)
{
    // The newest expansion goes to the back, farthest from the end where enforceLimit() takes
    // panels away.
    if (on)
        m_expanded.append(index);
    else
        m_expanded.removeOne(index);
    MainWindowForm& f = *m_form;
    auto show = [on](std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->setVisible(on);
    };
    // Only a panel's contents are switched here. The heads stay, or a collapsed panel could not be
    // opened by its button.
    switch (index) {
    case ProjectsWidget: show({static_cast<QWidget*>(f.projectsPanel), f.projectControlsButtonPanel}); break;
    case DatasetsWidget: f.datasetsControlsPanel->expandControls(on); break;
    case MaterialsWidget: show({static_cast<QWidget*>(f.materialsControlsMain), f.materialsControlsButtonPanel}); break;
    case SegmentationsWidget: show({static_cast<QWidget*>(f.maskTreeView), f.structureControlsMain, f.structureControlsButtonPanel}); break;
    case MeshesWidget: show({static_cast<QWidget*>(f.meshTreeView), f.meshControlsMain, f.meshControlsButtonPanel}); break;
    case AnnotationsWidget: f.annotationControlsPanel->expandControls(on); break;
    case SnapshotsWidget: m_snapshotPanel->setContentVisible(on); break;
    default: break;
    }
    enforceLimit();
    // Comes after the limit, so the spacer is worked out from the panels that are left expanded.
    updateSpacer();
}

bool LeftControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    // These two events tell of a panel being shown or hidden itself, not of the whole column
    // appearing or vanishing with the window.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateSpacer();
    // The event is only watched; the panel still gets it.
    return QObject::eventFilter(watched, event);
}

void LeftControlPanel::enforceLimit()
{
    while (m_expanded.size() > m_maximum) {
        // The index leaves the list before the panel collapses. The collapse comes back into
        // expansionChanged() and this method, and with the entry already gone the loop moves on.
        // After the registrations the list runs from snapshots at the front to projects at the
        // back, so a limit of 3 takes snapshots, annotations, meshes and segmentations.
        const int oldest = m_expanded.takeFirst();
        const ObjectWidget entry = m_widgets.value(oldest);
        if (entry.setExpanded)
            entry.setExpanded(false);
    }
}

void LeftControlPanel::expandExclusively(int index)
{
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        if (it->setExpanded)
            it->setExpanded(it.key() == index);
}

void LeftControlPanel::updateSpacer()
{
    int expanded = 0;
    // Asks isHidden() and not isVisible(), so a panel counts by its own state even while the
    // window or the column is not showing.
    for (const ObjectWidget& entry : m_widgets)
        if (entry.panel && !entry.panel->isHidden() && entry.isExpanded && entry.isExpanded())
            ++expanded;
    const ObjectWidget projects = m_widgets.value(ProjectsWidget);
    const bool onlyProjects =
        expanded == 1 && projects.panel && !projects.panel->isHidden() && projects.isExpanded();
    // The spacer takes up the free height when no open panel is there to fill it. Nothing expanded
    // or projects alone shows it; datasets alone, or projects with datasets, hides it.
    m_form->widgetSpacerLeft->setVisible(expanded == 0 || onlyProjects);
}

void LeftControlPanel::setObjectWidgetVisible(ObjectWidgetIndex index, bool visible)
{
    QSettings settings;
    auto it = m_widgets.find(index);
    if (it != m_widgets.end()) {
        // The choice is stored at once, under the panel's own key; saveSettings() writes the
        // expanded states and not this one.
        settings.setValue(it->visibilityKey, visible);
        it->panel->setVisible(visible);
        // A hidden panel frees its place; a shown, expanded one is the newest.
        m_expanded.removeOne(index);
        if (visible && it->isExpanded())
            m_expanded.append(index);
    }
    // The panels' own shown state: one shown again while the whole bar is
    // hidden brings the bar back.
    bool anyShown = false;
    for (const ObjectWidget& entry : m_widgets)
        anyShown = anyShown || (entry.panel && !entry.panel->isHidden());
    // With the last panel hidden this asks for the whole bar to go. It is sent even for an index
    // that is not registered.
    emit requestVisibilityChange(anyShown);
    updateSpacer();
    // A panel that came back expanded may exceed the limit; being the newest, it stays and the
    // oldest collapses.
    enforceLimit();
}

void LeftControlPanel::setMaximumExpanded(int count)
{
    m_maximum = clampedMaximum(count);
    // A lower limit collapses panels right away, while a higher one opens none again.
    enforceLimit();
}

void LeftControlPanel::loadSettings(QSettings& settings)
{
    bool ok = false;
    const int stored = settings.value(QStringLiteral("ui/button_panel_count"), 3).toInt(&ok);
    // Set before the panels are restored, so each expansion below is already held to the stored
    // limit. A missing entry gives 3, and one that is not a number gives 0.
    setMaximumExpanded(ok ? stored : 0);
    MainWindowForm& f = *m_form;
    // The last column is the state for a first start: projects and datasets open, the others
    // closed.
    const std::tuple<QAction*, const char*, bool> keys[] = {
        {f.actionToggleProject, "view/expand_projects", true},
        {f.actionToggleDatasets, "view/expand_datasets", true},
        {f.actionToggleMaterials, "view/expand_materials", false},
        {f.actionToggleSegmentations, "view/expand_segmentations", false},
        {f.actionToggleMeshes, "view/expand_meshes", false},
        {f.actionToggleAnnotations, "view/expand_annotations", false}};
    for (const auto& [action, key, defaultValue] : keys)
        action->setChecked(settings.value(QLatin1String(key), defaultValue).toBool());
    m_snapshotPanel->setContentVisible(settings.value(QStringLiteral("view/expand_views"), false).toBool());
}

void LeftControlPanel::saveSettings(QSettings& settings)
{
    MainWindowForm& f = *m_form;
    // The keys must match those in loadSettings(). The panel limit is read there but not written
    // here.
    settings.setValue(QStringLiteral("view/expand_projects"), f.actionToggleProject->isChecked());
    settings.setValue(QStringLiteral("view/expand_datasets"), f.actionToggleDatasets->isChecked());
    settings.setValue(QStringLiteral("view/expand_materials"), f.actionToggleMaterials->isChecked());
    settings.setValue(QStringLiteral("view/expand_segmentations"), f.actionToggleSegmentations->isChecked());
    settings.setValue(QStringLiteral("view/expand_meshes"), f.actionToggleMeshes->isChecked());
    settings.setValue(QStringLiteral("view/expand_annotations"), f.actionToggleAnnotations->isChecked());
    settings.setValue(QStringLiteral("view/expand_views"), m_snapshotPanel->isContentVisible());
}

}  // namespace krv

#include "moc_LeftControlPanel.cpp"
