/*
 * Builds a row of framed button groups, ties them to menu actions and the forced-key handler, and
 * hides groups the width has no room for. The constructor makes the buttons first, then groups
 * them, binds actions and connects signals; each stage uses what the one before left in the member
 * lists. A resize or a toggle of the show-keys action leads to updateCategoryBarLayout, which
 * compares the width with computed group ends. Modifier state travels both ways between the
 * buttons and the handler, with signals blocked on the way back. Labels stay empty until
 * retranslate runs.
 */
#include "mainwindow/TopToolBar.h"

#include "app/services/GlobalDefinitions.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NavigationMenu.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/ViewMenu.h"
#include "widgets/ForcedKeyHandler.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace krv {

namespace {

// Width of one button and of the room a group takes beyond its buttons.
constexpr int buttonWidth = 37;
constexpr int groupMargin = 7;
constexpr int firstGroupMargin = 91;

}  // namespace

TopToolBar::TopToolBar(MainMenuBar* menuBar, ForcedKeyHandler* forcedKeys, QWidget* parent)
    : QWidget(parent), m_menuBar(menuBar), m_forcedKeys(forcedKeys)
{
    setObjectName(QStringLiteral("topToolBar"));
    // Ignored lets a parent layout make the bar narrower than its buttons, and hiding groups does
    // not change the width the bar asks for. Maximum keeps the height at the size hint.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setMinimumSize(0, 0);
    setStyleSheet(QString());
    setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));

    QToolButton* dataBar = makeButton("showDataBarButton");
    QToolButton* ctrl = makeButton("modifierCtrlButton");
    QToolButton* shift = makeButton("modifierShiftButton");
    QToolButton* left = makeButton("mouseButtonLeftButton");
    QToolButton* middle = makeButton("mouseButtonMiddleButton");
    QToolButton* right = makeButton("mouseButtonRightButton");
    QToolButton* reset = makeButton("resetButton");
    QToolButton* resetCamera = makeButton("resetCameraButton");
    QToolButton* restoreSnapshot = makeButton("restoreLastSnapshotButton");
    QToolButton* max2D = makeButton("viewFullScreenButton");
    QToolButton* max3D = makeButton("viewFullScreen3DButton");
    QToolButton* vertical = makeButton("viewSplitVerticalButton");
    QToolButton* horizontal = makeButton("viewSplitHorizontalButton");
    QToolButton* quad = makeButton("viewSplitQuadButton");
    QToolButton* large2D = makeButton("viewSplit2DLargeThreeSmall");
    QToolButton* large3D = makeButton("viewSplit3DLargeThreeSmall");
    QToolButton* axial = makeButton("viewAxialPlaneButton");
    QToolButton* coronal = makeButton("viewCoronalPlaneButton");
    QToolButton* sagittal = makeButton("viewSagittalPlaneButton");
    QToolButton* free1 = makeButton("viewFreePlaneButton");
    QToolButton* free2 = makeButton("viewFreePlane2Button");
    QToolButton* world = makeButton("navigationWorldButton");
    QToolButton* endoscopy = makeButton("navigationEndoscopyButton");
    QToolButton* windowing = makeButton("navigationWindowingButton");
    QToolButton* clipping = makeButton("clippingPlanesButton");
    QToolButton* snapshot = makeButton("quickSnapshotButton");
    QToolButton* toolBar = makeButton("showToolBarButton");
    // makeButton makes every button checkable; these hold no state. With a menu bar, the default
    // action set below decides this again.
    for (QToolButton* button : {reset, resetCamera, restoreSnapshot})
        button->setCheckable(false);
    clipping->setIconSize(QSize(60, 12));
    snapshot->setIconSize(QSize(60, 12));
    snapshot->setCheckable(false);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The order of these calls is the order from left to right. Among the fitting groups it also
    // decides which disappear first, and groupShown and fittingGroupEnd rely on the Keys group
    // being the first fitting one. Data and Tools pass false, so the width never hides them.
    addGroup(m_data, {dataBar}, false);
    addGroup(m_keys, {ctrl, shift, left, middle, right}, true);
    addGroup(m_navigation, {world, endoscopy, windowing}, true);
    addGroup(m_reset, {reset, resetCamera, restoreSnapshot}, true);
    addGroup(m_layout, {max2D, max3D, vertical, horizontal, quad, large2D, large3D}, true);
    addGroup(m_clipping, {clipping}, true);
    addGroup(m_planes, {axial, coronal, sagittal, free1, free2}, true);
    addGroup(m_snapshot, {snapshot}, true);
    addGroup(m_tools, {toolBar}, false);
    // Together with the expanding spacer at the start, this keeps the groups centred when the bar
    // is wider than they need.
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // Without a menu bar the buttons stay plain: no action stands behind them and the Keys group
    // is never shown by the layout update.
    if (m_menuBar) {
        SettingsMenu* settings = m_menuBar->settingsMenu();
        NavigationMenu* navigation = m_menuBar->navigationMenu();
        ViewMenu* view = m_menuBar->viewMenu();
        // The indices into layoutActions do not follow the order of the buttons: vertical takes 2
        // and horizontal takes 1, while max3D has an action of its own outside that list. Setting
        // a default action also takes over its text, icon, tool tip and checked state.
        const std::pair<QToolButton*, QAction*> defaults[] = {
            {dataBar, settings->showDataBarAction()},
            {world, navigation->objectAction()},
            {endoscopy, navigation->cameraAction()},
            {windowing, navigation->contrastAction()},
            {reset, view->resetViewsAction()},
            {resetCamera, view->reset3DAction()},
            {restoreSnapshot, view->restoreLastSnapshotAction()},
            {max2D, view->layoutActions()[0]},
            {max3D, view->maximize3DAction()},
            {vertical, view->layoutActions()[2]},
            {horizontal, view->layoutActions()[1]},
            {quad, view->layoutActions()[3]},
            {large2D, view->layoutActions()[4]},
            {large3D, view->layoutActions()[5]},
            {clipping, view->clippingBoxAction()},
            {axial, view->planeVisibleAction(XYPlane)},
            {coronal, view->planeVisibleAction(XZPlane)},
            {sagittal, view->planeVisibleAction(YZPlane)},
            {free1, view->planeVisibleAction(FreePlane1)},
            {free2, view->planeVisibleAction(FreePlane2)},
            {toolBar, settings->showToolBarAction()}};
        for (const auto& [button, action] : defaults)
            button->setDefaultAction(action);
    }
    // Exclusive, so checking one mouse button unchecks the others and a click cannot uncheck the
    // current one. With left checked at the end of the constructor, exactly one is chosen from the
    // start.
    m_mouseButtons = new QButtonGroup(this);
    m_mouseButtons->setExclusive(true);
    for (QToolButton* button : {left, middle, right})
        m_mouseButtons->addButton(button);

    if (m_menuBar) {
        SettingsMenu* settings = m_menuBar->settingsMenu();
        connect(settings->showKeysAction(), &QAction::toggled, this, &TopToolBar::updateCategoryBarLayout);
        connect(settings->showTopBarLabelsAction(), &QAction::toggled, this, &TopToolBar::setLabelsVisible);
    }
    if (m_forcedKeys) {
        connect(m_forcedKeys, &ForcedKeyHandler::modifierKeyChanged, this, &TopToolBar::modifierKeyChanged);
        ForcedKeyHandler* keys = m_forcedKeys;
        // The modifiers listen to toggled, which also fires when code changes the state;
        // modifierKeyChanged has to block it for that reason. The mouse buttons listen to clicked,
        // which only a click sends. The handler is the context object, so these connections end
        // with it.
        connect(ctrl, &QToolButton::toggled, keys,
                [keys](bool on) { keys->setToolBarModifier(Qt::ControlModifier, on); });
        connect(shift, &QToolButton::toggled, keys,
                [keys](bool on) { keys->setToolBarModifier(Qt::ShiftModifier, on); });
        connect(left, &QToolButton::clicked, keys, [keys] { keys->setMouseButton(Qt::LeftButton); });
        connect(middle, &QToolButton::clicked, keys, [keys] { keys->setMouseButton(Qt::MiddleButton); });
        connect(right, &QToolButton::clicked, keys, [keys] { keys->setMouseButton(Qt::RightButton); });
        QAction* showKeys = m_menuBar ? m_menuBar->settingsMenu()->showKeysAction() : nullptr;
        // The action is read at each call, so toggling it takes effect without setting the
        // condition again. The QPointer turns null when the action is destroyed, and the condition
        // is then false, as it is without a menu bar.
        keys->setCondition([showKeys = QPointer<QAction>(showKeys)] { return showKeys && showKeys->isChecked(); });
    }
    // The snapshot button has no default action, so it carries the shortcut itself; retranslate
    // reads it back for the tool tip.
    snapshot->setShortcut(QKeySequence(shortcuts::QuickSnapshot));
    // Checking left here sends no clicked signal, so the forced-key handler is not called.
    for (QToolButton* button : {dataBar, toolBar, left, quad, world})
        button->setChecked(true);
}

// Also enters the button in m_allButtons, which is what makes it reachable through button() and
// setLabelsVisible. The name must be unique, as button() returns the first match.
QToolButton* TopToolBar::makeButton(const char* objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(objectName));
    button->setCheckable(true);
    // The width must stay equal to buttonWidth, from which the group ends are computed, and the
    // height equal to the one setLabelsVisible uses without labels.
    button->setMinimumSize(37, 19);
    button->setIconSize(QSize(30, 12));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_allButtons << button;
    return button;
}

// Fills the group with a frame holding the label above a centred row of buttons, and appends it to
// the bar. The bar's QHBoxLayout must already be installed, since layout() is cast without a
// check. The lists keep the group's address, so it has to be a member that lives as long as the
// bar.
void TopToolBar::addGroup(TopBarGroup& group, const QList<QToolButton*>& buttons, bool fitting)
{
    auto* barLayout = static_cast<QHBoxLayout*>(layout());
    m_groups << &group;
    if (fitting)
        m_fittingGroups << &group;
    group.buttons = buttons;
    group.frame = new QFrame(this);
    group.frame->setFrameShape(QFrame::StyledPanel);
    group.frame->setFrameShadow(QFrame::Raised);
    group.label = new QLabel(group.frame);
    group.label->setAlignment(Qt::AlignCenter);
    group.label->setProperty("LayoutType", QStringLiteral("TopBarLabel"));
    auto* frameLayout = new QVBoxLayout(group.frame);
    frameLayout->setContentsMargins(0, 3, 0, 3);
    frameLayout->addWidget(group.label);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton* button = buttons[i];
        button->setParent(group.frame);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Dynamic properties like these can be matched by style sheet selectors. The first button
        // gets the left rounding and the last the right one; a group of one, such as Clipping,
        // gets both.
        button->setProperty("LayoutType", QStringLiteral("MultiButton"));
        button->setProperty("RoundBorderLeft", i == 0);
        button->setProperty("RoundBorderRight", i == buttons.size() - 1);
        row->addWidget(button);
    }
    row->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frameLayout->addLayout(row);
    // The group is already in the list here, so the first one sees a size of 1 and gets no
    // separator. Each later group owns the separator on its left, which lets the two be hidden
    // together.
    if (m_groups.size() > 1) {
        auto* separator = new QFrame(this);
        separator->setFrameShape(QFrame::NoFrame);
        auto* separatorLayout = new QHBoxLayout(separator);
        separatorLayout->setContentsMargins(0, 0, 0, 0);
        separatorLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        auto* line = new QFrame(separator);
        line->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        line->setMinimumSize(1, 0);
        // Minimum and maximum width are both 1, which fixes the line at one pixel; the maximum
        // height is Qt's own upper limit for widgets, so it can stretch freely.
        line->setMaximumSize(1, 16777215);
        line->setFrameShape(QFrame::StyledPanel);
        line->setFrameShadow(QFrame::Raised);
        line->setProperty("LayoutType", QStringLiteral("background"));
        separatorLayout->addWidget(line);
        separatorLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        barLayout->addWidget(separator);
        group.separator = separator;
    }
    barLayout->addWidget(group.frame);
}

QToolButton* TopToolBar::button(const QString& objectName) const
{
    for (QToolButton* button : m_allButtons)
        if (button->objectName() == objectName)
            return button;
    return nullptr;
}

// Index 0 is the Keys group, which follows the show-keys action and counts as hidden without a
// menu bar. The width plays no part here.
bool TopToolBar::groupShown(int fittingIndex) const
{
    if (fittingIndex != 0)
        return true;
    return m_menuBar && m_menuBar->settingsMenu()->showKeysAction()->isChecked();
}

// Adds up button counts rather than measuring widgets, so the result does not depend on what is
// visible now. Keys ends at 5 * 37 + 91 = 276, Control at 276 + 3 * 37 + 7 = 394, Reset at 512,
// Layout at 778, Clipping at 822, Planes at 1014 and Snapshot at 1058. An index past the last
// group gives the last end.
int TopToolBar::fittingGroupEnd(int index) const
{
    // The Keys group's span counts whether it is shown or not.
    int end = buttonWidth * int(m_fittingGroups[0]->buttons.size()) + firstGroupMargin;
    for (int i = 1; i <= index && i < m_fittingGroups.size(); ++i)
        if (groupShown(i))
            end += buttonWidth * int(m_fittingGroups[i]->buttons.size()) + groupMargin;
    return end;
}

// The ends grow with the index, so once a group does not fit, none after it does. At a width of
// 600, Control and Reset show (512 is less than 600) and everything from Layout (778) on is
// hidden. The comparison is strict: at exactly 394 Control is still hidden.
void TopToolBar::updateCategoryBarLayout()
{
    const int w = width();
    for (int i = 0; i < m_fittingGroups.size(); ++i) {
        const bool visible = w > fittingGroupEnd(i) && groupShown(i);
        m_fittingGroups[i]->frame->setVisible(visible);
        if (m_fittingGroups[i]->separator)
            m_fittingGroups[i]->separator->setVisible(visible);
    }
}

// Covers all groups, also those the width hides at the moment, so they are right when they come
// back. The buttons get a larger minimum height while labels are shown.
void TopToolBar::setLabelsVisible(bool visible)
{
    for (TopBarGroup* group : m_groups)
        group->label->setVisible(visible);
    for (QToolButton* button : m_allButtons)
        button->setMinimumHeight(visible ? 30 : 19);
}

// Mirrors the handler's state on the matching button; modifiers other than Shift and Control have
// no button and are ignored.
void TopToolBar::modifierKeyChanged(Qt::KeyboardModifier modifier, bool active)
{
    QToolButton* target = modifier == Qt::ShiftModifier     ? button(QStringLiteral("modifierShiftButton"))
                          : modifier == Qt::ControlModifier ? button(QStringLiteral("modifierCtrlButton"))
                                                            : nullptr;
    if (!target)
        return;
    // Without the blocker, setChecked would emit toggled and send the state straight back to the
    // handler through setToolBarModifier.
    const QSignalBlocker blocker(target);
    target->setChecked(active);
}

// Sets the texts for the current language, so it has to run once after construction and again
// after a language change. QT_TR_NOOP only marks the strings for extraction; tr looks them up
// here.
void TopToolBar::retranslate()
{
    const std::pair<TopBarGroup*, const char*> labels[] = {
        {&m_data, QT_TR_NOOP("Data")},        {&m_keys, QT_TR_NOOP("Keys")},
        {&m_navigation, QT_TR_NOOP("Control")}, {&m_reset, QT_TR_NOOP("Reset")},
        {&m_layout, QT_TR_NOOP("Layout")},    {&m_clipping, QT_TR_NOOP("Clipping")},
        {&m_planes, QT_TR_NOOP("Planes")},    {&m_snapshot, QT_TR_NOOP("Snapshot")},
        {&m_tools, QT_TR_NOOP("Tools")}};
    for (const auto& [group, text] : labels)
        group->label->setText(tr(text));
    const std::pair<const char*, const char*> tips[] = {{"showDataBarButton", QT_TR_NOOP("Hide Data Bar")},
                                                        {"modifierCtrlButton", QT_TR_NOOP("Force Control Modifier")},
                                                        {"modifierShiftButton", QT_TR_NOOP("Force Shift Modifier")},
                                                        {"mouseButtonLeftButton", QT_TR_NOOP("Force Left Mouse Button")},
                                                        {"mouseButtonMiddleButton",
                                                         QT_TR_NOOP("Force Middle Mouse Button")},
                                                        {"mouseButtonRightButton",
                                                         QT_TR_NOOP("Force Right Mouse Button")},
                                                        {"showToolBarButton", QT_TR_NOOP("Hide Tool Bar")}};
    // Each name in the table must be one given to makeButton, because the pointer is used without
    // a null check. Buttons not listed keep the tip of their default action.
    for (const auto& [name, text] : tips)
        button(QLatin1String(name))->setToolTip(tr(text));
    QToolButton* snapshot = button(QStringLiteral("quickSnapshotButton"));
    // The text is looked up in another class's translation context, so both places share one
    // translation. The shortcut follows in the platform's own notation.
    snapshot->setToolTip(QCoreApplication::translate("krv::SnapshotControlPanel", "Add a snapshot") + QStringLiteral(" (")
                         + snapshot->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(")"));
}

// Frames and labels do not handle mouse events, so a double click on them arrives here too.
// Accepting the left one keeps it from travelling on to the parent widget.
void TopToolBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// A plain QWidget subclass does not draw a style sheet's background by itself; drawing PE_Widget
// through the style does it.
void TopToolBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// width() already gives the new size here, so the groups are fitted to the size just set.
void TopToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateCategoryBarLayout();
}

}  // namespace krv

#include "moc_TopToolBar.cpp"
