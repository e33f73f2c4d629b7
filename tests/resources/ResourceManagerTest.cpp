/*
 * Exercises the resource registry together with the load and save tasks that feed it. Resources
 * are added, looked up by id, data or file name, renamed and removed, partly while a second thread
 * uses the same manager. Loads run as tasks on worker threads and report back through signals, so
 * the tests run the event loop until the completion signal has come. Questions to the user go to
 * an Asker, which records them and gives a preset answer. Tests that start tasks end by carrying
 * out deferred deletions while the objects the tasks point to are still alive.
 */
#include "ResourceTestSupport.h"

#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceSaveTask.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QWriteLocker>

#include <vtkSphereSource.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include "dicom/DcmHeader.h"
#include "support/HostileVtkXml.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using restest::q;
using vorl::test::HeldDataset;
using vorl::test::TempDir;

namespace {

// Records the questions and answers them.
struct Asker {
    std::vector<krv::ResourceQuestion> asked;
    // Read at the time of each question, because function() captures this and not a copy. A test
    // can therefore change the answer after setAsker, as the one with the incomplete mask does.
    int answer = QDialogButtonBox::Yes;
    KRV_ResourceManager::Asker function()
    {
        return [this](const krv::ResourceQuestion& r) {
            asked.push_back(r);
            return answer;
        };
    }
};

// Objects given to deleteLater wait for an event loop, which a test does not return to. Sending
// the deferred deletions by hand frees them before the test's local objects go out of scope.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ResourceManager, RegistryAndRemovalWithReceiversThatLookUp)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    QSignalSpy added(&manager, &KRV_ResourceManager::resourceAdded);
    // An image without data enters the registry silently: no resourceAdded signal is sent for it.
    auto* empty = new KRV_ResourceImage("/d/img1.dcm", nullptr);
    manager.addResource(empty);
    EXPECT_EQ(added.count(), 0);
    HeldDataset volume(restest::rampVolume(2, 2, 2));
    auto* mask = new KRV_ResourceMask("/d/mask1.mhd", volume.get());
    manager.addResource(mask);
    // Adding the same resource again announces it again, which makes the second signal, but the
    // registry still holds it once.
    manager.addResource(mask);
    EXPECT_EQ(added.count(), 2);
    EXPECT_EQ(manager.getResources(KrvResourceType::Mask).size(), 1);
    // The mask is found although an image is asked for, since it is the resource that holds this
    // dataset.
    EXPECT_EQ(manager.findResourceByData(volume.get(), KrvResourceType::Image).get(), mask);
    EXPECT_TRUE(manager.fileNameIndex().contains("mask1.mhd"));

    // A receiver may use the manager while it hears of the removal.
    const int id = mask->id();
    // The signal has to be sent while the resource is still registered; otherwise the lookups
    // inside the receiver would come back empty and seen would stay false.
    bool seen = false;
    QObject::connect(&manager, &KRV_ResourceManager::resourceAboutToBeRemoved, [&](KRV_Resource* r) {
        seen = manager.getResource(r->id()).get() == r && manager.hasResource(r->id());
    });
    // A QPointer turns null when its object is destroyed, so it shows that the removal frees the
    // resource at once when nobody else holds it.
    QPointer<KRV_Resource> guard(mask);
    manager.removeResource(id);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(manager.hasResource(id));
    EXPECT_FALSE(manager.fileNameIndex().contains("mask1.mhd"));
    manager.removeResource(id);  // unknown: nothing
    manager.clear();
    EXPECT_TRUE(manager.fileNameIndex().isEmpty());
}

TEST(ResourceManager, RemovedOrClearedResourceStaysValidForAReaderThatHoldsIt)
{
    for (const bool byClear : {false, true}) {
        KRV_ResourceManager manager(nullptr, nullptr);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(0x123456);
        const int id = manager.addThumbnailResource(picture)->id();
        // This pointer shares ownership with the manager. It is moved into the reader thread
        // below, so that after the removal the reader is the only holder left.
        KRV_ResourceManager::ResourcePtr held = manager.getResource(id);
        ASSERT_TRUE(held);
        QPointer<KRV_Resource> guard(held.get());
        // Two semaphores fix the order: reading tells that the thread has its pointer, removed
        // lets it go on once the manager has dropped the resource. Without them the reads could
        // all happen before the removal and prove nothing.
        QSemaphore reading, removed;
        std::atomic<long> sum{0};
        // The reader keeps reading its resource after the manager let go of it.
        std::thread reader([&, held = std::move(held)]() mutable {
            auto* thumbnail = static_cast<KRV_ResourceThumbnail*>(held.get());
            reading.release();
            removed.acquire();
            for (int i = 0; i < 100; ++i)
                sum += thumbnail->image().constBits()[i] + thumbnail->fileName().size();
            // Drops the last reference inside the thread, so the resource is already gone when
            // join returns and the guard can be checked without waiting.
            held.reset();
        });
        reading.acquire();
        if (byClear)
            manager.clear();
        else
            manager.removeResource(id);
        EXPECT_FALSE(manager.hasResource(id));
        EXPECT_FALSE(guard.isNull()) << "freed under its reader";
        removed.release();
        reader.join();
        EXPECT_GT(sum.load(), 0);
        EXPECT_TRUE(guard.isNull()) << "the last holder frees it";
    }
}

// A project loader adds resources on its thread while the GUI thread looks
// them up and hands out new file names.
TEST(ResourceManager, RegistryAndNamesAreSharedWithALoaderThread)
{
    TempDir dir;
    KRV_ResourceManager manager(nullptr, nullptr);
    manager.dataDirectory = QDir(q(dir.path()));
    constexpr int count = 100;
    // All images are made before the thread starts, so the loader only registers them and the list
    // itself is not changed while both threads run.
    std::vector<KRV_Resource*> made;
    for (int i = 0; i < count; ++i)
        made.push_back(new KRV_ResourceImage(q(dir.file("loaded" + std::to_string(i) + ".mhd")), nullptr));
    // Each thread fills a list of its own and the two are joined only after the loader has ended,
    // so the lists need no lock. Only the manager is shared.
    QStringList loaderNames;
    std::thread loader([&] {
        for (KRV_Resource* r : made) {
            manager.addResource(r);
            loaderNames << manager.uniqueFileName("mhd", "mask");
        }
    });
    QStringList guiNames;
    QElapsedTimer timer;
    timer.start();
    int found = 0;
    // Looks up, hands out and reserves until all 100 images are visible. The time limit keeps a
    // lost resource from hanging the test; it then fails on the count below.
    while (found < count && timer.elapsed() < 10000) {
        found = manager.getResources(KrvResourceType::Image).size();
        guiNames << manager.uniqueFileName("mhd", "mask");
        // Reserving succeeds only if the release of the previous round has really freed the name,
        // so each round checks both calls while the loader changes the same index.
        EXPECT_TRUE(manager.reserveFileName("kept.mhd"));
        EXPECT_TRUE(manager.releaseFileName("kept.mhd"));
    }
    loader.join();
    EXPECT_EQ(found, count);
    const QSet<QString> index = manager.fileNameIndex();
    for (KRV_Resource* r : made) {
        EXPECT_TRUE(manager.hasResource(r->id()));
        EXPECT_TRUE(index.contains(r->fileName().mid(r->fileName().lastIndexOf('/') + 1)));
    }
    EXPECT_FALSE(index.contains("kept.mhd"));
    // A set drops duplicates, so its size equals the length of the list only when no name was
    // given out twice, within one thread or across the two.
    const QStringList all = loaderNames + guiNames;
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << "a name handed out twice";
}

TEST(ResourceManager, RemovalWaitsForALoadThatHoldsTheLock)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    auto* image = new KRV_ResourceImage("/d/img1.dcm", nullptr);
    manager.addResource(image);
    std::atomic<bool> released{false};
    // Makes sure the loader has the lock before the removal starts; otherwise the removal could
    // win the race and pass without having waited.
    QSemaphore locked;
    std::thread loader([&] {
        QWriteLocker hold(&image->lock);
        locked.release();
        // The yields keep the lock for a while, so a removal that does not wait would most likely
        // return before released is set.
        for (int i = 0; i < 1000; ++i)
            QThread::yieldCurrentThread();
        // Set while hold still has the lock, which is given up only at the end of the lambda.
        // Whoever gets the lock next therefore sees true.
        released = true;
    });
    locked.acquire();
    manager.removeResource(image->id());  // returns only after the loader let go
    EXPECT_TRUE(released.load());
    loader.join();
}

TEST(ResourceManager, TrackedProgressAndLoadingComplete)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    KRV_Task a, b;
    // The tasks are never started. Each gets one node that is put into the running state by hand,
    // so its progress can be set to a known value.
    for (KRV_Task* t : {&a, &b}) {
        KRV_TaskNode* node = t->addNode(new KRV_TaskSingle::Node({}));
        node->setState(KRV_TaskRunning);
    }
    a.getNodes()[0]->getThread()->getThreadProgress()->update(0.5);
    b.getNodes()[0]->getThread()->getThreadProgress()->update(1.0);
    // Carries the node's progress over into its task, which is where the manager's average comes
    // from.
    a.taskNodeProgressUpdate(0);
    b.taskNodeProgressUpdate(0);
    manager.trackTask(&a);
    manager.trackTask(&b);
    QSignalSpy ints(&manager, qOverload<int>(&KRV_ResourceManager::progressChanged));
    QSignalSpy doubles(&manager, qOverload<double>(&KRV_ResourceManager::progressChanged));
    // The argument does not decide the result: the manager averages its tracked tasks, (0.5 + 1.0)
    // / 2 = 0.75, and sends it both as a fraction and as 75 percent.
    manager.taskProgressUpdated(0.0);
    EXPECT_DOUBLE_EQ(doubles.last().at(0).toDouble(), 0.75);
    EXPECT_EQ(ints.last().at(0).toInt(), 75);

    QSignalSpy complete(&manager, qOverload<KRV_Task*>(&KRV_ResourceManager::loadingComplete));
    // The state is set before the manager is told. With b still running, the end of a must not
    // announce completion; only the end of the last tracked task does, and just once.
    a.setState(KRV_TaskFinished);
    manager.taskFinished(&a);
    EXPECT_EQ(complete.count(), 0);
    b.setState(KRV_TaskFinished);
    manager.taskFinished(&b);
    EXPECT_EQ(complete.count(), 1);
}

TEST(ResourceManager, ConfirmationsGoThroughTheAsker)
{
    KRV_ResourceManager manager(nullptr, nullptr);
    Asker asker;
    manager.setAsker(asker.function());

    auto* failed = new KRV_ResourceImage("/d/img1.dcm", nullptr);
    // Marked as loaded but without data, which is how a failed read reaches the manager.
    failed->loaded = true;
    // The names are deliberately out of order. The text shows the first in sorted order, a.dcm,
    // and counts the rest, here 2 more; with two names it says "one more file" instead.
    failed->setSourceFileName("c.dcm;a.dcm;b.dcm");
    failed->messages << "bad" << "worse";
    EXPECT_FALSE(manager.resourceLoaded(failed));
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_EQ(asker.asked[0].title, "Resource Load Error");
    EXPECT_EQ(asker.asked[0].text, "Could not read file \"a.dcm and 2 more files\".");
    EXPECT_EQ(asker.asked[0].details, "bad\nworse");
    EXPECT_EQ(asker.asked[0].iconType, "Critical");

    const QString name = manager.uniqueFileName("mhd", "mask");
    HeldDataset volume(restest::rampVolume(2, 2, 2));
    auto* incomplete = new KRV_ResourceMask(name, volume.get());
    incomplete->loaded = true;
    incomplete->incomplete = true;
    incomplete->setSourceFileName("b.mhd;a.mhd");
    // Declining the damaged data removes the resource, frees it and gives its file name back to
    // the index.
    asker.answer = QDialogButtonBox::No;
    QPointer<KRV_Resource> guard(incomplete);
    EXPECT_FALSE(manager.resourceLoaded(incomplete));
    EXPECT_EQ(asker.asked.back().text,
              "The data loaded from \"a.mhd and one more file\" is incomplete or damaged. Do you want to use it "
              "anyway?");
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(manager.fileNameIndex().contains("mask1.mhd"));
}

TEST(ResourceManager, LoadsAProjectsFilesAndRefusesNamesOutsideItsFolder)
{
    TempDir dir;
    QDir(q(dir.path())).mkdir("data");
    const QString data = q(dir.file("data"));
    HeldDataset volume(restest::rampVolume(4, 3, 2));
    ASSERT_TRUE(KRV_ResourceImage(data + "/img1.mhd", volume.get()).saveToOwnFile(nullptr, nullptr));
    // This file exists and is sound, so its refusal can only come from the name leading out of the
    // data folder.
    ASSERT_TRUE(KRV_ResourceImage(q(dir.file("outside.mhd")), volume.get()).saveToOwnFile(nullptr, nullptr));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(KRV_ResourceThumbnail("t", picture).save(data + "/thumb1.png", "", {}, nullptr, nullptr));

    KRV_TaskManager tasks;
    KRV_ResourceManager manager(&tasks, nullptr);
    Asker asker;
    manager.setAsker(asker.function());
    manager.dataDirectory = QDir(data);
    QSignalSpy complete(&manager, qOverload<KRV_Task*>(&KRV_ResourceManager::loadingComplete));
    QSignalSpy added(&manager, &KRV_ResourceManager::resourceAdded);
    // Of these six entries two are added and three bring a question, so the remaining one passes
    // without either. The result is false as soon as not all of them can be taken.
    const bool all = manager.loadResourceFiles({{"img1.mhd", KrvResourceType::Image},
                                                {"../outside.mhd", KrvResourceType::Image},
                                                {"/etc/passwd", KrvResourceType::Image},
                                                {"a.dcm;b.dcm", KrvResourceType::Image},
                                                {"thumb1.png", KrvResourceType::None},
                                                {"shot.jpg", KrvResourceType::None}},
                                               nullptr, nullptr);
    EXPECT_FALSE(all);
    // The load may be complete before the wait begins. A spy's wait only notices signals that come
    // later, so the count is looked at first.
    ASSERT_TRUE(complete.count() == 1 || complete.wait(20000));
    EXPECT_EQ(added.count(), 2);
    ASSERT_EQ(asker.asked.size(), 3u);  // the three names outside the folder
    for (const auto& r : asker.asked)
        EXPECT_EQ(r.title, "Resource Load Error");
    // The questions follow the sorted order of the file names, and "." sorts before "/" and the
    // letters.
    EXPECT_EQ(asker.asked[0].text, "Could not read file \"../outside.mhd\".");
    EXPECT_EQ(manager.getResources(KrvResourceType::Image).size(), 1);
    EXPECT_EQ(manager.getResources(KrvResourceType::Thumbnail).size(), 1);
    deleteLaterNow();
}

TEST(ResourceFileNames, KindsOfFiles)
{
    TempDir dir;
    using M = KRV_ResourceManager;
    // A name with semicolons is a list, whatever the hint. For picture suffixes the hint picks the
    // kind, but a mesh hint does not fit and leaves an image. Without a hint, picture4.png and
    // texture1.png are known by their names, though only when no folder precedes them. An explicit
    // type helps where the suffix says nothing, and only its part before the semicolon names the
    // format.
    const struct {
        const char* name;
        KrvResourceType hint;
        const char* type;
        M::FileKind kind;
    } cases[] = {
        {"a.dcm;b.dcm", KrvResourceType::Mask, "", M::FileImageList},
        {"x.TIFF", KrvResourceType::Mask, "", M::FileMask},
        {"x.TIFF", KrvResourceType::Thumbnail, "", M::FileThumbnail},
        {"x.TIFF", KrvResourceType::Mesh, "", M::FileImage},
        {"picture4.png", KrvResourceType::None, "", M::FilePicture},
        {"texture1.png", KrvResourceType::None, "", M::FileTexture},
        {"photo.png", KrvResourceType::None, "", M::FileImage},
        {"photo.png", KrvResourceType::Mask, "", M::FileMask},
        {"/p/picture4.png", KrvResourceType::None, "", M::FileImage},
        {"x.odd", KrvResourceType::None, "dcm", M::FileImage},
        {"x.odd", KrvResourceType::None, "raw;x=1", M::FileImage},
        {"x.odd", KrvResourceType::None, "", M::FileUnsupported},
        {"x.vgi", KrvResourceType::Mask, "", M::FileImage},
        {"x.stl", KrvResourceType::None, "", M::FileMesh},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::fileKindForFile(c.name, c.hint, c.type), c.kind) << c.name;

    KRV_ResourceManager manager(nullptr, nullptr);
    manager.dataDirectory = QDir(q(dir.path()));
    // Takes number 1, so the first free name is mask2. Handing a name out also reserves it, which
    // is why the same call gives mask3 next.
    manager.reserveFileName("mask1.mhd");
    EXPECT_EQ(manager.uniqueFileName("mhd", "mask"), q(dir.file("mask2.mhd")));
    EXPECT_EQ(manager.uniqueFileName("mhd", "mask"), q(dir.file("mask3.mhd")));
    // A file on disk blocks its number even with another suffix: img1.tif exists, so the DICOM
    // name starts at img2.
    vorl::test::writeFile(dir.file("img1.tif"), "");
    EXPECT_EQ(manager.uniqueFileName("dcm", "img"), q(dir.file("img2.dcm")));
    std::unique_ptr<KRV_Resource> none(manager.createResourceForFile("x.odd", KrvResourceType::None, ""));
    EXPECT_EQ(none, nullptr);
}

TEST(ResourceFileNames, RenamingBeforeASave)
{
    TempDir dir;
    KRV_ResourceManager manager(nullptr, nullptr);
    manager.dataDirectory = QDir(q(dir.path()));
    HeldDataset volume(restest::rampVolume(2, 2, 1));
    auto* plain = new KRV_ResourceImage(q(dir.file("img7.mhd")), volume.get());
    auto* dicom = new KRV_ResourceImage(q(dir.file("img9.dcm")), volume.get());
    // This image carries a DICOM header with a dataset and the plain one does not. After the
    // renaming they end in dcm and mhd.
    dicom->dicomHeader = std::make_shared<krv::DcmHeader>();
    *dicom->dicomHeader->datasetSlot() = std::make_shared<DcmDataset>();
    auto* mesh = new KRV_ResourceMesh(q(dir.file("mesh4.vtp")), nullptr);
    // Meshes imported from other formats: a project writes them as PolyData,
    // which a name ending in their source's suffix would refuse.
    std::vector<KRV_ResourceMesh*> imported;
    // The sources lie outside the data folder, and one suffix is in capitals, so the renaming has
    // to deal with both.
    for (const char* source : {"/elsewhere/sphere.stl", "/elsewhere/cube.OBJ", "/elsewhere/part.ply"})
        imported.push_back(new KRV_ResourceMesh(QString::fromLatin1(source), nullptr));
    manager.addResource(plain);
    manager.addResource(dicom);
    manager.addResource(mesh);
    for (KRV_ResourceMesh* m : imported)
        manager.addResource(m);
    manager.renameResourcesForSave();
    // Images are numbered anew from 1, and the two can share the number because their suffixes
    // differ. The mesh already has a fitting name in the data folder and keeps it.
    EXPECT_EQ(plain->fileName(), q(dir.file("img1.mhd")));
    EXPECT_EQ(dicom->fileName(), q(dir.file("img1.dcm")));
    EXPECT_EQ(mesh->fileName(), q(dir.file("mesh4.vtp")));
    QSet<QString> importedNames;
    for (KRV_ResourceMesh* m : imported) {
        const QFileInfo name(m->fileName());
        EXPECT_EQ(name.absolutePath(), QDir(q(dir.path())).absolutePath());
        EXPECT_EQ(name.suffix(), "vtp");
        EXPECT_EQ(KRV_ResourceMesh::meshFormatForFile(m->fileName()), "vtp");
        importedNames.insert(name.fileName());
    }
    // The three imported meshes need names of their own that also avoid mesh4.vtp, or one save
    // would overwrite another.
    EXPECT_EQ(importedNames.size(), 3);
    EXPECT_FALSE(importedNames.contains("mesh4.vtp"));
    // The index has to follow the renaming, with new names in and old ones out, since later file
    // names are chosen against it.
    EXPECT_TRUE(manager.fileNameIndex().contains("img1.dcm"));
    EXPECT_FALSE(manager.fileNameIndex().contains("img7.mhd"));

    HeldDataset corner(restest::rampVolume(6, 6, 6));
    // The cast relies on rampVolume making a three-dimensional volume of short voxels.
    auto& v = static_cast<vorl::TImageDataset<short, 3>*>(corner.get())->blocks.front().voxels;
    std::fill(v.begin(), v.end(), short(0));
    // Only the first voxel is set. The mask resource keeps just the box around the set voxels, so
    // the width shrinks from 6 to 1.
    v[0] = 1;
    KRV_ResourceMask* mask = manager.addMaskResource(corner.get());
    EXPECT_EQ(mask->dataset()->dimensions()[0], 1u);
    EXPECT_TRUE(manager.hasResource(mask->id()));
}

// Stands in for a real importer: it gives back one sphere named after the requested file without
// opening anything, so the test needs no mesh file on disk. The deep copy lets the mesh outlive
// the source that made it.
struct FakeMeshImporter : krv::MeshImporterService {
    bool deliver = true;
    std::vector<krv::ImportedMesh> import(const QString& name) override
    {
        if (!deliver)
            return {};
        vtkNew<vtkSphereSource> s;
        s->Update();
        krv::ImportedMesh m;
        m.name = name;
        m.polyData = vtkSmartPointer<vtkPolyData>::New();
        m.polyData->DeepCopy(s->GetOutput());
        return {m};
    }
    QStringList messages() const override { return {"read"}; }
};

TEST(ResourceTasks, LoadTaskHasOneNodePerVolumeAndOneForAllMeshes)
{
    restest::ServicesGuard guard;
    krv::resourceServices().meshImporterSuffixes = [] { return QStringList{"obj"}; };
    // Only lower-case "obj" is served, so the load of Head.OBJ also shows that the suffix is
    // lowered before an importer is looked for.
    krv::resourceServices().createMeshImporter = [](const QString& type) {
        return type == "obj" ? std::unique_ptr<krv::MeshImporterService>(new FakeMeshImporter) : nullptr;
    };
    TempDir dir;
    HeldDataset volume(restest::rampVolume(3, 3, 3));
    // The test owns these resources and the task only points to them. Declared before the task
    // manager, they are destroyed after it.
    std::vector<std::unique_ptr<KRV_Resource>> owned;
    auto* task = new KRV_ResourceLoadTask;
    for (int i = 0; i < 3; ++i) {
        const QString name = q(dir.file("v" + std::to_string(i) + ".mhd"));
        ASSERT_TRUE(KRV_ResourceImage(name, volume.get()).saveToOwnFile(nullptr, nullptr));
        owned.emplace_back(new KRV_ResourceImage("x", nullptr));
        task->addLoadNode(owned.back().get(), name, "");
    }
    owned.emplace_back(new KRV_ResourceMesh("m1", nullptr));
    task->addLoadNode(owned.back().get(), "Head.OBJ", "");
    owned.emplace_back(new KRV_ResourceMesh("m2", nullptr));
    task->addLoadNode(owned.back().get(), "part.xyz", "");
    // Three volumes make three nodes and both meshes share a fourth.
    EXPECT_EQ(task->getNodes().size(), 4);

    QList<KRV_Resource*> announced;
    QObject::connect(task, &KRV_ResourceLoadTask::resourceLoaded, [&](KRV_Resource* r) { announced << r; });
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    ASSERT_TRUE(done.wait(20000));
    // The mesh that no importer reads is announced too, so a receiver hears of each of the five
    // resources.
    ASSERT_EQ(announced.size(), 5);
    // The meshes are announced together, in their order, when their node ends.
    const int firstMesh = announced.indexOf(owned[3].get());
    // Nodes may end in any order, so the first mesh is searched for instead of expected at a fixed
    // place. It must not be last, since the next line reads the entry after it.
    ASSERT_GE(firstMesh, 0);
    ASSERT_LT(firstMesh, 4);
    EXPECT_EQ(announced[firstMesh + 1], owned[4].get());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(owned[i]->hasData);
    EXPECT_TRUE(owned[3]->hasData);
    EXPECT_EQ(owned[3]->messages, QStringList({"read"}));
    EXPECT_EQ(owned[3]->sourceFileName(), "Head.OBJ");
    EXPECT_FALSE(owned[4]->hasData);  // no importer serves xyz: skipped
    deleteLaterNow();
}

// The window's load task meets FIFOs named like a volume, a mask and a mesh
// (as a project's resources or a file chosen in File > Open): each is
// refused at once. Should a reader wait on one, the FIFOs are opened for
// writing to let the task end, and the test fails.
TEST(ResourceTasks, LoadTaskNeverWaitsOnAFifo)
{
    krv::resetResourceServices();
    restest::ServicesGuard guard;
    TempDir dir;
    const std::vector<std::string> fifos = {dir.file("img1.mhd"), dir.file("mask1.vti"), dir.file("mesh1.vtp")};
    for (const std::string& fifo : fifos)
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    KRV_ResourceImage image("img1", nullptr);
    KRV_ResourceMask mask("mask1", nullptr);
    KRV_ResourceMesh mesh("mesh1", nullptr);
    auto* task = new KRV_ResourceLoadTask;
    task->addLoadNode(&image, q(fifos[0]), "");
    task->addLoadNode(&mask, q(fifos[1]), "vti");
    task->addLoadNode(&mesh, q(fifos[2]), "");
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    // The outcome is only noted here. Failing at once would leave a stuck reader behind, so the
    // loop below frees it before the check.
    const bool inTime = done.wait(5000);
    while (done.isEmpty()) {
        for (const std::string& fifo : fifos) {
            // Opening a FIFO for writing without blocking fails at once when nobody reads it, so
            // this cannot hang. If a reader is waiting, the open succeeds and the close gives it
            // the end of the file.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        done.wait(100);
    }
    EXPECT_TRUE(inTime) << "the load task waited on a FIFO";
    EXPECT_FALSE(image.hasData);
    EXPECT_FALSE(mask.hasData);
    EXPECT_FALSE(mesh.hasData);
    EXPECT_TRUE(image.messages.join('\n').contains("Cannot open file")) << image.messages.join('\n').toStdString();
    deleteLaterNow();
}

// The meshes of an XML project are read from its folder by the load task,
// on a worker thread: each damaged VTK XML file is refused by the header and
// size check before VTK reads it (a zero block size killed the program from
// that thread), and so is a cell naming a missing point. The sound ones load.
TEST(ResourceTasks, ProjectMeshesPassTheVtkXmlCheckBeforeVtkReadsThem)
{
    krv::resetResourceServices();
    restest::ServicesGuard guard;
    TempDir dir;
    QDir(q(dir.path())).mkdir("data");
    const std::string data = dir.file("data");
    vtkNew<vtkSphereSource> sphere;
    sphere->Update();
    // Written by the resource itself and therefore readable; it is the first of the sound files,
    // which is why the count starts at 1.
    ASSERT_TRUE(KRV_ResourceMesh("m", sphere->GetOutput()).save(q(data + "/mesh0.vtp"), "", {}, nullptr, nullptr));
    QMap<QString, KrvResourceType> files{{"mesh0.vtp", KrvResourceType::None}};
    int sound = 1;
    int n = 1;
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases()) {
        const std::string name = "mesh" + std::to_string(n++) + ".vtp";
        vorl::test::writeFile(data + "/" + name, c.text);
        files.insert(QString::fromStdString(name), KrvResourceType::None);
        // Among the prepared cases only those labelled as a sound piece should load. The rest add
        // to the number of files but not to this count, and the checks at the end depend on the
        // difference.
        sound += std::string(c.what) == "a sound piece" ? 1 : 0;
    }
    // The triangle names the points 0, 5 and 0, but there is only one point. The XML is well
    // formed, so only a check of the cells against the points can refuse it.
    vorl::test::writeFile(data + "/mesh99.vtp",
                          "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">"
                          "<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\"><Points>"
                          "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray>"
                          "</Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 5 0"
                          "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">3</DataArray>"
                          "</Polys></Piece></PolyData></VTKFile>\n");
    files.insert("mesh99.vtp", KrvResourceType::None);
    // A polygon of one point (its offsets end at the first id): VTK's cell
    // map refuses it, and the normals every mesh gets then crashed.
    vorl::test::writeFile(data + "/mesh98.vtp",
                          "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">"
                          "<PolyData><Piece NumberOfPoints=\"1\" NumberOfPolys=\"1\"><Points>"
                          "<DataArray type=\"Float32\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0</DataArray>"
                          "</Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 5 0"
                          "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">1</DataArray>"
                          "</Polys></Piece></PolyData></VTKFile>\n");
    files.insert("mesh98.vtp", KrvResourceType::None);

    KRV_TaskManager tasks;
    KRV_ResourceManager manager(&tasks, nullptr);
    Asker asker;
    manager.setAsker(asker.function());
    manager.dataDirectory = QDir(q(data));
    QSignalSpy complete(&manager, qOverload<KRV_Task*>(&KRV_ResourceManager::loadingComplete));
    manager.loadResourceFiles(files, nullptr, nullptr);
    ASSERT_TRUE(complete.count() == 1 || complete.wait(60000));
    const QList<KRV_ResourceManager::ResourcePtr> meshes = manager.getResources(KrvResourceType::Mesh);
    // Neither mesh98 nor mesh99 was added to sound, so both have to be among the refused files,
    // each of which brings exactly one question.
    EXPECT_EQ(meshes.size(), sound);
    // Each refused file is told, and its resource goes.
    EXPECT_EQ(int(asker.asked.size()), files.size() - sound);
    for (const auto& r : asker.asked)
        EXPECT_EQ(r.title, "Resource Load Error");
    for (const KRV_ResourceManager::ResourcePtr& r : meshes) {
        auto* mesh = static_cast<KRV_ResourceMesh*>(r.get());
        ASSERT_TRUE(mesh->polyData());
        // Applies the same rule to the meshes that did load, so a bad cell cannot slip through in
        // a file that was counted as sound.
        EXPECT_TRUE(KRV_ResourceMesh::cellsNameExistingPoints(mesh->polyData())) << mesh->fileName().toStdString();
    }
    deleteLaterNow();
}

TEST(ResourceTasks, SaveTaskWorksOnClonesAndReportsFailures)
{
    TempDir dir;
    HeldDataset volume(restest::rampVolume(3, 3, 3));
    KRV_ResourceImage image("i", volume.get());
    vtkNew<vtkSphereSource> s;
    s->Update();
    KRV_ResourceMesh mesh("m", s->GetOutput());

    // Two requests write the same file, one asks for an unknown format and one has no resource.
    KRV_ResourceSaveTask::Request a{&image, q(dir.file("a.mhd")), "", {}};
    KRV_ResourceSaveTask::Request b{&image, q(dir.file("b.mhd")), "", {}};
    KRV_ResourceSaveTask::Request again{&image, q(dir.file("a.mhd")), "", {}};
    KRV_ResourceSaveTask::Request badMesh{&mesh, q(dir.file("m.xyz")), "xyz", {}};
    KRV_ResourceSaveTask::Request goodMesh{&mesh, q(dir.file("m.vtp")), "", {}};
    KRV_ResourceSaveTask::Request skipped{nullptr, q(dir.file("z.mhd")), "", {}};
    // The request without a resource is dropped, which leaves five saves in four nodes. Successes
    // and failures are counted per save, so below they add up to 5. The second argument 0 means
    // one node at a time, while the tasks built with 1 further down allow ten.
    auto* task = new KRV_ResourceSaveTask({&a, &b, &again, &badMesh, &goodMesh, &skipped}, 0);
    EXPECT_EQ(task->getMaxParallelNodes(), 1);
    EXPECT_EQ(task->getNodes().size(), 4);
    QStringList errors;
    QObject::connect(task, &KRV_ResourceSaveTask::errorOccured, [&](const QString& e) { errors << e; });
    QSignalSpy finished(task, &KRV_Task::taskFinished);
    image.setDataset(nullptr);  // the task saves what the resource held when it was built
    KRV_TaskManager manager;
    manager.addTask(task, true);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    // The unknown format fails alone: the good mesh and all three image saves still go through.
    EXPECT_EQ(task->succeededCount(), 4);
    EXPECT_EQ(task->failedCount(), 1);
    EXPECT_EQ(errors, QStringList({"Unsupported file format \"xyz\""}));
    // An mhd file is only the header; the voxels go into a raw file of the same name beside it.
    EXPECT_TRUE(QFile::exists(q(dir.file("b.raw"))));
    deleteLaterNow();

    KRV_ResourceImage dicomImage("d", volume.get());
    QMap<KRV_Resource*, QString> files{{&dicomImage, "scan.dcm"}};
    // Never started, only built to look at the format that was chosen. For the name scan.dcm the
    // requested "dcm" becomes "dcmtif", while for scan.DCM it stays "dcm", so the case of the
    // suffix matters here.
    KRV_ResourceSaveTask mapped(files, 1, "dcm", {});
    auto* node = dynamic_cast<KRV_TaskNodeSaveResource*>(mapped.getNodes()[0]);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->saveThread->format, "dcmtif");
    EXPECT_EQ(mapped.getMaxParallelNodes(), 10);
    KRV_ResourceSaveTask upper({{&dicomImage, "scan.DCM"}}, 1, "dcm", {});
    EXPECT_EQ(dynamic_cast<KRV_TaskNodeSaveResource*>(upper.getNodes()[0])->saveThread->format, "dcm");
}

}  // namespace
