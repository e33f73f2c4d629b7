#pragma once

#include <QWidget>

#include <memory>

#include "tools/framework/ToolInputValidator.h"

class QScrollArea;
class Tool;
class ToolSet;
class ToolWidget;

namespace krv {

class DescriptionWidget;
class ToolPanel;

// The right side bar: the description pane, the tool panel with the active
// tool's parameters and a filler, in one vertical scroll area, and the
// validator that enables the tool buttons from the window's inputs.
class RightControlPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumPanelWidth = 280;
    static constexpr int minimumToolPanelWidth = 240;

    explicit RightControlPanel(QWidget* parent = nullptr);

    // Hands the panel its tools and the queries its validator asks.
    void initialize(ToolSet* toolSet, int styleId, const ToolInputValidator::InputProviders& providers);
    ToolPanel* panel() const { return toolPanel; }
    ToolInputValidator* validator() const { return inputValidator; }
    // The "Information" pane: the description of the current selection.
    DescriptionWidget* descriptionPane() const { return description; }
    QScrollArea* scrollArea() const { return scroll; }

public slots:
    void retranslate();
    // The information pane's texts and its news page in the interface language.
    void retranslateDescription();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Scrolls the bar so that the open tool's panel, and above all its
    // Apply and Cancel, are in view.
    void bringIntoView(ToolWidget* widget);

    QScrollArea* scroll;
    DescriptionWidget* description;
    ToolPanel* toolPanel;
    ToolInputValidator* inputValidator;
};

}  // namespace krv
