#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "projectui/ProjectPanelHost.h"

namespace kernel {
class MedicalCaseRecordModule;
}
namespace krv {
class ProjectMenu;
}

// What the project panel asks of the main window, answered from the parts
// the window hands in. A child of the window, so it lives as long as the
// panel's link to it.
class MainWindowPanelHost : public QObject, public ProjectPanelHost {
public:
    struct Parts {
        kernel::MedicalCaseRecordModule* caseRecordModule = nullptr;
        // The project menu whose actions the panel's context menu offers.
        krv::ProjectMenu* projectMenu = nullptr;
        std::function<bool()> hasCurrentImageDataset;
        // Saves the case as Save does; false when nothing was saved.
        std::function<bool()> saveCase;
    };

    MainWindowPanelHost(Parts parts, QObject* parent);

    kernel::MedicalCaseRecord* panelCaseRecord() const override;
    bool hasCurrentImageDataset() const override;
    bool saveCase() override;
    ProjectMenuEntries projectMenuEntries() const override;

private:
    // Both go before the window's children do.
    QPointer<kernel::MedicalCaseRecordModule> m_caseRecordModule;
    QPointer<krv::ProjectMenu> m_projectMenu;
    std::function<bool()> m_hasCurrentImageDataset;
    std::function<bool()> m_saveCase;
};
