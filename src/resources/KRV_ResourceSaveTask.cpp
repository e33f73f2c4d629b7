#include "resources/KRV_ResourceSaveTask.h"

#include "tasks/ThreadProgress.h"

#include <QDebug>
#include <QSet>

KRV_TaskNodeThreadSaveResource::~KRV_TaskNodeThreadSaveResource()
{
    delete copy;  // still held when the node never ran
}

void KRV_TaskNodeThreadSaveResource::run()
{
    if (!copy)
        return;
    succeeded = copy->save(fileName, format, options, getThreadProgress(), &messages);
    if (messages.isEmpty())
        messages << (succeeded ? QObject::tr("Successfully saved %1").arg(fileName)
                               : QObject::tr("Error while saving %1 to %2").arg(copy->typeWord(), fileName));
    delete copy;
    copy = nullptr;
}

KRV_ResourceSaveTask::MeshTaskNodeThread::~MeshTaskNodeThread()
{
    qDeleteAll(copies);
}

void KRV_ResourceSaveTask::MeshTaskNodeThread::run()
{
    const int n = copies.size();
    for (int i = 0; i < n; ++i) {
        ThreadSubProgress* sub = getThreadProgress()->createSubProgress(double(i) / n, double(i + 1) / n);
        QStringList lines;
        const bool ok = copies[i]->save(fileNames[i], formats[i], options[i], sub, &lines);
        if (lines.isEmpty())
            lines << (ok ? QObject::tr("Successfully saved %1").arg(fileNames[i])
                         : QObject::tr("Error while saving %1 to %2").arg(copies[i]->typeWord(), fileNames[i]));
        messages << lines.join('\n');
        results << ok;
        delete copies[i];
        copies[i] = nullptr;
    }
}

void KRV_ResourceSaveTask::addSave(KRV_Resource* resource, const QString& fileName, const QString& format,
                                   const KRV_SaveOptions& options, int dicomMode)
{
    if (resource->typeId() == KrvResourceType::Mesh) {
        if (!meshNode) {
            meshNode = new MeshTaskNode;
            addNode(meshNode);
        }
        meshNode->meshThread->copies << resource->clone();
        meshNode->meshThread->fileNames << fileName;
        meshNode->meshThread->formats << format;
        meshNode->meshThread->options << options;
        return;
    }
    QString fmt = format;
    const int dot = fileName.lastIndexOf('.');
    if (dicomMode == 1 && dot >= 0 && fileName.mid(dot + 1) == "dcm")
        fmt = QStringLiteral("dcmtif");
    addNode(new KRV_TaskNodeSaveResource(new KRV_TaskNodeThreadSaveResource(resource->clone(), fileName, fmt, options)));
}

KRV_ResourceSaveTask::KRV_ResourceSaveTask(const QList<Request*>& requests, int dicomMode)
{
    QSet<QString> seen;
    bool repeated = false;
    for (const Request* r : requests) {
        if (!r || !r->resource)
            continue;
        addSave(r->resource, r->fileName, r->format, r->options, dicomMode);
        if (!r->fileName.isEmpty()) {
            repeated = repeated || seen.contains(r->fileName);
            seen.insert(r->fileName);
        }
    }
    if (repeated) {
        qDebug() << "KRV_ResourceSaveTask: multiple save operations requested on the same file names, forcing "
                    "sequential operation";
        setMaxParallelNodes(1);
    }
}

KRV_ResourceSaveTask::KRV_ResourceSaveTask(const QMap<KRV_Resource*, QString>& files, int dicomMode,
                                           const QString& format, const KRV_SaveOptions& options)
    : savedFiles(files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.key())
            addSave(it.key(), it.value(), format, options, dicomMode);
}

int KRV_ResourceSaveTask::succeededCount() const
{
    int n = 0;
    for (KRV_TaskNode* node : getNodes()) {
        if (auto* s = dynamic_cast<KRV_TaskNodeSaveResource*>(node))
            n += s->saveThread->succeeded;
        else if (node == meshNode)
            n += meshNode->meshThread->results.count(true);
    }
    return n;
}

int KRV_ResourceSaveTask::failedCount() const
{
    int n = 0;
    for (KRV_TaskNode* node : getNodes()) {
        if (auto* s = dynamic_cast<KRV_TaskNodeSaveResource*>(node))
            n += !s->saveThread->succeeded;
        else if (node == meshNode)
            n += meshNode->meshThread->results.count(false);
    }
    return n;
}

void KRV_ResourceSaveTask::nodeFinished(KRV_TaskNode* writer)
{
    if (auto* s = dynamic_cast<KRV_TaskNodeSaveResource*>(writer)) {
        if (!s->saveThread->succeeded)
            emit errorOccured(s->saveThread->messages.join('\n'));
    } else if (writer == meshNode) {
        const MeshTaskNodeThread* t = meshNode->meshThread;
        for (int i = 0; i < t->results.size(); ++i)
            if (!t->results[i])
                emit errorOccured(t->messages.value(i));
    }
}

#include "moc_KRV_ResourceSaveTask.cpp"
