#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <iosfwd>
#include <map>
#include <vector>

namespace kernel {

// What the project code needs of the resource manager and its load and save
// tasks. The program's KRV_ResourceManager is adapted to it; tests use a
// small in-memory fake.
class ProjectResourceManager {
public:
    // Resource type ids: 1 image, 2 mask, 3 mesh, 4 thumbnail, 5 picture,
    // 6 texture; 0 lets the loader decide from the file name.
    struct Info {
        int id = -1;
        int typeId = 0;
        QString name;
    };
    enum class SaveOutcome { Finished, Cancelled, Failed };
    using SaveDone = std::function<void(SaveOutcome, const QStringList& errors)>;

    virtual ~ProjectResourceManager() = default;

    // Look-ups take the manager's lock.
    virtual bool resource(int id, Info& info) const = 0;
    virtual std::vector<Info> resources(int typeId) const = 0;
    virtual QImage resourceImage(int id) const = 0;
    // A new picture resource holding a copy of the image; its id.
    virtual int addPictureResource(const QImage& image) = 0;
    virtual void removeResource(int id) = 0;
    virtual void clear() = 0;

    // Loading a project: names are resolved against the folder.
    virtual void setResourceFolder(const QDir& folder) = 0;
    // finished(complete) is called once on the caller's thread when the load
    // has ended; complete is false when it was stopped, and what arrived
    // before the stop may be held already.
    virtual bool loadProjectResources(const std::map<QString, int>& files,
                                      std::function<void(bool complete)> finished) = 0;

    // Saving: mode 2 gives every resource a fresh file name for saving.
    virtual void prepareFileNames(int mode) = 0;
    // Saves each resource (id) to its path in the background; done is called
    // once on the caller's thread when the task has ended.
    virtual bool saveResources(const std::map<int, QString>& paths, int saveMode, SaveDone done) = 0;
    // After a save: the resource is now named by the path it was saved to.
    virtual void resourceSaved(int id, const QString& path) = 0;

    // Container projects. Whether the resource is stored under fileName as a
    // header plus a data file; main gets the header's name, companion the
    // data file's.
    virtual bool resourceFileNames(int id, const QString& fileName, QString& main, QString& companion) const
    {
        main = fileName;
        companion.clear();
        (void)id;
        return false;
    }
    // Writes a copy of the resource taken now: the whole file (or the header)
    // to first, the data file of a pair to second. False with messages.
    virtual bool saveResourceToStreams(int id, const QString& fileName, std::ostream* first, std::ostream* second,
                                       QStringList& errors)
    {
        (void)id, (void)fileName, (void)first, (void)second;
        errors << QStringLiteral("Saving to a stream is not supported.");
        return false;
    }
    // Loads a resource of an entry kind (0 image or mask, 1 mesh, 2
    // thumbnail, 3 picture, 4 texture) from streams. When it loaded, accept
    // is asked and the resource is added only when it says yes. Returns
    // whether it loaded.
    virtual bool loadResourceFromStreams(int kind, const QString& name, std::istream* main, std::istream* companion,
                                         const std::function<bool()>& accept)
    {
        (void)kind, (void)name, (void)main, (void)companion, (void)accept;
        return false;
    }
};

}  // namespace kernel
