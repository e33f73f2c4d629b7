#pragma once

class QAction;
class QMenu;

namespace kernel {
class MedicalCaseRecord;
}

// What the project panel asks of the main window, which implements it: the
// open case, whether it has a current image dataset, saving, and the project
// menu's own actions for the context menu (null entries are left out).
class ProjectPanelHost {
public:
    struct ProjectMenuEntries {
        QAction* projectCollection = nullptr;
        QAction* open = nullptr;
        QMenu* recentFiles = nullptr;
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
        QAction* exportProject = nullptr;
        QAction* properties = nullptr;
        QAction* close = nullptr;
    };

    virtual ~ProjectPanelHost() = default;
    virtual kernel::MedicalCaseRecord* panelCaseRecord() const = 0;
    virtual bool hasCurrentImageDataset() const = 0;
    // The main window's save: true on success, false on failure or cancel.
    virtual bool saveCase() = 0;
    virtual ProjectMenuEntries projectMenuEntries() const = 0;
};
