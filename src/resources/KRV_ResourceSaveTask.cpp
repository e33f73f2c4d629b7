/*
 * Saves resources in task nodes that work on clones, not on the caller's objects. addSave gives a
 * resource its own node, except that meshes share one node, which writes them one after another.
 * The nodes' threads keep results and messages, and nodeFinished emits the failed ones as errors.
 * Counts are read from the nodes until nodesStopped freezes them.
 */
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
    // Freed right after the save, not when the node goes. typeWord() above still needs it, and the
    // null keeps the destructor from deleting it again.
    delete copy;
    copy = nullptr;
}

KRV_ResourceSaveTask::MeshTaskNodeThread::~MeshTaskNodeThread()
{
    // Frees the clones a cancel left unwritten; finished entries are null, which delete ignores.
    qDeleteAll(copies);
}

void KRV_ResourceSaveTask::MeshTaskNodeThread::run()
{
    const int n = copies.size();
    for (int i = 0; i < n; ++i) {
        // After a cancel the meshes not begun are left unwritten.
        if (getThreadProgress()->canceled())
            return;
        // Each mesh gets an equal share of the progress: with n = 4, the second one (i = 1) covers
        // 0.25 to 0.5.
        ThreadSubProgress* sub = getThreadProgress()->createSubProgress(double(i) / n, double(i + 1) / n);
        QStringList lines;
        const bool ok = copies[i]->save(fileNames[i], formats[i], options[i], sub, &lines);
        if (lines.isEmpty())
            lines << (ok ? QObject::tr("Successfully saved %1").arg(fileNames[i])
                         : QObject::tr("Error while saving %1 to %2").arg(copies[i]->typeWord(), fileNames[i]));
        // Joined into one entry per mesh, so that messages and results share an index, which
        // nodeFinished relies on.
        messages << lines.join('\n');
        results << ok;
        delete copies[i];
        // The entry is nulled, not removed: the lists stay aligned, and copies.size() remains the
        // number of meshes queued, which count() needs.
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
        // The four lists grow together; run() reads them by the same index.
        meshNode->meshThread->copies << resource->clone();
        meshNode->meshThread->fileNames << fileName;
        meshNode->meshThread->formats << format;
        meshNode->meshThread->options << options;
        return;
    }
    QString fmt = format;
    const int dot = fileName.lastIndexOf('.');
    // In this mode the ending "dcm", in lower case only, overrides the format asked for.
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
            // Names are compared as plain text, and empty ones are left out. For a.vtp, b.vtp,
            // a.vtp the third sets the flag, and the whole task then runs one node at a time so
            // that two nodes do not write one file together.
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

KRV_ResourceSaveTask::Counts KRV_ResourceSaveTask::count(bool stopping) const
{
    // While the nodes stop, a save that has not come out whole was ended by
    // the cancel, unless its node had ended (and reported) before it.
    Counts c;
    for (KRV_TaskNode* node : getNodes()) {
        const bool ended = node->getState() == KRV_TaskFinished;
        if (auto* s = dynamic_cast<KRV_TaskNodeSaveResource*>(node)) {
            if (s->saveThread->succeeded)
                ++c.succeeded;
            else if (stopping && !ended)
                ++c.cancelled;
            else
                ++c.failed;
        } else if (node == meshNode) {
            const MeshTaskNodeThread* t = meshNode->meshThread;
            // Example for a cancel with five meshes and results true, true, false: two succeeded,
            // the one failure moves to cancelled, and the two without a result are added, giving 2
            // succeeded, 0 failed and 3 cancelled.
            c.succeeded += t->results.count(true);
            c.failed += t->results.count(false);
            if (stopping && !ended) {
                // The last mesh was the one the cancel broke off.
                if (!t->results.isEmpty() && !t->results.last()) {
                    --c.failed;
                    ++c.cancelled;
                }
                c.cancelled += t->copies.size() - t->results.size();
            }
        }
    }
    return c;
}

int KRV_ResourceSaveTask::succeededCount() const
{
    return stopped ? atStop.succeeded : count(false).succeeded;
}

int KRV_ResourceSaveTask::failedCount() const
{
    return stopped ? atStop.failed : count(false).failed;
}

int KRV_ResourceSaveTask::cancelledCount() const
{
    // Before the stop no save counts as cancelled.
    return stopped ? atStop.cancelled : 0;
}

void KRV_ResourceSaveTask::nodesStopped()
{
    // Keeps the tally of this moment; from here on the three getters no longer follow the nodes.
    atStop = count(true);
    stopped = true;
}

void KRV_ResourceSaveTask::nodeFinished(KRV_TaskNode* writer)
{
    if (auto* s = dynamic_cast<KRV_TaskNodeSaveResource*>(writer)) {
        if (!s->saveThread->succeeded)
            emit errorOccured(s->saveThread->messages.join('\n'));
    } else if (writer == meshNode) {
        const MeshTaskNodeThread* t = meshNode->meshThread;
        // One error for each failed mesh; the meshes a cancel kept from starting have no result
        // and raise none.
        for (int i = 0; i < t->results.size(); ++i)
            if (!t->results[i])
                emit errorOccured(t->messages.value(i));
    }
}

#include "moc_KRV_ResourceSaveTask.cpp"
