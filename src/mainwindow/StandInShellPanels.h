#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class StatusBarWidget;
struct MainWindowForm;

namespace krv {

class SnapshotManager;
class ViewStateControl;

// Keeps the window's control state in step with the view state, until the
// window shell brings it; the stand-in holds what it is built from.
class MainWindowStateHelper : public QObject {
    Q_OBJECT
public:
    MainWindowStateHelper(QObject* parent, MainWindowForm* form, ViewStateControl* viewState)
        : QObject(parent), m_form(form), m_viewState(viewState)
    {
    }
    MainWindowForm* form() const { return m_form; }
    ViewStateControl* viewStateControl() const { return m_viewState; }

private:
    MainWindowForm* m_form;
    ViewStateControl* m_viewState;
};

// The help line of the status bar, until the window shell computes it from
// the active tool and the navigation mode: asked to recompute, it has the
// status bar rebuild the line from the entries it holds.
class StatusHelpControl : public QObject {
    Q_OBJECT
public:
    StatusHelpControl(StatusBarWidget* statusBar, QObject* parent);
    ~StatusHelpControl() override;
    StatusBarWidget* statusBar() const;

public slots:
    void projectLoadedChanged();
    void toolStatusChanged();

private:
    // The status bar is a form widget: it goes before this child of the window.
    QPointer<QWidget> m_statusBar;
};

// The left side bar with the snapshot panel, until the window shell brings
// it. Nothing to show yet, so it stays hidden.
class LeftControlPanel : public QWidget {
    Q_OBJECT
public:
    LeftControlPanel(SnapshotManager* snapshots, MainWindowForm* form, QWidget* parent)
        : QWidget(parent), m_snapshots(snapshots), m_form(form)
    {
        setObjectName(QStringLiteral("leftControlPanel"));
        setVisible(false);
    }
    SnapshotManager* snapshotManager() const { return m_snapshots; }
    MainWindowForm* form() const { return m_form; }

signals:
    void requestVisibilityChange(bool visible);

private:
    SnapshotManager* m_snapshots;
    MainWindowForm* m_form;
};

}  // namespace krv
