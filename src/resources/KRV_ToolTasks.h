/*
 * Gives each tool computation a task and a worker thread, joined by a node. The mesh and mask
 * tasks are filled through setters that pass the values on to the thread, and are asked for their
 * outcome after the end; the invert and measuring tasks take everything in the constructor.
 * Datasets, resources and tree items are plain pointers that these classes do not delete, so their
 * owner has to keep them until the work is over.
 */
#pragma once

#include <vtkSmartPointer.h>

#include "resources/MeshCreatorParameters.h"
#include "resources/MeshPlacement.h"
#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"
#include "resources/ResourceServices.h"

class KRV_Resource;
class TreeWidgetItem;
class vtkPolyData;

namespace kernel {
class InformationTreeNode;
}
namespace vorl {
class ImageDataset;
}

// Each tool task runs one computation on one worker thread; the creator
// keeps its inputs untouched and reads the results when the task has ended.

class KRV_TaskNodeThreadCreateMesh : public KRV_TaskNodeThread {
public:
    vorl::ImageDataset* maskDataset = nullptr;
    vorl::ImageDataset* dataset = nullptr;
    // Assigned late in the run, once the display data is ready. After a first run, null means that
    // no mesh was made, that the run was cancelled or that there was no mask.
    vtkSmartPointer<vtkPolyData> result;
    // Optional: without it, or with a resource that is not a mesh, the new mesh is found in result
    // alone.
    KRV_Resource* meshResource = nullptr;
    // Points at the parameters member of the task, which therefore has to outlive the run.
    const MeshCreatorParameters* parameters = nullptr;
    // Set by the run when it gave no mesh because memory ran out.
    bool outOfMemory = false;

protected:
    void run() override;
};

// Keeps the thread under its own type, so that the task can reach the inputs and the result
// through the node.
class KRV_TaskNodeCreateMesh : public KRV_TaskNode {
public:
    KRV_TaskNodeCreateMesh() : thread(new KRV_TaskNodeThreadCreateMesh) { setThread(thread); }
    KRV_TaskNodeThreadCreateMesh* thread;
};

class KRV_TaskCreateMesh : public KRV_Task {
    Q_OBJECT
public:
    KRV_TaskCreateMesh();
    bool isCancelable() const override { return true; }
    void setParameters(const MeshCreatorParameters& p);
    void setMaskDataset(vorl::ImageDataset* d);
    void setDataset(vorl::ImageDataset* d);
    void setMeshResource(KRV_Resource* r);
    // Carried for the caller; the task itself does nothing with the item.
    void setTreeItem(TreeWidgetItem* item) { treeItem = item; }
    TreeWidgetItem* getTreeItem() const { return treeItem; }
    // To be read after the task has ended, since the worker assigns the pointer without a lock.
    // Null when there is no mesh or the node is no longer in the task.
    vtkPolyData* getResult() const;
    // After the task: no result because memory ran out.
    bool ranOutOfMemory() const;

private:
    MeshCreatorParameters parameters;
    // Handed to addNode in the constructor and kept here as the way to the thread.
    KRV_TaskNodeCreateMesh* node;
    KRV_Resource* meshResource = nullptr;
    TreeWidgetItem* treeItem = nullptr;
};

class KRV_TaskNodeThreadCreateMask : public KRV_TaskNodeThread {
public:
    KRV_Resource* maskResource = nullptr;
    KRV_Resource* meshResource = nullptr;
    vorl::ImageDataset* referenceDataset = nullptr;
    // Where the mesh stands: the mask is filled where the placed mesh lies.
    krv::MeshWorldMatrix worldMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Set by the run when it gave no mask because memory ran out.
    bool outOfMemory = false;

protected:
    void run() override;

private:
    // These reach meshToMask as the int 1 and, because 0.0 > 0.0 does not hold, as false. Being
    // const, they are the same for every run.
    const double integerOption = 1.0;
    const double flagOption = 0.0;
};

class KRV_TaskNodeCreateMask : public KRV_TaskNode {
public:
    KRV_TaskNodeCreateMask() : thread(new KRV_TaskNodeThreadCreateMask) { setThread(thread); }
    KRV_TaskNodeThreadCreateMask* thread;
};

class KRV_TaskCreateMask : public KRV_Task {
    Q_OBJECT
public:
    KRV_TaskCreateMask();
    void setMeshResource(KRV_Resource* r);
    void setMaskResource(KRV_Resource* r);
    // The new mask is put into this resource; unlike the mesh task, this one keeps no separate
    // result.
    KRV_Resource* getMaskResource() const { return maskResource; }
    void setReferenceDataset(vorl::ImageDataset* d);
    // Copies the matrix into the thread, so it is to be called before the start. Without a call
    // the identity stays, and the mesh is taken where it is.
    void setWorldMatrix(const krv::MeshWorldMatrix& m) { node->thread->worldMatrix = m; }
    // After the task: no mask because memory ran out.
    bool ranOutOfMemory() const;
    // Carried for the caller like the tree item; the run does not look at it.
    void setMaskNode(kernel::InformationTreeNode* n) { maskNode = n; }
    kernel::InformationTreeNode* getMaskNode() const { return maskNode; }
    void setTreeItem(TreeWidgetItem* item) { treeItem = item; }
    TreeWidgetItem* getTreeItem() const { return treeItem; }

private:
    KRV_Resource* maskResource = nullptr;
    TreeWidgetItem* treeItem = nullptr;
    KRV_TaskNodeCreateMask* node;
    kernel::InformationTreeNode* maskNode = nullptr;
    KRV_Resource* meshResource = nullptr;
};

class KRV_TaskNodeThreadInvertTool : public KRV_TaskNodeThread {
public:
    KRV_TaskNodeThreadInvertTool(vorl::ImageDataset* input, vorl::ImageDataset* output) : input(input), output(output) {}

protected:
    void run() override;

private:
    vorl::ImageDataset* input;
    // The thread keeps no result of its own: the caller reads the inverted values from this
    // dataset after the end.
    vorl::ImageDataset* output;
};

class KRV_TaskInvertTool : public KRV_Task {
    Q_OBJECT
public:
    KRV_TaskInvertTool(vorl::ImageDataset* input, vorl::ImageDataset* output);
    bool isCancelable() const override { return true; }
};

class KRV_TaskNodeThreadIntensityMeasuringTool : public KRV_TaskNodeThread {
public:
    KRV_TaskNodeThreadIntensityMeasuringTool(vorl::ImageDataset* dataset, vorl::ImageDataset* maskDataset,
                                             IntensityMeasuringToolResult* datasetStatistics,
                                             IntensityMeasuringToolResult* segmentStatistics)
        : dataset(dataset), maskDataset(maskDataset), datasetStatistics(datasetStatistics),
          segmentStatistics(segmentStatistics)
    {
    }

protected:
    void run() override;

private:
    vorl::ImageDataset* dataset;
    vorl::ImageDataset* maskDataset;
    // The run has both objects filled in place, so they must live until it ends and are to be read
    // after that.
    IntensityMeasuringToolResult* datasetStatistics;
    IntensityMeasuringToolResult* segmentStatistics;
};

// One task gives two measurements, of the whole dataset and of the segment under the mask, each in
// its own result object.
class KRV_TaskIntensityMeasuringTool : public KRV_Task {
    Q_OBJECT
public:
    KRV_TaskIntensityMeasuringTool(vorl::ImageDataset* dataset, vorl::ImageDataset* maskDataset,
                                   IntensityMeasuringToolResult* datasetStatistics,
                                   IntensityMeasuringToolResult* segmentStatistics);
    bool isCancelable() const override { return true; }
};
