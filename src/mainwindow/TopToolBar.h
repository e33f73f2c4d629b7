#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QFrame;
class QLabel;
class QToolButton;

namespace krv {

class ForcedKeyHandler;
class MainMenuBar;

// The strip of grouped buttons above the views. Most buttons take a menu
// action as their default action, so button and menu share one state; the
// "Keys" group forces modifiers and the mouse button through the forced-key
// handler. Groups that do not fit the width are hidden from the right.
class TopToolBar : public QWidget {
    Q_OBJECT
public:
    struct TopBarGroup {
        QLabel* label = nullptr;
        QFrame* frame = nullptr;
        QWidget* separator = nullptr;  // null for the first group
        QList<QToolButton*> buttons;
    };

    // forcedKeys may be null: the "Keys" buttons then only show their state.
    TopToolBar(MainMenuBar* menuBar, ForcedKeyHandler* forcedKeys, QWidget* parent);

    MainMenuBar* menuBar() const { return m_menuBar; }
    ForcedKeyHandler* forcedKeyHandler() const { return m_forcedKeys; }
    // A button by its object name, or null.
    QToolButton* button(const QString& objectName) const;
    const QList<QToolButton*>& allButtons() const { return m_allButtons; }
    const QList<TopBarGroup*>& groups() const { return m_groups; }
    // Keys, Control, Reset, Layout, Clipping, Planes, Snapshot.
    const QList<TopBarGroup*>& fittingGroups() const { return m_fittingGroups; }
    // Right end of fitting group i for the present "Show Keys" state: the
    // group is shown while the bar is wider than this.
    int fittingGroupEnd(int index) const;

signals:
    void doubleClicked();

public slots:
    void updateCategoryBarLayout();
    void setLabelsVisible(bool visible);
    void retranslate();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* makeButton(const char* objectName);
    void addGroup(TopBarGroup& group, const QList<QToolButton*>& buttons, bool fitting);
    void modifierKeyChanged(Qt::KeyboardModifier modifier, bool active);
    bool groupShown(int fittingIndex) const;

    MainMenuBar* m_menuBar;
    ForcedKeyHandler* m_forcedKeys;
    QList<QToolButton*> m_allButtons;
    QList<TopBarGroup*> m_groups;
    QList<TopBarGroup*> m_fittingGroups;
    QButtonGroup* m_mouseButtons = nullptr;
    TopBarGroup m_data, m_keys, m_navigation, m_reset, m_layout, m_clipping, m_planes, m_snapshot, m_tools;
};

}  // namespace krv
