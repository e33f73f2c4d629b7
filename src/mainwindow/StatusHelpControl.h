#pragma once

#include "mainwindow/ShellTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class StatusBarWidget;
class Tool;
class QWidget;

namespace krv {

// Chooses the help line's hints: basic mouse use for the navigation mode
// (level 1), the clipping box (level 2) and the active tool (level 3). The
// status bar shows the highest level that has hints.
class StatusHelpControl : public QObject {
    Q_OBJECT
public:
    StatusHelpControl(StatusBarWidget* statusBar, QObject* parent);
    ~StatusHelpControl() override;

    StatusBarWidget* statusBar() const;

    // Filled by the main window; until then the control knows of no dataset
    // and no tool.
    std::function<std::shared_ptr<Tool>()> activeToolProvider;
    std::function<InteractorStyleMode()> navigationModeProvider;
    std::function<bool()> clippingBoxProvider;
    std::function<bool()> datasetShownProvider;

    // Level 1 for a navigation mode, with or without a dataset shown.
    static QList<int> basicEntries(bool datasetShown, int navigationMode);
    // Level 2 while the clipping box is on over a shown dataset, else empty.
    static QList<int> clippingBoxEntries(bool clippingBox, bool datasetShown);

public slots:
    void interactionModeChanged();
    void projectLoadedChanged();
    void clippingBoxChanged();
    void toolStatusChanged();

private:
    void send(int level, const QList<int>& entries);

    // A form widget: it may go before this child of the window.
    QPointer<QWidget> m_statusBar;
};

}  // namespace krv
