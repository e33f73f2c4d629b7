/*
 * Builds the right side bar and keeps the open tool's panel in view. The constructor stacks the
 * description pane, the tool panel and a filler inside a scroll area; initialize() then supplies
 * the tools and the validator's queries. When the tool panel reports another active tool, the bar
 * filters that widget's events, and both the report and each later Show event lead to
 * bringIntoView(). Language changes come in through retranslate(), style changes through the
 * application state.
 */
#include "mainwindow/RightControlPanel.h"

#include "snapshots/DescriptionWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/program/Application.h"
#include "app/ApplicationState.h"
#include "app/services/LocalizationControl.h"
#include "tools/framework/ToolPanel.h"
#include "tools/framework/ToolWidget.h"

namespace krv {

RightControlPanel::RightControlPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rightControlPanel"));
    // setSizePolicy() replaces the whole policy, so the height-for-width flag is carried over from
    // the old one. The tool panel and the filler below are treated alike.
    QSizePolicy own(QSizePolicy::Expanding, QSizePolicy::Preferred);
    own.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(own);
    setMinimumSize(minimumPanelWidth, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollAreaVerticalWidget"));
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setMinimumSize(minimumPanelWidth, 0);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFrameShadow(QFrame::Plain);
    scroll->setLineWidth(0);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the viewport's width. With the horizontal bar switched off, whatever
    // insists on more width is cut off and cannot be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(scroll);

    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaVerticalWidgetContents"));
    auto* stack = new QVBoxLayout(contents);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* pane = new DescriptionWidget(contents);
    // The bar keeps the width the window gives it; the pane's head would
    // otherwise ask for more and narrow the views.
    pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    description = pane;
    description->setObjectName(QStringLiteral("descriptionPane"));
    stack->addWidget(description);
    toolPanel = new ToolPanel(contents);
    toolPanel->setObjectName(QStringLiteral("rightControlsPanel"));
    QSizePolicy tools(QSizePolicy::Expanding, QSizePolicy::Maximum);
    tools.setHeightForWidth(toolPanel->sizePolicy().hasHeightForWidth());
    toolPanel->setSizePolicy(tools);
    toolPanel->setMinimumSize(minimumToolPanelWidth, 0);
    stack->addWidget(toolPanel);
    // The pane and the tool panel may not grow beyond their size hints; the filler takes the
    // height left over and so keeps both at the top.
    auto* filler = new QWidget(contents);
    QSizePolicy fill(QSizePolicy::Expanding, QSizePolicy::Expanding);
    fill.setHeightForWidth(filler->sizePolicy().hasHeightForWidth());
    filler->setSizePolicy(fill);
    filler->setProperty("LayoutType", QStringLiteral("ControlsHeadPanel"));
    stack->addWidget(filler);
    // Set only after the contents have their layout, as QScrollArea requires; the scroll area now
    // owns them.
    scroll->setWidget(contents);

    // A tool's panel opens below the buttons of its section, often below the
    // bar's lower edge: the bar scrolls to it each time it shows.
    connect(toolPanel, &ToolPanel::activeToolChanged, this, [this](std::shared_ptr<Tool>, ToolWidget* widget) {
        // Installing the same filter again replaces the earlier installation, so a tool activated
        // twice is still seen once per event.
        if (widget)
            widget->installEventFilter(this);
        bringIntoView(widget);
    });

    inputValidator = new ToolInputValidator(toolPanel, this);
    // Under a plain QCoreApplication, or without an application state, the bar works but its icons
    // do not follow style changes.
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    if (ApplicationState* state = application ? application->applicationState() : nullptr)
        connect(state, &ApplicationState::stylesheetChanged, toolPanel,
                [this](ApplicationState::StylesheetId id) { toolPanel->updateIcons(StylesheetId(id)); });
}

void RightControlPanel::initialize(ToolSet* toolSet, int styleId, const ToolInputValidator::InputProviders& providers)
{
    // The queries must be in place before the first check, and the check comes after the tools are
    // handed over, so that it covers them.
    inputValidator->setInputProviders(providers);
    toolPanel->initialize(toolSet, styleId);
    inputValidator->checkToolInput();
}

// Only watches: the event goes on to the tool widget in any case. A watched object that is no
// ToolWidget gives null, which bringIntoView() ignores.
bool RightControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        bringIntoView(qobject_cast<ToolWidget*>(watched));
    return QWidget::eventFilter(watched, event);
}

void RightControlPanel::bringIntoView(ToolWidget* widget)
{
    // Once the bar has laid the panel out: its place is known only then.
    QTimer::singleShot(0, this, [this, panel = QPointer<ToolWidget>(widget)] {
        // The tool may have been deleted or hidden between the request and this deferred call.
        if (!panel || !panel->isVisible())
            return;
        // The whole panel when it fits, else its top; then its Apply and
        // Cancel row, which matters most, even at the cost of its top.
        scroll->ensureWidgetVisible(panel, 0, 0);
        // The last call wins when the two buttons do not fit together, so Apply comes after
        // Cancel. Each keeps 6 pixels of space above and below.
        for (QWidget* button : {static_cast<QWidget*>(panel->cancelButton()), static_cast<QWidget*>(panel->applyButton())})
            if (button && button->isVisible())
                scroll->ensureWidgetVisible(button, 0, 6);
    });
}

void RightControlPanel::retranslateDescription()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    // Without a localization service the pane is set to its non-German texts.
    const LocalizationControl* localization = application ? application->localizationControl() : nullptr;
    description->setGerman(localization && localization->language() == German);
    description->retranslate();
}

void RightControlPanel::retranslate()
{
    retranslateDescription();
    toolPanel->retranslateUi();
}

}  // namespace krv

#include "moc_RightControlPanel.cpp"
