/*
 * Runs an import from file list to finished structures, leaving the format-specific steps to
 * virtual methods. importFiles lets readInBackground do the long reading, collects what readFile
 * gives for each file, asks preAddCheck and then passes the resources one at a time to
 * addStructure. With a task manager the reading runs as a task while a local event loop waits for
 * it, so the steps after it start when the worker is done.
 */
#include "importui/StructureImporter.h"

#include <QEventLoop>
#include <QFileInfo>

#include "core/Progress.h"
#include "resources/KRV_Resource.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

namespace krv {

StructureImporter::StructureImporter(TreeWidgetWrapper* t,
                                     std::function<kernel::MedicalCaseRecord*()> caseRecordProvider,
                                     KRV_ResourceManager* r, TextureImageDatabase* x, QWidget* parentWindow,
                                     QObject* parent)
    : QObject(parent), tree(t), resources(r), textures(x)
{
    options.caseRecordProvider = std::move(caseRecordProvider);
    options.dialogParent = parentWindow;
}

StructureImporter::~StructureImporter() = default;

std::shared_ptr<StructureImporter::ImportOptions> StructureImporter::importOptions()
{
    // A fresh copy for each import: the structures of one run share it, and what the interaction
    // changes in it does not reach the next run.
    return std::make_shared<ImportOptions>(options);
}

QString StructureImporter::structureName(const QString& fileName, const QString& partName)
{
    // "scan.v2.stl" with the part "bone" gives "scan bone".
    const QString base = QFileInfo(fileName).baseName();
    return partName.isEmpty() ? base : base + QLatin1Char(' ') + partName;
}

void StructureImporter::readInBackground(const QList<QPair<QString, QString>>&, vorl::Progress*) {}

bool StructureImporter::runReadInBackground(const QList<QPair<QString, QString>>& files)
{
    if (!taskManager) {
        // The caller's progress counts the files below.
        readInBackground(files, nullptr);
        return true;
    }
    bool ended = false;
    bool cancelled = false;
    QEventLoop loop;
    auto* task = new KRV_TaskSingle(
        [this, files](ThreadProgress* threadProgress) { readInBackground(files, threadProgress); }, 1);
    task->setName(tr("Importing ..."));
    // Connected before the task is added, so an early end is not missed. The loop as context makes
    // the handler run in this thread, where ended and cancelled live.
    connect(task, &KRV_Task::taskFinished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // Cancelled: the worker has stopped when this arrives.
    connect(task, &KRV_Task::taskTerminated, &loop, [&] {
        ended = cancelled = true;
        loop.quit();
    });
    taskManager->addTask(task, true);
    // A quit before exec has no effect, so waiting for a task that already ended would never
    // return.
    if (!ended)
        loop.exec();
    return !cancelled;
}

bool StructureImporter::importFiles(const QList<QPair<QString, QString>>& files, const QModelIndex& parent,
                                    vorl::Progress* progress)
{
    if (!runReadInBackground(files))
        return false;
    // Owned here until addStructure takes them one by one.
    std::vector<std::pair<std::unique_ptr<KRV_Resource>, QVariant>> loaded;
    for (int i = 0; i < files.size(); ++i) {
        for (const auto& entry : readFile(files[i].first, files[i].second, nullptr))
            loaded.emplace_back(std::unique_ptr<KRV_Resource>(entry.first), entry.second);
        // Reading counts for the first half: after one of 4 files this reports 0.125.
        if (progress)
            progress->report(0.5 * double(i + 1) / double(files.size()));
    }
    if (preAddCheck) {
        QList<KRV_Resource*> list;
        for (const auto& entry : loaded)
            list << entry.first.get();
        if (!preAddCheck(list))
            return false;  // every loaded resource is deleted with `loaded`
    }
    // Set before importOptions, which copies options.
    options.offerApplyToAll = loaded.size() > 1;
    const std::shared_ptr<ImportOptions> interaction = importOptions();
    for (std::size_t k = 0; k < loaded.size(); ++k) {
        // Ownership leaves loaded before the call. When the third of three is refused, the two
        // added before it stay in the case.
        const bool added = addStructure(interaction, parent, loaded[k].first.release(), loaded[k].second);
        if (progress)
            progress->report(0.5 + 0.5 * double(k + 1) / double(loaded.size()));
        if (!added)
            return false;  // the rest are deleted with `loaded`
    }
    return true;
}

}  // namespace krv

#include "moc_StructureImporter.cpp"
