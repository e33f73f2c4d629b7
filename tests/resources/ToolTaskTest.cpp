/*
 * Runs the measuring, mesh and mask tasks through a task manager and checks what they leave in the
 * objects the test handed them. The measuring and mesh creation services are replaced by small
 * lambdas, so the tests cover how the tasks pass on arguments, progress and results, not the
 * algorithms. Each test waits for a finished signal before it reads results, then flushes deferred
 * deletes while the objects it lent are still alive.
 */
#include "ResourceTestSupport.h"

#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/KRV_ToolTasks.h"
#include "tasks/ThreadProgress.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <vtkSphereSource.h>

#include <gtest/gtest.h>

using vorl::test::HeldDataset;

namespace {

TEST(ToolTasks, IntensityMeasurementFillsTwoHalvesOfTheProgress)
{
    // The services are shared by the whole process. The guard resets them even when an ASSERT
    // returns early, and being declared first it does so after the other locals are gone.
    restest::ServicesGuard guard;
    krv::resourceServices().measureDataset = [](const vorl::ImageDataset*, IntensityMeasuringToolResult* out,
                                                ThreadSubProgress* p) {
        out->valid = true;
        p->update(1.0);
    };
    krv::resourceServices().measureSegment = [](const vorl::ImageDataset*, const vorl::ImageDataset* mask,
                                                IntensityMeasuringToolResult* out, ThreadSubProgress* p) {
        out->valid = mask != nullptr;
        p->update(0.5);
    };
    HeldDataset volume(restest::rampVolume(2, 2, 2));
    IntensityMeasuringToolResult whole, segment;
    auto* task = new KRV_TaskIntensityMeasuringTool(volume.get(), nullptr, &whole, &segment);
    // Recorded where they are reported (the worker), read after the end.
    QList<double> reported;
    // Connected before the task is added so that no report is missed. The direct connection runs
    // the lambda in the reporting thread, which keeps the values in order without an event loop.
    QObject::connect(task->getNodes()[0]->getThread()->getThreadProgress(),
                     qOverload<double>(&ThreadProgress::progressUpdated), task, [&](double p) { reported << p; },
                     Qt::DirectConnection);
    KRV_TaskManager manager;
    QSignalSpy done(&manager, &KRV_TaskManager::tasksFinished);
    manager.addTask(task, true);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(whole.valid);
    EXPECT_FALSE(segment.valid);  // no mask: the segment step ran and said so
    // Each step owns half of the range. The dataset step reports 1.0, giving 0.5; the segment step
    // reports 0.5 of its half, giving 0.5 + 0.25 = 0.75.
    EXPECT_EQ(reported, QList<double>({0.5, 0.75}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ToolTasks, MeshCreationResultsAndCancelling)
{
    restest::ServicesGuard guard;
    krv::resourceServices().createMesh = [](const MeshCreatorParameters* p, vorl::ImageDataset*,
                                            vorl::ImageDataset*, ThreadProgress* progress, bool*) {
        EXPECT_NE(p, nullptr);
        vtkNew<vtkSphereSource> s;
        s->Update();
        auto out = vtkSmartPointer<vtkPolyData>::New();
        out->DeepCopy(s->GetOutput());
        // Ends only because update() moves what getValue() returns: from 0 it takes about fifty
        // steps of 0.01. The sphere is returned even after a cancel.
        while (progress->getValue() < 0.5 && !progress->canceled())  // a cancelled run stops at its next poll
            progress->update(progress->getValue() + 0.01);
        return out;
    };
    HeldDataset mask(restest::rampVolume(2, 2, 2));
    KRV_ResourceMesh mesh("m.vtp", nullptr);

    auto* task = new KRV_TaskCreateMesh;
    EXPECT_TRUE(task->isCancelable());
    task->setParameters(MeshCreatorParameters());
    task->setMaskDataset(mask.get());
    task->setMeshResource(&mesh);
    QSignalSpy finished(task, &KRV_Task::taskFinished);
    KRV_TaskManager manager;
    manager.addTask(task, true);
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_NE(task->getResult(), nullptr);
    EXPECT_EQ(mesh.polyData(), task->getResult());
    // What the 3D view draws of it was made on the worker as well.
    EXPECT_NE(krv::MeshDisplayGeometry::find(task->getResult()), nullptr);
    // The task may be destroyed here, so its result is compared with the mesh's data before this
    // call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without a mask dataset the task ends at once without a result.
    auto* none = new KRV_TaskCreateMesh;
    QSignalSpy noneFinished(none, &KRV_Task::taskFinished);
    manager.addTask(none, true);
    ASSERT_TRUE(noneFinished.wait(10000));
    EXPECT_EQ(none->getResult(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Mask creation from a mesh without data gives the mask no dataset.
    KRV_ResourceMask maskResource("k.mhd", mask.get());
    KRV_ResourceMesh emptyMesh("e.vtp", nullptr);
    auto* toMask = new KRV_TaskCreateMask;
    // Unlike the mesh task above, this one does not offer to be cancelled.
    EXPECT_FALSE(toMask->isCancelable());
    toMask->setMaskResource(&maskResource);
    toMask->setMeshResource(&emptyMesh);
    toMask->setReferenceDataset(mask.get());
    // A mesh without data must still lead to taskFinished, or whoever waits for the task would
    // wait in vain.
    QSignalSpy maskFinished(toMask, &KRV_Task::taskFinished);
    manager.addTask(toMask, true);
    ASSERT_TRUE(maskFinished.wait(10000));
    EXPECT_EQ(maskResource.dataset(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
