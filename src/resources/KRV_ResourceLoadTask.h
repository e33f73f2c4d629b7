#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

class KRV_Resource;

// Reads resource files into resources made empty by their creator: one node
// per non-mesh resource (up to ten in parallel), one shared node for meshes.
namespace krv {
struct VolumeSource;
}

class KRV_ResourceLoadTask : public KRV_Task {
    Q_OBJECT
public:
    class TaskNodeThread : public KRV_TaskNodeThread {
    public:
        TaskNodeThread(KRV_Resource* resource, const QString& fileName, const QString& fileType, QObject* parent)
            : KRV_TaskNodeThread(parent), resource(resource), fileName(fileName), fileType(fileType)
        {
        }

    protected:
        void run() override;

    private:
        KRV_Resource* resource;
        QString fileName;
        QString fileType;
    };

    class TaskNode : public KRV_TaskNode {
    public:
        TaskNode(KRV_Resource* resource, const QString& fileName, const QString& fileType) : resource(resource)
        {
            setThread(new TaskNodeThread(resource, fileName, fileType, this));
        }
        KRV_Resource* resource;
    };

    class MeshTaskNodeThread : public KRV_TaskNodeThread {
    public:
        using KRV_TaskNodeThread::KRV_TaskNodeThread;
        QList<KRV_Resource*> resources;
        QStringList fileNames;
        QStringList fileTypes;
        QSet<QString> preparedNames;

    protected:
        void run() override;
    };

    class MeshTaskNode : public KRV_TaskNode {
    public:
        MeshTaskNode() : meshThread(new MeshTaskNodeThread(this)) { setThread(meshThread); }
        MeshTaskNodeThread* meshThread;
    };

    // The resources added to the nodes are the task's until it hands them
    // over: stopped or deleted first, it deletes those it still holds.
    KRV_ResourceLoadTask();
    ~KRV_ResourceLoadTask() override;

    // An opening the user may stop from the status bar.
    void setCancelable(bool on) { cancelable = on; }
    bool isCancelable() const override { return cancelable; }

    KRV_TaskNode* addLoadNode(KRV_Resource* resource, const QString& fileName, const QString& fileType);
    // A volume, under the name and format word it stands for (VolumeSourceText).
    KRV_TaskNode* addLoadNode(KRV_Resource* resource, const krv::VolumeSource& source);
    // The mesh importer type of a file: its suffix when the name is of the
    // mesh kind (krv::meshFormatWord), with the services' importers.
    static QString meshTypeForFile(const QString& fileName);
    // The meshes whose files have these names (without folder) get what the
    // 3D view draws of them computed on the loading thread as well, so that
    // showing them does not hold the window. Once the meshes are added,
    // before the task starts.
    void prepareMeshDisplay(const QSet<QString>& fileNames);
    // Whether the resource is still the task's (not handed over through
    // resourceLoaded, nor deleted with a stopped load).
    bool holds(const KRV_Resource* resource) const;

signals:
    void resourceLoaded(KRV_Resource* res);

protected:
    void nodeFinished(KRV_TaskNode* node) override;

private:
    void deleteUnhanded();

    MeshTaskNode* meshNode = nullptr;
    bool cancelable = false;
    QList<KRV_Resource*> unhanded;
};
