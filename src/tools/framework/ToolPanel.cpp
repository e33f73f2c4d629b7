/*
 * Shows the tools as buttons in collapsible sections, one for each group that has tools, and runs
 * the tool in use. initialize builds the sections; it has to come before the settings calls, which
 * do nothing without a tool set. A click ends in toolClicked, which locks the buttons, drops the
 * running tool, creates the new one through the tool set, puts its widget into the section and
 * unlocks again. The active tool, its button and its section change together. Opening or
 * collapsing a section also ends the active tool.
 */
#include "tools/framework/ToolPanel.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/framework/SectionHeaderFrame.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolSet.h"
#include "tools/framework/ToolWidget.h"

namespace krv {

namespace {
constexpr int columnWidth = 85;
constexpr int rowHeight = 97;

void discardWidget(QWidget*& w)
{
    if (!w)
        return;
    // Deletion waits for the event loop because the widget may itself be the sender, as when its
    // closeRequest ends the tool; hiding takes it off the screen until then.
    w->hide();
    w->deleteLater();
    w = nullptr;
}

QString settingsKey(int group)
{
    // The group is appended as the character with that code, not as a digit: group 3 ends in
    // U+0003. Stored settings depend on this form.
    return QStringLiteral("tools/show_") + QChar(ushort(group));
}
}  // namespace

ToolPanel::SectionPanel::SectionPanel(int group, QWidget* parent) : QWidget(parent), groupNumber(group)
{
    setupUi();
    const QString name = ToolSet::groupName(group);
    title->setText(name);
    buttonFrame->hide();
    expandToolButton->setEnabled(false);
    indicator->hide();
    expand = new QAction(name, this);
    expand->setCheckable(true);
    expand->setChecked(false);
    expand->setEnabled(false);
    // The button shows the action's icon text, so a blank one leaves just the arrow while the
    // action keeps its name.
    expand->setIconText(QStringLiteral(" "));
    expandToolButton->setDefaultAction(expand);
    connect(headerFrame, &SectionHeaderFrame::leftMBClicked, expand, &QAction::toggle);
    connect(expand, &QAction::toggled, this, &SectionPanel::reactOnExpandButtonClicked);
    buttonFrame->installEventFilter(this);
    showOpenState();
}

bool ToolPanel::SectionPanel::eventFilter(QObject* watched, QEvent* e)
{
    // These two events report an explicit show or hide of the frame, even while the panel around
    // it is off screen, so arrow and tooltip follow whoever changes the frame. The event is not
    // consumed.
    if (watched == buttonFrame && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        showOpenState();
    return QWidget::eventFilter(watched, e);
}

void ToolPanel::SectionPanel::showOpenState()
{
    const bool open = !buttonFrame->isHidden();
    expandToolButton->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    // On the action: the button takes its tooltip from it.
    expand->setToolTip(open ? tr("Hide the %1 tools").arg(title->text().simplified())
                            : tr("Show the %1 tools").arg(title->text().simplified()));
}

void ToolPanel::SectionPanel::setupUi()
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sectionLayout = new QVBoxLayout(this);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(1);

    headerFrame = new SectionHeaderFrame(this);
    headerFrame->setSizePolicy(headerFrame->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    headerFrame->setProperty("LayoutType", "ControlsHeadPanel");
    auto* headerLayout = new QHBoxLayout(headerFrame);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    title = new QLabel(headerFrame);
    title->setObjectName(QStringLiteral("titleLabel"));
    headerLayout->addWidget(title);
    headerLayout->addItem(new QSpacerItem(10, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    expandToolButton = new QToolButton(headerFrame);
    expandToolButton->setObjectName(QStringLiteral("expandButton"));
    expandToolButton->setProperty("LayoutType", "ControlButton");
    expandToolButton->setProperty("ButtonType", "OpenClose");
    expandToolButton->setCheckable(true);
    headerLayout->addWidget(expandToolButton);
    sectionLayout->addWidget(headerFrame);

    buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("buttonPanel"));
    buttonFrame->setSizePolicy(buttonFrame->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    buttonFrame->setMinimumSize(0, 0);
    buttonFrame->setProperty("LayoutType", "ControlsButtonPanel");
    grid = new QGridLayout(buttonFrame);
    grid->setObjectName(QStringLiteral("buttonPanelLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, 10);
    // Narrow gaps: the buttons' two-line names take the width.
    grid->setHorizontalSpacing(4);
    grid->setAlignment(Qt::AlignLeft);
    sectionLayout->addWidget(buttonFrame);

    auto* content = new QWidget(this);
    content->setProperty("LayoutType", "Content2");
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    indicator = new QLabel(content);
    indicator->setAlignment(Qt::AlignCenter);
    indicator->setProperty("Name", "activityIndicator");
    contentLayout->addWidget(indicator);
    sectionLayout->addWidget(content);
}

void ToolPanel::SectionPanel::addToolButton(QToolButton* button)
{
    // First placement, in columns 1 to 3: the fifth button has k = 4 and goes to row 1, column 2,
    // with a minimum height of 2 * 97 = 194. arrangeButtons replaces this once the width is known.
    const int k = grid->count();
    grid->addWidget(button, k / 3, k % 3 + 1);
    buttonList.append(button);
    buttonFrame->setMinimumHeight((k / 3 + 1) * rowHeight);
}

void ToolPanel::SectionPanel::setParamWidget(QWidget* widget)
{
    discardWidget(parameterWidget);
    if (!widget)
        return;
    parameterWidget = widget;
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sectionLayout->addWidget(widget);
    connect(expand, &QAction::toggled, widget, &QWidget::setVisible);
    // Stays hidden while the indicator shows; showParamWidget reveals it when loading ends.
    widget->setVisible(!indicator->isVisible());
}

void ToolPanel::SectionPanel::showActivityIndicator()
{
    if (parameterWidget) {
        indicator->resize(parameterWidget->size());
        parameterWidget->hide();
    }
    indicator->show();
}

void ToolPanel::SectionPanel::showParamWidget()
{
    indicator->hide();
    if (parameterWidget)
        parameterWidget->show();
}

void ToolPanel::SectionPanel::reactOnExpandButtonClicked()
{
    if (expand->isChecked()) {
        // The request closes every section, this one's action included, and ends the active tool.
        // The action is therefore checked again afterwards, with signals blocked so that this slot
        // is not entered a second time and does not close everything again. A frame already open
        // before the request stays closed.
        const bool wasVisible = !buttonFrame->isHidden();
        emit closeSectionsRequest(true);
        if (!wasVisible) {
            const bool blocked = expand->blockSignals(true);
            expand->setChecked(true);
            expand->blockSignals(blocked);
            buttonFrame->show();
            arrangeButtons();
        }
    } else if (!buttonFrame->isHidden()) {
        buttonFrame->hide();
    }
}

void ToolPanel::SectionPanel::arrangeButtons()
{
    // A panel narrower than one column still lays its buttons out, in one.
    const int columns = std::max(1, buttonFrame->width() / columnWidth);
    // All items are taken out before any is put back, as adding while taking from index 0 would
    // never empty the grid. They belong to the list in between.
    QList<QLayoutItem*> items;
    while (QLayoutItem* item = grid->takeAt(0))
        items.append(item);
    for (int n = 0; n < items.size(); ++n)
        grid->addItem(items[n], n / columns, n % columns, 1, 1);
    const int count = items.size();
    // With a frame 260 wide there are 3 columns; 7 buttons need (7 - 1) / 3 + 1 = 3 rows, 291 in
    // height.
    buttonFrame->setMinimumHeight(count == 0 ? 0 : ((count - 1) / columns + 1) * rowHeight);
}

void ToolPanel::SectionPanel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    arrangeButtons();
}

ToolPanel::ToolPanel(QWidget* parent) : QWidget(parent), layout(new QVBoxLayout(this))
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
}

ToolPanel::~ToolPanel()
{
    active.reset();
}

void ToolPanel::initialize(ToolSet* set, int styleId)
{
    toolSet = set;
    // Building anew deletes the old sections with their buttons at once, so every list and pointer
    // to them is cleared below.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    sectionList.clear();
    buttons.clear();
    active.reset();
    activeButton = nullptr;
    activeSectionPanel = nullptr;

    for (int group = 0; group <= 7; ++group) {
        const QList<int> ids = ToolSet::toolIdsOfGroup(group);
        if (ids.isEmpty())
            continue;
        auto* section = new SectionPanel(group, this);
        sectionList.append(section);
        for (int id : ids) {
            const std::shared_ptr<ToolInfo> info = ToolRegistry::instance().createToolInfo(id);
            auto* b = new QToolButton(section->buttonPanel());
            b->setText(info->displayName());
            b->setToolTip(info->displayName());
            b->setIcon(info->icon(styleId));
            b->setCheckable(true);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(64, 52));
            b->setProperty("LayoutType", "ControlButton");
            b->setProperty("ButtonType", "ToolButton");
            b->setProperty("Tool", id);
            b->setProperty("Panel", QVariant::fromValue(section));
            b->setFixedHeight(87);
            buttons.insert(id, b);
            // With the panel as context object, sender() inside toolClicked returns the clicked
            // button.
            connect(b, &QToolButton::clicked, this, [this](bool checked) { toolClicked(checked, false); });
            section->expandButton()->setEnabled(true);
            section->expandAction()->setEnabled(true);
            section->addToolButton(b);
        }
        layout->addWidget(section);
        connect(section->expandAction(), &QAction::toggled, this, &ToolPanel::checkCloseActiveTool);
        connect(section, &SectionPanel::closeSectionsRequest, this, &ToolPanel::closeAllTools);
    }
    layout->addStretch();
}

void ToolPanel::setToolEnabled(int toolId, bool enabled)
{
    if (QToolButton* b = buttons.value(toolId))
        b->setEnabled(enabled);
}

void ToolPanel::dropActiveTool(bool closeSections)
{
    // Released first: the section toggles that follow reach checkCloseActiveTool, which returns at
    // once without an active tool. Other holders of the shared pointer keep the tool alive until
    // they let go.
    active.reset();
    emit activeToolClosing();
    if (activeSectionPanel) {
        QWidget* w = activeSectionPanel->paramWidget();
        if (w)
            activeSectionPanel->setParamWidget(nullptr);
    }
    // Emits toggled but not clicked, so toolClicked is not called again.
    if (activeButton)
        activeButton->setChecked(false);
    activeButton = nullptr;
    activeSectionPanel = nullptr;
    if (closeSections)
        closeSectionPanel(false);
}

void ToolPanel::toolClicked(bool activated, bool closeSection)
{
    // Every way out must send the matching false, or the buttons stay locked.
    emit lockToolButtons(true);
    // For a click the sender is the tool button; a request from a section or from the tool's
    // widget has another sender, so the active tool's button is meant.
    QToolButton* b = qobject_cast<QToolButton*>(sender());
    if (!b)
        b = activeButton;
    if (!b) {
        if (closeSection) {
            closeSectionPanel(false);
            activeSectionPanel = nullptr;
        }
        emit lockToolButtons(false);
        return;
    }
    auto* section = qobject_cast<SectionPanel*>(b->property("Panel").value<QObject*>());

    // A click on the active tool's own button arrives with activated false and ends here; another
    // button's click first drops the old tool and then creates its own.
    if (active) {
        dropActiveTool(closeSection);
    } else if (closeSection) {
        closeSectionPanel(false);
        activeSectionPanel = nullptr;
    }

    if (activated && toolSet) {
        const int id = b->property("Tool").toInt();
        active = toolSet->createTool(id);
        if (active) {
            activeButton = b;
            activeSectionPanel = section;
            if (section) {
                // Indicator and connection come before createWidget: setParamWidget then keeps the
                // new widget hidden, and a tool that finishes during createWidget is not missed.
                if (active->waitsForLoading()) {
                    section->showActivityIndicator();
                    // Painted at once, since creating the widget keeps the event loop from doing
                    // so.
                    section->repaint();
                    connect(active.get(), &Tool::finishedLoading, section, &SectionPanel::showParamWidget);
                } else {
                    section->activityIndicator()->hide();
                    if (section->paramWidget())
                        section->paramWidget()->show();
                }
            }
            ToolWidget* widget = active->createWidget(nullptr);
            if (section)
                section->setParamWidget(widget);
            if (widget)
                connect(widget, &ToolWidget::closeRequest, this, [this] { toolClicked(false, false); });
            emit activeToolChanged(active, widget);
        } else {
            qWarning().noquote() << "Failed to create tool " + QString::number(id);
            // Takes back the check mark the click has set, as no tool belongs to it.
            b->setChecked(false);
        }
    }
    emit lockToolButtons(false);
}

void ToolPanel::checkCloseActiveTool(bool checked)
{
    if (checked || !active)
        return;
    dropActiveTool(false);
}

void ToolPanel::closeSectionPanel(bool onlyActive)
{
    if (onlyActive && activeSectionPanel) {
        activeSectionPanel->expandAction()->toggle();
        activeSectionPanel->buttonPanel()->hide();
        return;
    }
    // Also reached with onlyActive set when no section is active. Unchecking hides the frame
    // through the toggled signal; the second test catches a frame still open without its action
    // being checked.
    for (SectionPanel* s : sectionList) {
        if (s->expandAction()->isChecked())
            s->expandAction()->toggle();
        if (!s->buttonPanel()->isHidden())
            s->buttonPanel()->hide();
    }
}

void ToolPanel::closeAllTools(bool closeSections)
{
    toolClicked(false, closeSections);
}

void ToolPanel::updateIcons(StylesheetId stylesheet)
{
    for (auto it = buttons.constBegin(); it != buttons.constEnd(); ++it)
        it.value()->setIcon(ToolRegistry::instance().createToolInfo(it.value()->property("Tool").toInt())->icon(stylesheet));
}

void ToolPanel::retranslateUi()
{
    for (QToolButton* b : buttons) {
        const QString name = ToolRegistry::instance().createToolInfo(b->property("Tool").toInt())->displayName();
        b->setText(name);
        b->setToolTip(name);
    }
    for (SectionPanel* s : sectionList) {
        s->titleLabel()->setText(ToolSet::groupName(s->group()));
        s->expandAction()->setText(ToolSet::groupName(s->group()));
    }
    if (activeSectionPanel)
        if (auto* w = qobject_cast<ToolWidget*>(activeSectionPanel->paramWidget()))
            w->retranslateButtons();
}

void ToolPanel::updateSectionLayout()
{
    // Opening one section closes the others, so the first open one is the only one to lay out.
    for (SectionPanel* s : sectionList)
        if (!s->buttonPanel()->isHidden()) {
            s->arrangeButtons();
            return;
        }
}

void ToolPanel::loadSettings()
{
    if (!toolSet)
        return;
    QSettings settings;
    // Checking an action opens its section and closes the others: if groups 2 and 4 are both
    // stored as true, 4 ends up open.
    for (SectionPanel* s : sectionList)
        s->expandAction()->setChecked(settings.value(settingsKey(s->group()), false).toBool());
}

void ToolPanel::saveSettings()
{
    if (!toolSet)
        return;
    QSettings settings;
    // The button mirrors its default action, so this is the state loadSettings puts back through
    // the action.
    for (SectionPanel* s : sectionList)
        settings.setValue(settingsKey(s->group()), s->expandButton()->isChecked());
}

}  // namespace krv

#include "moc_ToolPanel.cpp"
