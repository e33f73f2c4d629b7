#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QObject>
#include <QPointer>

#include <memory>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

class KRV_Task;
class KRV_TaskManager;
class Material;
class MaterialsController;
struct ToolResult;

namespace vorl {
class ImageDataset;
}

// Thresholds the current image with the selected material's range into a
// boolean mask, in a background task, and hands the mask on as one tool
// result. Only the last started conversion delivers; the mask object is
// reused, so a receiver copies what it keeps before the next conversion.
class MaterialConversion : public QObject {
    Q_OBJECT
public:
    MaterialConversion();
    ~MaterialConversion() override;

    void setMaterialsController(MaterialsController* c) { controller = c; }
    MaterialsController* materialsController() const { return controller; }
    const vorl::ImageDataset* inputImage() const { return inputDataset; }

    // Starts the conversion of `material` (its range in modality values);
    // `index` is the materials tree's index whose material the result
    // copies. Nothing happens without input, task manager or material.
    void convertMaterial(const Material* material, const QModelIndex& index);
    bool isConverting() const { return !runningTask.isNull(); }

signals:
    void conversionMaterialToMaskFinished(QList<ToolResult>* results);

public slots:
    void SetInputDataset(const vorl::ImageDataset* dataset);
    void SetTaskManager(KRV_TaskManager* taskManager);
    void computeSegmentation();
    void conversionFinished();

private:
    void forgetTask();

    const vorl::ImageDataset* inputDataset = nullptr;
    // The result grid, reused by every conversion.
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> mask;
    MaterialsController* controller = nullptr;
    KRV_TaskManager* taskManager = nullptr;
    // Guarded: the task manager deletes terminated tasks on its own.
    QPointer<KRV_Task> runningTask;
    std::unique_ptr<QList<ToolResult>> results;
    QPersistentModelIndex materialIndex;
    // A copy of the converted material, for a current index without one.
    std::unique_ptr<Material> convertedMaterial;
};
