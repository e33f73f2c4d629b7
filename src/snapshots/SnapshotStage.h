#pragma once

#include "snapshots/SnapshotState.h"

#include <QImage>
#include <QObject>

#include <array>
#include <cstddef>
#include <string>

namespace kernel {
class CRSegmentedStructure;
class CRSegmentationMesh;
template <class T>
class ITGenericAttribute;
template <class T, std::size_t N>
class ITGenericVectorAttribute;
using ITStringAttribute = ITGenericAttribute<std::string>;
using ITVec4iAttribute = ITGenericVectorAttribute<int, 4>;
using ITVec16dAttribute = ITGenericVectorAttribute<double, 16>;
}  // namespace kernel

namespace krv {

// The views a snapshot is shown in: the render widget's three transitions
// and its frame grab. Interpolated appearances and the transitions' ends come
// back as signals.
class SnapshotStage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A running appearance transition is dropped first.
    virtual void startAppearanceTransition(const StructureAppearances& structuresFrom,
                                           const StructureAppearances& structuresTo,
                                           const AnnotationAppearances& annotationsFrom,
                                           const AnnotationAppearances& annotationsTo,
                                           const Interpolation& interpolation) = 0;
    virtual void applyViewportStates(const QVector<ViewportState>& states, const Interpolation& interpolation) = 0;
    // interpolation.mode 1 counts frames; force runs even to the same layout.
    virtual void animateLayout(int layout, int focusedViewport, const Interpolation& interpolation, bool force) = 0;
    virtual void stopLayoutAnimation() = 0;
    // Stops and drops the viewport transitions; reports them finished.
    virtual void stopViewportTransitions() = 0;
    // stereoMode 0 one picture, 1 the eyes one above the other, 2 side by side.
    virtual QImage grabFrame(const QSize& size, int stereoMode) = 0;

signals:
    void viewStateAnimationFinished();
    void viewStateFrameReady();
    void appearanceStepFinished();
    void structureAppearancesInterpolated(const krv::StructureAppearances& appearances);
    void annotationAppearancesInterpolated(const krv::AnnotationAppearances& appearances);
};

// The window a snapshot is taken from and put back into: view options,
// appearances of the project's structures and annotations, and the dataset
// geometry for repairs.
class SnapshotViewHost {
public:
    virtual ~SnapshotViewHost() = default;

    // Toggles, layout and viewport states; appearances stay empty.
    virtual SnapshotState viewOptions() = 0;
    virtual StructureAppearances structureAppearances() = 0;
    virtual AnnotationAppearances annotationAppearances() = 0;
    virtual void applyViewOptions(const SnapshotState& state) = 0;
    // With moveMeshes the meshes follow the appearances' world matrices
    // (applyMeshMotion); without, the appearances apply as they are.
    virtual void applyStructureAppearances(const StructureAppearances& appearances, bool moveMeshes) = 0;
    virtual void applyAnnotationAppearances(const AnnotationAppearances& appearances) = 0;
    // Voxel counts and spacing of the current dataset; false without one.
    virtual bool datasetGeometry(std::array<int, 3>& dimensions, std::array<double, 3>& spacing) = 0;
};

// What writing an appearance changed in a structure's record: nothing, only
// its mesh's place (the world matrix, which its tree row does not show), or
// more.
enum class AppearanceChange { None, PlaceOnly, Appearance };

// The mesh animation's effect on one structure: a mesh takes the world
// matrix and the opaque colour of the appearance; other structures stay.
AppearanceChange applyMeshMotion(kernel::CRSegmentedStructure& structure, const StructureAppearance& appearance);

// The elements of a structure the mesh motion reads and writes, found once
// for a run of ticks; null where the record has none. Only a structure whose
// type says "Mesh" has the rest looked up (its first mesh entry is made when
// missing, as the motion itself does).
struct MeshMotionTargets {
    kernel::ITStringAttribute* type = nullptr;
    kernel::CRSegmentationMesh* mesh = nullptr;
    kernel::ITVec16dAttribute* matrix = nullptr;
    kernel::ITVec4iAttribute* color = nullptr;
};
MeshMotionTargets meshMotionTargets(kernel::CRSegmentedStructure& structure);
// applyMeshMotion through targets found before; the type is read again, so
// a structure whose type changed meanwhile is left as the motion leaves it.
AppearanceChange applyMeshMotion(const MeshMotionTargets& targets, const StructureAppearance& appearance);

}  // namespace krv
