/*
 * Holds one voxel index per axis together with its world position and announces changes by
 * signals. setDataset supplies the box that setPosition clamps to and the embedding that both use
 * to derive world from pos, so the two always change together. The visibility setters emit even
 * when the value stays the same.
 */
#include "views/Crosshair.h"

#include <algorithm>

namespace krv {

Crosshair::Crosshair(QObject* parent) : QObject(parent) {}

void Crosshair::setVisible(bool on)
{
    visible = on;
    emit visibilityChanged();
}

void Crosshair::setPlaneShown(int axis, bool shown)
{
    if (axis < 0 || axis > 2)
        return;
    planeShown[axis] = shown;
    emit visibilityChanged();
}

int Crosshair::shownOtherPlanes(int axis) const
{
    int n = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis && planeShown[i])
            ++n;
    return n;
}

void Crosshair::setPosition(int axis, int index)
{
    if (axis < 0 || axis > 2)
        return;
    index = std::max(box.lower[axis], std::min(index, box.upper[axis]));
    if (notifying != 0)
        return;
    notifying = 1;
    // An index of 120 in a box ending at 99 has become 99 here, so at the border further steps
    // outward emit nothing.
    if (index != pos[axis]) {
        pos[axis] = index;
        world = worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(pos[0], pos[1], pos[2], 0, 0));
        emit positionChanged();
    }
    notifying -= 1;
}

void Crosshair::setDataset(const vorl::DatasetWorldEmbedding& embedding, const vorl::DatasetBoundingBox& bounds,
                           bool center)
{
    box = bounds;
    worldEmbedding = embedding;
    // The old world position is looked up through the new embedding, so the crosshair can stay at
    // the same place in space.
    vorl::DatasetCoordinates v = worldEmbedding.worldToVoxel(world);
    for (int i = 0; i < 3; ++i) {
        const int lo = box.lower[i], hi = box.upper[i];
        if (center)
            pos[i] = int(((hi - lo) + 1.0) * 0.5);
        else
            pos[i] = (v[i] < lo || v[i] > hi) ? (hi - lo) / 2 : v[i];
    }
    world = worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(pos[0], pos[1], pos[2], 0, 0));
    emit positionChanged();
}

}  // namespace krv

#include "moc_Crosshair.cpp"
