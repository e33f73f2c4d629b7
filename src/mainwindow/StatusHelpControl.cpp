/*
 * Turns the window's state into lists of hint numbers and sends them to the status bar by level.
 * The slots ask the providers for the present state each time, so nothing is cached here and a
 * slot must be called after the state has changed.
 */
#include "mainwindow/StatusHelpControl.h"

#include "tools/framework/Tool.h"
#include "widgets/StatusBarWidget.h"

namespace krv {

StatusHelpControl::StatusHelpControl(StatusBarWidget* statusBar, QObject* parent)
    : QObject(parent), m_statusBar(statusBar)
{
}

StatusHelpControl::~StatusHelpControl() = default;

StatusBarWidget* StatusHelpControl::statusBar() const
{
    // The QPointer becomes null when the widget is destroyed, and so does this result; send then
    // drops the hints.
    return static_cast<StatusBarWidget*>(m_statusBar.data());
}

// 18 and 19 end the list in each case: without a dataset it is {18, 19}, and ContrastControl over
// a dataset gives {9, 4, 7, 10, 13, 17, 18, 19}.
QList<int> StatusHelpControl::basicEntries(bool datasetShown, int navigationMode)
{
    QList<int> entries;
    if (datasetShown) {
        switch (navigationMode) {
        case ObjectNavigation: entries = {2, 6, 8, 10, 13, 16}; break;
        case CameraNavigation: entries = {62, 2, 6, 8, 10, 13, 21, 61, 16}; break;
        // Left and right swap: windowing on the left, rotating and slicing on the right.
        case ContrastControl: entries = {9, 4, 7, 10, 13, 17}; break;
        default: break;
        }
    }
    entries << 18 << 19;
    return entries;
}

QList<int> StatusHelpControl::clippingBoxEntries(bool clippingBox, bool datasetShown)
{
    return clippingBox && datasetShown ? QList<int>{22, 10, 23, 5} : QList<int>{};
}

void StatusHelpControl::send(int level, const QList<int>& entries)
{
    StatusBarWidget* bar = statusBar();
    if (!bar)
        return;
    QList<StatusBarHelpId> ids;
    for (int entry : entries)
        ids << StatusBarHelpId(entry);
    bar->setHelpEntries(level, ids);
}

void StatusHelpControl::interactionModeChanged()
{
    // Calling an empty std::function throws, so both providers must be set before either is used.
    const bool known = navigationModeProvider && datasetShownProvider;
    const bool shown = known && datasetShownProvider();
    // The mode is asked for only while a dataset is shown; basicEntries ignores the -1 otherwise.
    send(1, basicEntries(shown, shown ? int(navigationModeProvider()) : -1));
}

void StatusHelpControl::projectLoadedChanged()
{
    interactionModeChanged();
}

void StatusHelpControl::clippingBoxChanged()
{
    const bool known = clippingBoxProvider && datasetShownProvider;
    send(2, clippingBoxEntries(known && clippingBoxProvider(), known && datasetShownProvider()));
}

void StatusHelpControl::toolStatusChanged()
{
    // Without a provider level 3 is left as it was; a provider that returns no tool sends it an
    // empty list.
    if (!activeToolProvider)
        return;
    const std::shared_ptr<Tool> tool = activeToolProvider();
    send(3, tool ? tool->helpLineItems() : QList<int>{});
}

}  // namespace krv

#include "moc_StatusHelpControl.cpp"
