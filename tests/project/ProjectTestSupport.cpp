/*
 * Keeps test resources in one map from id to info, bytes and image, so that code using a resource
 * manager can run against memory. Loading fills the map from the resource folder or from streams,
 * and saving writes the stored bytes to paths or streams. loadProjectResources calls back before
 * it returns, while saveResources calls back through the event loop, so a test must run that loop
 * to see a save end.
 */
#include "ProjectTestSupport.h"

#include <QFileInfo>

#include <istream>
#include <iterator>
#include <ostream>

#include "project/StartupRegistrations.h"

#include <QDir>

namespace projecttest {

void registerTypes()
{
    kernel::registerStartupRegistrations();
}

QCoreApplication& application()
{
    // QCoreApplication holds a reference to argc and uses argv for its whole life, so both must be
    // static. Qt allows one instance at a time, so an existing one is reused.
    static int argc = 1;
    static char name[] = "test_project";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return *app;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string document(const std::string& body, const std::string& version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorvane fileFormatVersion=\"" + version + "\">" + body +
           "</quorvane>\n";
}

int FakeResourceManager::add(int typeId, const QString& name, const QByteArray& bytes, const QImage& image)
{
    // Ids only grow, even after a removal or clear(), so an old id never comes to mean another
    // resource.
    const int id = m_nextId++;
    m_resources[id] = Resource{Info{id, typeId, name}, bytes, image};
    return id;
}

bool FakeResourceManager::resource(int id, Info& info) const
{
    const auto found = m_resources.find(id);
    if (found == m_resources.end())
        return false;
    info = found->second.info;
    return true;
}

std::vector<kernel::ProjectResourceManager::Info> FakeResourceManager::resources(int typeId) const
{
    std::vector<Info> result;
    for (const auto& [id, r] : m_resources)
        if (r.info.typeId == typeId)
            result.push_back(r.info);
    return result;
}

QImage FakeResourceManager::resourceImage(int id) const
{
    const auto found = m_resources.find(id);
    return found == m_resources.end() ? QImage() : found->second.image;
}

int FakeResourceManager::addPictureResource(const QImage& image)
{
    // The name is built before add() advances m_nextId, so its number equals the returned id: with
    // m_nextId at 3, picture3.png gets id 3.
    return add(5, QString("picture%1.png").arg(m_nextId), QByteArray(), image);
}

void FakeResourceManager::removeResource(int id)
{
    m_resources.erase(id);
}

void FakeResourceManager::prepareFileNames(int mode)
{
    prepared = mode;
    if (mode != 2 || !numbersMasks)
        return;
    // Numbers follow id order and skip other types: a.tif under id 2 and b.mhd under id 5 become
    // mask1.tif and mask2.mhd.
    int n = 0;
    for (auto& [id, r] : m_resources)
        if (r.info.typeId == 2)
            r.info.name = QString("mask%1.%2").arg(++n).arg(QFileInfo(r.info.name).suffix());
}

bool FakeResourceManager::loadProjectResources(const std::map<QString, int>& files,
                                               std::function<void(bool)> finished)
{
    loaded = files;
    for (const auto& [name, type] : files) {
        const QString path = m_folder.filePath(name);
        QImage image;
        image.load(path);
        // A file that cannot be read still becomes a resource, with empty bytes and a null image.
        add(type, path, readFile(path), image);
    }
    if (finished)
        finished(true);
    return true;
}

bool FakeResourceManager::saveResources(const std::map<int, QString>& paths, int, SaveDone done)
{
    ++saves;
    // Copied now, so the callback reports what was set when the save began, even if the test
    // changes the fields before the event loop turns.
    const SaveOutcome outcome = nextOutcome;
    const QStringList errors = nextErrors;
    for (const auto& [id, path] : paths) {
        const auto found = m_resources.find(id);
        if (found != m_resources.end() && outcome == SaveOutcome::Finished)
            writeFile(path, found->second.bytes);
    }
    QTimer::singleShot(0, &application(), [done, outcome, errors] { done(outcome, errors); });
    return true;
}

bool FakeResourceManager::resourceFileNames(int, const QString& fileName, QString& main, QString& companion) const
{
    main = fileName;
    companion.clear();
    if (!fileName.endsWith(".mhd"))
        return false;
    companion = fileName.left(fileName.size() - 4) + ".raw";
    return true;
}

bool FakeResourceManager::saveResourceToStreams(int id, const QString& fileName, std::ostream* first,
                                                std::ostream* second, QStringList& errors)
{
    const auto found = m_resources.find(id);
    if (found == m_resources.end() || failingSaves.count(id)) {
        errors << "cannot save " + fileName;
        return false;
    }
    const QByteArray& bytes = found->second.bytes;
    // For dir/a.b.mhd the header names a.b.raw, in the form loadResourceFromStreams() checks for.
    if (second) {
        *first << "ElementDataFile = " << QFileInfo(fileName).completeBaseName().toStdString() << ".raw\n";
        second->write(bytes.constData(), bytes.size());
    } else {
        first->write(bytes.constData(), bytes.size());
    }
    return bool(*first);
}

bool FakeResourceManager::loadResourceFromStreams(int kind, const QString& name, std::istream* main,
                                                  std::istream* companion, const std::function<bool()>& accept)
{
    const std::string head{std::istreambuf_iterator<char>(*main), {}};
    std::string bytes = head;
    if (name.endsWith(".mhd") && !companion)
        return false;  // a header without its data does not load
    if (companion) {
        if (head.rfind("ElementDataFile = ", 0) != 0)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(*companion), {});
    }
    if (bytes.rfind("broken", 0) == 0)
        return false;
    // Asked only once the content has passed the checks above. A refusal still returns true, but
    // adds nothing.
    if (!accept())
        return true;
    static const int typeOfKind[] = {1, 3, 4, 5, 6};
    // Kind 0 is split by name: img1.mhd gets type 1, other names type 2. Kind 2 gives type 4, and
    // kinds above 4 share the last entry, type 6.
    add(kind == 0 && !name.startsWith("img") ? 2 : typeOfKind[std::min(kind, 4)], name,
        QByteArray(bytes.data(), int(bytes.size())));
    return true;
}

void FakeResourceManager::resourceSaved(int id, const QString& path)
{
    const auto found = m_resources.find(id);
    if (found != m_resources.end())
        found->second.info.name = path;
}

}  // namespace projecttest
