// The container export as a background task: the outcome signals, in the
// order a save relies on (errors first), and the file it leaves.
#include "ProjectTestSupport.h"

#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/CaseRecordQueries.h"
#include "project/ContainerExportTask.h"
#include "project/ContainerFile.h"
#include "tasks/KRV_TaskManager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fstream>

using namespace kernel;

namespace {

// Points an element at a resource by file name and database id. Both children must exist in the
// element, since the results of findByPath are used without a null check.
void setFile(InformationTreeNode* element, const std::string& file, int id)
{
    element->findByPath("Filename")->fromText(file);
    element->findByPath("DB_ID")->fromText(std::to_string(id));
}

// Opens the file anew and counts what its directory lists, so a file left without a usable
// directory gives 0. That is how the failed export is told from a finished one.
int containerEntries(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return krv::file::ContainerFile(&in).entryCount();
}

}  // namespace

// Each case builds its own resources, record and task, so a failing save set for one case cannot
// reach the next. A mesh that cannot be saved leaves the entry count at 5, while a failing image
// ends with no directory at all.
TEST(KRV_QvnCryptoExportTask, ReportsErrorsBeforeItsOutcomeAndFailsOnlyForImages)
{
    projecttest::application();
    projecttest::registerTypes();
    struct Case {
        const char* what;
        bool imageFails, meshFails;
        QStringList signalsSeen;
        int entries;  // description, raw + header, mesh, case record; 0: no directory
    } cases[] = {
        {"all saved", false, false, {"exported", "finished"}, 5},
        {"mesh fails", false, true, {"error:cannot save mesh1.vtp", "exported", "finished"}, 5},
        {"image fails", true, false, {"error:Failed to save resource (cannot save img1.mhd).", "failed", "finished"}, 0},
    };
    for (const Case& c : cases) {
        projecttest::FakeResourceManager resources;
        MedicalCaseRecord record;
        const int image = resources.add(1, "img1.mhd", QByteArray(5000, '\x22'));
        const int mesh = resources.add(3, "mesh1.vtp", "mesh bytes");
        setFile(firstDatasetLeaf(&record), "img1.mhd", image);
        auto* s = new CRSegmentedStructure("Kidney");
        getName(s)->setValue("Kidney");
        getId(s)->setValue("Kidney-id");
        getStructures(&record)->getEntries()->addChild(s);
        setFile(s->getMesh(0), "mesh1.vtp", mesh);
        if (c.imageFails)
            resources.failingSaves.insert(image);
        if (c.meshFails)
            resources.failingSaves.insert(mesh);

        QTemporaryDir dir;
        const QString path = dir.filePath("p.qvn");
        KRV_TaskManager manager;
        auto* task = new KRV_QvnCryptoExportTask(&resources, &record, path, "p");
        // Edits after the task was made do not reach the file.
        getName(s)->setValue("Edited");
        QStringList seen;
        // The slots are connected before addTask, so no signal of the run can be missed. All four
        // append to one list, which makes their relative order part of the comparison.
        QObject::connect(task, &KRV_QvnCryptoExportTask::errorOccured, [&](const QString& e) { seen << "error:" + e; });
        QObject::connect(task, &KRV_QvnCryptoExportTask::exportedProject, [&](const QString&) { seen << "exported"; });
        QObject::connect(task, &KRV_Task::taskFailed, [&] { seen << "failed"; });
        QObject::connect(task, &KRV_Task::taskFinished, [&](KRV_Task*) { seen << "finished"; });
        EXPECT_EQ(task->getMaxParallelNodes(), 1);
        manager.addTask(task);
        QElapsedTimer timer;
        timer.start();
        // The success and failure cases both end with "finished", so the loop waits for that
        // alone. After 30 seconds it gives up, and the comparison below then fails instead of the
        // test hanging.
        while (!seen.contains("finished") && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(seen, c.signalsSeen) << c.what;
        EXPECT_EQ(containerEntries(path), c.entries) << c.what;
        if (c.entries) {
            // Names are stored readably in the file, so a plain byte search is enough. The missing
            // "Edited" shows that the task works on the record as it was at construction.
            const QByteArray bytes = projecttest::readFile(path);
            EXPECT_TRUE(bytes.contains("Kidney")) << c.what;
            EXPECT_FALSE(bytes.contains("Edited")) << c.what;
        }
        // The batch is deleted from the event loop.
        QCoreApplication::processEvents();
    }
}
