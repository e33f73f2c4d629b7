#pragma once

#include "viewport/TransitionRecords.h"
#include "viewport/ViewportState.h"

#include <QFuture>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

namespace kernel {
class CRSnapshot;
}

namespace krv {

// The eight display toggles of the side panels, in stored order.
enum PanelToggle {
    GrayscaleToggle3D = 0,
    GrayscaleToggle2D,
    MaterialToggle,
    MaskToggle3D,
    MaskToggle2D,
    MeshToggle,
    AnnotationToggle2D,
    AnnotationToggle3D,
    PanelToggleCount
};

// The content of one snapshot while it travels between the views and the
// project: view toggles, layout, the four viewport states and appearances.
struct SnapshotState {
    bool rulerVisible = false;
    bool crosshairVisible = false;
    bool boundingBoxVisible = false;
    bool clippingBoxEnabled = false;
    bool orientationMarkerVisible = false;
    bool planeXYVisible = false;
    bool planeXZVisible = false;
    bool planeYZVisible = false;
    bool freePlane1Visible = false;
    bool freePlane2Visible = false;
    bool coordinateSystemVisible = false;
    bool volumeVisible = false;
    std::array<bool, PanelToggleCount> panelToggles{};
    int viewportLayout = 0;
    int focusedViewport = -1;
    QVector<ViewportState> viewportStates;
    StructureAppearances structureAppearances;
    AnnotationAppearances annotationAppearances;

    // Project files are outside input: a layout outside 0..5 reads as the
    // four-view layout, a focused viewport outside -1..3 as none (or the 3D
    // view for the maximised layout), so the layout animation never gets an
    // index it cannot place.
    static SnapshotState readFromNode(kernel::CRSnapshot& node);
    void writeToNode(kernel::CRSnapshot& node) const;
};

// What a restore asks of the playback: a step length (above 0 animates
// every state, at least 600 ms; 0 or less shows the last state at once) and
// the control groups held disabled while it runs.
struct PlaybackRequest {
    int durationMs = 0;
    QSet<QString> lockedGroups;
};

// The picture and video export's recording settings; the playback reads the
// frame size, stereo mode, chosen snapshots, total duration and frame rate.
struct RecordingSettings {
    QSize frameSize{1600, 1200};
    QList<int> snapshotIndices;
    // The chosen snapshots by id; when given they are used instead of the
    // indices, which shift when a snapshot cannot be shown.
    QList<int> snapshotIds;
    int stereoMode = 0;  // 0 mono, 1 top-bottom, 2 side by side
    QString fileName;
    QString format;
    std::function<void(int)> progress;
    QString title;
    int totalDurationMs = 0;
    double framesPerSecond = 25.0;
};

// Asks the 3D views to bring the volume rendering up to date; each view with
// volume rendering puts its running computation into pendingComputation.
struct VisibilityApplicationContext3D {
    bool forced = false;
    bool blocking = false;
    QFuture<void>* pendingComputation = nullptr;
};

// The control groups the snapshot features lock.
namespace SnapshotGroups {
inline const char* const Creation = "SnapshotCreation";
inline const char* const MeshAnimation = "SnapshotMeshAnimation";
inline const char* const Playback = "SnapshotPlayback";
inline const char* const Export = "SnapshotExport";
inline const char* const RestoreLast = "SnapshotRestoreLast";
inline const char* const Controls = "SnapshotControls";
inline const char* const LeftPanel = "LeftSidePanel";
}  // namespace SnapshotGroups

}  // namespace krv

Q_DECLARE_METATYPE(krv::VisibilityApplicationContext3D)
