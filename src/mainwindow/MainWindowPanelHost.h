#pragma once

#include <QObject>

#include "projectui/ProjectPanelHost.h"

class MainWindow;

// What the project panel asks of the main window, answered by the window.
// A child of the window, so it lives as long as the panel's link to it.
class MainWindowPanelHost : public QObject, public ProjectPanelHost {
public:
    explicit MainWindowPanelHost(MainWindow* window);

    kernel::MedicalCaseRecord* panelCaseRecord() const override;
    bool hasCurrentImageDataset() const override;
    bool saveCase() override;
    ProjectMenuEntries projectMenuEntries() const override;

private:
    MainWindow* m_window;
};
