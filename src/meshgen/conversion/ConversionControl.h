#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QString>

class ApplicationState;
class KRV_ResourceManager;
class KRV_ResourceMask;
class KRV_Task;
class KRV_TaskManager;
class MeshCreatorParameters;
class TreeWidgetItem;
class TreeWidgetWrapper;
class vtkPolyData;
namespace kernel {
class CRSegmentedStructure;
}
namespace vorl {
class ImageDataset;
}

namespace krv {

// Turns the structures selected in a structure tree into the other kind:
// masks into meshes, meshes into masks. Each structure gets a new, empty
// resource and a counterpart structure at once and one background task that
// fills the resource; the case record is completed when the task finishes.
// GUI thread only; holds no state beyond the three services it is given.
class ConversionControl : public QObject {
    Q_OBJECT
public:
    // Tree categories: the direction is the category of the source tree.
    enum Direction { MasksToMeshes = 1, MeshesToMasks = 2 };

    ConversionControl(KRV_ResourceManager* resources, KRV_TaskManager* tasks, TreeWidgetWrapper* trees,
                      QObject* parent);

    KRV_ResourceManager* resourceManager() const { return m_resources; }
    KRV_TaskManager* taskManager() const { return m_tasks; }
    TreeWidgetWrapper* treeWrapper() const { return m_trees; }
    // Where the default mesh parameters come from; without one a request
    // starts from the record's defaults.
    void setApplicationState(const ApplicationState* state) { m_state = state; }

    // Meshes to masks names, in one showError, the selected meshes it skips
    // because they were not made from a mask.
    void convertStructures(vorl::ImageDataset* reference, int direction);
    void createMeshes(vorl::ImageDataset* reference, const QModelIndex& index,
                      kernel::CRSegmentedStructure* structure, MeshCreatorParameters* params);
    void createMasks(vorl::ImageDataset* reference, const QModelIndex& index,
                     kernel::CRSegmentedStructure* structure);

signals:
    void addMeshToViewport(vtkPolyData* polyData, KRV_ResourceManager* resourceManager);
    void queryMeshConversionParams(MeshCreatorParameters* params, kernel::CRSegmentedStructure* structure,
                                   KRV_ResourceMask* maskResource, bool* result);
    void showError(QString message);
    void taskStarted(KRV_Task* task);
    void updateOriginalDataSize(kernel::CRSegmentedStructure* structure);

private slots:
    void conversionTaskFinished(KRV_Task* task);
    void conversionTaskCanceled(KRV_Task* task);

private:
    QList<QPair<QModelIndex, kernel::CRSegmentedStructure*>> selectedPairs(int category) const;
    bool usedElsewhere(int resourceId, const kernel::CRSegmentedStructure* except) const;
    // Removes a conversion's new structure and its resource.
    void removePlaceholder(TreeWidgetItem* item, int category);
    void queue(KRV_Task* task);

    KRV_ResourceManager* m_resources;
    KRV_TaskManager* m_tasks;
    TreeWidgetWrapper* m_trees;
    const ApplicationState* m_state = nullptr;
};

}  // namespace krv
