#pragma once

#include "mainwindow/ShellTypes.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QEvent;
class QSettings;
class QWidget;
struct MainWindowForm;

namespace krv {

class SnapshotControlPanel;
class SnapshotManager;

// The data bar's controller: couples each object widget's open/close button,
// toggle action and content; keeps at most a set number expanded, collapsing
// the one expanded longest ago; expands one panel alone on a double click on
// its head; shows the bottom spacer only when little is expanded; and shows
// or hides whole panels for the settings menu.
class LeftControlPanel : public QObject {
    Q_OBJECT
public:
    struct ObjectWidget {
        QWidget* panel = nullptr;
        QString visibilityKey;
        std::function<bool()> isExpanded;
        std::function<void(bool)> setExpanded;
    };

    // Creates the snapshot panel (a child of parent, the main window) and
    // puts it into the data bar after the 3D-model panel.
    LeftControlPanel(SnapshotManager* snapshots, MainWindowForm* form, QObject* parent);

    SnapshotControlPanel* snapshotControlPanel() const { return m_snapshotPanel; }
    SnapshotManager* snapshotManager() const { return m_snapshots; }
    MainWindowForm* form() const { return m_form; }
    // Indices of the expanded panels, the one expanded longest ago first.
    const QList<int>& expandedList() const { return m_expanded; }
    int maximumExpanded() const { return m_maximum; }
    ObjectWidget objectWidget(int index) const { return m_widgets.value(index); }

    void loadSettings(QSettings& settings);
    void saveSettings(QSettings& settings);

signals:
    void requestVisibilityChange(bool visible);

public slots:
    void setObjectWidgetVisible(ObjectWidgetIndex index, bool visible);
    void setMaximumExpanded(int count);
    // Expands panel index alone.
    void expandExclusively(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerWidget(int index, const ObjectWidget& widget);
    void expansionChanged(int index, bool on);
    void enforceLimit();
    void updateSpacer();

    MainWindowForm* m_form;
    SnapshotManager* m_snapshots;
    SnapshotControlPanel* m_snapshotPanel = nullptr;
    QMap<int, ObjectWidget> m_widgets;
    QList<int> m_expanded;
    int m_maximum = 3;
};

}  // namespace krv
