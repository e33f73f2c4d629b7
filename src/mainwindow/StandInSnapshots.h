#pragma once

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

// The texture images of the case, until the texture database arrives: it
// keeps the resource manager and the case record module it is given. The
// process-wide texture store beside it is made on first use and keeps the
// case record and the resource manager it reads from.
class TextureImageDatabase : public QObject {
    Q_OBJECT
public:
    TextureImageDatabase(KRV_ResourceManager* resources, QObject* parent)
        : QObject(parent), m_resources(resources)
    {
    }
    void setCaseRecordModule(kernel::MedicalCaseRecordModule* module) { m_module = module; }
    kernel::MedicalCaseRecordModule* caseRecordModule() const { return m_module; }
    KRV_ResourceManager* resourceManager() const { return m_resources; }

    static void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    static void setResourceManager(KRV_ResourceManager* resources);
    // Frees the process-wide store.
    static void release();
    static bool storeExists();
    static kernel::MedicalCaseRecord* storeCaseRecord();
    static KRV_ResourceManager* storeResourceManager();

private:
    KRV_ResourceManager* m_resources;
    kernel::MedicalCaseRecordModule* m_module = nullptr;
};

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
