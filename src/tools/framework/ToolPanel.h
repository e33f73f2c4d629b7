/*
 * Declares the panel that offers the tools as buttons, and the collapsible section it uses for one
 * tool group. ToolPanel keeps the active tool, its button and the open section side by side, so
 * these have to change together. The buttons hash finds a button by tool id, while a section keeps
 * a list of the buttons added to it. Signals tell the outside about a change of tool, a closing
 * tool and the locking of the buttons. A section holds one parameter widget at a time and asks for
 * closing through closeSectionsRequest.
 */
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QWidget>

// These stand outside krv because a forward declaration inside the namespace would introduce new
// krv classes of the same names.
class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class SectionHeaderFrame;
class Tool;
class ToolSet;
class ToolWidget;

namespace krv {

using StylesheetId = int;

// Every registered tool as a checkable button, in one collapsible section
// per tool group; at most one tool active and one section expanded.
class ToolPanel : public QWidget {
    Q_OBJECT
public:
    class SectionPanel;

    explicit ToolPanel(QWidget* parent = nullptr);
    ~ToolPanel() override;

    void initialize(ToolSet* toolSet, int styleId);
    // Shares ownership: a caller that keeps the result keeps the tool alive even after the panel
    // has dropped it.
    std::shared_ptr<Tool> activeTool() const { return active; }
    // The order is that of the hash and therefore arbitrary; sort the list before showing or
    // comparing it.
    QList<int> toolIds() const { return buttons.keys(); }
    void setToolEnabled(int toolId, bool enabled);
    // Null for an id without a button, since QHash::value then returns a default pointer.
    QToolButton* button(int toolId) const { return buttons.value(toolId); }
    const QList<SectionPanel*>& sections() const { return sectionList; }
    SectionPanel* activeSection() const { return activeSectionPanel; }
    void loadSettings();
    void saveSettings();
    void retranslateUi();
    void updateSectionLayout();

signals:
    void activeToolChanged(std::shared_ptr<Tool> tool, ToolWidget* parameterWidget);
    void activeToolClosing();
    void lockToolButtons(bool value);

public slots:
    void toolClicked(bool activated, bool closeSection = false);
    void checkCloseActiveTool(bool checked);
    void closeSectionPanel(bool onlyActive = true);
    void closeAllTools(bool closeSectionPanel = false);
    void updateIcons(krv::StylesheetId stylesheet);

private:
    void dropActiveTool(bool closeSections);

    ToolSet* toolSet = nullptr;
    std::shared_ptr<Tool> active;
    QToolButton* activeButton = nullptr;
    SectionPanel* activeSectionPanel = nullptr;
    // Within this class the name hides QWidget::layout().
    QVBoxLayout* layout;
    QList<SectionPanel*> sectionList;
    QHash<int, QToolButton*> buttons;
};

class ToolPanel::SectionPanel : public QWidget {
    Q_OBJECT
public:
    SectionPanel(int group, QWidget* parent = nullptr);
    void setParamWidget(QWidget* widget);
    // Null as long as no widget has been set.
    QWidget* paramWidget() const { return parameterWidget; }
    void arrangeButtons();
    void addToolButton(QToolButton* button);
    int group() const { return groupNumber; }
    QAction* expandAction() const { return expand; }
    QFrame* buttonPanel() const { return buttonFrame; }
    QGridLayout* buttonLayout() const { return grid; }
    QLabel* titleLabel() const { return title; }
    QLabel* activityIndicator() const { return indicator; }
    SectionHeaderFrame* header() const { return headerFrame; }
    QToolButton* expandButton() const { return expandToolButton; }
    const QList<QToolButton*>& toolButtons() const { return buttonList; }

signals:
    void closeSectionsRequest(bool);

public slots:
    void showActivityIndicator();
    void showParamWidget();
    void reactOnExpandButtonClicked();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setupUi();
    // The header's button points down while the section's tools show, right
    // while they are folded away, and says so in its tooltip.
    void showOpenState();

    SectionHeaderFrame* headerFrame = nullptr;
    QLabel* title = nullptr;
    QToolButton* expandToolButton = nullptr;
    QFrame* buttonFrame = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* indicator = nullptr;
    QVBoxLayout* sectionLayout = nullptr;
    QWidget* parameterWidget = nullptr;
    QList<QToolButton*> buttonList;
    QAction* expand = nullptr;
    int groupNumber;
};

}  // namespace krv
