#pragma once

#include "project/ProjectResourceManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <map>
#include <set>
#include <string>

namespace projecttest {

// Registries filled as at program start.
void registerTypes();
// A core application for tests that wait on queued signals.
QCoreApplication& application();
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// A project document around the given "group"/"attribute" elements.
std::string document(const std::string& body, const std::string& version = "4.0.0");

// In-memory resources: each resource has a name and bytes (or an image for
// textures and pictures). Saving writes the bytes to the paths given; the
// end of the save arrives through the event loop, as a task's would.
class FakeResourceManager : public kernel::ProjectResourceManager {
public:
    struct Resource {
        Info info;
        QByteArray bytes;
        QImage image;
    };
    int add(int typeId, const QString& name, const QByteArray& bytes, const QImage& image = QImage());

    bool resource(int id, Info& info) const override;
    std::vector<Info> resources(int typeId) const override;
    QImage resourceImage(int id) const override;
    int addPictureResource(const QImage& image) override;
    void removeResource(int id) override;
    void clear() override { m_resources.clear(); }
    void setResourceFolder(const QDir& folder) override { m_folder = folder; }
    bool loadProjectResources(const std::map<QString, int>& files, std::function<void(bool)> finished) override;
    void prepareFileNames(int mode) override;
    bool saveResources(const std::map<int, QString>& paths, int saveMode, SaveDone done) override;
    void resourceSaved(int id, const QString& path) override;
    // A name ending in ".mhd" is a pair: a header naming the ".raw" file
    // that holds the bytes.
    bool resourceFileNames(int id, const QString& fileName, QString& main, QString& companion) const override;
    bool saveResourceToStreams(int id, const QString& fileName, std::ostream* first, std::ostream* second,
                               QStringList& errors) override;
    bool loadResourceFromStreams(int kind, const QString& name, std::istream* main, std::istream* companion,
                                 const std::function<bool()>& accept) override;
    // Resources that refuse to save.
    std::set<int> failingSaves;
    // Whether preparing a save numbers the masks afresh in id order
    // ("mask1.tif", "mask2.tif", ... keeping each suffix), as the program's
    // manager does.
    bool numbersMasks = false;

    std::map<int, Resource> m_resources;
    QDir m_folder;
    std::map<QString, int> loaded;
    int prepared = 0;
    // What the next save reports.
    SaveOutcome nextOutcome = SaveOutcome::Finished;
    QStringList nextErrors;
    int saves = 0;

private:
    int m_nextId = 1;
};

}  // namespace projecttest
