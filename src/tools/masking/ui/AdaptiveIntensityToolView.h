#pragma once

#include <utility>
#include <vector>

#include "core/WorldCoordinates.h"
#include "tools/framework/ToolView.h"

class AdaptiveIntensityTool;
namespace krv {
class SceneHandle;
}

// Places, drags and removes the adaptive intensity markers in a 2D view:
// Shift + left click adds a marker or grabs the handle under the cursor,
// dragging moves it, Shift + right click removes the handle under the cursor.
// The tool and the handles keep voxel coordinates; a handle carries the
// dataset's voxel-to-world transform, so it stays under the cursor for any
// origin and spacing.
class AdaptiveIntensityToolView : public ToolView {
    Q_OBJECT
public:
    explicit AdaptiveIntensityToolView(AdaptiveIntensityTool* tool, QObject* parent = nullptr);
    ~AdaptiveIntensityToolView() override;

    // The handle whose marker lies under the voxel position, or null.
    krv::SceneHandle* handleAt(const vorl::WorldCoordinates& voxel) const;
    int handleCount() const { return int(handles.size()); }
    bool mouseEventsAreDisabled() const { return mouseEventsDisabled; }
    // The handlers, public so that the framework's events and tests reach them.
    void handleMousePress(krv::SceneMouseEvent* event);
    void handleMouseMove(krv::SceneMouseEvent* event);
    void handleMouseRelease(krv::SceneMouseEvent* event);

public slots:
    void removeSeedPoints();
    void reset() override {}
    void enableMouseEvents(bool enable) { mouseEventsDisabled = !enable; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* e) override { handleMousePress(e); }
    void sceneMoveEvent(krv::SceneMouseEvent* e) override { handleMouseMove(e); }
    void sceneReleaseEvent(krv::SceneMouseEvent* e) override { handleMouseRelease(e); }

private:
    struct Handle {
        krv::SceneHandle* handle;
        vorl::WorldCoordinates voxel;
    };
    bool eventVoxel(krv::SceneMouseEvent* event, vorl::WorldCoordinates& voxel) const;
    std::vector<Handle>::iterator findHandle(const vorl::WorldCoordinates& voxel);

    AdaptiveIntensityTool* adaptiveTool;
    bool dragging = false;
    krv::SceneHandle* grabbedHandle = nullptr;
    std::vector<Handle> handles;
    bool mouseEventsDisabled = true;
};
