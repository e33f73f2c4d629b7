// Annotations placed with Shift clicks in real slice views and drawn in the
// 3D view under Xvfb; each preview is checked by its pixels.
#include <cmath>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <vtkActor.h>
#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>

#include "support/ShiftClickScene.h"
#include "actors/DistanceActor.h"
#include "actors/View2DPathActor.h"
#include "tools/framework/SceneEvents.h"
#include "app/services/ColorManager.h"
#include "dataset/TImageDataset.h"
#include "tools/annotate/AnnotationArrowTool.h"
#include "tools/annotate/AnnotationImageTool.h"
#include "tools/annotate/AnnotationPathTool.h"
#include "tools/annotate/AnnotationPointTool.h"
#include "tools/annotate/AnnotationPreviewView.h"
#include "tools/annotate/AnnotationTextTool.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

using shiftclicktest::click;
using shiftclicktest::edge;
using shiftclicktest::magenta;
using shiftclicktest::phantom;
using shiftclicktest::send;
using shiftclicktest::toWidget;

// An axial, a coronal and the 3D viewport showing one phantom, each with a
// view of the tool.
struct Scene {
    // The hosts and the data are members, so they outlive the tool, which the tests declare after
    // the scene.
    ViewportHost axial{0, 300, 300}, coronal{1, 300, 300}, threeD{3, 300, 300};
    vorl::ImageDatasetPtr data = phantom();
    ToolView* views[3] = {nullptr, nullptr, nullptr};

    void attach(AnnotationTool& tool)
    {
        ViewportHost* hosts[3] = {&axial, &coronal, &threeD};
        for (ViewportHost* h : hosts)
            h->show(data.get());
        tool.setInputDataset(data.get());
        for (int i = 0; i < 3; ++i) {
            // Kind 1 is a slice view and kind 2 the 3D view, so indices 0 and 1 ask for 1 and
            // index 2 asks for 2.
            views[i] = tool.createView(i == 2 ? 2 : 1);
            hosts[i]->viewport->setToolView(views[i]);
        }
    }
    // Called at the end of a test, while the tool still exists: the tool is destroyed before the
    // scene, and the viewports must not keep views of it beyond that.
    void detach()
    {
        axial.viewport->setToolView(nullptr);
        coronal.viewport->setToolView(nullptr);
        threeD.viewport->setToolView(nullptr);
    }
};

// Annotations are drawn in pure magenta during a test, so that magenta() can count their pixels in
// a frame. The colour is set through static calls and outlasts the fixture, so TearDown has to
// clear it for the tests that follow.
class AnnotationViews : public ::testing::Test {
protected:
    void SetUp() override { ColorManager::setTemporaryAnnotationColor(QColor(255, 0, 255)); }
    void TearDown() override { ColorManager::clearTemporaryAnnotationColor(); }
};

TEST_F(AnnotationViews, PointWithLabelAndLineInTheAxialAndThe3DView)
{
    if (skipWithoutDisplay())
        return;
    Scene s;
    AnnotationPointTool tool;
    s.attach(tool);
    // Half the edge is the z of the slice the axial view shows, so toWidget needs it to find the
    // pixel of an x and y.
    const double slice = edge / 2;
    EXPECT_EQ(magenta(s.axial.frame()), 0);
    tool.setText(QStringLiteral("Lesion"));

    ToolView* axial = s.views[0];
    const QPoint a = toWidget(s.axial, 10, 12, slice), b = toWidget(s.axial, 30, 28, slice);
    EXPECT_FALSE(click(axial, a, Qt::NoModifier));  // Shift is needed
    EXPECT_FALSE(click(axial, a, Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(tool.placedCount(), 0);
    click(axial, toWidget(s.axial, -30, 12, slice));  // beside the data
    EXPECT_EQ(tool.placedCount(), 0);
    EXPECT_EQ(magenta(s.axial.frame()), 0);
    // Into empty 3D space (nothing rendered there to hit).
    click(s.views[2], QPoint(5, 5));
    EXPECT_EQ(tool.placedCount(), 0);

    ASSERT_TRUE(click(axial, a));
    EXPECT_EQ(tool.placedCount(), 1);
    send(axial, QEvent::MouseMove, b, Qt::NoModifier);
    // A move without Shift carries the loose text position along, but point 2 is not placed before
    // its own click.
    EXPECT_FALSE(tool.hasPoint(2));
    ASSERT_TRUE(click(axial, b));
    ASSERT_TRUE(tool.hasBothPoints());
    const AnnotationsData::Point poi = tool.storedPosition(1), text = tool.storedPosition(2);
    // toWidget gives whole pixels, so a click lands near the asked position and not exactly on it;
    // hence the tolerance of 1.
    EXPECT_NEAR(poi[0], 10, 1.0);
    EXPECT_NEAR(text[1], 28, 1.0);

    EXPECT_GT(magenta(s.axial.frame("point_axial.png")), 30);
    // Every view shows the same points: the 3D actor's ends are the stored ones.
    auto* actor3D = krv::DistanceActor::SafeDownCast(static_cast<AnnotationPreviewView*>(s.views[2])->previewActor());
    ASSERT_NE(actor3D, nullptr);
    for (int i = 0; i < 3; ++i) {
        // No pixels lie between the tool and the actor, so these compare without the tolerance
        // above. The actor starts at the text and ends at the point, as the record does.
        EXPECT_DOUBLE_EQ(actor3D->getEndPoint()[i], poi[i]);
        EXPECT_DOUBLE_EQ(actor3D->getStartPoint()[i], text[i]);
    }
    EXPECT_NE(static_cast<AnnotationPreviewView*>(s.views[1])->previewActor(), nullptr);
    EXPECT_GT(magenta(s.threeD.frame("point_3d.png")), 10);

    // Dragging the text position with Shift held, released elsewhere.
    const QPoint c = toWidget(s.axial, 30, 8, slice);
    // The press has to hit pixel b, where the text was placed, to grab its handle. The drag then
    // changes its y from 28 to 8, and the point of interest must not move at all.
    ASSERT_TRUE(send(axial, QEvent::MouseButtonPress, b));
    send(axial, QEvent::MouseMove, c);
    send(axial, QEvent::MouseButtonRelease, c);
    EXPECT_NEAR(tool.storedPosition(2)[1], 8, 1.0);
    EXPECT_EQ(tool.storedPosition(1), poi);
    // A press away from both handles grabs nothing.
    send(axial, QEvent::MouseButtonPress, toWidget(s.axial, 20, 35, slice));
    // The handles are now at about (10, 12) and (30, 8), far from the press at (20, 35), so this
    // move has nothing to carry.
    send(axial, QEvent::MouseMove, toWidget(s.axial, 5, 35, slice));
    send(axial, QEvent::MouseButtonRelease, toWidget(s.axial, 5, 35, slice));
    EXPECT_EQ(tool.storedPosition(1), poi);
    EXPECT_NEAR(tool.storedPosition(2)[1], 8, 1.0);

    // Without the line fewer pixels are lit.
    const int withLine = magenta(s.axial.frame());
    tool.updateLineVisibility(0);
    EXPECT_LT(magenta(s.axial.frame("point_axial_noline.png")), withLine);
    s.detach();
}

TEST_F(AnnotationViews, TextPlacedWithShiftAndAnyOtherKeyAndShownInThe3DView)
{
    if (skipWithoutDisplay())
        return;
    Scene s;
    AnnotationTextTool tool;
    s.attach(tool);
    const double slice = edge / 2;
    tool.setText(QStringLiteral("Typed before placing"));
    EXPECT_FALSE(click(s.views[0], toWidget(s.axial, 10, 20, slice), Qt::NoModifier));
    EXPECT_FALSE(click(s.views[0], toWidget(s.axial, 60, 20, slice)));  // beside the data
    EXPECT_FALSE(click(s.views[2], QPoint(5, 5)));                     // empty 3D space
    EXPECT_FALSE(tool.hasPosition());
    EXPECT_EQ(magenta(s.axial.frame()), 0);
    // Ctrl beside Shift is accepted here, while the point tool ignores such a click.
    ASSERT_TRUE(click(s.views[0], toWidget(s.axial, 8, 20, slice), Qt::ShiftModifier | Qt::ControlModifier));
    ASSERT_TRUE(tool.hasPosition());
    EXPECT_NEAR(tool.record().startPoint[0], 8, 1.0);
    EXPECT_GT(magenta(s.axial.frame("text_axial.png")), 30);
    EXPECT_GT(magenta(s.threeD.frame("text_3d.png")), 30);

    // In the 3D view a Shift click places the text on the surface under the
    // mouse: here a cube around the phantom, seen from the front.
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(0, edge, 0, edge, 0, edge);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(cube->GetOutputPort());
    vtkNew<vtkActor> box;
    box->SetMapper(mapper);
    // The box goes straight into the renderer, so the tool is not told of it. Resetting the camera
    // fits the scene to the viewport, so that (150, 150), the middle of its 300 x 300 pixels,
    // falls on the box.
    vtkRenderer* renderer = s.threeD.viewport->mainRenderer();
    renderer->AddActor(box);
    renderer->ResetCamera();
    s.threeD.frame();
    ASSERT_TRUE(click(s.views[2], QPoint(150, 150)));
    const AnnotationsData::Point onSurface = tool.record().startPoint;
    const double* bounds = box->GetBounds();
    bool onAFace = false;
    // Bounds come as a low and a high value per axis, at 2 * k and 2 * k + 1. Lying between them
    // on each axis and on one of them for at least one axis means the point is on a face: with y
    // at its low bound, k = 1 sets onAFace.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(onSurface[k], bounds[2 * k] - 1e-3);
        EXPECT_LE(onSurface[k], bounds[2 * k + 1] + 1e-3);
        onAFace = onAFace || std::abs(onSurface[k] - bounds[2 * k]) < 1e-3 ||
                  std::abs(onSurface[k] - bounds[2 * k + 1]) < 1e-3;
    }
    EXPECT_TRUE(onAFace);
    renderer->RemoveActor(box);

    // A megabyte of text with control characters: the record keeps it all,
    // the views still draw.
    QString huge(1 << 20, QChar('w'));
    huge[10] = QChar(0x07);
    huge[20] = QChar('\n');
    tool.setText(huge);
    EXPECT_EQ(tool.record().text.size(), 1 << 20);
    EXPECT_GT(magenta(s.axial.frame()), 30);
    s.detach();
}

TEST_F(AnnotationViews, ArrowWithCentredTextInTheAxialAndThe3DView)
{
    if (skipWithoutDisplay())
        return;
    Scene s;
    AnnotationArrowTool tool;
    s.attach(tool);
    const double slice = edge / 2;
    tool.setText(QStringLiteral("Here"));
    tool.setTextPosition(TextAtCenter);
    // The first click sets the nock, which is position 2; the head, position 1, stays loose until
    // the second click.
    ASSERT_TRUE(click(s.views[0], toWidget(s.axial, 6, 30, slice)));
    // A slice change carries the loose head to the crosshair, unkept.
    krv::SceneSliceEvent moved(vorl::DatasetCoordinates(12, 14, 3, 0, 0));
    // Sent to the coronal view although the click came from the axial one: the loose head belongs
    // to the tool, so another view can move it.
    QCoreApplication::sendEvent(s.views[1], &moved);
    EXPECT_EQ(tool.previewRecord().endPoint, (AnnotationsData::Point{{12, 14, 3}}));
    EXPECT_FALSE(tool.hasPoint(1));
    send(s.views[0], QEvent::MouseMove, toWidget(s.axial, 34, 10, slice), Qt::NoModifier);
    // The head follows the mouse in every view before it is placed.
    EXPECT_NEAR(tool.previewRecord().endPoint[0], 34, 1.0);
    ASSERT_TRUE(click(s.views[0], toWidget(s.axial, 34, 10, slice)));
    ASSERT_TRUE(tool.hasBothPoints());
    EXPECT_NEAR(tool.storedPosition(2)[0], 6, 1.0);   // the nock
    EXPECT_NEAR(tool.storedPosition(1)[0], 34, 1.0);  // the head
    EXPECT_GT(magenta(s.axial.frame("arrow_axial.png")), 30);
    EXPECT_GT(magenta(s.threeD.frame("arrow_3d.png")), 30);
    s.detach();
}

// Pure green pixels: the test picture.
int green(const vorl::test::RenderedFrame& f)
{
    // A grey pixel cannot count, since its equal channels are not above 180 and below 60 at once,
    // and magenta fails by its red and blue.
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            n += f.g(x, y) > 180 && f.r(x, y) < 60 && f.b(x, y) < 60;
    return n;
}

TEST_F(AnnotationViews, PictureWithTextBelowInTheAxialAndThe3DView)
{
    if (skipWithoutDisplay())
        return;
    Scene s;
    AnnotationImageTool tool;
    s.attach(tool);
    const double slice = edge / 2;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 255, 0));
    tool.setImage(picture);
    tool.setText(QStringLiteral("Below"));
    ASSERT_TRUE(click(s.views[0], toWidget(s.axial, 10, 10, slice)));
    ASSERT_TRUE(click(s.views[0], toWidget(s.axial, 28, 28, slice)));
    ASSERT_TRUE(tool.isComplete());
    const vorl::test::RenderedFrame axial = s.axial.frame("picture_axial.png");
    // The picture has 1200 pixels and more than 600 green ones are asked for, a floor that leaves
    // room for how large it is drawn.
    EXPECT_GT(green(axial), 40 * 30 / 2);
    EXPECT_GT(magenta(axial), 30);
    EXPECT_GT(green(s.threeD.frame("picture_3d.png")), 100);
    // Without a picture nothing green is drawn.
    tool.setImage(QImage());
    EXPECT_EQ(green(s.axial.frame()), 0);
    s.detach();
}

TEST_F(AnnotationViews, ThreeVertexPathIsTheSameInEveryViewAndItsFloatingVertexFollowsTheSlice)
{
    if (skipWithoutDisplay())
        return;
    Scene s;
    AnnotationPathTool tool;
    s.attach(tool);
    const double slice = edge / 2;
    ToolView* axial = s.views[0];
    EXPECT_FALSE(click(axial, toWidget(s.axial, -20, 5, slice)));  // beside the data
    EXPECT_FALSE(click(s.views[2], QPoint(5, 5)));                 // empty 3D space
    EXPECT_FALSE(tool.hasPreview());
    ASSERT_TRUE(click(axial, toWidget(s.axial, 5, 5, slice)));
    ASSERT_TRUE(click(axial, toWidget(s.axial, 30, 10, slice)));
    ASSERT_TRUE(click(axial, toWidget(s.axial, 15, 32, slice)));
    // Each click fixes one vertex and leaves a floating one behind it. vertexCount leaves the
    // floating one out, so three clicks give 3 while shownPoints holds 4.
    EXPECT_EQ(tool.vertexCount(), 3);

    // The floating vertex jumps to the crosshair of a slice change.
    krv::SceneSliceEvent moved(vorl::DatasetCoordinates(20, 20, 7, 0, 0));
    QCoreApplication::sendEvent(axial, &moved);
    EXPECT_EQ(tool.shownPoints().last(), (AnnotationsData::Point{{20, 20, 7}}));

    // The finishing click adds no vertex of its own and drops the floating one, so 3 of the 4
    // shown points remain.
    ASSERT_TRUE(click(axial, toWidget(s.axial, 15, 32, slice), Qt::ShiftModifier | Qt::ControlModifier));
    ASSERT_TRUE(tool.isPlacementFinished());
    const QVector<AnnotationsData::Point> vertices = tool.shownPoints();
    ASSERT_EQ(vertices.size(), 3);
    EXPECT_NEAR(vertices[1][0], 30, 1.0);
    // The x comes from a pixel and is only near 30, while z is the plane of the slice and matches
    // it.
    EXPECT_DOUBLE_EQ(vertices[1][2], slice);
    // Every view holds the same world positions.
    auto* coronal = View2DPathActor::SafeDownCast(static_cast<AnnotationPreviewView*>(s.views[1])->previewActor());
    auto* threeD = View3DPathActor::SafeDownCast(static_cast<AnnotationPreviewView*>(s.views[2])->previewActor());
    ASSERT_NE(coronal, nullptr);
    ASSERT_NE(threeD, nullptr);
    ASSERT_EQ(coronal->getPointCount(), 3);
    const double* bounds = coronal->GetBounds();
    for (int k = 0; k < 3; ++k) {
        // The 2D actor is checked by its extent: lo and hi start at vertex 0 and widen. For x near
        // 5, 30 and 15 they end near 5 and 30; z is the same at each vertex, so there lo equals
        // hi.
        double lo = vertices[0][k], hi = lo;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(threeD->getPoint(i)[k], vertices[i][k], 1e-5);  // kept as floats
            lo = std::min(lo, vertices[i][k]);
            hi = std::max(hi, vertices[i][k]);
        }
        EXPECT_NEAR(bounds[2 * k], lo, 1e-5);
        EXPECT_NEAR(bounds[2 * k + 1], hi, 1e-5);
    }
    EXPECT_GT(magenta(s.axial.frame("path_axial.png")), 40);
    EXPECT_GT(magenta(s.threeD.frame("path_3d.png")), 40);

    // Drag the middle vertex with Shift held.
    const QPoint from = toWidget(s.axial, vertices[1][0], vertices[1][1], slice), to = toWidget(s.axial, 34, 30, slice);
    // The pixel is computed from the stored vertex, so the press hits it. The drag takes its y
    // from about 10 to about 30.
    ASSERT_TRUE(send(axial, QEvent::MouseButtonPress, from));
    send(axial, QEvent::MouseMove, to);
    send(axial, QEvent::MouseButtonRelease, to);
    EXPECT_NEAR(tool.shownPoints()[1][1], 30, 1.0);
    EXPECT_EQ(tool.shownPoints()[0], vertices[0]);
    EXPECT_EQ(tool.getCurrentIndex(), -1);
    s.detach();
}

}  // namespace
