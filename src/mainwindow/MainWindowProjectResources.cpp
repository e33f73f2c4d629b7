#include "mainwindow/MainWindowProjectResources.h"

#include "caselayer/CaseEntries.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceSaveTask.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "resources/MeshDisplayGeometry.h"
#include "tasks/KRV_Task.h"
#include "tasks/ThreadProgress.h"

#include <vtkCallbackCommand.h>

#include <QFileInfo>
#include <QReadLocker>
#include <QThread>

#include <memory>

namespace {

QString bareName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// An element that does not tell its resource's type: volumes saved by this
// program are named "img<N>" or "mask<N>"; the manager guesses the rest.
KrvResourceType volumeTypeOf(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != QLatin1String("mhd") && suffix != QLatin1String("vti") && suffix != QLatin1String("raw"))
        return KrvResourceType::None;
    return name.startsWith(QLatin1String("mask")) ? KrvResourceType::Mask : KrvResourceType::Image;
}

}  // namespace

bool MainWindowProjectResources::resource(int id, Info& info) const
{
    const KRV_ResourceManager::ResourcePtr r = krv::CaseEntries::resourceOfId(&m_manager, id);
    if (!r)
        return false;
    info.id = id;
    info.typeId = int(r->typeId());
    info.name = r->fileName();
    return true;
}

std::vector<kernel::ProjectResourceManager::Info> MainWindowProjectResources::resources(int typeId) const
{
    std::vector<Info> result;
    for (const KRV_ResourceManager::ResourcePtr& r : m_manager.getResources(KrvResourceType(typeId)))
        result.push_back(Info{r->id(), typeId, r->fileName()});
    return result;
}

QImage MainWindowProjectResources::resourceImage(int id) const
{
    const KRV_ResourceManager::ResourcePtr r = krv::CaseEntries::resourceOfId(&m_manager, id);
    auto* picture = qobject_cast<KRV_ResourceThumbnail*>(r.get());
    return picture ? picture->image() : QImage();
}

int MainWindowProjectResources::addPictureResource(const QImage& image)
{
    return m_manager.addPictureResource(image)->id();
}

void MainWindowProjectResources::removeResource(int id)
{
    m_manager.removeResource(id);
}

void MainWindowProjectResources::clear()
{
    m_manager.clear();
}

void MainWindowProjectResources::setResourceFolder(const QDir& folder)
{
    m_manager.dataDirectory = folder;
}

bool MainWindowProjectResources::loadProjectResources(const std::map<QString, int>& files,
                                                      std::function<void(bool complete)> finished)
{
    QMap<QString, KrvResourceType> kinds;
    for (const auto& [name, type] : files)
        kinds.insert(name, type == 0 ? volumeTypeOf(name) : KrvResourceType(type));
    // Refused names are told to the user by the manager; the rest loads.
    bool allAccepted = true;
    KRV_ResourceLoadTask* task = m_manager.createFilesLoadTask(kinds, allAccepted);
    if (m_meshShown) {
        QSet<QString> shown;
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
            if (it.value() == KrvResourceType::Mesh && m_meshShown(it.key()))
                shown.insert(bareName(it.key()));
        task->prepareMeshDisplay(shown);
    }
    if (m_loadWatcher)
        m_loadWatcher(task);
    // By the task's end its resources have joined the manager; a stopped
    // load has deleted what it still held.
    QObject::connect(task, &KRV_Task::taskFinished, task, [finished] {
        if (finished)
            finished(true);
    });
    QObject::connect(task, &KRV_Task::taskTerminated, task, [finished] {
        if (finished)
            finished(false);
    });
    m_manager.trackTask(task);
    return true;
}

void MainWindowProjectResources::prepareFileNames(int mode)
{
    if (mode == 2 && QThread::currentThread() == m_manager.thread())
        m_manager.renameResourcesForSave();
}

bool MainWindowProjectResources::saveResources(const std::map<int, QString>& paths, int saveMode, SaveDone done)
{
    QMap<KRV_Resource*, QString> files;
    for (const auto& [id, path] : paths) {
        const KRV_ResourceManager::ResourcePtr r = krv::CaseEntries::resourceOfId(&m_manager, id);
        if (!r)
            return false;
        files.insert(r.get(), path);  // cloned by the task below, on this thread
    }
    // The task clones every resource now; the project may change meanwhile.
    auto* task = new KRV_ResourceSaveTask(files, saveMode, QString(), KRV_SaveOptions());
    task->setName(QObject::tr("Save Project ..."));
    auto errors = std::make_shared<QStringList>();
    QObject::connect(task, &KRV_ResourceSaveTask::errorOccured, task,
                     [errors](const QString& message) { *errors << message; });
    QObject::connect(task, &KRV_Task::taskFinished, task, [task, errors, done](KRV_Task*) {
        const bool failed = task->failedCount() > 0 || !errors->isEmpty();
        if (done)
            done(failed ? SaveOutcome::Failed : SaveOutcome::Finished, *errors);
    });
    QObject::connect(task, &KRV_Task::taskTerminated, task, [errors, done](KRV_Task*) {
        if (done)
            done(SaveOutcome::Cancelled, *errors);
    });
    m_manager.trackTask(task);
    return true;
}

bool MainWindowProjectResources::resourceFileNames(int id, const QString& fileName, QString& main,
                                                   QString& companion) const
{
    main = fileName;
    companion.clear();
    const KRV_ResourceManager::ResourcePtr r = krv::CaseEntries::resourceOfId(&m_manager, id);
    if (!r || !r->companionFileNames(fileName, QString(), &main, &companion)) {
        main = fileName;
        companion.clear();
        return false;
    }
    return true;
}

bool MainWindowProjectResources::saveResourceToStreams(int id, const QString& fileName, std::ostream* first,
                                                       std::ostream* second, QStringList& errors)
{
    // Held for the whole write: a removal meanwhile cannot free it.
    const KRV_ResourceManager::ResourcePtr r = krv::CaseEntries::resourceOfId(&m_manager, id);
    if (!r) {
        errors << QObject::tr("The resource of %1 no longer exists.").arg(fileName);
        return false;
    }
    // Written from the resource itself under its read lock rather than from
    // a clone: a whole extra volume in memory buys nothing while the window's
    // controls are locked for the save.
    QReadLocker locker(&r->lock);
    return r->saveToStream(fileName, QString(), first, second, nullptr, &errors);
}

void MainWindowProjectResources::setMeshPreparation(std::function<bool(const QString& name)> shown,
                                                    ThreadProgress* progress)
{
    m_meshShown = std::move(shown);
    m_meshProgress = progress;
}

bool MainWindowProjectResources::loadResourceFromStreams(int kind, const QString& name, std::istream* main,
                                                         std::istream* companion, const std::function<bool()>& accept)
{
    KrvResourceType type = KrvResourceType::None;
    switch (kind) {
    case 0:
        // Images and masks share their formats; their saved names tell them apart.
        type = bareName(name).startsWith(QLatin1String("mask")) ? KrvResourceType::Mask : KrvResourceType::Image;
        break;
    case 1: type = KrvResourceType::Mesh; break;
    case 2: type = KrvResourceType::Thumbnail; break;
    case 3: type = KrvResourceType::Picture; break;
    case 4: type = KrvResourceType::Texture; break;
    default: return false;
    }
    std::unique_ptr<KRV_Resource> r(
        KRV_ResourceManager::createResource(m_manager.dataDirectory.absoluteFilePath(bareName(name)), type));
    if (!r)
        return false;
    if (!r->loadFromStream(name, QString(), main, companion, nullptr) || !r->hasData)
        return false;
    if (accept && !accept())
        return true;
    if (type == KrvResourceType::Mesh && m_meshShown && m_meshShown(name)) {
        // On the GUI thread, orienting the normals of a big mesh would hold
        // the window for tens of seconds once the project is shown. A stop
        // leaves the mesh without: the view would compute it on demand.
        // The step only listens for the cancel; the import moves the bar.
        const double at = m_meshProgress ? m_meshProgress->getValue() : 0;
        ThreadProgress* listener = ThreadProgress::createSubProgressOf(m_meshProgress, at, at);
        vtkSmartPointer<vtkCallbackCommand> observer;
        if (listener)
            observer = ThreadProgress::createVtkProgressCallback(listener);
        if (auto* mesh = qobject_cast<KRV_ResourceMesh*>(r.get()); mesh && mesh->polyData())
            krv::MeshDisplayGeometry::prepare(mesh->polyData(), observer);
    }
    // The manager and its receivers live on the GUI thread; the resource
    // joins them there, and resourceAdded reaches them queued.
    r->moveToThread(m_manager.thread());
    m_manager.addResource(r.release());
    return true;
}
