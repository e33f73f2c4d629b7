#pragma once

#include "pictures/TextureImageDatabase.h"
#include "snapshots/SnapshotManager.h"
#include "snapshots/SnapshotStage.h"

#include <QObject>

#include <functional>

namespace kernel {
class MedicalCaseRecord;
}

namespace krv {

class RenderWidget;

// The window as the snapshots see it, until the window-state helper brings
// the view toggles: the render widget's layout and viewport states, and the
// appearance of the project's structures.
class WindowSnapshotHost : public QObject, public SnapshotViewHost {
    Q_OBJECT
public:
    struct Sources {
        std::function<RenderWidget*()> renderWidget;
        std::function<kernel::MedicalCaseRecord*()> caseRecord;
        std::function<bool(std::array<int, 3>&, std::array<double, 3>&)> datasetGeometry;
        std::function<void()> appearancesChanged;
    };
    WindowSnapshotHost(Sources sources, TextureImageDatabase* textures, QObject* parent);

    SnapshotState viewOptions() override;
    StructureAppearances structureAppearances() override;
    AnnotationAppearances annotationAppearances() override { return {}; }
    void applyViewOptions(const SnapshotState&) override {}
    void applyStructureAppearances(const StructureAppearances& appearances, bool moveMeshes) override;
    void applyAnnotationAppearances(const AnnotationAppearances&) override {}
    bool datasetGeometry(std::array<int, 3>& dimensions, std::array<double, 3>& spacing) override;

private:
    Sources m_sources;
    TextureImageDatabase* m_textures;
};

}  // namespace krv
