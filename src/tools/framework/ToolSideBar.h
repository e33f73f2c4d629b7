#pragma once

#include <QWidget>

#include "tools/framework/ToolInputValidator.h"

class ToolSet;

namespace krv {

class ToolPanel;

// The tool part of the right side bar: the tool panel and its validator,
// with the panel's busy signal turned into disabling and re-checking the
// buttons. The main window hands in its tool set and its input providers.
class ToolSideBar : public QWidget {
    Q_OBJECT
public:
    explicit ToolSideBar(QWidget* parent = nullptr);
    void initialize(ToolSet* toolSet, int styleId, const ToolInputValidator::InputProviders& providers);
    ToolPanel* panel() const { return toolPanel; }
    ToolInputValidator* validator() const { return inputValidator; }

private:
    ToolPanel* toolPanel;
    ToolInputValidator* inputValidator;
};

}  // namespace krv
