/*
 * Turns a material's value range into a mask in a background task. convertMaterial translates the
 * range into stored voxel values, stops a task still running, resizes the one shared mask and
 * starts the worker; conversionFinished packs the mask and a material copy into the result list
 * and emits it. runningTask marks the task whose result counts, and forgetTask cuts a task off
 * from this object.
 */
#include "meshgen/conversion/MaterialConversion.h"

#include <QCoreApplication>

#include <algorithm>

#include "materials/MaterialItemView.h"
#include "materials/MaterialItemsModel.h"
#include "materials/MaterialsController.h"
#include "datasetops/ThresholdMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/ToolResult.h"
#include "volumerender/ui/Material.h"

using BoolMask = vorl::TImageDataset<bool, 3>;

// Defined here, where Material and ToolResult are complete types: the header only declares them,
// and the unique_ptr members need the full types.
MaterialConversion::MaterialConversion() = default;

MaterialConversion::~MaterialConversion()
{
    // The worker writes the mask: it must end before the mask goes.
    if (runningTask)
        runningTask->cancel();
}

// A running task keeps the pointer it was started with, so the old dataset has to live until that
// task has ended.
void MaterialConversion::SetInputDataset(const vorl::ImageDataset* dataset)
{
    if (dataset != inputDataset)
        inputDataset = dataset;
}

void MaterialConversion::SetTaskManager(KRV_TaskManager* manager)
{
    taskManager = manager;
}

void MaterialConversion::computeSegmentation()
{
    if (!inputDataset || !taskManager || !controller)
        return;
    const Material* material = controller->selectedMaterial();
    QModelIndex index;
    if (MaterialItemView* view = controller->view())
        index = view->currentIndex();
    convertMaterial(material, index);
}

void MaterialConversion::forgetTask()
{
    if (runningTask)
        disconnect(runningTask, nullptr, this, nullptr);
    runningTask = nullptr;
}

void MaterialConversion::convertMaterial(const Material* material, const QModelIndex& index)
{
    if (!inputDataset || !taskManager || !material)
        return;
    materialIndex = QPersistentModelIndex(index);
    // The range is in modality values (HU for CT); voxels hold stored values.
    double lower = inputDataset->modalityLut.unmap(material->lowerThreshold());
    // With a slope of 1 and an intercept of -1024, 200 to 1000 HU become the stored values 1224 to
    // 2024.
    double upper = inputDataset->modalityLut.unmap(material->upperThreshold());
    // A negative slope flips the ends rather than emptying the range.
    if (lower > upper)
        std::swap(lower, upper);
    convertedMaterial = std::make_unique<Material>();
    convertedMaterial->copyFrom(material, false);

    // Cancelling waits for the worker, so the mask is free to be reused.
    if (runningTask) {
        KRV_Task* previous = runningTask;
        // Disconnected before the cancel, so that the end of the old task does not reach the
        // handlers here.
        forgetTask();
        previous->cancel();
    }
    if (!mask)
        mask.reset(new BoolMask());
    mask->worldEmbedding = inputDataset->worldEmbedding;
    mask->setDimensions(inputDataset->dimensions());

    const vorl::ImageDataset* input = inputDataset;
    BoolMask* target = mask.get();
    auto* task = new KRV_TaskSingle([input, target, lower, upper](ThreadProgress* progress) {
        ImageDatasetOps::thresholdToMask(input, target, lower, upper, progress);
    });
    runningTask = task;
    connect(task, &KRV_Task::taskFinished, this, &MaterialConversion::conversionFinished);
    // A terminated task is deleted by its manager: never touch it again.
    connect(task, &KRV_Task::taskTerminated, this, [this, task] {
        if (runningTask == task)
            forgetTask();
    });
    task->setName(QCoreApplication::translate("MaterialConversion", "Computing threshold..."));
    taskManager->addTask(task, true);
}

void MaterialConversion::conversionFinished()
{
    // Only the task started last delivers.
    if (sender() && sender() != runningTask.data())
        return;
    MaskResult result;
    result.mask = mask;
    result.materialMode = MaskMaterialMode::Link;
    auto copy = std::make_shared<Material>();
    // The persistent index turns invalid when its row is removed; the copy made at the start then
    // stands in. While valid, it gives the material with any edits made during the run.
    const Material* current = materialIndex.isValid() ? materialsmodel::materialFromIndex(materialIndex) : nullptr;
    if (current)
        copy->copyFrom(current, false);
    else if (convertedMaterial)
        copy->copyFrom(convertedMaterial.get(), true);
    result.material = std::move(copy);

    if (!results)
        results = std::make_unique<QList<ToolResult>>();
    results->clear();
    results->append(ToolResult(std::move(result)));
    // Forgotten before the emit, so that receivers already see isConverting() as false.
    forgetTask();
    emit conversionMaterialToMaskFinished(results.get());
}

#include "moc_MaterialConversion.cpp"
