/*
 * Joins the tool panel and its input validator in one widget and switches the buttons off and on
 * as the panel asks.
 */
#include "tools/framework/ToolSideBar.h"

#include <QVBoxLayout>

#include "tools/framework/ToolPanel.h"

namespace krv {

ToolSideBar::ToolSideBar(QWidget* parent)
    : QWidget(parent), toolPanel(new ToolPanel(this)), inputValidator(new ToolInputValidator(toolPanel, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolPanel);
    connect(toolPanel, &ToolPanel::lockToolButtons, inputValidator, [this](bool locked) {
        // Unlocking doesn't restore earlier button states; it checks the input afresh, as that may
        // have changed meanwhile.
        if (locked)
            inputValidator->disableAllTools();
        else
            inputValidator->checkToolInput();
    });
}

void ToolSideBar::initialize(ToolSet* toolSet, int styleId, const ToolInputValidator::InputProviders& providers)
{
    // The check comes last because it relies on both the providers and the initialized panel.
    inputValidator->setInputProviders(providers);
    toolPanel->initialize(toolSet, styleId);
    inputValidator->checkToolInput();
}

}  // namespace krv
