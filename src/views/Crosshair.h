#pragma once

#include <QObject>

#include "core/DatasetBoundingBox.h"
#include "core/WorldCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"

namespace krv {

// The shared slice position of all views: one voxel index per dataset axis,
// with the lines' visibility and which aligned planes the 3D view shows.
class Crosshair : public QObject {
    Q_OBJECT
public:
    explicit Crosshair(QObject* parent = nullptr);

    int position(int axis) const { return pos[axis]; }
    vorl::WorldCoordinates worldPosition() const { return world; }
    const vorl::DatasetWorldEmbedding& embedding() const { return worldEmbedding; }
    const vorl::DatasetBoundingBox& bounds() const { return box; }
    // Upper minus lower corner on the axis.
    int extent(int axis) const { return box.upper[axis] - box.lower[axis]; }

    bool isVisible() const { return visible; }
    void setVisible(bool on);
    bool isPlaneShown(int axis) const { return planeShown[axis]; }
    void setPlaneShown(int axis, bool shown);
    // How many of the two other axes have their plane shown.
    int shownOtherPlanes(int axis) const;

    // Clamped into the box; calls made while a change is being announced
    // are dropped.
    void setPosition(int axis, int index);
    void setDataset(const vorl::DatasetWorldEmbedding& embedding, const vorl::DatasetBoundingBox& bounds, bool center);

signals:
    void positionChanged();
    void visibilityChanged();

private:
    int pos[3] = {0, 0, 0};
    vorl::WorldCoordinates world{0, 0, 0, 0};
    bool visible = false;
    bool planeShown[3] = {false, false, false};
    vorl::DatasetBoundingBox box{vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(0, 0, 0, 0, 0)};
    vorl::DatasetWorldEmbedding worldEmbedding;
    int notifying = 0;
};

}  // namespace krv
