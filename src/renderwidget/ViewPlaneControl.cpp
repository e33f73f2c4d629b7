/*
 * Keeps the crosshair, the three aligned planes and the two free planes in step across four
 * viewports. The constructor gives every view the same crosshair and wires the signals; a
 * crosshair move then fans out as plane and position signals and as events to the tool views.
 * Free-plane images are cached, and a null entry means that the image has to be resliced from the
 * 3D view when it is next asked for. buildFreePlane fills an entry together with the embedding
 * that places the image in the world, then tells the 2D views. Viewports can disappear at any
 * time, so each entry is checked before use.
 */
#include "renderwidget/ViewPlaneControl.h"

#include "dataset/ImageDataset.h"
#include "datasetops/VoxelBoundingBox.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/ToolView.h"
#include "viewport/KRVViewport.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "views/View2DFreePlaneWidget.h"
#include "views/View3D.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkImageShiftScale.h>
#include <vtkNew.h>
#include <vtkPointData.h>

namespace krv {

ViewPlaneControl::ViewPlaneControl(ViewPlaneSwitches s, const std::array<KRVViewport*, 4>& vps, QObject* parent)
    : QObject(parent), switches(std::move(s)), cross(new Crosshair(this))
{
    // Registered so that the type can travel as a signal argument through queued connections as
    // well.
    qRegisterMetaType<vorl::DatasetCoordinates>();
    connect(cross, &Crosshair::positionChanged, this, &ViewPlaneControl::onCrosshairPositionChanged);
    for (int i = 0; i < 4; ++i) {
        KRVViewport* vp = vps[std::size_t(i)];
        viewports[std::size_t(i)] = vp;
        if (!vp)
            continue;
        // The slot is emptied as soon as the viewport dies; the null checks in the loops of this
        // class rely on it. With this object as context, the connection ends with whichever of the
        // two goes first.
        connect(vp, &QObject::destroyed, this, [this, i] { viewports[std::size_t(i)] = nullptr; });
        if (ViewWidgetBase* view = vp->view())
            view->setCrosshair(cross);
        vp->setFreePlaneImageProvider([this](int index, const vorl::DatasetWorldEmbedding*& embedding) {
            return freePlaneImage(index, embedding);
        });
        connect(vp, &KRVViewport::freePlaneMoved, this, &ViewPlaneControl::freePlaneMoved);
        connect(vp, &KRVViewport::viewPerspectiveChanged, this, &ViewPlaneControl::viewPerspectiveReported);
        // The viewport is the context object, so the captured pointer is not used after its
        // destruction. Viewports without a 2D view ignore the update.
        connect(this, &ViewPlaneControl::updateFreePlaneActor, vp, [vp](int index) {
            if (vp->view2D())
                vp->updateFreePlaneImage(index);
        });
        connect(cross, &Crosshair::visibilityChanged, vp, &KRVViewport::update);
    }
    // A moved free plane moves in every view.
    for (const auto& from : viewports)
        if (from)
            for (const auto& to : viewports)
                if (to)
                    connect(from, &KRVViewport::freePlaneMoved, to,
                            [target = to](int index, double* p1, double* p2, double* origin) {
                                // The sending viewport is among the targets as well and gets its
                                // own geometry back.
                                target->setFreePlaneGeometry(index, p1, p2, origin);
                            });
}

ViewPlaneControl::~ViewPlaneControl()
{
    for (KRVViewport* vp : viewports)
        if (vp)
            vp->detachCrosshair();
}

vorl::DatasetCoordinates ViewPlaneControl::crosshairPosition() const
{
    // The crosshair has three axes; the last two dataset coordinates are fixed at 0.
    return vorl::DatasetCoordinates(cross->position(0), cross->position(1), cross->position(2), 0, 0);
}

void ViewPlaneControl::onCrosshairPositionChanged()
{
    const int x = cross->position(0), y = cross->position(1), z = cross->position(2);
    // The direction is the number of the slice perspective, not of the axis: a crosshair at (10,
    // 20, 30) sends (0, 30), (2, 20) and (1, 10). onViewPlaneVisibleChanged pairs planes and axes
    // in the same way.
    emit crosshairPlaneChanged(0, z);
    emit crosshairPlaneChanged(2, y);
    emit crosshairPlaneChanged(1, x);
    const vorl::DatasetCoordinates position(x, y, z, 0, 0);
    emit crosshairPositionChanged(position);
    for (const auto& vp : viewports)
        if (vp && vp->toolView()) {
            // A fresh event for each tool view, so that one receiver's accepted state does not
            // carry over to the next. sendEvent returns after delivery, so the event can live on
            // the stack.
            SceneSliceEvent event(position);
            QCoreApplication::sendEvent(vp->toolView(), &event);
        }
}

void ViewPlaneControl::setAlignedPlane(int axis, bool visible)
{
    // The axis is that of the dataset (0 x, 1 y, 2 z), not the plane number of the menus. The
    // crosshair and the viewports each get the state and have to be told together.
    cross->setPlaneShown(axis, visible);
    for (const auto& vp : viewports)
        if (vp)
            vp->setAlignedPlaneVisible(axis, visible);
}

void ViewPlaneControl::resetPlanes()
{
    // Drops the cached images but leaves the embeddings, which are handed out only along with an
    // image.
    freePlaneImages = {};
    cross->setVisible(false);
    for (int axis = 0; axis < 3; ++axis)
        setAlignedPlane(axis, false);
    for (const auto& vp : viewports)
        if (vp) {
            vp->setFreePlaneVisible(0, false);
            vp->setFreePlaneVisible(1, false);
        }
}

void ViewPlaneControl::updateVisibility()
{
    // Either switch function may be empty; the state it would report is then left as it is.
    if (switches.crosshairVisible)
        cross->setVisible(switches.crosshairVisible());
    if (!switches.viewPlaneVisible)
        return;
    // Planes 0, 1 and 2 are axial, sagittal and coronal, and lie across axes 2, 0 and 1.
    const bool axial = switches.viewPlaneVisible(0), sagittal = switches.viewPlaneVisible(1),
               coronal = switches.viewPlaneVisible(2);
    setAlignedPlane(2, axial);
    setAlignedPlane(1, coronal);
    setAlignedPlane(0, sagittal);
    for (int f = 0; f < 2; ++f) {
        const bool on = switches.viewPlaneVisible(3 + f);
        for (const auto& vp : viewports)
            if (vp)
                vp->setFreePlaneVisible(f, on);
    }
}

void ViewPlaneControl::setCrosshairVisible(bool visible)
{
    cross->setVisible(visible);
}

void ViewPlaneControl::onViewPlaneVisibleChanged(int plane, bool visible)
{
    switch (plane) {
    case 0:
        setAlignedPlane(2, visible);
        break;
    case 1:
        setAlignedPlane(0, visible);
        break;
    case 2:
        setAlignedPlane(1, visible);
        break;
    case 3:
    case 4: {
        const int index = plane - 3;
        // Built before the viewports show the plane, so that the image is there when they do.
        // Switching the plane off drops the image, so a later use reslices it at the place the
        // plane has by then.
        if (visible)
            buildFreePlane(index, true);
        else
            freePlaneImages[std::size_t(index)] = nullptr;
        for (const auto& vp : viewports)
            if (vp)
                vp->setFreePlaneVisible(index, visible);
        break;
    }
    default:
        break;
    }
}

void ViewPlaneControl::onViewPerspectiveChanged(int perspective, int viewportIndex)
{
    // Perspectives belong to the slice viewports 0 to 2; index 3 and anything out of range is
    // ignored.
    if (viewportIndex >= 0 && viewportIndex <= 2 && viewports[std::size_t(viewportIndex)])
        viewports[std::size_t(viewportIndex)]->setViewPerspective(perspective);
}

void ViewPlaneControl::setDataset(const vorl::ImageDataset* dataset)
{
    // A null dataset leaves the crosshair on its former one, while the free-plane images are
    // dropped in both cases.
    if (dataset)
        cross->setDataset(dataset->worldEmbedding, ImageDatasetOps::voxelBoundingBox(dataset), false);
    for (int i = 0; i < 2; ++i) {
        // Cleared before the signal, so a view that asks for the image in response gets a new one
        // and not a slice of the former dataset.
        freePlaneImages[std::size_t(i)] = nullptr;
        emit updateFreePlaneActor(i);
    }
}

// Returns the cached image, making it first if there is none. The embedding is set only when an
// image is returned and otherwise keeps the caller's value. It points into this object, so it is
// valid as long as the control lives, and its contents change when the plane is built again.
vtkSmartPointer<vtkImageData> ViewPlaneControl::freePlaneImage(int index,
                                                               const vorl::DatasetWorldEmbedding*& embedding)
{
    if (index < 0 || index > 1)
        return nullptr;
    if (!freePlaneImages[std::size_t(index)])
        buildFreePlane(index, true);
    vtkSmartPointer<vtkImageData> image = freePlaneImages[std::size_t(index)];
    if (image)
        embedding = &freePlaneEmbeddings[std::size_t(index)];
    return image;
}

// The points passed in are not used: buildFreePlane reads the plane from the first viewport's
// representation and the pixels from the 3D view's reslice.
void ViewPlaneControl::freePlaneMoved(int index, double*, double*, double*)
{
    // The plane moves with every setting of the 3D view's input and camera;
    // resliced at once only for a view that shows it. The others ask for
    // the image when they show it and get it made at the plane's place then.
    if (freePlaneShown(index))
        buildFreePlane(index, true);
    else if (index >= 0 && index <= 1)
        freePlaneImages[std::size_t(index)] = nullptr;
}

bool ViewPlaneControl::freePlaneShown(int index) const
{
    for (const auto& vp : viewports)
        if (View2D* view = vp ? vp->view2D() : nullptr; view && view->freePlaneIndex() == index)
            return true;
    return false;
}

vtkSmartPointer<vtkImageData> ViewPlaneControl::freePlaneImageFrom(vtkImageReslice* reslice, int index)
{
    // The 3D view's reslice has no input until a dataset is shown.
    if (!reslice || reslice->GetNumberOfInputConnections(0) == 0)
        return nullptr;
    reslice->Update();
    // The result is a copy of the reslice output, so later runs of the reslice do not alter an
    // image already handed to a view.
    return freePlaneImageOf(reslice->GetOutput(), index);
}

vtkSmartPointer<vtkImageData> ViewPlaneControl::freePlaneImageOf(vtkImageData* s, int index)
{
    auto t = vtkSmartPointer<vtkImageData>::New();
    if (!s || !s->GetPointData()->GetScalars())
        return nullptr;
    if (index == 0) {
        t->DeepCopy(s);
    } else {
        int ext[6];
        s->GetExtent(ext);
        // Extents counted from their own start, so an output not starting at 0 turns alike.
        const int xMax = ext[1] - ext[0], yMax = ext[3] - ext[2];
        const int comps = s->GetNumberOfScalarComponents();
        const int type = s->GetScalarType();
        double spacing[3];
        s->GetSpacing(spacing);
        // Width and height change places, and so do their spacings: a source of 4 x 3 pixels
        // becomes 3 x 4.
        t->SetExtent(0, yMax, 0, xMax, 0, 0);
        t->SetSpacing(spacing[1], spacing[0], spacing[2]);
        if (xMax >= 0 && yMax >= 0) {
            t->AllocateScalars(type, comps);
            // T(i, j) = S(xMax - j, i): whole pixels of any type and component
            // count, byte for byte. Walked by the increments: a lookup per
            // pixel cost more than the reslice of a large slice.
            const std::size_t pixel = std::size_t(s->GetScalarSize()) * std::size_t(comps);
            // VTK's increments count scalar values with the components included, so they are
            // multiplied by the value size alone to get bytes, whereas the pixel size needs the
            // component count too.
            vtkIdType inc[3];
            s->GetIncrements(inc);
            const std::size_t sourceRow = std::size_t(inc[1]) * std::size_t(s->GetScalarSize());
            const std::size_t targetRow = std::size_t(yMax + 1) * pixel;
            const auto* from = static_cast<const unsigned char*>(s->GetScalarPointer(ext[0], ext[2], ext[4]));
            auto* to = static_cast<unsigned char*>(t->GetScalarPointer(0, 0, 0));
            if (from && to)
                for (int j = 0; j <= xMax; ++j) {
                    // Each target row is one source column, beginning with the last. With xMax = 3
                    // and yMax = 2, target (0, 0) comes from source (3, 0) and target (2, 3) from
                    // source (0, 2). Only the first z slice of the source is read.
                    const unsigned char* column = from + std::size_t(xMax - j) * pixel;
                    unsigned char* row = to + std::size_t(j) * targetRow;
                    for (int i = 0; i <= yMax; ++i)
                        std::memcpy(row + std::size_t(i) * pixel, column + std::size_t(i) * sourceRow, pixel);
                }
        }
    }
    const int scalarType = t->GetScalarType();
    if (t->GetPointData()->GetScalars()
        && (scalarType == VTK_BIT || scalarType == VTK_CHAR || scalarType == VTK_UNSIGNED_CHAR
            || scalarType == VTK_SIGNED_CHAR)) {
        vtkNew<vtkImageShiftScale> cast;
        cast->SetInputData(t);
        // Scale 1 and shift 0 change the type and not the values: an unsigned 200 is still 200 as
        // a short.
        cast->SetScale(1.0);
        cast->SetShift(0.0);
        cast->SetOutputScalarTypeToShort();
        cast->Update();
        t = vtkSmartPointer<vtkImageData>::New();
        t->DeepCopy(cast->GetOutput());
    }
    int dims[3];
    t->GetDimensions(dims);
    // Catches empty extents too, for which the turn above allocated no scalars; callers get either
    // a usable image or null.
    if (!t->GetPointData()->GetScalars() || dims[0] < 1 || dims[1] < 1 || dims[2] < 1)
        return nullptr;
    return t;
}

void ViewPlaneControl::buildFreePlane(int index, bool notify)
{
    if (index < 0 || index > 1)
        return;
    // The first viewport with a 3D view supplies the reslice. If there is none, the function
    // returns with the stored image unchanged, whereas a failed reslice further down replaces it
    // with null.
    View3D* view3D = nullptr;
    for (const auto& vp : viewports)
        if (vp && vp->view3D()) {
            view3D = vp->view3D();
            break;
        }
    if (!view3D)
        return;
    vtkSmartPointer<vtkImageData> image = freePlaneImageFrom(view3D->freePlaneReslice(index), index);
    if (image) {
        // The plane's place is read from viewport 0. Without its representation the image could
        // not be placed in the world, so it is discarded.
        View2D* first = viewports[0] ? viewports[0]->view2D() : nullptr;
        View2DFreePlaneRepresentation* rep = first ? first->freePlaneRepresentation(index) : nullptr;
        if (!rep) {
            image = nullptr;
        } else {
            double o[3], p1[3], p2[3];
            rep->planePoints(o, p1, p2);
            double x[3], y[3];
            double nx = 0, ny = 0;
            // The plane's axes run from its origin to its two other points and are divided by
            // their lengths below: an edge of (30, 0, 40) has length 50 and gives the direction
            // (0.6, 0, 0.8).
            for (int a = 0; a < 3; ++a) {
                x[a] = p1[a] - o[a];
                y[a] = p2[a] - o[a];
                nx += x[a] * x[a];
                ny += y[a] * y[a];
            }
            nx = std::sqrt(nx);
            ny = std::sqrt(ny);
            // Written as a negated comparison so that a NaN length is caught as well as a zero
            // one.
            if (!(nx > 0) || !(ny > 0)) {
                image = nullptr;  // a degenerate plane has no axes
            } else {
                double spacing[3];
                // This is the spacing of the finished image, so for free plane 1 it is already
                // swapped to match the turned pixels.
                image->GetSpacing(spacing);
                freePlaneEmbeddings[std::size_t(index)] = vorl::DatasetWorldEmbedding(
                    vorl::WorldCoordinates(o[0], o[1], o[2], 0), vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0),
                    vorl::Vector3D(x[0] / nx, x[1] / nx, x[2] / nx), vorl::Vector3D(y[0] / ny, y[1] / ny, y[2] / ny));
            }
        }
    }
    // Stored before the signal: a view that asks for the image while handling it finds the cached
    // one and does not start another build. A null result is stored too, but not announced.
    freePlaneImages[std::size_t(index)] = image;
    if (notify && image)
        emit updateFreePlaneActor(index);
}

}  // namespace krv

#include "moc_ViewPlaneControl.cpp"
