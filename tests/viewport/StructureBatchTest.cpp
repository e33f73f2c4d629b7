#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPoints.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkReverseSense.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>

#include "KeptRegions.h"
#include "ViewportHost.h"
#include "resources/KRV_ResourceManager.h"
#include "viewport/StructureBatch.h"
#include "viewport/TextureMapping.h"
#include "views/RenderWindow.h"

using viewporttest::skipWithoutDisplay;
using viewporttest::ViewportHost;

namespace {

vtkSmartPointer<vtkPolyData> ball(double radius = 1.2)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(radius);
    s->SetThetaResolution(24);
    s->SetPhiResolution(16);
    s->Update();
    return s->GetOutput();
}

// Twelve structures on a grid, each with a matrix of its own (turned,
// stretched, one mirrored) and a colour of its own.
struct BatchScene {
    ViewportHost host;
    KRV_ResourceManager resources{nullptr, nullptr};
    std::vector<vtkSmartPointer<vtkPolyData>> meshes;
    std::vector<krv::MeshProperties> props;

    explicit BatchScene(vtkRenderWindow* shown = nullptr) : host(3, 360, 270, shown)
    {
        host.viewport->setMeshMapperFactory([this]() {
            auto mapper = vtkSmartPointer<krv::TextureMapping>::New();
            mapper->setResourceManager(&resources);
            return vtkSmartPointer<vtkPolyDataMapper>(mapper);
        });
        host.viewport->setBackground3D(krv::Background3D::Black);
        renderer()->GradientBackgroundOff();
        renderer()->SetBackground(0, 0, 0);
        for (int i = 0; i < 12; ++i) {
            meshes.push_back(ball());
            krv::MeshProperties p;
            p.color = QColor::fromHsv((i * 30) % 360, 200, 230);
            const double angle = 0.4 * i, stretch = 1.0 + 0.1 * (i % 3), mirror = i == 4 ? -1.0 : 1.0;
            const double c = std::cos(angle), s = std::sin(angle);
            const double m[16] = {mirror * c * stretch, -s, 0, 3.0 * (i % 4), s * stretch, c, 0, 3.0 * (i / 4),
                                  0, 0, 1, 0.5 * (i % 2), 0, 0, 0, 1};
            std::copy(m, m + 16, p.transform);
            props.push_back(p);
        }
        applyAll();
        vtkCamera* camera = renderer()->GetActiveCamera();
        camera->SetParallelProjection(0);
        camera->SetFocalPoint(4.5, 3, 0);
        camera->SetPosition(7, 1, 16);
        camera->SetViewUp(0, 1, 0);
        camera->SetViewAngle(40);
    }

    vtkRenderer* renderer() const { return host.viewport->view()->renderer(); }
    // Keeps x above at (clipping off below 0).
    static void clip(vtkActor* actor, double at)
    {
        vtkMapper* mapper = actor->GetMapper();
        mapper->RemoveAllClippingPlanes();
        if (at < 0)
            return;
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(at, 0, 0);
        plane->SetNormal(1, 0.2, 0);
        mapper->AddClippingPlane(plane);
    }
    void clipAll(double at)
    {
        for (const auto& mesh : meshes)
            if (vtkActor* a = host.viewport->meshActor(mesh))
                clip(a, at);
    }
    krv::StructureBatch* batch() const { return host.viewport->structureBatch(); }
    vtkActor* actor(int i) const { return host.viewport->meshActor(meshes[std::size_t(i)]); }
    void apply(int i) { host.viewport->setMeshProperties(meshes[std::size_t(i)], props[std::size_t(i)]); }
    // A white ball in the middle, shown at the next applyAll().
    void addBall(double radius)
    {
        meshes.push_back(ball(radius));
        krv::MeshProperties p;
        p.color = QColor(255, 255, 255);
        p.transform[3] = 4.5;
        p.transform[7] = 3;
        p.transform[11] = 2;
        props.push_back(p);
    }
    void applyAll()
    {
        for (int i = 0; i < int(meshes.size()); ++i)
            apply(i);
    }

    vorl::test::RenderedFrame frame(bool batched, const std::string& png = std::string())
    {
        host.viewport->setStructureBatching(batched);
        renderer()->ResetCameraClippingRange();
        return host.frame(png);
    }
};

struct Difference {
    int pixels = 0;  // differing by more than a rounding step in some channel
    int drawn = 0;   // not background in either frame
};

Difference compare(const vorl::test::RenderedFrame& a, const vorl::test::RenderedFrame& b)
{
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int diff = std::max({std::abs(a.r(x, y) - b.r(x, y)), std::abs(a.g(x, y) - b.g(x, y)),
                                       std::abs(a.b(x, y) - b.b(x, y))});
            d.pixels += diff > 12;
            d.drawn += a.r(x, y) + a.g(x, y) + a.b(x, y) + b.r(x, y) + b.g(x, y) + b.b(x, y) > 0;
        }
    return d;
}

// Batched and separate draws of the same scene: the same picture but for a
// few pixels on edges (the matrices are multiplied in another order).
void expectSamePicture(BatchScene& scene, int batched, const char* what, const std::string& png = std::string())
{
    const auto together = scene.frame(true, png.empty() ? png : "structure-batch-" + png + ".png");
    EXPECT_EQ(scene.batch()->drawnStructures(), batched) << what;
    EXPECT_EQ(scene.batch()->drawCalls(), batched > 0 ? 1 : 0) << what;
    const auto alone = scene.frame(false, png.empty() ? png : "structure-batch-" + png + "-separate.png");
    EXPECT_EQ(scene.batch()->drawnStructures(), 0) << what;
    const Difference d = compare(together, alone);
    EXPECT_GT(d.drawn, 2000) << what;
    EXPECT_LE(d.pixels, 1 + d.drawn / 200) << what << ": " << d.pixels << " of " << d.drawn << " pixels differ";
}

// Scales the mesh's points about its origin, changing the mesh in place.
void growInPlace(vtkPolyData* mesh, double factor)
{
    vtkPoints* points = mesh->GetPoints();
    for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) {
        double x[3];
        points->GetPoint(k, x);
        points->SetPoint(k, factor * x[0], factor * x[1], factor * x[2]);
    }
    points->Modified();
}

// The screen position of a structure's centre.
void displayOf(BatchScene& scene, int i, double out[2])
{
    double centre[4] = {0, 0, 0, 1}, world[4];
    scene.actor(i)->GetMatrix()->MultiplyPoint(centre, world);
    vtkRenderer* r = scene.renderer();
    r->SetWorldPoint(world);
    r->WorldToDisplay();
    out[0] = r->GetDisplayPoint()[0];
    out[1] = r->GetDisplayPoint()[1];
}

// The bounds a camera reset and the clipping range should see: every shown
// prop's own (VTK's, through its matrix) but the batch's, which stands in
// for its structures.
bool expectedSceneBounds(BatchScene& scene, double out[6])
{
    bool any = false;
    vtkPropCollection* props = scene.renderer()->GetViewProps();
    vtkCollectionSimpleIterator it;
    props->InitTraversal(it);
    while (vtkProp* prop = props->GetNextProp(it)) {
        if (prop == scene.batch() || !prop->GetVisibility())
            continue;
        auto* structure = vtkActor::SafeDownCast(prop);
        if (!(structure && scene.batch()->contains(structure)) && !prop->GetUseBounds())
            continue;
        const double* b = prop->GetBounds();
        if (!b || !vtkMath::AreBoundsInitialized(b))
            continue;
        for (int k = 0; k < 3; ++k) {
            out[2 * k] = any ? std::min(out[2 * k], b[2 * k]) : b[2 * k];
            out[2 * k + 1] = any ? std::max(out[2 * k + 1], b[2 * k + 1]) : b[2 * k + 1];
        }
        any = true;
    }
    return any;
}

// The distance along the view direction of the box's nearest and farthest corner.
void depthRange(vtkCamera* camera, const double b[6], double out[2])
{
    double direction[3];
    camera->GetDirectionOfProjection(direction);
    const double* eye = camera->GetPosition();
    out[0] = VTK_DOUBLE_MAX;
    out[1] = -VTK_DOUBLE_MAX;
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {b[(corner & 1) ? 1 : 0], b[(corner & 2) ? 3 : 2], b[(corner & 4) ? 5 : 4]};
        const double d = (p[0] - eye[0]) * direction[0] + (p[1] - eye[1]) * direction[1] + (p[2] - eye[2]) * direction[2];
        out[0] = std::min(out[0], d);
        out[1] = std::max(out[1], d);
    }
}

}  // namespace

TEST(StructureBatch, DrawsMatricesColoursHiddenAndTranslucentStructuresAsSeparateActorsDo)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    ASSERT_TRUE(scene.batch());
    expectSamePicture(scene, 12, "all plain");
    scene.props[3].visible = false;
    scene.props[7].visible = false;
    scene.props[5].color.setAlpha(110);
    scene.props[9].showEdges = true;
    scene.applyAll();
    expectSamePicture(scene, 8, "two hidden, one translucent, one with edges", "mixed");
    EXPECT_FALSE(scene.batch()->draws(scene.actor(5), scene.renderer()));
    EXPECT_FALSE(scene.batch()->draws(scene.actor(9), scene.renderer()));
}

// A mirroring placement (as a flip of the case gives a model) draws the model
// lit on its outside in its colour, batched and alone, as the same ball placed
// without the mirror: a ball mirrored about its centre looks the same.
TEST(StructureBatch, MirroredStructuresAreLitAsUnmirroredOnes)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    for (std::size_t i = 1; i < scene.props.size(); ++i)
        scene.props[i].visible = false;
    krv::MeshProperties& p = scene.props[0];
    p.color = QColor(230, 90, 40);
    // Red mean and drawn pixels of the ball placed with the linear part m.
    auto look = [&](const double m[9], bool batched, const char* what) {
        const double place[16] = {m[0], m[1], m[2], 4.5, m[3], m[4], m[5], 3, m[6], m[7], m[8], 0, 0, 0, 0, 1};
        std::copy(place, place + 16, p.transform);
        scene.applyAll();
        const auto f = scene.frame(batched);
        EXPECT_EQ(scene.batch()->drawnStructures(), batched ? 1 : 0) << what;
        double red = 0, green = 0;
        int drawn = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.r(x, y) + f.g(x, y) + f.b(x, y) > 0) {
                    red += f.r(x, y);
                    green += f.g(x, y);
                    ++drawn;
                }
        EXPECT_GT(drawn, 2000) << what;
        EXPECT_GT(red, 1.5 * green) << what << ": in its colour";
        return std::make_pair(red / std::max(1, drawn), drawn);
    };
    const double plain[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double c = std::cos(0.7), s = std::sin(0.7);
    struct Case {
        const char* what;
        double m[9];
        bool reversed;  // the polygons reversed, as the flip of a case leaves them
    } cases[] = {
        {"mirrored along x", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, false},
        {"mirrored along x, polygons reversed", {-1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
        {"mirrored along y, polygons reversed", {1, 0, 0, 0, -1, 0, 0, 0, 1}, true},
        {"mirrored along z", {1, 0, 0, 0, 1, 0, 0, 0, -1}, false},
        {"turned and mirrored", {-c, -s, 0, -s, c, 0, 0, 0, 1}, true},
    };
    for (const bool batched : {true, false}) {
        const auto reference = look(plain, batched, "unmirrored");
        EXPECT_GT(reference.first, 60) << "unmirrored: lit";
        for (const Case& k : cases) {
            vtkSmartPointer<vtkPolyData> mesh = ball();
            if (k.reversed) {
                vtkNew<vtkReverseSense> reverse;
                reverse->SetInputData(mesh);
                reverse->ReverseCellsOn();
                reverse->ReverseNormalsOff();
                reverse->Update();
                mesh = reverse->GetOutput();
            }
            scene.meshes[0]->ShallowCopy(mesh);
            const std::string what = std::string(k.what) + (batched ? ", batched" : ", alone");
            const auto mirrored = look(k.m, batched, what.c_str());
            EXPECT_NEAR(mirrored.second, reference.second, reference.second / 50) << what;
            EXPECT_GT(mirrored.first, 0.9 * reference.first) << what << ": lit as the unmirrored ball";
        }
        scene.meshes[0]->ShallowCopy(ball());
    }
}

// An animation tick: new places and colours reach the frame through the
// table alone; the shared buffer is built again only when a mesh changes.
TEST(StructureBatch, ATickMovesTheStructuresWithoutRebuildingTheBuffer)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    const auto before = scene.frame(true);
    const int builds = scene.batch()->bufferBuilds();
    EXPECT_EQ(builds, 1);
    for (int i = 0; i < 12; ++i) {
        scene.props[std::size_t(i)].transform[3] += 0.8;
        scene.props[std::size_t(i)].transform[7] -= 0.5;
    }
    scene.props[2].color = QColor(250, 250, 250);
    scene.applyAll();
    const auto after = scene.frame(true, "structure-batch-tick.png");
    EXPECT_EQ(scene.batch()->bufferBuilds(), builds);
    EXPECT_GT(compare(before, after).pixels, 2000) << "the structures moved";
    expectSamePicture(scene, 12, "after the tick");

    // A mesh changed in place is taken in again.
    growInPlace(scene.meshes[0], 1.6);
    expectSamePicture(scene, 12, "a mesh grown in place");
    EXPECT_GT(scene.batch()->bufferBuilds(), builds);
}

// Meshes changed while they move, each in another way, some only inside a
// part (the points' array written and marked, not the mesh): the next
// frame takes each change in (the shared buffer is built again, the
// mapper's bounds are the new mesh's) and draws what separate actors draw.
TEST(StructureBatch, MeshesChangedMidAnimationShowInTheNextFrame)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    scene.frame(true);
    const auto scaledPoints = [](vtkPolyData* mesh, double factor) {
        vtkNew<vtkPoints> points;
        points->DeepCopy(mesh->GetPoints());
        for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) {
            double x[3];
            points->GetPoint(k, x);
            points->SetPoint(k, factor * x[0], factor * x[1], factor * x[2]);
        }
        return vtkSmartPointer<vtkPoints>(points);
    };
    struct Step {
        const char* what;
        std::function<void(BatchScene&)> change;
        int changed;  // the structure whose mesh must show its new bounds; -1: none
        int batched;
    };
    vtkSmartPointer<vtkCellArray> kept;
    const Step steps[] = {
        {"the points' array written in place, only the array marked",
         [&](BatchScene& s) {
             vtkDataArray* data = s.meshes[0]->GetPoints()->GetData();
             data->DeepCopy(scaledPoints(s.meshes[0], 1.5)->GetData());
             data->Modified();
         },
         0, 12},
        {"the points written and marked", [](BatchScene& s) { growInPlace(s.meshes[3], 0.6); }, 3, 12},
        {"new points set", [&](BatchScene& s) { s.meshes[5]->SetPoints(scaledPoints(s.meshes[5], 1.3)); }, 5, 12},
        {"the new points' array written in place",
         [&](BatchScene& s) {
             vtkDataArray* data = s.meshes[5]->GetPoints()->GetData();
             data->DeepCopy(scaledPoints(s.meshes[5], 0.5)->GetData());
             data->Modified();
         },
         5, 12},
        // A mesh without triangles leaves the buffer, and joins again with them.
        {"its triangles taken away",
         [&](BatchScene& s) {
             kept = s.meshes[7]->GetPolys();
             s.meshes[7]->SetPolys(vtkSmartPointer<vtkCellArray>::New());
         },
         -1, 11},
        {"its triangles given back", [&](BatchScene& s) { s.meshes[7]->SetPolys(kept); }, 7, 12},
        {"a mesh added", [](BatchScene& s) { s.addBall(0.7); }, 12, 13},
        {"a mesh removed",
         [](BatchScene& s) {
             s.host.viewport->removeMesh(s.meshes[1]);
             s.props[1].visible = false;
         },
         0, 12},
    };
    for (const Step& step : steps) {
        const int builds = scene.batch()->bufferBuilds();
        // A tick: every structure moves.
        for (krv::MeshProperties& p : scene.props)
            p.transform[3] += 0.3;
        scene.applyAll();
        scene.frame(true);
        EXPECT_EQ(scene.batch()->bufferBuilds(), builds) << step.what << ": a tick alone";
        step.change(scene);
        scene.applyAll();
        expectSamePicture(scene, step.batched, step.what);
        EXPECT_GT(scene.batch()->bufferBuilds(), builds) << step.what;
        if (step.changed < 0)
            continue;
        double mesh[6];
        scene.meshes[std::size_t(step.changed)]->GetBounds(mesh);
        const double* drawn = scene.actor(step.changed)->GetMapper()->GetBounds();
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(drawn[k], mesh[k], 1e-6) << step.what << " bound " << k;
    }
}

// Which structures the batch draws follows each change; every step draws
// the picture the separate actors draw.
TEST(StructureBatch, StructuresJoinAndLeaveAsTheyChange)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    struct Step {
        const char* what;
        std::function<void(BatchScene&)> change;
        int batched;
    };
    const Step steps[] = {
        {"hidden", [](BatchScene& s) { s.props[1].visible = false; }, 11},
        {"shown again", [](BatchScene& s) { s.props[1].visible = true; }, 12},
        {"translucent", [](BatchScene& s) { s.props[0].color.setAlpha(100); }, 11},
        {"opaque again", [](BatchScene& s) { s.props[0].color.setAlpha(255); }, 12},
        {"vertex colours",
         [](BatchScene& s) {
             vtkNew<vtkUnsignedCharArray> colours;
             colours->SetNumberOfComponents(3);
             for (vtkIdType k = 0; k < s.meshes[6]->GetNumberOfPoints(); ++k) {
                 const unsigned char c[3] = {250, 250, 0};
                 colours->InsertNextTypedTuple(c);
             }
             s.meshes[6]->GetPointData()->SetScalars(colours);
             s.props[6].colorTextureMode = 1;
         },
         11},
        {"a mesh removed",
         [](BatchScene& s) {
             s.host.viewport->removeMesh(s.meshes[11]);
             s.props[11].visible = false;  // not shown again below
         },
         10},
        {"a mesh added", [](BatchScene& s) { s.addBall(0.6); }, 11},
        {"unlit", [](BatchScene& s) { s.actor(2)->GetProperty()->LightingOff(); }, 10},
        {"edges shown", [](BatchScene& s) { s.props[3].showEdges = true; }, 9},
        // The view gives every mesh's mapper a copy of the clipping box's planes.
        {"clipped by the box", [](BatchScene& s) { s.clipAll(4.5); }, 9},
        {"one clipped otherwise", [](BatchScene& s) { s.clip(s.actor(1), 2.0); }, 8},
        {"clipping off", [](BatchScene& s) { s.clipAll(-1); }, 9},
    };
    for (const Step& step : steps) {
        step.change(scene);
        scene.applyAll();
        expectSamePicture(scene, step.batched, step.what);
    }
}

// Picking goes to the structures' own actors: a click finds the structure
// under it at its current place, also after a tick, and never a hidden
// one; the hardware pick of a prop finds the actor as well.
TEST(StructureBatch, PickingFindsTheStructureUnderTheCursor)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    scene.props[7].visible = false;
    scene.applyAll();
    scene.frame(true);
    for (int tick = 0; tick < 2; ++tick) {
        for (int i : {0, 5, 10}) {
            double display[2], position[3];
            displayOf(scene, i, display);
            EXPECT_EQ(scene.host.viewport->pickActorAt(display, position), scene.actor(i)) << i << " tick " << tick;
            ASSERT_TRUE(scene.host.viewport->pickPropPosition(display, position)) << i;
            EXPECT_EQ(scene.host.viewport->pickedProp(), scene.actor(i)) << i << " tick " << tick;
        }
        double display[2], position[3];
        displayOf(scene, 7, display);
        EXPECT_NE(scene.host.viewport->pickActorAt(display, position), scene.actor(7));
        for (krv::MeshProperties& p : scene.props)
            p.transform[3] += 1.0;
        scene.applyAll();
        scene.frame(true);
        EXPECT_EQ(scene.batch()->drawnStructures(), 11);
    }
}

// The mesh mapper answers bounds queries from the input it knows to be
// current; they must stay VTK's (the points the cells use), before and after
// the input changes.
TEST(StructureBatch, MeshMapperBoundsStayVtks)
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(1);
    source->Update();
    vtkNew<vtkPolyData> mesh;
    mesh->DeepCopy(source->GetOutput());
    mesh->GetPoints()->InsertNextPoint(50, 50, 50);  // used by no cell
    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(mesh);
    auto ours = vtkSmartPointer<krv::TextureMapping>::New();
    vtkNew<vtkPolyDataMapper> plain;
    ours->SetInputConnection(normals->GetOutputPort());
    plain->SetInputConnection(normals->GetOutputPort());
    for (int round = 0; round < 3; ++round) {
        for (int query = 0; query < 2; ++query) {
            double a[6], b[6];
            ours->GetBounds(a);
            plain->GetBounds(b);
            for (int k = 0; k < 6; ++k)
                EXPECT_DOUBLE_EQ(a[k], b[k]) << "round " << round << " query " << query << " bound " << k;
        }
        EXPECT_EQ(ours->upToDateInput(), normals->GetOutput());
        source->SetRadius(2.0 + round);
        source->Update();
        mesh->DeepCopy(source->GetOutput());
    }
    EXPECT_LT(ours->GetBounds()[1], 10.0);
}

// The batch's bounds stand in for its structures' in the renderer's sum: a
// camera reset and the clipping range see every shown structure where VTK
// places it (after a tick, far out, with a place of the actor's own, a
// mesh grown in place), never a hidden one, and a structure that leaves the
// batch counts by itself again. Each step is also drawn: a structure moved
// far out or close in must not fall outside the clipping range.
TEST(StructureBatch, SceneBoundsAndClippingRangeCoverEveryShownStructure)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    struct Step {
        const char* what;
        std::function<void(BatchScene&)> change;
        int watched;  // a structure whose depth must lie inside the clipping range
    };
    const Step steps[] = {
        {"as built", [](BatchScene&) {}, 0},
        {"a tick",
         [](BatchScene& s) {
             for (krv::MeshProperties& p : s.props)
                 p.transform[3] += 0.7;
         },
         5},
        {"one moved far behind", [](BatchScene& s) { s.props[2].transform[11] = -70; }, 2},
        {"one moved close to the eye", [](BatchScene& s) { s.props[6].transform[11] = 9; }, 6},
        {"the far one hidden", [](BatchScene& s) { s.props[2].visible = false; }, 6},
        {"the close one shown translucent", [](BatchScene& s) { s.props[6].color.setAlpha(120); }, 6},
        {"a turn of the actor's own", [](BatchScene& s) { s.actor(8)->RotateZ(30); }, 8},
        {"a position of the actor's own", [](BatchScene& s) { s.actor(9)->SetPosition(0, 0, -30); }, 9},
        {"a mesh grown in place", [](BatchScene& s) { growInPlace(s.meshes[10], 3); }, 10},
        {"one leaves the batch",
         [](BatchScene& s) {
             s.props[6].color.setAlpha(255);
             s.props[6].transform[11] = 10;
             s.batch()->remove(s.actor(6));
         },
         6},
    };
    int index = 0;
    for (const Step& step : steps) {
        step.change(scene);
        scene.applyAll();
        double expected[6], seen[6];
        ASSERT_TRUE(expectedSceneBounds(scene, expected)) << step.what;
        scene.renderer()->ComputeVisiblePropBounds(seen);
        for (int k = 0; k < 6; ++k)
            EXPECT_DOUBLE_EQ(seen[k], expected[k]) << step.what << " bound " << k;
        const double* own = scene.actor(step.watched)->GetBounds();
        if (scene.actor(step.watched)->GetVisibility()) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(seen[2 * k], own[2 * k]) << step.what;
                EXPECT_GE(seen[2 * k + 1], own[2 * k + 1]) << step.what;
            }
        }
        if (!scene.batch()->contains(scene.actor(6)))
            EXPECT_TRUE(scene.actor(6)->GetUseBounds()) << step.what;

        scene.renderer()->ResetCameraClippingRange();
        double range[2], depth[2];
        scene.renderer()->GetActiveCamera()->GetClippingRange(range);
        depthRange(scene.renderer()->GetActiveCamera(), own, depth);
        EXPECT_LE(range[0], depth[0]) << step.what;
        EXPECT_GE(range[1], depth[1]) << step.what;
        const auto picture = scene.host.frame("structure-batch-bounds-" + std::to_string(index++) + ".png");
        double display[2];
        displayOf(scene, step.watched, display);
        const int x = int(display[0]), y = int(display[1]);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height) << step.what;
        EXPECT_GT(picture.r(x, y) + picture.g(x, y) + picture.b(x, y), 60) << step.what << ": the structure is drawn";
    }
    // The hidden far one counts again once shown.
    scene.props[2].visible = true;
    scene.applyAll();
    double seen[6];
    scene.renderer()->ComputeVisiblePropBounds(seen);
    EXPECT_LE(seen[4], scene.actor(2)->GetBounds()[4]);
}

// The structures the batch draws are out of the frame's prop list (no
// culling or draw call of their own); those it does not draw stay in it.
TEST(StructureBatch, AFrameVisitsTheBatchInsteadOfItsStructures)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    scene.props[4].color.setAlpha(120);
    scene.applyAll();
    scene.frame(false);
    const int alone = scene.renderer()->GetNumberOfPropsRendered();
    scene.frame(true);
    EXPECT_EQ(scene.batch()->drawnStructures(), 11);
    EXPECT_EQ(scene.renderer()->GetNumberOfPropsRendered(), alone - 11 + 1);
}

namespace {

// The batch's scene as the render widget's window draws it: a frame redraws
// the view only when what it shows changed, which the window's check learns
// from the batch for the structures the batch draws.
struct ShownBatch {
    QApplication* application = viewporttest::app();
    QVTKOpenGLNativeWidget widget;
    vtkSmartPointer<krv::RenderWindow> window = vtkSmartPointer<krv::RenderWindow>::Take(krv::RenderWindow::New());
    std::unique_ptr<BatchScene> scene;
    vtkNew<vtkCallbackCommand> counter;
    int draws = 0;

    ShownBatch()
    {
        widget.setRenderWindow(window.Get());
        scene = std::make_unique<BatchScene>(window.Get());
        counter->SetClientData(&draws);
        counter->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
        scene->renderer()->AddObserver(vtkCommand::StartEvent, counter);
        scene->renderer()->ResetCamera();
        widget.resize(scene->host.width, scene->host.height);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    QImage frame()
    {
        scene->renderer()->ResetCameraClippingRange();
        window->RenderImmediately();
        return viewstest::KeptRegions::readBack(window);
    }
    QImage fullFrame()
    {
        window->forgetKeptRegions();
        return frame();
    }
};

void moveBy(vtkActor* actor, double dx)
{
    vtkMatrix4x4* m = actor->GetUserMatrix();
    m->SetElement(0, 3, m->GetElement(0, 3) + dx);
}

}  // namespace

// Each kind of change to a structure the batch draws, or to what decides
// whether it draws it, is drawn in the next frame as a fresh frame shows
// it; a frame without one keeps the view's pixels.
TEST(StructureBatch, EveryChangeOfAStructureItDrawsIsDrawn)
{
    if (skipWithoutDisplay())
        return;
    ShownBatch w;
    BatchScene& scene = *w.scene;
    ASSERT_TRUE(scene.actor(0)->GetUserMatrix());
    vtkNew<vtkProperty> replacement;
    replacement->DeepCopy(scene.actor(4)->GetProperty());
    replacement->SetColor(1, 1, 1);
    struct Row {
        const char* what;
        std::function<void()> change;
        bool shows = true;
    };
    const std::vector<Row> rows = {
        {"the first structure's matrix written in place", [&] { moveBy(scene.actor(0), 0.7); }},
        {"the last structure's matrix alone", [&] { moveBy(scene.actor(11), -0.9); }},
        {"every matrix", [&] { for (int i = 0; i < 12; ++i) moveBy(scene.actor(i), 0.2); }},
        // Inside the others' bounds: the clipping range, and so the camera, stay.
        {"a matrix in the middle, within the scene's bounds", [&] { moveBy(scene.actor(5), 0.3); }},
        {"a colour", [&] { scene.actor(5)->GetProperty()->SetColor(1, 1, 1); }},
        {"the specular light", [&] {
             scene.actor(6)->GetProperty()->SetSpecular(1.0);
             scene.actor(6)->GetProperty()->SetSpecularPower(5);
         }},
        {"a property replaced", [&] { scene.actor(4)->SetProperty(replacement); }},
        {"the new property's colour", [&] { replacement->SetColor(0.2, 0.2, 1); }},
        {"a mesh grown in place", [&] { growInPlace(scene.meshes[2], 1.3); }},
        {"translucent: drawn alone", [&] { scene.actor(3)->GetProperty()->SetOpacity(0.5); }},
        {"opaque again: drawn by the batch", [&] { scene.actor(3)->GetProperty()->SetOpacity(1); }},
        {"flat shading: drawn alone", [&] { scene.actor(5)->GetProperty()->SetInterpolationToFlat(); }},
        {"its colour while it draws alone", [&] { scene.actor(5)->GetProperty()->SetColor(1, 0, 0); }},
        {"its matrix while it draws alone", [&] { moveBy(scene.actor(5), 0.5); }},
        {"smooth again: drawn by the batch", [&] { scene.actor(5)->GetProperty()->SetInterpolationToGouraud(); }},
        {"hidden", [&] { scene.actor(7)->VisibilityOff(); }},
        {"every structure clipped", [&] { scene.clipAll(4.0); }},
        {"the clipping planes moved in place", [&] {
             for (int i = 0; i < 12; ++i)
                 scene.actor(i)->GetMapper()->GetClippingPlanes()->GetItem(0)->SetOrigin(6.0, 0, 0);
         }},
        {"one structure clipped otherwise: drawn alone", [&] { BatchScene::clip(scene.actor(11), 9.5); }},
        {"the clipping taken off", [&] { scene.clipAll(-1); }},
        {"the batch turned off", [&] { scene.host.viewport->setStructureBatching(false); }, false},
        {"a matrix while every structure draws alone", [&] { moveBy(scene.actor(1), 0.6); }},
        {"the batch turned on", [&] { scene.host.viewport->setStructureBatching(true); }, false},
        {"a structure removed", [&] { scene.host.viewport->removeMesh(scene.meshes[8]); }},
    };
    w.frame();
    for (const Row& row : rows) {
        const QImage before = w.frame();
        const int draws = w.draws;
        EXPECT_EQ(w.frame(), before) << row.what << ": an unchanged frame keeps the view";
        EXPECT_EQ(w.draws, draws) << row.what << ": an unchanged frame draws nothing";
        row.change();
        const QImage after = w.frame();
        EXPECT_EQ(w.draws, draws + 1) << row.what;
        if (row.shows) {
            EXPECT_NE(after, before) << row.what << ": the change shows";
        }
        if (const char* dir = std::getenv("QV_SCREENSHOT_DIR"))
            after.save(QString("%1/batch-kept-%2.png").arg(dir).arg(&row - rows.data()));
        EXPECT_EQ(after, w.fullFrame()) << row.what << ": as a fresh frame shows it";
    }
    EXPECT_GT(scene.batch()->drawnStructures(), 6);
}

// A frame drawn without the scene's bounds asked first (no new clipping
// range, as when an interaction draws): the window's check of what changed
// must still see a structure's new matrix, for structures whose bounds
// count and one whose own do not.
TEST(StructureBatch, AMatrixChangeShowsWithoutTheBoundsAskedFirst)
{
    if (skipWithoutDisplay())
        return;
    ShownBatch w;
    BatchScene& scene = *w.scene;
    w.frame();
    for (int i : {5, 6}) {
        const QImage before = w.frame();
        if (i == 6)
            scene.actor(6)->UseBoundsOff();
        const int draws = w.draws;
        moveBy(scene.actor(i), 0.3);
        w.window->RenderImmediately();
        const QImage after = viewstest::KeptRegions::readBack(w.window);
        EXPECT_EQ(w.draws, draws + 1) << i;
        EXPECT_NE(after, before) << i << ": the change shows";
        EXPECT_EQ(after, w.fullFrame()) << i << ": as a fresh frame shows it";
    }
}

// Whether the batch draws a structure is decided again only after something
// it reads changed. Each row makes a change that no structure's actor,
// mapper or property announces (planes moved in place, a plane added to a
// mapper's list, scalars given to a mesh) or replaces an object the batch
// read; the next frame, with the decisions of the frames before it kept,
// must draw what separate actors draw and batch the structures a fresh
// decision would.
TEST(StructureBatch, KeptDecisionsFollowEveryChangeTheyDependOn)
{
    if (skipWithoutDisplay())
        return;
    BatchScene scene;
    const auto planeOf = [&](int i) { return scene.actor(i)->GetMapper()->GetClippingPlanes()->GetItem(0); };
    vtkNew<vtkProperty> translucent;
    translucent->DeepCopy(scene.actor(9)->GetProperty());
    translucent->SetOpacity(0.4);
    struct Row {
        const char* what;
        std::function<void()> change;
        int batched;
    };
    const std::vector<Row> rows = {
        {"every structure clipped alike", [&] { scene.clipAll(4.5); }, 12},
        {"one structure's plane moved in place", [&] { planeOf(3)->SetOrigin(2.5, 0, 0); }, 11},
        {"moved back", [&] { planeOf(3)->SetOrigin(4.5, 0, 0); }, 12},
        // The batch clips by the first structure's planes: the others now
        // differ from them.
        {"the first structure's plane moved in place", [&] { planeOf(0)->SetNormal(1, 0.4, 0); }, 1},
        {"the others' planes moved alike", [&] {
             for (int i = 1; i < 12; ++i)
                 planeOf(i)->SetNormal(1, 0.4, 0);
         }, 12},
        {"a plane added to one mapper's own list", [&] {
             vtkNew<vtkPlane> extra;
             extra->SetOrigin(0, 7, 0);
             extra->SetNormal(0, -1, 0);
             scene.actor(6)->GetMapper()->GetClippingPlanes()->AddItem(extra);
         }, 11},
        {"the clipping taken off", [&] { scene.clipAll(-1); }, 12},
        {"vertex colours given to a mesh whose mapper shows scalars", [&] {
             vtkNew<vtkUnsignedCharArray> colours;
             colours->SetNumberOfComponents(3);
             for (vtkIdType k = 0; k < scene.meshes[2]->GetNumberOfPoints(); ++k) {
                 const unsigned char c[3] = {250, 250, 0};
                 colours->InsertNextTypedTuple(c);
             }
             scene.actor(2)->GetMapper()->ScalarVisibilityOn();
             scene.frame(true);
             scene.meshes[2]->GetPointData()->SetScalars(colours);
         }, 11},
        {"the colours taken away", [&] { scene.meshes[2]->GetPointData()->SetScalars(nullptr); }, 12},
        {"a translucent property put in", [&] { scene.actor(9)->SetProperty(translucent); }, 11},
        {"that property made opaque", [&] { translucent->SetOpacity(1.0); }, 12},
        {"hidden", [&] { scene.actor(10)->VisibilityOff(); }, 11},
        {"a structure removed", [&] { scene.host.viewport->removeMesh(scene.meshes[11]); }, 10},
    };
    scene.frame(true);
    for (const Row& row : rows) {
        // Two frames keep the decisions warm.
        scene.frame(true);
        scene.frame(true);
        row.change();
        expectSamePicture(scene, row.batched, row.what);
        scene.frame(true);
        EXPECT_EQ(scene.batch()->drawnStructures(), row.batched) << row.what << ": the frame after";
        int drawsOutside = 0;
        for (int i = 0; i < int(scene.meshes.size()); ++i)
            drawsOutside += scene.actor(i) && scene.batch()->draws(scene.actor(i), scene.renderer());
        EXPECT_EQ(drawsOutside, row.batched) << row.what << ": asked outside a frame";
    }
}
