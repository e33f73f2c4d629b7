#include "mainwindow/StandInShellPanels.h"

#include "widgets/StatusBarWidget.h"

namespace krv {

StatusHelpControl::StatusHelpControl(StatusBarWidget* statusBar, QObject* parent)
    : QObject(parent), m_statusBar(statusBar)
{
}

StatusHelpControl::~StatusHelpControl() = default;

StatusBarWidget* StatusHelpControl::statusBar() const
{
    return static_cast<StatusBarWidget*>(m_statusBar.data());
}

void StatusHelpControl::projectLoadedChanged()
{
    if (StatusBarWidget* bar = statusBar())
        bar->refreshHelp();
}

void StatusHelpControl::toolStatusChanged()
{
    if (StatusBarWidget* bar = statusBar())
        bar->refreshHelp();
}

}  // namespace krv
