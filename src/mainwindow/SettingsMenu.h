#pragma once

#include "mainwindow/MenuBase.h"
#include "mainwindow/ShellTypes.h"

#include <QList>

class QAction;

namespace krv {

// The "Settings" menu: the settings window, the screen modes, the side bars,
// the top bar's labels and keys, and which object widgets the data bar shows.
class SettingsMenu : public MenuBase {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget* parent);
    void retranslateUi() override;

    QAction* settingsAction() const { return m_settings; }
    QAction* fullScreenAction() const { return m_fullScreen; }
    QAction* presentationAction() const { return m_presentation; }
    QAction* showDataBarAction() const { return m_showDataBar; }
    QAction* showToolBarAction() const { return m_showToolBar; }
    QAction* showTopBarLabelsAction() const { return m_showTopBarLabels; }
    QAction* showKeysAction() const { return m_showKeys; }
    // "Show Projects" to "Show Snapshots"; the data is the object widget index.
    const QList<QAction*>& objectWidgetActions() const { return m_objectWidgets; }
    QAction* objectWidgetAction(ObjectWidgetIndex index) const;

signals:
    void showSettingsDialog();
    void objectWidgetVisibilityChanged(ObjectWidgetIndex index, bool visible);

public slots:
    void updateObjectWidgetVisibility();

private:
    QAction* make(const char* objectName, int key, bool checkable, bool checked);

    QAction* m_settings = nullptr;
    QAction* m_fullScreen = nullptr;
    QAction* m_presentation = nullptr;
    QAction* m_showDataBar = nullptr;
    QAction* m_showToolBar = nullptr;
    QAction* m_showTopBarLabels = nullptr;
    QAction* m_showKeys = nullptr;
    QList<QAction*> m_objectWidgets;
};

}  // namespace krv
