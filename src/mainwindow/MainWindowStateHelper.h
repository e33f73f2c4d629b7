#pragma once

#include "snapshots/SnapshotStage.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class KRV_ResourceManager;
class QToolButton;
class TextureImageDatabase;
class TreeWidgetWrapper;
struct MainWindowForm;

namespace vorl {
class DatasetWorldEmbedding;
class ImageDataset;
}

namespace krv {

class MeshMotionPlan;
class ViewStateControl;
class ViewportsController;

// The parts of the window a snapshot records, read from and written to the
// live widgets: the view toggles of the view-state control, the side panels'
// display buttons, the layout and viewport states of the render widget, and
// the appearances of the structures and annotations. It keeps nothing of its
// own but what the mesh animation found for its run of ticks.
class MainWindowStateHelper : public QObject, public SnapshotViewHost {
    Q_OBJECT
public:
    // What the helper reads and writes besides the form and the view-state
    // control. The trees are asked for when needed: they are made after it.
    struct Parts {
        ViewportsController* viewports = nullptr;
        std::function<TreeWidgetWrapper*()> trees;
        TextureImageDatabase* textures = nullptr;
        KRV_ResourceManager* resources = nullptr;
        std::function<const vorl::ImageDataset*()> currentDataset;
    };

    MainWindowStateHelper(MainWindowForm* form, ViewStateControl* viewState, Parts parts, QObject* parent);
    MainWindowForm* form() const { return m_form; }
    ViewStateControl* viewStateControl() const { return m_viewState; }

    // Toggles, panel buttons, layout (focus -1 unless one view is maximised)
    // and the four viewport states; both appearance maps stay empty.
    SnapshotState viewOptions() override;
    // Toggles and panel buttons; with masks in 3D also the 3D view's window
    // and level. Layout, viewport states and appearances are the caller's.
    void applyViewOptions(const SnapshotState& state) override;

    // By the structure's "Id", segmentations before 3D models; a later
    // structure of the same "Id" replaces an earlier one.
    StructureAppearances structureAppearances() override;
    // Structures missing from the map are hidden and unclipped; the others
    // take their appearance, or with moveMeshes go through applyMeshMotion,
    // their elements and actors found once for a run of ticks
    // (meshMotionPlan). Only changed structures refresh their rows and views;
    // meshes that only moved go to the 3D view at once, without their rows.
    void applyStructureAppearances(const StructureAppearances& appearances, bool moveMeshes) override;

    AnnotationAppearances annotationAppearances() override;
    void applyAnnotationAppearances(const AnnotationAppearances& appearances) override;

    // Only with a dataset open.
    std::array<int, 3> datasetDimensions() const;
    vorl::DatasetWorldEmbedding datasetWorldEmbedding() const;
    bool datasetGeometry(std::array<int, 3>& dimensions, std::array<double, 3>& spacing) override;

    // The display button behind each panel toggle; null where the panel is
    // missing.
    QToolButton* panelButton(PanelToggle toggle) const;
    // Null until the first tick of a mesh animation.
    const MeshMotionPlan* meshMotionPlan() const { return m_meshMotion.get(); }
    ~MainWindowStateHelper() override;

private:
    QList<kernel::CRSegmentedStructure*> structures() const;
    void applyMeshMotionTick(const StructureAppearances& appearances);
    TreeWidgetWrapper* treeWrapper() const;
    const vorl::ImageDataset* currentDataset() const;

    Parts m_parts;
    // The controller goes before the window's children do.
    QPointer<ViewportsController> m_viewports;
    MainWindowForm* m_form;
    ViewStateControl* m_viewState;
    std::unique_ptr<MeshMotionPlan> m_meshMotion;
};

}  // namespace krv
