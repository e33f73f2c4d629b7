/*
 * Takes an export from the choice of structures to the closing summary. performExport collects the
 * structures, asks for a folder and calls the subclass's exportToDirectory; exportStructures
 * builds the save items, lets confirmTargets settle their file names and queues one task for them.
 * Work in progress is a set of tokens: the first one in emits busy, the last one out emits the
 * summary and done. Counters and folders add up in between, also over exports that overlap.
 */
#include "export/StructureExporter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMutexLocker>

#include <cerrno>
#include <unistd.h>

#include "export/ExportFileNames.h"
#include "tasks/KRV_TaskManager.h"
#include "widgets/KRV_FileDialog.h"
#include "widgets/KRV_MessageBox.h"

StructureExportDialogs StructureExportDialogs::programDialogs()
{
    // confirmReplace stays unset here, which makes confirmCompanions fall back to
    // krv::exportnames::askReplace.
    StructureExportDialogs d;
    d.chooseFolder = [](QWidget* parent, const QString& caption, const QString& folder) {
        return KRV_FileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
    };
    d.chooseFile = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
        return KRV_FileDialog::getSaveFileName(parent, caption, start, filter, nullptr, {});
    };
    d.warn = [](QWidget* parent, const QString& title, const QString& text) {
        KRV_MessageBox box(parent);
        box.setText(text);
        box.setTitle(title);
        box.setStandardButtons(QDialogButtonBox::Ok);
        box.setIconType(QStringLiteral("Warning"));
        box.setModal(true);
        box.exec();
    };
    return d;
}

StructureExporter::StructureExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder)
    : m_window(window),
      m_tasks(tasks),
      m_exportFolder(exportFolder),
      m_menu(new QMenu(window)),
      m_dialogs(StructureExportDialogs::programDialogs())
{
}

StructureExporter::~StructureExporter()
{
    // Claims still listed belong to tasks whose end was not handled here; unless released, their
    // targets would stay claimed for other exporters.
    for (const QStringList& keys : qAsConst(m_claims))
        for (const QString& key : keys)
            krv::exportnames::releaseTarget(key);
    delete m_menu;
}

void StructureExporter::performExport()
{
    // Only the address counts: it is unique while this call runs, and it keeps the set non-empty
    // while exportToDirectory starts tasks of its own, so done cannot be emitted in between.
    const int token = 0;
    beginWork(&token);
    QStringList warnings;
    // Without a source the list is empty and the function returns below, so m_source is not null
    // where the resource manager is fetched.
    const QList<kernel::InformationTreeNode*> structures =
        m_source ? m_source->collectExportStructures(kind(), &warnings) : QList<kernel::InformationTreeNode*>();
    for (const QString& text : qAsConst(warnings))
        showWarning(text);
    if (structures.isEmpty()) {
        // The generic message appears only if the source gave no warnings of its own.
        if (warnings.isEmpty())
            showWarning(tr("No Data Present"));
        endWork(&token);
        return;
    }
    const QString start = m_exportFolder ? *m_exportFolder : QString();
    const QString folder = m_dialogs.chooseFolder ? m_dialogs.chooseFolder(m_window, title(), start) : QString();
    // An empty answer means the folder dialog was cancelled; the shared folder then keeps its
    // value.
    if (!folder.isEmpty()) {
        if (m_exportFolder)
            *m_exportFolder = folder;
        exportToDirectory(structures, m_source->exportResourceManager(), folder);
    }
    endWork(&token);
}

void StructureExporter::exportStructures(const QList<kernel::InformationTreeNode*>& structures,
                                         KRV_ResourceManager* resources, const QString& folder,
                                         const QString& format, bool sequential)
{
    const int token = 0;
    beginWork(&token);
    int emptyCount = 0;
    QList<SaveItem> items = buildExportTasks(structures, resources, folder, format, emptyCount);
    if (reportEmpty(emptyCount, items.size())) {
        endWork(&token);
        return;
    }
    // Dropped items stay in the list with a null resource, so size minus kept is the number
    // skipped: 5 items with 3 kept adds 2.
    const int kept = confirmTargets(items);
    m_skipped += items.size() - kept;
    for (const SaveItem& item : qAsConst(items)) {
        const QString where = QDir::toNativeSeparators(QFileInfo(item.fileName).absolutePath());
        if (item.resource && !m_folders.contains(where))
            m_folders << where;
    }
    if (kept <= 0 || !m_tasks) {
        endWork(&token);
        return;
    }
    QStringList claims;
    QList<KRV_ResourceSaveTask::Request*> requests;
    for (SaveItem& item : items) {
        if (!item.resource)
            continue;
        // The key is taken after confirmTargets, which may have put the user's own choice into
        // fileName.
        claims << krv::exportnames::targetKey(item.fileName);
        krv::exportnames::claimTarget(claims.last());
        requests << &item;
    }
    auto* task = new KRV_ResourceSaveTask(requests, 0);
    task->setCancelable(true);
    if (sequential)
        task->setMaxParallelNodes(1);
    task->setName(progressText(format));
    connect(task, &KRV_Task::taskStarted, this, &StructureExporter::taskStarted);
    connect(task, &KRV_Task::taskFinished, this, &StructureExporter::taskFinished);
    connect(task, &KRV_Task::taskTerminated, this, &StructureExporter::taskCancelled);
    connect(task, &KRV_ResourceSaveTask::errorOccured, this, &StructureExporter::errorOccured);
    // Stored under the task so that taskEnded can release exactly these targets.
    m_claims.insert(task, claims);
    // The task's token goes in before the local one comes out. The other way round the set could
    // run empty, and done would be emitted before the task had started.
    beginWork(task);
    endWork(&token);
    // Queued last, when signals, claims and token are in place, so that even a task that ends at
    // once is counted and released.
    m_tasks->addTask(task, true);
}

int StructureExporter::confirmTargets(QList<SaveItem>& items)
{
    // Keys of the targets accepted so far in this export. If two items are both named a.ply, the
    // first takes the key and the second is asked about.
    QSet<QString> taken;
    int kept = 0;
    for (SaveItem& item : items) {
        if (!item.resource)
            continue;
        QString key = krv::exportnames::targetKey(item.fileName);
        // A target named twice in one export, or written by another export
        // now, is asked about as an existing file is.
        if (QFileInfo::exists(item.fileName) || taken.contains(key) || krv::exportnames::isTargetClaimed(key)) {
            const QFileInfo info(item.fileName);
            const QString caption = saveDialogCaption(info.completeBaseName(), item.format);
            const QString filter = fileFilter(item.format) + QStringLiteral(";;") + KRV_FileDialog::allFilesFilter();
            const QString answer =
                m_dialogs.chooseFile ? m_dialogs.chooseFile(m_window, caption, info.absolutePath(), filter) : QString();
            // From here the key describes the answer, so that the checks below and the insert into
            // taken use the name really written.
            key = krv::exportnames::targetKey(answer);
            if (answer.isEmpty()) {
                item.resource = nullptr;
            } else if (taken.contains(key) || krv::exportnames::isTargetClaimed(key)) {
                // A clash with a running export or an earlier item cannot be confirmed away, so
                // the item is dropped without asking again.
                showWarning(tr("%1 is already being exported.").arg(answer));
                item.resource = nullptr;
            } else {
                item.fileName = answer;
                if (!checkWritable(answer))
                    item.resource = nullptr;
            }
        } else if (!m_multiFile && !checkWritable(item.fileName)) {
            // Reached for new, unclaimed names only; with m_multiFile set, such names are not
            // checked beforehand.
            item.resource = nullptr;
        }
        // Runs once the name is final, because the companion names are derived from it.
        if (item.resource && !confirmCompanions(item))
            item.resource = nullptr;
        if (item.resource) {
            taken.insert(key);
            ++kept;
        }
    }
    return kept;
}

bool StructureExporter::confirmCompanions(const SaveItem& item)
{
    // The item's own name was asked about with the save-file dialog.
    QStringList existing;
    QString notRegular;
    if (!krv::exportnames::existingCompanions(item.resource->savedFileNames(item.fileName, item.format, item.options),
                                              item.fileName, existing, notRegular)) {
        showWarning(tr("Cannot write %1: it is not a regular file").arg(notRegular));
        return false;
    }
    if (existing.isEmpty())
        return true;
    if (m_dialogs.confirmReplace)
        return m_dialogs.confirmReplace(m_window, title(), existing);
    return krv::exportnames::askReplace(m_window, title(), existing);
}

bool StructureExporter::checkWritable(const QString& fileName)
{
    // Asked without opening: opening for writing would empty the file the
    // export is about to replace, or leave an empty one if it fails.
    const QByteArray path = QFile::encodeName(fileName);
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    errno = 0;
    // An existing file needs write permission itself; a new one needs write and search permission
    // on its folder.
    const bool ok = QFileInfo::exists(fileName) ? ::access(path.constData(), W_OK) == 0
                                                : ::access(folder.constData(), W_OK | X_OK) == 0;
    if (ok)
        return true;
    // Saved at once, since translating the text or opening the dialog may change errno.
    const int error = errno;
    showWarning(tr("Cannot open file %1 for writing: error code %2").arg(fileName).arg(error));
    return false;
}

void StructureExporter::showWarning(const QString& text)
{
    if (m_dialogs.warn)
        m_dialogs.warn(m_window, title(), text);
}

QString StructureExporter::summary(bool reset)
{
    // Zero counts are left out except for the saved one: 3 saved and 1 skipped gives "3 files
    // saved, 1 skipped".
    QString text = tr("%1 files saved").arg(m_saved);
    if (m_skipped != 0)
        text += tr(", %1 skipped").arg(m_skipped);
    if (m_failed != 0)
        text += tr(", %1 failed").arg(m_failed);
    if (m_cancelled != 0)
        text += tr(", %1 cancelled").arg(m_cancelled);
    if (reset)
        m_skipped = m_saved = m_failed = m_cancelled = 0;
    return text;
}

void StructureExporter::beginWork(const void* token)
{
    // The signal is emitted after the lock is released: a directly connected slot may start or end
    // work, and QMutex is not recursive.
    bool first = false;
    {
        QMutexLocker lock(&m_lock);
        first = m_work.isEmpty();
        m_work.insert(token);
    }
    if (first)
        emit busy();
}

void StructureExporter::endWork(const void* token)
{
    {
        QMutexLocker lock(&m_lock);
        m_work.remove(token);
        // Other work is still running, so the counters keep adding up for one common summary.
        if (!m_work.isEmpty())
            return;
    }
    // Must be read before summary(true), which sets the counters back to zero.
    const bool attempted = m_saved != 0 || m_skipped != 0 || m_failed != 0 || m_cancelled != 0;
    const QString text = summary(true);
    qDebug().noquote() << text;
    emit showSummary(text);
    // Failures have had their own messages; the counts say them again, so
    // the line never reads as a success.
    QString outcome;
    if (attempted)
        outcome = m_folders.isEmpty() ? text : tr("In %1: %2").arg(m_folders.join(QStringLiteral(", ")), text);
    // The next round of work starts with an empty folder list, as it does with zeroed counters.
    m_folders.clear();
    emit exportOutcome(outcome);
    emit done();
}

void StructureExporter::taskFinished(KRV_Task* task)
{
    taskEnded(task);
}

void StructureExporter::taskCancelled(KRV_Task* task)
{
    taskEnded(task);
}

void StructureExporter::taskEnded(KRV_Task* task)
{
    if (auto* save = qobject_cast<KRV_ResourceSaveTask*>(task)) {
        // Added before endWork, which may build the summary from these counters.
        m_saved += save->succeededCount();
        m_failed += save->failedCount();
        m_cancelled += save->cancelledCount();
    }
    // take also removes the entry, so the destructor does not release these targets a second time.
    for (const QString& key : m_claims.take(task))
        krv::exportnames::releaseTarget(key);
    endWork(task);
}

#include "moc_StructureExporter.cpp"
