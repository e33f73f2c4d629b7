#include "resources/KRV_ResourceLoadTask.h"

#include "io/FileKind.h"
#include "io/FolderFilePath.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "resources/ResourceServices.h"
#include "resources/ResourceUserInterface.h"
#include "resources/VolumeSourceText.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/ThreadProgress.h"

#include <QFileInfo>

#include <vtkCallbackCommand.h>

void KRV_ResourceLoadTask::TaskNodeThread::run()
{
    if (!resource)
        return;
    ThreadProgress* progress = getThreadProgress();
    // Stopped before it began: nothing is read.
    if (progress->canceled())
        return;
    const bool ok = fileName.isEmpty() ? resource->reload(progress) : resource->load(fileName, fileType, progress);
    // A stopped read is what the user chose: nothing to tell.
    if (!ok && !progress->canceled())
        krv::ResourceUserInterface::deferMessages(resource->messages);
}

namespace {

// The mesh importers the resources' services offer; nothing here looks
// inside a file.
struct MeshSuffixLookup : krv::FileKindLookup {
    krv::DicomLook lookAt(const QString&) override { return krv::DicomLook::None; }
    bool isMeshImporterSuffix(const QString& suffix) override
    {
        return krv::resourceServices().meshImporterSuffixes().contains(suffix);
    }
};

}  // namespace

QString KRV_ResourceLoadTask::meshTypeForFile(const QString& fileName)
{
    MeshSuffixLookup lookup;
    return krv::meshFormatWord(fileName, lookup);
}

void KRV_ResourceLoadTask::MeshTaskNodeThread::run()
{
    for (int i = 0; i < resources.size(); ++i) {
        // Stopped: the meshes not read yet stay unread.
        if (getThreadProgress()->canceled())
            return;
        auto* mesh = qobject_cast<KRV_ResourceMesh*>(resources[i]);
        if (!mesh)
            continue;
        const QString name = fileNames[i];
        // A failed mesh is loaded without data, so that the manager reports
        // it with these messages and deletes it.
        auto fail = [mesh, &name](const QStringList& messages) {
            mesh->messages = messages;
            mesh->setSourceFileName(name);
            mesh->hasData = false;
            mesh->loaded = true;
        };
        // A FIFO or device named like a mesh would keep this thread waiting.
        QString reason;
        if (QFileInfo::exists(name) && !krv::isRegularFileToRead(name, &reason)) {
            fail({QStringLiteral("Cannot open file %1: %2").arg(name, reason)});
            continue;
        }
        const QString type = fileTypes[i].isEmpty() ? meshTypeForFile(name) : fileTypes[i];
        std::unique_ptr<krv::MeshImporterService> importer = krv::resourceServices().createMeshImporter(type);
        if (!importer) {
            fail({QStringLiteral("Cannot read %1: not a mesh format this program reads").arg(name)});
            continue;
        }
        const std::vector<krv::ImportedMesh> entries = importer->import(name);
        const QStringList importerMessages = importer->messages();
        if (!entries.empty() && entries.front().polyData) {
            mesh->setPolyData(entries.front().polyData, &importerMessages);
            mesh->setSourceFileName(name);
            if (mesh->polyData() && preparedNames.contains(QFileInfo(name).fileName())) {
                // A stop aborts it; the stopped load hands nothing over.
                ThreadProgress* step = ThreadProgress::createSubProgressOf(
                    getThreadProgress(), double(i) / resources.size(), double(i + 1) / resources.size());
                vtkSmartPointer<vtkCallbackCommand> observer;
                if (step)
                    observer = ThreadProgress::createVtkProgressCallback(step);
                krv::MeshDisplayGeometry::prepare(mesh->polyData(), observer);
            }
        } else {
            fail(importerMessages);
        }
    }
}

KRV_ResourceLoadTask::KRV_ResourceLoadTask()
{
    // Connected first: by the time the task's other receivers hear of the
    // stop, nothing half-read is left.
    connect(this, &KRV_Task::taskTerminated, this, &KRV_ResourceLoadTask::deleteUnhanded);
}

KRV_ResourceLoadTask::~KRV_ResourceLoadTask()
{
    // The nodes' threads are joined first: they may still read into them.
    for (KRV_TaskNode* node : getNodes())
        node->stop();
    deleteUnhanded();
}

bool KRV_ResourceLoadTask::holds(const KRV_Resource* resource) const
{
    return resource && unhanded.contains(const_cast<KRV_Resource*>(resource));
}

void KRV_ResourceLoadTask::deleteUnhanded()
{
    const QList<KRV_Resource*> left = unhanded;
    unhanded.clear();
    for (KRV_Resource* r : left)
        KRV_ResourceManager::destroyResource(r);
}

KRV_TaskNode* KRV_ResourceLoadTask::addLoadNode(KRV_Resource* resource, const krv::VolumeSource& source)
{
    return addLoadNode(resource, krv::VolumeSourceText::fileName(source), krv::VolumeSourceText::formatWord(source));
}

KRV_TaskNode* KRV_ResourceLoadTask::addLoadNode(KRV_Resource* resource, const QString& fileName,
                                                const QString& fileType)
{
    if (resource && resource->typeId() == KrvResourceType::Mesh) {
        if (!meshNode) {
            meshNode = new MeshTaskNode;
            addNode(meshNode);
        }
        meshNode->meshThread->resources << resource;
        meshNode->meshThread->fileNames << fileName;
        meshNode->meshThread->fileTypes << fileType;
        if (resource)
            unhanded << resource;
        return meshNode;
    }
    if (resource)
        unhanded << resource;
    return addNode(new TaskNode(resource, fileName, fileType));
}

void KRV_ResourceLoadTask::prepareMeshDisplay(const QSet<QString>& fileNames)
{
    if (meshNode)
        meshNode->meshThread->preparedNames = fileNames;
}

void KRV_ResourceLoadTask::nodeFinished(KRV_TaskNode* node)
{
    // Each resource is the receivers' from its signal on, whatever they do
    // with it.
    const auto handOver = [this](KRV_Resource* r) {
        unhanded.removeAll(r);
        emit resourceLoaded(r);
    };
    if (node == meshNode) {
        for (KRV_Resource* r : meshNode->meshThread->resources)
            handOver(r);
    } else if (auto* single = dynamic_cast<TaskNode*>(node)) {
        handOver(single->resource);
    }
}

#include "moc_KRV_ResourceLoadTask.cpp"
