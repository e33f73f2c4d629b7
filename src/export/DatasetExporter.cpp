#include "export/DatasetExporter.h"

#include <QDir>
#include <QFileInfo>

#include "export/ExportFileNames.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceSaveTask.h"
#include "tasks/KRV_TaskManager.h"

DatasetExporter& DatasetExporter::instance()
{
    static DatasetExporter exporter;
    return exporter;
}

bool DatasetExporter::isPending(const QString& fileName) const
{
    return m_pending.contains(krv::exportnames::targetKey(fileName));
}

bool DatasetExporter::exportDataset(const vorl::ImageDataset* dataset, KRV_ResourceManager* resources,
                                    QString fileName, QObject* receiver, const char* slot, QString format)
{
    // The key is the same for every spelling of the target, also before the
    // file exists; the canonical path alone is empty then.
    const QString key = krv::exportnames::targetKey(fileName);
    if (m_pending.contains(key) || krv::exportnames::isTargetClaimed(key))
        return false;
    const QString folder = QFileInfo(QFileInfo(fileName).absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isWritable())
        return refuse(tr("Cannot write to directory '%1'.").arg(folder));
    auto resource = resources ? resources->findResourceByData(dataset, KrvResourceType::Image) : nullptr;
    if (!resource || !m_tasks)
        return refuse(tr("Could not write dataset."));
    const KRV_SaveOptions options{{QStringLiteral("compressed"), QStringLiteral("0")}};
    // The chosen name was asked about by the save dialog; the data file or
    // slices written with it are asked about here.
    QStringList existing;
    QString notRegular;
    const QStringList written = resource->savedFileNames(fileName, format, options);
    if (!krv::exportnames::existingCompanions(written, fileName, existing, notRegular))
        return refuse(tr("Cannot write %1: it is not a regular file").arg(notRegular));
    if (!existing.isEmpty() && !krv::exportnames::askReplace(nullptr, tr("Export Dataset"), existing))
        return false;
    QMap<KRV_Resource*, QString> files;
    files.insert(resource.get(), fileName);
    auto* task = new KRV_ResourceSaveTask(files, 0, format, options);
    task->setCancelable(true);
    task->setName(tr("Exporting Dataset ..."));
    m_pending.insert(key, task);
    m_written.insert(task, written);
    krv::exportnames::claimTarget(key);
    connect(task, &KRV_Task::taskFinished, this, &DatasetExporter::writerFinished);
    connect(task, &KRV_Task::taskTerminated, this, &DatasetExporter::writerFinished);
    connect(task, &KRV_ResourceSaveTask::errorOccured, this, &DatasetExporter::errorOccured);
    if (receiver && slot) {
        connect(task, SIGNAL(taskFinished(KRV_Task*)), receiver, slot);
        connect(task, SIGNAL(taskTerminated(KRV_Task*)), receiver, slot);
    }
    m_tasks->addTask(task, true);
    return true;
}

bool DatasetExporter::refuse(const QString& message)
{
    // The line of an earlier export would read as this one's outcome.
    emit exportOutcome(QString());
    emit errorOccured(message);
    return false;
}

QString DatasetExporter::outcomeText(const QString& chosen, const QStringList& written)
{
    // A stack of slices is written under names made from the chosen one,
    // which itself is never written: the line names what is on disk.
    if (written.isEmpty() || written.contains(chosen))
        return tr("Dataset saved as %1").arg(QDir::toNativeSeparators(chosen));
    if (written.size() == 1)
        return tr("Dataset saved as %1").arg(QDir::toNativeSeparators(written.first()));
    return tr("Dataset saved in %1: %n files, %2 to %3", nullptr, int(written.size()))
        .arg(QDir::toNativeSeparators(QFileInfo(written.first()).absolutePath()),
             QFileInfo(written.first()).fileName(), QFileInfo(written.last()).fileName());
}

void DatasetExporter::writerFinished(KRV_Task* writer)
{
    auto* save = qobject_cast<KRV_ResourceSaveTask*>(writer);
    if (!save)
        return;
    // A failure has had its message; a cancelled save says so here.
    const QStringList files = save->getSavedFiles().values();
    const QStringList written = m_written.take(writer);
    const bool succeeded = save->succeededCount() > 0 && save->failedCount() == 0 && !files.isEmpty();
    if (succeeded)
        emit exportOutcome(outcomeText(files.first(), written));
    else if (save->cancelledCount() > 0)
        emit exportOutcome(tr("Dataset export cancelled, nothing written to %1")
                               .arg(QDir::toNativeSeparators(files.value(0))));
    else
        emit exportOutcome(QString());
    for (const QString& key : m_pending.keys(writer)) {
        m_pending.remove(key);
        krv::exportnames::releaseTarget(key);
    }
}

#include "moc_DatasetExporter.cpp"
