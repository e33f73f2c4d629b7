/*
 * Draws and edits crop regions from points: addRoiPoint starts a gesture, updateRoiPoint follows
 * it and completeRoiPoint ends it. Mode 1 handles one box, mode 2 one sphere, mode 3 a list of
 * boxes. currentState runs from 0 (nothing drawn) through 1 (first drag) and, for boxes, 2 (third
 * dimension still to come) to 3 (finished, editable). A box is kept in first and second as
 * opposite corners, a sphere in first as its centre plus sphereRadius; showBox and showSphere push
 * these to the current actor and emit the signals.
 */
#include "viewport/ROIActorInteractor.h"

#include "app/services/ColorManager.h"
#include "dataset/ImageDataset.h"
#include "viewport/KRVViewport.h"
#include "viewport/ROIActor.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkBoxRepresentation.h>
#include <vtkMapper.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPlanes.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <cmath>

namespace krv {

namespace {
// Face zones: the two corners spanning each face, in handle order 10-15.
const int faceCorners[6][2] = {{2, 7}, {0, 5}, {0, 6}, {1, 7}, {4, 7}, {0, 3}};
}  // namespace

ROIActorInteractor::ROIActorInteractor(int mode, QObject* parent)
    : QObject(parent), mode(mode), userMatrix(vtkSmartPointer<vtkMatrix4x4>::New())
{
}

ROIActorInteractor::~ROIActorInteractor()
{
    reset();
}

void ROIActorInteractor::setDataset(const vorl::ImageDataset* ds)
{
    dataset = ds;
    if (!ds)
        return;
    // In world units: the positions compared against it are world positions,
    // so a voxel count would misjudge every dataset without unit spacing.
    const std::size_t* dims = ds->dimensions();
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        const double s = std::fabs(ds->worldEmbedding.getVoxelSpacing()[i]);
        // An empty axis adds 0, since the unsigned dims[i] - 1 would wrap; a non-finite spacing
        // counts as 1.
        sum += double(dims[i] > 0 ? dims[i] - 1 : 0) * (std::isfinite(s) ? s : 1.0);
    }
    // With 201 voxels at spacing 0.5 on each axis the sum is 3 * 100 = 300 and the tolerance 1.5.
    grabTolerance = float(sum / 200.0);
}

void ROIActorInteractor::setViewport(KRVViewport* vp)
{
    if (viewport)
        disconnect(viewport, nullptr, this, nullptr);
    viewport = vp;
    if (vp)
        connect(vp, &KRVViewport::stateRestored, this, [this]() {
            if (preview)
                applyPreview();
            else
                removePreview();
        });
}

void ROIActorInteractor::setUserMatrix(vtkMatrix4x4* matrix)
{
    userMatrix = matrix ? matrix : vtkSmartPointer<vtkMatrix4x4>::New().Get();
    if (current)
        current->setUserMatrix(userMatrix);
}

ROIActor* ROIActorInteractor::createActor(int shape)
{
    vtkSmartPointer<ROIActor> actor;
    // New returns a reference that the smart pointer takes over; adding another would leak the
    // actor. After the return, current keeps it alive.
    actor.TakeReference(ROIActor::New(shape));
    actor->setViewport(viewport);
    actor->SetPickable(0);
    actor->setUserMatrix(userMatrix);
    const QColor c = ColorManager::getAnnotationColor();
    actor->setColor(c.redF(), c.greenF(), c.blueF());
    actor->setLineWidth(lineWidth);
    current = actor;
    return actor;
}

void ROIActorInteractor::refreshZones()
{
    if (!current)
        return;
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            cornerCache[k][i] = current->corners()[k][i];
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 3; ++i) {
            // Each face becomes a thin box: with a tolerance of 1.5, a face at x = 10 takes points
            // from x = 8.5 to 11.5, and its y and z ranges grow by 1.5 at both ends.
            const double a = cornerCache[faceCorners[f][0]][i], b = cornerCache[faceCorners[f][1]][i];
            faceZones[f][0][i] = std::min(a, b) - grabTolerance;
            faceZones[f][1][i] = std::max(a, b) + grabTolerance;
        }
}

void ROIActorInteractor::showBox()
{
    if (!current)
        return;
    // A drag can cross over, so the corners may come in any order: (40, 20, 5) and (10, 60, 5)
    // give bounds 10, 20, 5, 40, 60, 5. The three minima come first, so calls that want min and
    // max per axis reorder them.
    for (int i = 0; i < 3; ++i) {
        bounds[i] = std::min(first[i], second[i]);
        bounds[i + 3] = std::max(first[i], second[i]);
    }
    current->setBoxBounds(bounds[0], bounds[3], bounds[1], bounds[4], bounds[2], bounds[5]);
    refreshZones();
    current->Modified();
    if (preview)
        applyPreview();
    emit roiCoordinatesChanged(first, second);
    emit roiActorChanged(current);
}

void ROIActorInteractor::showSphere()
{
    if (!current)
        return;
    current->setRadius(sphereRadius);
    current->setCenter(first);
    refreshZones();
    current->Modified();
    emit roiActorChanged(current);
}

// Returns 1 to 8 for a corner, 10 to 15 for a face, 9 for the inside and 0 for a miss. The order
// of the tests matters: a corner's zone lies within those of its three faces, and the faces' zones
// reach into the box, so testing the larger ones first would hide the smaller. On a hit the point
// is kept in lastPoint as the start of the drag.
int ROIActorInteractor::hitTest(const double p[3])
{
    refreshZones();
    int hit = 0;
    for (int k = 0; k < 8 && !hit; ++k)
        if (std::fabs(p[0] - cornerCache[k][0]) <= grabTolerance && std::fabs(p[1] - cornerCache[k][1]) <= grabTolerance &&
            std::fabs(p[2] - cornerCache[k][2]) <= grabTolerance)
            hit = k + 1;
    for (int f = 0; f < 6 && !hit; ++f) {
        bool inside = true;
        for (int i = 0; i < 3; ++i)
            inside = inside && p[i] >= faceZones[f][0][i] && p[i] <= faceZones[f][1][i];
        if (inside)
            hit = f + 10;
    }
    if (!hit) {
        bool inside = true;
        for (int i = 0; i < 3; ++i)
            inside = inside && p[i] >= std::min(cornerCache[0][i], cornerCache[7][i]) &&
                     p[i] <= std::max(cornerCache[0][i], cornerCache[7][i]);
        if (inside)
            hit = 9;
    }
    if (hit)
        for (int i = 0; i < 3; ++i)
            lastPoint[i] = p[i];
    return hit;
}

// Returns 3, 2 or 1 for equal x, y or z, so that 3 minus the result is the axis index, and 0 when
// none match; x wins if several do. Comparing as float lets values that differ only by rounding,
// such as 5.0 and 5.000000001, count as equal.
int ROIActorInteractor::coincidentAxis(const double a[3], const double b[3])
{
    if (float(a[0]) == float(b[0]))
        return 3;
    if (float(a[1]) == float(b[1]))
        return 2;
    if (float(a[2]) == float(b[2]))
        return 1;
    return 0;
}

// Done at the end of a drag, not during it: updateRoiPoint ties a handle to first or second, and
// swapping them in mid-drag would make the pointer move the opposite side.
void ROIActorInteractor::normalise()
{
    for (int i = 0; i < 3; ++i) {
        const double lo = std::min(first[i], second[i]), hi = std::max(first[i], second[i]);
        first[i] = lo;
        second[i] = hi;
    }
}

void ROIActorInteractor::addRoiPoint(double x, double y, double z)
{
    if (!viewport || !dataset)
        return;
    const double p[3] = {x, y, z};
    if ((mode == 1 || mode == 2) && !current) {
        createActor(mode == 1 ? 0 : 1);
    } else if (mode == 3 && currentState == 0) {
        // Mode 3 tries the existing boxes first; if none is hit, the state goes back to 0 below
        // and a new box starts.
        currentState = 3;
    }
    if (currentState == 2) {
        for (int i = 0; i < 3; ++i)
            lastPoint[i] = p[i];
        return;
    }
    if (currentState == 3) {
        if (mode == 1) {
            handle = hitTest(p);
            return;
        }
        if (mode == 2) {
            for (int i = 0; i < 3; ++i)
                lastPoint[i] = p[i];
            const double d = std::sqrt((p[0] - first[0]) * (p[0] - first[0]) + (p[1] - first[1]) * (p[1] - first[1]) +
                                       (p[2] - first[2]) * (p[2] - first[2]));
            // Near the surface means resize (1), inside means move (2), outside nothing (0). With
            // radius 20 and tolerance 1.5, a distance of 19 gives 1, 10 gives 2 and 30 gives 0.
            handle = std::fabs(d - sphereRadius) < grabTolerance ? 1 : (d < sphereRadius ? 2 : 0);
            return;
        }
        // The first box hit wins. The whole list shares first and second, so they are reloaded
        // from that box before a drag changes them.
        for (const auto& box : actorList) {
            current = box;
            handle = hitTest(p);
            if (handle) {
                for (int i = 0; i < 3; ++i) {
                    first[i] = box->corners()[0][i];
                    second[i] = box->corners()[7][i];
                }
                return;
            }
        }
        currentState = 0;
        actorList.push_back(createActor(0));
    }
    if (currentState == 0) {
        for (int i = 0; i < 3; ++i)
            first[i] = second[i] = p[i];
        currentState = 1;
        handle = 0;
        if (current && !current->isBox()) {
            sphereRadius = 0;
            showSphere();
        } else {
            showBox();
        }
        emit roiActorGenerated(current, 1);
    }
}

void ROIActorInteractor::updateRoiPoint(double x, double y, double z, bool lmbPressed)
{
    if (!lmbPressed || !current)
        return;
    const double p[3] = {x, y, z};
    const bool sphere = !current->isBox();
    if (currentState == 1) {
        handle = 0;
        if (sphere) {
            sphereRadius = std::sqrt((p[0] - first[0]) * (p[0] - first[0]) + (p[1] - first[1]) * (p[1] - first[1]) +
                                     (p[2] - first[2]) * (p[2] - first[2]));
            showSphere();
        } else {
            for (int i = 0; i < 3; ++i)
                second[i] = p[i];
            showBox();
        }
    } else if (currentState == 2) {
        // A drag within the plane of the flat box keeps the flat coordinate and cannot give the
        // third dimension, so it is ignored.
        if (coincidentAxis(p, lastPoint) == flat) {
            resizing = false;
            return;
        }
        resizing = true;
        if (flat >= 1 && flat <= 3)
            second[3 - flat] = p[3 - flat];
        handle = 0;
        showBox();
    } else if (currentState == 3 && handle) {
        if (!sphere) {
            double d[3];
            for (int i = 0; i < 3; ++i) {
                // Edits go by the step since the last call, so a press slightly off the corner or
                // face does not make it jump to the pointer.
                d[i] = p[i] - lastPoint[i];
                lastPoint[i] = p[i];
            }
            if (handle >= 1 && handle <= 8) {
                // The bits are those of setBoxBounds: handle 6 gives k = 5, so x and z of second
                // and y of first move, and the opposite corner, 2, stays.
                const int k = handle - 1;
                (k & 1 ? second : first)[0] += d[0];
                (k & 2 ? second : first)[1] += d[1];
                (k & 4 ? second : first)[2] += d[2];
            } else if (handle == 9) {
                for (int i = 0; i < 3; ++i) {
                    first[i] += d[i];
                    second[i] += d[i];
                }
            } else {
                // Same order as faceCorners: handle 10 is the face of corners 2 and 7, both at the
                // upper y, so only second[1] moves.
                switch (handle) {
                case 10: second[1] += d[1]; break;
                case 11: first[1] += d[1]; break;
                case 12: first[0] += d[0]; break;
                case 13: second[0] += d[0]; break;
                case 14: second[2] += d[2]; break;
                case 15: first[2] += d[2]; break;
                default: break;
                }
            }
            showBox();
        } else if (handle == 1) {
            sphereRadius = std::sqrt((p[0] - first[0]) * (p[0] - first[0]) + (p[1] - first[1]) * (p[1] - first[1]) +
                                     (p[2] - first[2]) * (p[2] - first[2]));
            showSphere();
        } else if (handle == 2) {
            for (int i = 0; i < 3; ++i) {
                first[i] += p[i] - lastPoint[i];
                lastPoint[i] = p[i];
            }
            showSphere();
        }
    }
}

void ROIActorInteractor::completeRoiPoint(double x, double y, double z)
{
    if (!current)
        return;
    const double p[3] = {x, y, z};
    const bool sphere = !current->isBox();
    if (currentState == 1) {
        handle = 0;
        if (sphere) {
            sphereRadius = std::sqrt((p[0] - first[0]) * (p[0] - first[0]) + (p[1] - first[1]) * (p[1] - first[1]) +
                                     (p[2] - first[2]) * (p[2] - first[2]));
            showSphere();
            currentState = 3;
        } else {
            for (int i = 0; i < 3; ++i)
                second[i] = p[i];
            showBox();
            // For (10, 20, 5) and (40, 60, 5) this gives 1, equal z; 3 - 1 = 2 is then the index
            // that the next drag fills in.
            flat = coincidentAxis(first, second);
            currentState = 2;
            normalise();
        }
    } else if (currentState == 2) {
        // While the match with first is still the flat axis and no drag has resized the box, the
        // state stays 2 so that another gesture can give the third dimension. A release elsewhere
        // counts even if no move came before it.
        if (coincidentAxis(p, first) != flat)
            resizing = true;
        else if (!resizing)
            return;  // still waiting for the third dimension
        if (flat >= 1 && flat <= 3)
            second[3 - flat] = p[3 - flat];
        handle = 0;
        showBox();
        currentState = 3;
        normalise();
    } else if (currentState == 3) {
        if (!sphere)
            normalise();
        handle = 0;
    }
}

void ROIActorInteractor::changeBounds(const double* p1, const double* p2)
{
    if (!current || !p1 || !p2)
        return;
    for (int i = 0; i < 3; ++i) {
        first[i] = p1[i];
        second[i] = p2[i];
    }
    showBox();
}

void ROIActorInteractor::enablePreview(bool enabled)
{
    preview = enabled;
    if (enabled)
        applyPreview();
    else
        removePreview();
}

void ROIActorInteractor::updateRoiColor()
{
    const QColor c = ColorManager::getAnnotationColor();
    if (current)
        current->setColor(c.redF(), c.greenF(), c.blueF());
    for (const auto& a : actorList)
        a->setColor(c.redF(), c.greenF(), c.blueF());
}

void ROIActorInteractor::setRoiLineWidth(int width)
{
    if (current)
        current->setLineWidth(width);
    for (const auto& a : actorList)
        a->setLineWidth(width);
    lineWidth = width;
}

void ROIActorInteractor::applyPreview()
{
    View3D* v = viewport ? viewport->view3D() : nullptr;
    // In state 1 the box is still in its first drag, too early to cut the volume with it.
    if (!v || currentState <= 1 || !v->volumeRendering())
        return;
    vtkNew<vtkBoxRepresentation> box;
    // Turns the plane normals inwards, so that the part of the volume inside the box is kept.
    box->InsideOutOn();
    // A factor of 1 keeps the size given. PlaceWidget has to come before SetTransform, which works
    // from the bounds it records; the temporary array lives until the call returns.
    box->SetPlaceFactor(1.0);
    box->PlaceWidget(const_cast<double*>(std::array<double, 6>{bounds[0], bounds[3], bounds[1], bounds[4],
                                                                bounds[2], bounds[5]}
                                             .data()));
    vtkNew<vtkTransform> t;
    t->SetMatrix(userMatrix);
    box->SetTransform(t);
    vtkNew<vtkPlanes> planes;
    box->GetPlanes(planes);
    v->volumeRendering()->setClippingPlanes(planes);
}

void ROIActorInteractor::removePreview()
{
    View3D* v = viewport ? viewport->view3D() : nullptr;
    if (!v)
        return;
    if (v->volumeRendering())
        v->volumeRendering()->removeClippingPlanes();
    vtkActorCollection* actors = v->renderer()->GetActors();
    // A local iterator keeps this loop independent of other traversals of the same collection.
    vtkCollectionSimpleIterator it;
    actors->InitTraversal(it);
    while (vtkActor* a = actors->GetNextActor(it))
        if (vtkMapper* m = a->GetMapper()) {
            m->RemoveAllClippingPlanes();
            a->Modified();
        }
    // Stripping every mapper also took the clipping box's cut off the meshes:
    // the box is still shown as active, so its clipping goes back on.
    v->applyClipping();
}

void ROIActorInteractor::reset()
{
    // The preview setting is not cleared, so a region drawn after this is previewed again.
    currentState = 0;
    flat = 0;
    resizing = false;
    sphereRadius = 0;
    removePreview();
    if (mode == 3) {
        while (!actorList.empty()) {
            // current holds a reference of its own, so the actor outlives its removal from the
            // list and is let go on the next round or at the end.
            current = actorList.back();
            emit roiActorRemoved(current);
            actorList.pop_back();
        }
    } else if (current) {
        emit roiActorRemoved(current);
    }
    current = nullptr;
}

}  // namespace krv

#include "moc_ROIActorInteractor.cpp"
