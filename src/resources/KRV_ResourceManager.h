#pragma once

#include <QDir>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "resources/KRV_Resource.h"
#include "resources/ResourceUserInterface.h"
#include "tasks/TaskInterfaces.h"

class KRV_Task;
class KRV_TaskManager;
class KRV_ResourceImage;
class KRV_ResourceMask;
class KRV_ResourceMesh;
class KRV_ResourceLoadTask;
class KRV_ResourceThumbnail;
class QWidget;
class vtkPolyData;

namespace vorl {
class ImageDataset;
}

// The registry of the open project's resources by id, the index of file
// names in the project's data folder, and the loading of a project's
// resource files with progress and questions about damaged data.
//
// Resources are handed out shared: removing one drops only the manager's
// reference, so a tool or task still holding it keeps reading valid data and
// the last holder frees it. The raw pointers of the signals and of the add*
// and create* functions are for immediate use on the manager's thread.
namespace krv {
struct VolumeSource;
}

class KRV_ResourceManager : public KRV_ResourceLoadingInterface {
    Q_OBJECT
public:
    enum FileKind { FileUnsupported = 0, FileImage = 2, FileMask = 3, FileMesh = 4, FileImageList = 5,
                    FileThumbnail = 6, FilePicture = 7, FileTexture = 8 };

    // Asks the user; answers the standard button that closed the question.
    using Asker = std::function<int(const krv::ResourceQuestion&)>;

    KRV_ResourceManager(KRV_TaskManager* taskManager, QWidget* mainWindow);
    ~KRV_ResourceManager() override;

    using ResourcePtr = std::shared_ptr<KRV_Resource>;

    void setAsker(Asker asker) { m_asker = std::move(asker); }

    void removeResource(int id);
    void clear();
    ResourcePtr getResource(int id);
    bool hasResource(int id);
    QList<ResourcePtr> getResources(KrvResourceType type);
    ResourcePtr findResourceByData(const void* data, KrvResourceType type);
    // Moves whenever a resource is added, replaced or removed (a reload
    // giving a resource other data does not): a resource pointer kept from
    // getResource on the manager's thread stays valid and the one of its id
    // while it stays.
    std::uint64_t changes() const { return m_changes.load(std::memory_order_acquire); }
    std::uint64_t totalSizeEstimate() const;

    // The file-name index is shared with loader threads, like the registry.
    bool reserveFileName(const QString& bareName);
    bool releaseFileName(const QString& bareName);
    bool recordPassFileName(const QString& name);
    QSet<QString> fileNameIndex() const;

    static KRV_Resource* createResource(const QString& path, KrvResourceType type);
    bool loadResourceFiles(const QMap<QString, KrvResourceType>& files, QObject* receiver, const char* slot);
    // The stoppable load of those files, not yet tracked: its caller connects
    // to its end first, then hands it to trackTask. allAccepted is false when
    // a file was left out (refused names are told to the user here).
    KRV_ResourceLoadTask* createFilesLoadTask(const QMap<QString, KrvResourceType>& files, bool& allAccepted);
    void trackTask(KRV_Task* task);
    bool confirmLoadResult(KRV_Resource* resource);
    // A resource whose load was cancelled before it was handed over: its
    // name is released and it is deleted. One the manager holds stays.
    void discardUnheldResource(KRV_Resource* resource);

    // File names and kinds.
    static QString composeFileName(const QString& prefix, int number, const QString& extension);
    // The first free name in the directory and the index; call it with the
    // manager's mutex held (uniqueFileName does).
    QString findFreeFileName(const QDir& directory, const QString& extension, const QString& prefix) const;
    QString uniqueFileName(const QString& extension, const QString& prefix);
    KRV_ResourceImage* createImageResource(vorl::ImageDataset* dataset = nullptr);
    KRV_ResourceMask* createMaskResource(vorl::ImageDataset* dataset = nullptr);
    KRV_ResourceMesh* createMeshResource(vtkPolyData* polyData = nullptr);
    KRV_ResourceThumbnail* createPictureResource(const QImage& image);
    KRV_ResourceThumbnail* createTextureResource(const QImage& image);
    KRV_ResourceThumbnail* createThumbnailResource(const QImage& image);
    KRV_ResourceMask* addMaskResource(vorl::ImageDataset* dataset);
    KRV_ResourceMesh* addMeshResource(vtkPolyData* polyData);
    KRV_ResourceThumbnail* addPictureResource(const QImage& image);
    KRV_ResourceThumbnail* addThumbnailResource(const QImage& image);
    static FileKind fileKindForFile(const QString& fileName, KrvResourceType hint, const QString& fileType);
    KRV_Resource* createResourceForFile(const QString& fileName, KrvResourceType hint, const QString& fileType);
    // The resource a volume source is read into, by the rule above over the
    // name and format word the source stands for (VolumeSourceText); null
    // for a kind that is no volume.
    KRV_Resource* createResourceForSource(const krv::VolumeSource& source, KrvResourceType hint);
    static bool isFileList(const QString& fileName);
    void renameResourcesForSave();
    // Waits for a running load of the resource, then deletes it; also the
    // deleter of the shared references.
    static void destroyResource(KRV_Resource* resource);

    QDir dataDirectory;

    using KRV_ResourceLoadingInterface::loadingComplete;
    using KRV_ResourceLoadingInterface::progressChanged;

signals:
    void loadingComplete(KRV_Task* task);
    void progressChanged(double progress);
    void resourceAdded(KRV_Resource* res);
    void resourceAboutToBeRemoved(KRV_Resource* res);
    void errorOccured(QString message);

public slots:
    void addResource(KRV_Resource* newResource);
    void taskStarted(KRV_Task*);
    void taskFinished(KRV_Task* task);
    void taskProgressUpdated(double progress);
    bool resourceLoaded(KRV_Resource* res);

private:
    static QString bareName(const QString& path);
    // The forms of the name functions for callers that hold the mutex.
    bool reserveFileNameLocked(const QString& bareName);
    bool releaseFileNameLocked(const QString& bareName);
    QString uniqueFileNameLocked(const QString& extension, const QString& prefix);
    void emitTrackedProgress();
    int ask(const QString& iconType, int buttons, const QString& title, const QString& text,
            const QString& details);

    QMap<int, ResourcePtr> resources;
    QSet<QString> fileNames;
    QSet<QString> passFileNames;
    // Guarded: the task manager deletes tasks that end by termination too.
    QList<QPointer<KRV_Task>> trackedTasks;
    mutable std::mutex mutex;
    std::atomic<std::uint64_t> m_changes{0};
    QWidget* mainWindow;
    KRV_TaskManager* taskManager;
    Asker m_asker;
};
