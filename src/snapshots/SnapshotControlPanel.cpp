/*
 * Builds the snapshots section of the side bar and turns its clicks into calls on the snapshot
 * manager. Whether a control can be used is worked out in one place, updateAvailability(), from
 * the window's locks, the manager's locks and the playback's locks; changes of the last two arrive
 * by signal. The play and mesh animation buttons share one path that either stops what runs or
 * starts over the snapshots in the list. Opening and closing is split in two: the button announces
 * the wish, and setContentVisible() carries it out. The manager may be null, and the buttons then
 * do nothing.
 */
#include "snapshots/SnapshotControlPanel.h"

#include "app/services/DoubleSettingValue.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotToolWidget.h"
#include "widgets/ButtonPictures.h"
#include "widgets/CategoryFrame.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


namespace krv {

SnapshotControlPanel::SnapshotControlPanel(SnapshotManager* manager, QWidget*, QWidget* parent)
    : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("snapshotControlsPanel"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setProperty("LayoutType", QStringLiteral("ControlsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_head = new CategoryFrame(this);
    m_head->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_head->setMaximumSize(16777215, 16777215);
    m_head->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_head);
    head->addWidget(m_title);
    head->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_openClose = new QToolButton(m_head);
    m_openClose->setCheckable(true);
    m_openClose->setChecked(true);
    m_openClose->setText(QStringLiteral(" "));
    m_openClose->setProperty("LayoutType", QStringLiteral("ControlButton"));
    m_openClose->setProperty("ButtonType", QStringLiteral("OpenClose"));
    head->addWidget(m_openClose);
    layout->addWidget(m_head);

    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("snapshotPanel"));
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_content->setMinimumSize(0, 100);
    m_content->setMaximumSize(16777215, 3000);
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setFrameShadow(QFrame::Plain);
    m_content->setLineWidth(0);
    m_content->setProperty("LayoutType", QStringLiteral("Content"));
    layout->addWidget(m_content);

    m_controls = new QFrame(this);
    m_controls->setProperty("LayoutType", QStringLiteral("ControlsButtonPanel"));
    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto spacer = [] { return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    m_create = makeButton("snapshotButton", "snapshot", true, false);
    m_meshAnimation = makeButton(nullptr, "MeshAnimation", false, true);
    m_play = makeButton("videoButton", "video", true, true);
    m_export = makeButton(nullptr, "Export", true, false);
    for (QToolButton* b : {m_create, m_meshAnimation, m_play, m_export})
        buttonpictures::givePicture(b);
    m_stepDuration = new QDoubleSpinBox(m_controls);
    m_stepDuration->setProperty("SpinBoxType", QStringLiteral("AnimationStepDuration"));
    m_stepDuration->setFixedWidth(50);
    m_stepDuration->setFixedHeight(36);
    m_stepDuration->setDecimals(1);
    m_stepDuration->setRange(0.1, 100.0);
    m_stepDuration->setSingleStep(0.1);
    meshAnimationStepDuration().bindSpinBox(m_stepDuration);
    row->addWidget(m_create);
    row->addSpacerItem(spacer());
    row->addWidget(m_meshAnimation);
    row->addWidget(m_stepDuration);
    row->addSpacerItem(spacer());
    row->addWidget(m_play);
    row->addSpacerItem(spacer());
    row->addWidget(m_export);
    layout->addWidget(m_controls);

    m_bar = new SnapshotToolWidget(manager, true, m_content, 0);
    m_bar->initialize();

    // A click on the head goes through the button's checked state, so the head and the button
    // cannot disagree. The resulting toggled signal leaves as contentVisibleChanged; the content
    // itself is shown or hidden in setContentVisible().
    connect(m_head, &CategoryFrame::leftMBClicked, m_openClose, &QToolButton::toggle);
    connect(m_create, &QToolButton::clicked, this, &SnapshotControlPanel::createSnapshot);
    connect(m_play, &QToolButton::clicked, this, &SnapshotControlPanel::togglePlayback);
    connect(m_meshAnimation, &QToolButton::clicked, this, &SnapshotControlPanel::toggleMeshAnimation);
    connect(m_head, &CategoryFrame::leftMBDoubleClicked, this, &SnapshotControlPanel::requestExclusiveVisibility);
    connect(m_openClose, &QToolButton::toggled, this, &SnapshotControlPanel::contentVisibleChanged);
    // The title is read when the button toggles, not when this is connected, so the text follows
    // the current language.
    connect(m_openClose, &QToolButton::toggled, this,
            [this](bool open) { buttonpictures::showOpenState(m_openClose, open, m_title->text()); });
    connect(m_export, &QToolButton::clicked, this, &SnapshotControlPanel::openMultimediaExport);
    if (manager) {
        // Checking the button from here emits toggled but not clicked, and togglePlayback listens
        // to clicked. The button can therefore follow the playback, and pop up when it ends,
        // without starting or stopping anything.
        connect(manager, &SnapshotManager::playbackActiveChanged, m_play, &QToolButton::setChecked);
        connect(manager, &SnapshotManager::snapshotListChanged, this, &SnapshotControlPanel::updateAvailability);
        connect(manager->locks(), &ControlLocks::changed, this, &SnapshotControlPanel::updateAvailability);
        connect(manager->playbackControl()->locks(), &ControlLocks::changed, this,
                &SnapshotControlPanel::updateAvailability);
    }
    // The texts come first, then the locks are asked once, since no signal has arrived yet to set
    // the initial state.
    retranslate();
    updateAvailability();
}

QToolButton* SnapshotControlPanel::makeButton(const char* objectName, const char* buttonType, bool roundRight,
                                              bool checkable)
{
    auto* button = new QToolButton(m_controls);
    // A null name leaves the button without an object name; the mesh animation and export buttons
    // are made this way.
    if (objectName)
        button->setObjectName(QString::fromLatin1(objectName));
    button->setMinimumSize(42, 36);
    button->setMaximumSize(42, 36);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(40, 28));
    button->setProperty("RoundBorderLeft", true);
    button->setProperty("Type", QStringLiteral("ButtonGroup"));
    button->setProperty("RoundBorderRight", roundRight);
    button->setProperty("LayoutType", QStringLiteral("ControlButton"));
    button->setProperty("ButtonType", QString::fromLatin1(buttonType));
    button->setCheckable(checkable);
    return button;
}

// The function is asked again on each updateAvailability(), but the panel gets no notice when its
// answers change. Whoever changes a window lock has to call updateAvailability() afterwards.
void SnapshotControlPanel::setWindowLocks(std::function<bool(const QString&)> locked)
{
    m_windowLocks = std::move(locked);
    updateAvailability();
}

// One lock from one of the three sources is enough to lock the group. Without a manager the
// window's function alone decides, and without that function either nothing is locked.
bool SnapshotControlPanel::groupLocked(const QString& group) const
{
    if (m_windowLocks && m_windowLocks(group))
        return true;
    return m_manager
           && (m_manager->locks()->isLocked(group) || m_manager->playbackControl()->locks()->isLocked(group));
}

void SnapshotControlPanel::updateAvailability()
{
    m_create->setEnabled(!groupLocked(SnapshotGroups::Creation));
    const bool meshLocked = groupLocked(SnapshotGroups::MeshAnimation);
    m_meshAnimation->setEnabled(!meshLocked);
    m_stepDuration->setEnabled(!meshLocked);
    m_play->setEnabled(!groupLocked(SnapshotGroups::Playback));
    m_export->setEnabled(!groupLocked(SnapshotGroups::Export));
    // Disabling the row greys its buttons whatever was set on them above. Their own states are
    // kept by Qt and take effect again once the row is enabled.
    m_controls->setEnabled(!groupLocked(SnapshotGroups::Controls));
}

QString SnapshotControlPanel::createSnapshotToolTip()
{
    return QCoreApplication::translate("krv::SnapshotControlPanel", "Add a snapshot");
}

void SnapshotControlPanel::retranslate()
{
    m_title->setText(tr("Snapshots"));
    buttonpictures::showOpenState(m_openClose, m_openClose->isChecked(), m_title->text());
    m_create->setToolTip(createSnapshotToolTip());
    m_meshAnimation->setToolTip(tr("Animate 3D Models"));
    m_play->setToolTip(tr("Play snapshots"));
    m_export->setToolTip(tr("Export snapshots as pictures or a video"));
    m_stepDuration->setToolTip(tr("Animation step duration in seconds"));
}

// Ignored while a playback, a mesh animation or a recording runs, because the picture is rendered
// through the same playback control.
void SnapshotControlPanel::createSnapshot()
{
    if (m_manager && m_manager->isPlaybackIdle())
        m_manager->createSnapshot(SnapshotManager::GUI);
}

void SnapshotControlPanel::restoreLastSnapshot()
{
    if (!m_manager)
        return;
    const int n = m_manager->snapshotCount();
    // The last snapshot is the last in list order, which after a move need not be the newest. With
    // 3 snapshots index 2 is restored.
    if (n >= 1)
        m_manager->restoreSnapshotAnimated(m_manager->snapshotIdAt(SnapshotManager::GUI, n - 1));
}

// The value is the button's state after the click. Unchecking stops a playback as well as a mesh
// animation, because stopPlayback() treats both alike, and it has no effect on a recording.
// Checking starts only when the manager is idle and has at least one snapshot of the GUI category.
void SnapshotControlPanel::runOverShownSnapshots(bool checked, const std::function<void(const QList<int>&)>& start)
{
    if (!m_manager)
        return;
    if (!checked) {
        m_manager->stopPlayback();
        return;
    }
    const QList<int> ids = m_manager->snapshotIds(SnapshotManager::GUI);
    if (m_manager->isPlaybackIdle() && !ids.isEmpty())
        start(ids);
}

void SnapshotControlPanel::togglePlayback(bool checked)
{
    runOverShownSnapshots(checked, [this](const QList<int>& ids) {
        m_manager->restoreSnapshots(ids, PlaybackRequest{1000, {QString::fromLatin1(SnapshotGroups::LeftPanel)}});
    });
}

int SnapshotControlPanel::stepMilliseconds(double seconds)
{
    // The value may come from a project file: 0, negative or not a number
    // would stop the animation or spin it without a pause.
    if (!std::isfinite(seconds))
        seconds = 1.0;
    // Examples: 0.25 gives 250, 0 and -3 are raised to 0.1 and give 100, and 500 is cut to 100000.
    // Infinity does not reach the clamp: it was replaced by 1.0 like not-a-number and gives 1000.
    return int(std::lround(std::clamp(seconds, 0.1, 100.0) * 1000.0));
}

void SnapshotControlPanel::toggleMeshAnimation(bool checked)
{
    runOverShownSnapshots(checked, [this](const QList<int>& ids) {
        // The step is read once at the start, so turning the box later does not reach a running
        // animation from here.
        m_manager->animateMeshes(ids, stepMilliseconds(m_stepDuration->value()));
    });
}

bool SnapshotControlPanel::isContentVisible() const
{
    return m_openClose->isChecked();
}

void SnapshotControlPanel::setContentVisible(bool visible)
{
    // setChecked() below emits toggled and with it contentVisibleChanged. A receiver that answers
    // by calling this method again is turned away here, which ends the circle.
    if (m_settingVisibility)
        return;
    m_settingVisibility = true;
    // Has to be read before setChecked(), after which the button always agrees with the wanted
    // state. The bar is laid out last, when its frame has been made visible.
    const bool becomesVisible = visible && !m_openClose->isChecked();
    m_content->setVisible(visible);
    m_controls->setVisible(visible);
    m_openClose->setChecked(visible);
    if (becomesVisible)
        m_bar->updateLayout();
    m_settingVisibility = false;
}

void SnapshotControlPanel::setExportRunning(bool running)
{
    // Only the bar's frame is blocked here; the button row depends on the locks alone.
    m_content->setEnabled(!running);
}

void SnapshotControlPanel::updateSnapshotBarLayout()
{
    m_bar->updateLayout();
}

}  // namespace krv

#include "moc_SnapshotControlPanel.cpp"
