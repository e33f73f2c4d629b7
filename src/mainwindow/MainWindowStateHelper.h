#pragma once

#include "snapshots/SnapshotStage.h"

#include <QObject>

#include <array>
#include <functional>

class MainWindow;
class QToolButton;
struct MainWindowForm;

namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

class ViewStateControl;

// The parts of the window a snapshot records, read from and written to the
// live widgets: the view toggles of the view-state control, the side panels'
// display buttons, the layout and viewport states of the render widget, and
// the appearances of the structures and annotations. It keeps nothing of its
// own.
class MainWindowStateHelper : public QObject, public SnapshotViewHost {
    Q_OBJECT
public:
    MainWindowStateHelper(MainWindow* window, MainWindowForm* form, ViewStateControl* viewState);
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
    // take their appearance, or go through apply when one is given (saying
    // what it changed). Only changed structures refresh their rows and views;
    // meshes that only moved go to the views at once, without their rows.
    using StructureApplier =
        std::function<AppearanceChange(kernel::CRSegmentedStructure& structure, const StructureAppearance& appearance)>;
    void applyStructureAppearances(const StructureAppearances& appearances, const StructureApplier& apply);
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

private:
    QList<kernel::CRSegmentedStructure*> structures() const;

    MainWindow* m_window;
    MainWindowForm* m_form;
    ViewStateControl* m_viewState;
};

}  // namespace krv
