#pragma once

// The project code's view of the program's resource manager: look-ups,
// loading a project's data folder, saving resources for an XML project and
// writing and reading resources through the streams of a container project.

#include "project/ProjectResourceManager.h"

class KRV_ResourceManager;
class KRV_Task;
class ThreadProgress;

class MainWindowProjectResources : public kernel::ProjectResourceManager {
public:
    explicit MainWindowProjectResources(KRV_ResourceManager& manager) : m_manager(manager) {}

    bool resource(int id, Info& info) const override;
    std::vector<Info> resources(int typeId) const override;
    QImage resourceImage(int id) const override;
    int addPictureResource(const QImage& image) override;
    void removeResource(int id) override;
    void clear() override;

    void setResourceFolder(const QDir& folder) override;
    bool loadProjectResources(const std::map<QString, int>& files,
                              std::function<void(bool complete)> finished) override;
    // Told of each project load before it starts, to offer stopping it.
    void setLoadWatcher(std::function<void(KRV_Task*)> watcher) { m_loadWatcher = std::move(watcher); }

    // Renames only on the manager's own thread: a container export running
    // on a worker thread finds its names given before its task was made.
    void prepareFileNames(int mode) override;
    bool saveResources(const std::map<int, QString>& paths, int saveMode, SaveDone done) override;
    // The resource keeps its name in the project's data folder: the path it
    // was saved to is a shadow folder that a successful save renames.
    void resourceSaved(int, const QString&) override {}

    bool resourceFileNames(int id, const QString& fileName, QString& main, QString& companion) const override;
    bool saveResourceToStreams(int id, const QString& fileName, std::ostream* first, std::ostream* second,
                               QStringList& errors) override;
    bool loadResourceFromStreams(int kind, const QString& name, std::istream* main, std::istream* companion,
                                 const std::function<bool()>& accept) override;
    // For the project load about to start: the meshes that shown() names
    // (by their file or entry names) get what the 3D view draws of them
    // computed on the loading thread, before they join the manager. A
    // container load gives its progress for the cancel. Set on the thread
    // that starts the load, before it, and cleared after it.
    void setMeshPreparation(std::function<bool(const QString& name)> shown, ThreadProgress* progress);

private:
    KRV_ResourceManager& m_manager;
    std::function<void(KRV_Task*)> m_loadWatcher;
    std::function<bool(const QString&)> m_meshShown;
    ThreadProgress* m_meshProgress = nullptr;
};
