#pragma once

#include "pictures/TextureImageDatabase.h"

#include <QObject>

class KRV_ResourceManager;
namespace kernel {
class CRSnapshotList;
class MedicalCaseRecord;
class MedicalCaseRecordModule;
}
namespace krv {
class MainWindowStateHelper;
}

namespace krv {

// Snapshots of the case, until the snapshot module arrives: it keeps the
// snapshot list of the case and counts the restores asked of it.
class SnapshotManager : public QObject {
    Q_OBJECT
public:
    SnapshotManager(KRV_ResourceManager* resources, TextureImageDatabase* textures, MainWindowStateHelper* windowState,
                    QWidget* viewContainer)
        : m_resources(resources), m_textures(textures), m_windowState(windowState), m_viewContainer(viewContainer)
    {
    }
    void setSnapshotRoot(kernel::CRSnapshotList* snapshots) { m_snapshots = snapshots; }
    kernel::CRSnapshotList* snapshotRoot() const { return m_snapshots; }
    void restoreFirstSnapshot() { ++firstSnapshotRestores; }
    TextureImageDatabase* textureDatabase() const { return m_textures; }
    MainWindowStateHelper* windowStateHelper() const { return m_windowState; }
    QWidget* viewContainer() const { return m_viewContainer; }

    int firstSnapshotRestores = 0;

private:
    [[maybe_unused]] KRV_ResourceManager* m_resources;
    TextureImageDatabase* m_textures;
    MainWindowStateHelper* m_windowState;
    QWidget* m_viewContainer;
    kernel::CRSnapshotList* m_snapshots = nullptr;
};

}  // namespace krv
