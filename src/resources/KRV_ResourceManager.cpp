/*
 * Owns the loaded resources, keyed by id, and runs the loads that fill them. A load creates one
 * empty resource per accepted file, puts them into a task and follows that task's signals; each
 * resource comes back through resourceLoaded, which either registers it or destroys it. One
 * non-recursive mutex guards the resource map and the file name sets. Signals and questions to the
 * user go out with that mutex free, because their receivers may call the manager again. The list
 * of tracked tasks is not under the mutex.
 */
#include "resources/KRV_ResourceManager.h"

#include "datasetops/CropPaste.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "resources/VolumeSourceText.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/ResourceServices.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QWriteLocker>

#include <vtkPolyData.h>

#include <algorithm>

// Questions go to ResourceUserInterface::ask unless m_asker is replaced, with mainWindow as their
// parent. The task manager may be null, which trackTask allows for.
KRV_ResourceManager::KRV_ResourceManager(KRV_TaskManager* taskManager, QWidget* mainWindow)
    : mainWindow(mainWindow), taskManager(taskManager), m_asker(&krv::ResourceUserInterface::ask)
{
}

KRV_ResourceManager::~KRV_ResourceManager()
{
    // Called while the manager is still whole, so receivers of resourceAboutToBeRemoved can still
    // look things up in it.
    clear();
}

// "/data/a.dcm" gives "a.dcm". Without a slash lastIndexOf returns -1, so the cut starts at 0 and
// the whole text is kept.
QString KRV_ResourceManager::bareName(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The deleter of the owning references made in addResource, also called directly for resources
// that were not registered. It can block for as long as a load runs, so it is best reached with
// the manager's mutex free, and not by a thread that still holds the resource's lock.
void KRV_ResourceManager::destroyResource(KRV_Resource* resource)
{
    // Destroying a lock in use is undefined: wait until a running load has
    // let go of it, release it, then delete.
    { QWriteLocker wait(&resource->lock); }
    delete resource;
}

// Takes ownership of the raw pointer: from here on the last ResourcePtr frees it, and the caller
// must not delete it.
void KRV_ResourceManager::addResource(KRV_Resource* newResource)
{
    if (!newResource)
        return;
    {
        std::lock_guard<std::mutex> locker(mutex);
        // Adding one already held again only announces it again: a second
        // owning reference would free it twice.
        if (resources.value(newResource->id()).get() != newResource) {
            // The name may have been reserved before the load began, so a false result is expected
            // here and ignored.
            reserveFileNameLocked(bareName(newResource->fileName()));
            resources.insert(newResource->id(), ResourcePtr(newResource, &KRV_ResourceManager::destroyResource));
            // Goes up with each change of the map: here, in removeResource and in clear.
            m_changes.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    // A resource without data is held but not announced.
    if (newResource->hasData)
        emit resourceAdded(newResource);
}

void KRV_ResourceManager::removeResource(int id)
{
    // This reference keeps the resource alive while the receivers run. Declared outside the locked
    // blocks, it is dropped only after the mutex is free, so a wait in destroyResource does not
    // hold up the manager.
    ResourcePtr resource;
    {
        std::lock_guard<std::mutex> locker(mutex);
        resource = resources.value(id);
    }
    if (!resource)
        return;
    // Receivers run with the manager's mutex free, so they may look things up.
    emit resourceAboutToBeRemoved(resource.get());
    {
        std::lock_guard<std::mutex> locker(mutex);
        // Compares the resource and not just the id, so another one that a receiver put under the
        // same id stays.
        if (resources.value(id) != resource)
            return;  // a receiver removed it already
        resources.remove(id);
        m_changes.fetch_add(1, std::memory_order_acq_rel);
        releaseFileNameLocked(bareName(resource->fileName()));
    }
    // Dropping the last reference here frees it; a reader that still holds
    // one frees it when done.
}

void KRV_ResourceManager::clear()
{
    QList<ResourcePtr> all;
    {
        std::lock_guard<std::mutex> locker(mutex);
        all = resources.values();
    }
    for (const ResourcePtr& r : all)
        emit resourceAboutToBeRemoved(r.get());
    {
        std::lock_guard<std::mutex> locker(mutex);
        // Read again because receivers of the signal may have added or removed resources. The
        // references taken from the map here are dropped at the end of the function, with the
        // mutex free.
        all = resources.values();
        resources.clear();
        m_changes.fetch_add(1, std::memory_order_acq_rel);
        // Drops all reserved names, also those without a resource in the map. passFileNames is
        // kept.
        fileNames.clear();
    }
}

// An unknown id gives a null pointer. The returned reference keeps the resource alive even if it
// is removed from the manager meanwhile.
KRV_ResourceManager::ResourcePtr KRV_ResourceManager::getResource(int id)
{
    std::lock_guard<std::mutex> locker(mutex);
    return resources.value(id);
}

bool KRV_ResourceManager::hasResource(int id)
{
    std::lock_guard<std::mutex> locker(mutex);
    return resources.contains(id);
}

// The list is a snapshot that holds its own references, so it can be walked without the mutex
// while resources come and go.
QList<KRV_ResourceManager::ResourcePtr> KRV_ResourceManager::getResources(KrvResourceType type)
{
    std::lock_guard<std::mutex> locker(mutex);
    QList<ResourcePtr> found;
    for (const ResourcePtr& r : resources)
        if (r->typeId() == type)
            found << r;
    return found;
}

// Finds the resource that holds this very object, by address and not by content. The type only
// chooses which pointer is compared and is not checked against the resource's own typeId; types
// other than image, mask and mesh give null. Pass a real pointer, since null equals the data of a
// resource that holds none.
KRV_ResourceManager::ResourcePtr KRV_ResourceManager::findResourceByData(const void* data, KrvResourceType type)
{
    std::lock_guard<std::mutex> locker(mutex);
    for (const ResourcePtr& r : resources) {
        if (type == KrvResourceType::Image || type == KrvResourceType::Mask) {
            auto* image = qobject_cast<KRV_ResourceImage*>(r.get());
            if (image && image->dataset() == data)
                return r;
        } else if (type == KrvResourceType::Mesh) {
            auto* mesh = qobject_cast<KRV_ResourceMesh*>(r.get());
            if (mesh && mesh->polyData() == data)
                return r;
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

// The mutex is held during the sizeEstimate calls, so these must not call back into the manager.
std::uint64_t KRV_ResourceManager::totalSizeEstimate() const
{
    std::lock_guard<std::mutex> locker(mutex);
    std::uint64_t sum = 0;
    for (const ResourcePtr& r : resources)
        sum += r->sizeEstimate();
    return sum;
}

bool KRV_ResourceManager::reserveFileName(const QString& name)
{
    std::lock_guard<std::mutex> locker(mutex);
    return reserveFileNameLocked(name);
}

// The caller must hold the mutex; calling reserveFileName from inside a locked block would lock it
// twice. The test and the insert happen under one lock, so two threads cannot both be given the
// same name. False means the name was taken.
bool KRV_ResourceManager::reserveFileNameLocked(const QString& name)
{
    if (fileNames.contains(name))
        return false;
    fileNames.insert(name);
    return true;
}

bool KRV_ResourceManager::releaseFileName(const QString& name)
{
    std::lock_guard<std::mutex> locker(mutex);
    return releaseFileNameLocked(name);
}

// The caller must hold the mutex. Returns whether the name was reserved; releasing an unknown name
// changes nothing.
bool KRV_ResourceManager::releaseFileNameLocked(const QString& name)
{
    return fileNames.remove(name);
}

// Returns a copy that can be searched without the mutex. Later reservations do not show in it.
QSet<QString> KRV_ResourceManager::fileNameIndex() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return fileNames;
}

// True the first time a name is recorded, false on a repeat. These names are separate from the
// reserved ones, and removing resources does not release them.
bool KRV_ResourceManager::recordPassFileName(const QString& name)
{
    std::lock_guard<std::mutex> locker(mutex);
    if (passFileNames.contains(name))
        return false;
    passFileNames.insert(name);
    return true;
}

// Makes the empty resource that a load fills later. The caller owns it, and a type without a case
// gives null.
KRV_Resource* KRV_ResourceManager::createResource(const QString& path, KrvResourceType type)
{
    switch (type) {
    case KrvResourceType::Image: return new KRV_ResourceImage(path, nullptr);
    case KrvResourceType::Mask: return new KRV_ResourceMask(path, nullptr);
    case KrvResourceType::Mesh: {
        auto* mesh = new KRV_ResourceMesh(path, vtkSmartPointer<vtkPolyData>::New());
        // The mesh starts with an empty vtkPolyData object rather than none, so it is marked by
        // hand as having no data yet.
        mesh->hasData = false;
        return mesh;
    }
    case KrvResourceType::Thumbnail: return new KRV_ResourceThumbnail(path, QImage());
    case KrvResourceType::Picture: return new KRV_ResourcePicture(path, QImage());
    case KrvResourceType::Texture: return new KRV_ResourceTexture(path, QImage());
    default: return nullptr;
    }
}

int KRV_ResourceManager::ask(const QString& iconType, int buttons, const QString& title, const QString& text,
                             const QString& details)
{
    krv::ResourceQuestion request;
    request.iconType = iconType;
    request.buttons = buttons;
    request.title = title;
    request.text = text;
    request.details = details;
    request.parent = mainWindow;
    // Without an asker the answer is No, so confirmLoadResult then turns down an incomplete
    // resource.
    return m_asker ? m_asker(request) : QDialogButtonBox::No;
}

// False means that at least one file was skipped; the others are still loaded. The result is known
// before reading ends, so a file that fails to read is not part of it.
bool KRV_ResourceManager::loadResourceFiles(const QMap<QString, KrvResourceType>& files, QObject* receiver,
                                            const char* slot)
{
    bool result = true;
    KRV_ResourceLoadTask* task = createFilesLoadTask(files, result);
    // Connected before trackTask hands the task to the task manager, so the receiver cannot miss
    // the end of a short load. The slot must take a KRV_Task pointer.
    if (receiver && slot)
        connect(task, SIGNAL(taskFinished(KRV_Task*)), receiver, slot);
    trackTask(task);
    return result;
}

KRV_ResourceLoadTask* KRV_ResourceManager::createFilesLoadTask(const QMap<QString, KrvResourceType>& files,
                                                               bool& allAccepted)
{
    auto* task = new KRV_ResourceLoadTask;
    bool result = true;
    // Collected here and told after the locked block: a question may let other code run that needs
    // the manager's mutex.
    QStringList refused;
    {
        std::lock_guard<std::mutex> locker(mutex);
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString& name = it.key();
            // Names come from a project file, possibly someone else's: only
            // plain names of files inside the data folder are read.
            if (!krv::resourceServices().isDataFileInFolder(dataDirectory, name)) {
                refused << name;
                result = false;
                continue;
            }
            const QString path = dataDirectory.absoluteFilePath(name);
            KrvResourceType type = it.value();
            // No type was given, so the name decides, with case-sensitive tests: "picture1.png" is
            // a picture, "texture1.png" a texture, any other png a thumbnail. A dcm file becomes
            // an image, since its name cannot tell a mask; masks must come with their type.
            if (type == KrvResourceType::None) {
                const QString suffix = name.mid(name.lastIndexOf('.') + 1);
                // Without a dot the suffix above is the whole name, so a file called just "dcm"
                // would pass for an image if this were not tested first.
                if (!name.contains('.')) {
                    type = KrvResourceType::None;
                } else if (suffix == "dcm" || suffix == "tif") {
                    type = KrvResourceType::Image;
                } else if (suffix == "vtp") {
                    type = KrvResourceType::Mesh;
                } else if (suffix == "png") {
                    type = name.startsWith("picture")   ? KrvResourceType::Picture
                           : name.startsWith("texture") ? KrvResourceType::Texture
                                                        : KrvResourceType::Thumbnail;
                }
                if (type == KrvResourceType::None) {
                    qDebug().noquote() << "KRV_ResourceManager: cannot figure out resource type for " + path;
                    result = false;
                    continue;
                }
            }
            KRV_Resource* resource = createResource(path, type);
            if (!resource) {
                qDebug().noquote() << "KRV_ResourceManager: cannot create a resource for " + name;
                result = false;
                continue;
            }
            // The task owns the resource from here until it emits resourceLoaded, and deletes it
            // if the load is stopped before that. The empty type leaves the format to be found
            // from the file.
            task->addLoadNode(resource, path, QString());
        }
    }
    for (const QString& name : refused)
        ask("Critical", QDialogButtonBox::Ok, tr("Resource Load Error"), tr("Could not read file \"%1\".").arg(name),
            tr("The name is not a plain file name inside the project's data folder."));
    task->setName(tr("Opening Project ..."));
    // A big project opened by mistake is the user's to stop, as an opening
    // of a dataset is.
    task->setCancelable(true);
    allAccepted = result;
    return task;
}

// Connects the task before it is queued, so that no signal of a quick task is lost. Without a task
// manager the task is connected and listed, but not queued here.
void KRV_ResourceManager::trackTask(KRV_Task* task)
{
    connect(task, &KRV_Task::taskStarted, this, &KRV_ResourceManager::taskStarted);
    connect(task, &KRV_Task::taskFinished, this, &KRV_ResourceManager::taskFinished);
    // A cancelled load ends the loading as well.
    connect(task, &KRV_Task::taskTerminated, this, &KRV_ResourceManager::taskFinished);
    connect(task, qOverload<double>(&KRV_Task::taskProgressUpdated), this, &KRV_ResourceManager::taskProgressUpdated);
    if (auto* load = qobject_cast<KRV_ResourceLoadTask*>(task))
        connect(load, &KRV_ResourceLoadTask::resourceLoaded, this, &KRV_ResourceManager::resourceLoaded);
    // A QPointer turns null when its task is deleted, so the list can outlive the tasks.
    trackedTasks << QPointer<KRV_Task>(task);
    if (taskManager)
        taskManager->addTask(task, true);
}

void KRV_ResourceManager::emitTrackedProgress()
{
    double p = 0.0;
    const double n = trackedTasks.size();
    for (const QPointer<KRV_Task>& t : trackedTasks)
        if (t)
            p += t->getProgress() / n;
    emit progressChanged(p);
    emit progressChanged(static_cast<int>(p * 100.0));
}

void KRV_ResourceManager::taskStarted(KRV_Task*)
{
    emit loadingStarted();
    emitTrackedProgress();
}

void KRV_ResourceManager::taskProgressUpdated(double)
{
    emitTrackedProgress();
}

void KRV_ResourceManager::taskFinished(KRV_Task* task)
{
    // Deleted tasks go first, because the test below counts a null pointer as not done and the
    // loading would never end.
    trackedTasks.removeAll(QPointer<KRV_Task>());
    const bool allDone = std::all_of(trackedTasks.begin(), trackedTasks.end(), [](const QPointer<KRV_Task>& t) {
        return t && (t->getState() == KRV_TaskFinished || t->getState() == KRV_TaskTerminated);
    });
    // A finished task stays listed while others run, so the mean progress does not fall back.
    if (!allDone)
        return;
    // Cleared before the signals, so a load that a receiver starts from loadingComplete is tracked
    // and not wiped out.
    trackedTasks.clear();
    emit loadingComplete(task);
    emit loadingComplete();
}

// The task lets go of the resource with this signal, so each path below must either register it or
// destroy it. Returns true when it was registered.
bool KRV_ResourceManager::resourceLoaded(KRV_Resource* res)
{
    if (!res)
        return false;
    // Handed over unread (its read stopped, or its thread never started):
    // the manager owns it now, and nothing of it stays.
    if (!res->loaded) {
        destroyResource(res);
        return false;
    }
    if (confirmLoadResult(res)) {
        addResource(res);
        return true;
    }
    // A resource that failed or was turned down gives its name back, so the name can be reserved
    // again.
    releaseFileName(bareName(res->fileName()));
    destroyResource(res);
    return false;
}

// For a resource that was created but not handed over to the manager. One that the manager holds
// is left alone.
void KRV_ResourceManager::discardUnheldResource(KRV_Resource* resource)
{
    if (!resource)
        return;
    {
        // The lock ends with this block because releaseFileName takes the same mutex again.
        std::lock_guard<std::mutex> locker(mutex);
        if (resources.value(resource->id()).get() == resource)
            return;
    }
    releaseFileName(bareName(resource->fileName()));
    destroyResource(resource);
}

// Decides whether a resource is kept. Complete data passes without a question, incomplete data is
// kept only on Yes, and a read without data is reported and refused. One that no load has filled
// is judged by hasData alone.
bool KRV_ResourceManager::confirmLoadResult(KRV_Resource* resource)
{
    if (!resource->loaded)
        return resource->hasData;
    QString shown = resource->sourceFileName();
    // The source text may stand for several files. They are sorted so the message names the same
    // file whatever their order: c, a and b show as "a and 2 more files".
    if (QStringList parts = krv::VolumeSourceText::files(shown); parts.size() > 1) {
        std::sort(parts.begin(), parts.end());
        shown = parts.size() == 2 ? tr("%1 and one more file").arg(parts.first())
                                  : tr("%1 and %n more files", nullptr, parts.size() - 1).arg(parts.first());
    }
    const QString details = resource->messages.join('\n');
    if (resource->hasData && !resource->incomplete)
        return true;
    if (resource->hasData)
        return ask("Warning", QDialogButtonBox::Yes | QDialogButtonBox::No, tr("Resource Load Incomplete"),
                   tr("The data loaded from \"%1\" is incomplete or damaged. Do you want to use it anyway?").arg(shown),
                   details) == QDialogButtonBox::Yes;
    ask("Critical", QDialogButtonBox::Ok, tr("Resource Load Error"), tr("Could not read file \"%1\".").arg(shown),
        details);
    return false;
}

#include "moc_KRV_ResourceManager.cpp"
