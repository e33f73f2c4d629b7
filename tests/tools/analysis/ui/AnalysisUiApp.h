#pragma once

#include <QApplication>

// Of the tool framework (its ToolResult.h).
void registerToolResultTypes();

// The one application of the analysis panel tests, whichever test asks
// first, with the tool result types registered.
inline QApplication* analysisUiApp()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        static int argc = 1;
        static char name[] = "test_tools_analysis_ui";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerToolResultTypes();
    }
    return instance;
}
