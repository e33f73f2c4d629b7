#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

#include "resources/KRV_Resource.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

// Saves one clone of a resource taken when the task was built.
class KRV_TaskNodeThreadSaveResource : public KRV_TaskNodeThread {
public:
    KRV_TaskNodeThreadSaveResource(KRV_Resource* copy, const QString& fileName, const QString& format,
                                   const KRV_SaveOptions& options)
        : copy(copy), fileName(fileName), format(format), options(options)
    {
    }
    ~KRV_TaskNodeThreadSaveResource() override;

    KRV_Resource* copy;
    QString fileName;
    QString format;
    bool succeeded = false;
    QStringList messages;
    KRV_SaveOptions options;

protected:
    void run() override;
};

class KRV_TaskNodeSaveResource : public KRV_TaskNode {
public:
    explicit KRV_TaskNodeSaveResource(KRV_TaskNodeThreadSaveResource* thread) : saveThread(thread)
    {
        setThread(thread);
    }
    KRV_TaskNodeThreadSaveResource* saveThread;
};

// Writes resources to files from clones, so that the resources may go on
// changing meanwhile. Failures are reported through errorOccured.
class KRV_ResourceSaveTask : public KRV_Task {
    Q_OBJECT
public:
    struct Request {
        KRV_Resource* resource = nullptr;
        QString fileName;
        QString format;
        KRV_SaveOptions options;
    };

    class MeshTaskNodeThread : public KRV_TaskNodeThread {
    public:
        using KRV_TaskNodeThread::KRV_TaskNodeThread;
        ~MeshTaskNodeThread() override;
        QList<KRV_Resource*> copies;
        QStringList fileNames;
        QStringList formats;
        QList<KRV_SaveOptions> options;
        QList<bool> results;
        QStringList messages;

    protected:
        void run() override;
    };

    class MeshTaskNode : public KRV_TaskNode {
    public:
        MeshTaskNode() : meshThread(new MeshTaskNodeThread(this)) { setThread(meshThread); }
        MeshTaskNodeThread* meshThread;
    };

    KRV_ResourceSaveTask(const QList<Request*>& requests, int dicomMode);
    KRV_ResourceSaveTask(const QMap<KRV_Resource*, QString>& files, int dicomMode, const QString& format,
                         const KRV_SaveOptions& options);

    // An export may be stopped by the user; a project save may not.
    void setCancelable(bool on) { cancelable = on; }
    bool isCancelable() const override { return cancelable; }

    int succeededCount() const;
    int failedCount() const;
    // Items a cancel kept from being written: not started, or stopped.
    int cancelledCount() const;
    QMap<KRV_Resource*, QString> getSavedFiles() const { return savedFiles; }

signals:
    void errorOccured(QString message);

protected:
    void nodeFinished(KRV_TaskNode* writer) override;
    void nodesStopped() override;

private:
    void addSave(KRV_Resource* resource, const QString& fileName, const QString& format,
                 const KRV_SaveOptions& options, int dicomMode);

    struct Counts {
        int succeeded = 0;
        int failed = 0;
        int cancelled = 0;
    };
    Counts count(bool stopping) const;

    MeshTaskNode* meshNode = nullptr;
    QMap<KRV_Resource*, QString> savedFiles;
    bool cancelable = false;
    // Taken when a cancel stops the nodes, which go right after.
    bool stopped = false;
    Counts atStop;
};
