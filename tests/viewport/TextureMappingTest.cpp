/*
 * Checks how a mesh gets its colour, picture, bumps and edges, both by reading pixels back and by
 * querying the mapper directly. In the render tests a scene sets a mesh's properties on a 3D
 * viewport, fixes the camera and returns a frame, and helpers count or locate pixels by colour
 * proportion or compare two frames. The mapper made by the scene's factory is kept so that tests
 * can ask which mode really took effect. The pipeline test draws nothing: it changes one link of a
 * producer, clip and normals chain at a time and compares the mapper's answers with a pipeline
 * built anew from copies. Render tests return early without a display, while the edge colour and
 * pipeline tests run without that check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkClipClosedSurface.h>
#include <vtkDataArray.h>
#include <vtkExecutive.h>
#include <vtkFloatArray.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkTextureMapToSphere.h>
#include <vtkTrivialProducer.h>
#include <vtkUnsignedCharArray.h>

#include "ViewportHost.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "support/DisplayRequirement.h"
#include "viewport/TextureMapping.h"
#include "viewport/WatchedMeshData.h"

using viewporttest::ViewportHost;
using viewporttest::skipWithoutDisplay;

namespace {


// Red and blue stay far apart once scaled to full brightness: checkerA becomes about (255, 34, 34)
// and checkerB (34, 34, 255), so a tolerance of 40 cannot confuse them, nor either one with the
// green surface colour.
const QColor checkerA(220, 30, 30), checkerB(30, 30, 220);

// With the defaults the picture is 4 by 4 squares. The parity of the square indices picks the
// colour, so pixel (0, 0) has sum 0 and is checkerB, and (16, 0) has sum 1 and is checkerA.
QImage checkerboard(int size = 64, int square = 16)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelColor(x, y, ((x / square + y / square) % 2) ? checkerA : checkerB);
    return image;
}

// Bumps: a normal map whose normals tilt in stripes.
QImage stripedNormals(int size = 64)
{
    QImage image(size, size, QImage::Format_RGB32);
    // Stripes are 8 pixels wide, starting with red 30 at x 0 to 7 and then 230 at x 8 to 15. Under
    // the usual reading of 0..255 as -1..1 these are x tilts of about -0.76 and +0.80, strong
    // enough to change the shading visibly.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelColor(x, y, (x / 8) % 2 ? QColor(230, 128, 200) : QColor(30, 128, 200));
    return image;
}

// Each call builds a separate mesh, so a test can change one in place without touching another.
// The returned smart pointer keeps the data alive after the local filters are gone.
vtkSmartPointer<vtkPolyData> sphere(bool textureCoordinates, bool vertexColours = false)
{
    vtkNew<vtkSphereSource> s;
    s->SetRadius(4);
    s->SetThetaResolution(64);
    s->SetPhiResolution(64);
    s->Update();
    vtkSmartPointer<vtkPolyData> mesh = s->GetOutput();
    if (textureCoordinates) {
        vtkNew<vtkTextureMapToSphere> map;
        map->SetInputData(mesh);
        // Runs the horizontal coordinate up and back down around the sphere instead of wrapping
        // from 1 to 0, which would squeeze the whole picture into one strip of triangles.
        map->PreventSeamOn();
        map->Update();
        mesh = map->GetPolyDataOutput();
    }
    // Done last, on the mesh that is returned, so that there is one colour tuple for each of its
    // points.
    if (vertexColours) {
        vtkNew<vtkUnsignedCharArray> colours;
        colours->SetName("Colors");
        colours->SetNumberOfComponents(3);
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            const unsigned char c[3] = {230, 200, 0};
            colours->InsertNextTypedTuple(c);
        }
        mesh->GetPointData()->SetScalars(colours);
    }
    return mesh;
}

// A 3D viewport with one textured-mesh-ready mapper factory over a
// resource manager holding the checkerboard and the normal map.
struct MeshScene {
    ViewportHost host{3, 240, 240};
    KRV_ResourceManager resources{nullptr, nullptr};
    int checker = -1, normals = -1;
    // Replaced whenever the viewport asks the factory for a mapper, so it belongs to the mesh that
    // was given one most recently. Read it after show(), not before.
    vtkSmartPointer<krv::TextureMapping> lastMapper;

    MeshScene()
    {
        checker = resources.addPictureResource(checkerboard())->id();
        normals = resources.addPictureResource(stripedNormals())->id();
        // The factory captures this and hands out the address of resources, so the scene must stay
        // where it was built and must not be copied or moved.
        host.viewport->setMeshMapperFactory([this]() {
            lastMapper = vtkSmartPointer<krv::TextureMapping>::New();
            lastMapper->setResourceManager(&resources);
            return vtkSmartPointer<vtkPolyDataMapper>(lastMapper);
        });
        // The background has to be black: the colour counters drop pixels whose brightest channel
        // is under 40, which keeps the background out of the counts.
        host.viewport->setBackground3D(krv::Background3D::Black);
        host.viewport->view()->renderer()->GradientBackgroundOff();
        host.viewport->view()->renderer()->SetBackground(0, 0, 0);
    }

    // Sets the properties, then puts the camera in the same place each time, so two frames can be
    // compared pixel by pixel. The camera is about 18 units away with a 30 degree view, which
    // shows about 4.8 units either side of the centre: the sphere of radius 4 fits, with a radius
    // of about 100 of the 240 pixels.
    vorl::test::RenderedFrame show(vtkPolyData* mesh, const krv::MeshProperties& p, const std::string& png)
    {
        host.viewport->setMeshProperties(mesh, p);
        vtkCamera* c = host.viewport->view()->renderer()->GetActiveCamera();
        c->SetParallelProjection(0);
        c->SetPosition(9, 7, 14);
        c->SetFocalPoint(0, 0, 0);
        c->SetViewUp(0, 1, 0);
        c->SetViewAngle(30);
        // The mesh may have moved or grown since the last frame, and an old near or far plane
        // could cut it.
        host.viewport->view()->renderer()->ResetCameraClippingRange();
        // An empty name is passed on empty, so no picture is kept; "uv" becomes
        // "viewport-mesh-uv.png".
        return host.frame(png.empty() ? png : "viewport-mesh-" + png + ".png");
    }
};

// As the tests use the modes, 0 is the plain colour, 1 the mesh's own point colours, 2 a projected
// picture and 3 a picture placed by texture coordinates. Callers of modes 2 and 3 still have to
// set the texture id.
krv::MeshProperties properties(int mode, QColor colour = QColor(0, 200, 0))
{
    krv::MeshProperties p;
    p.color = colour;
    p.colorTextureMode = mode;
    p.textureScale = 2.0;
    return p;
}

// Scales the pixel and c so that their brightest channels are 255 and compares channel by channel.
// A shaded green (0, 100, 0) and the surface colour (0, 200, 0) both become (0, 255, 0) and match.
// c must not be black, because its brightest channel is a divisor.
int countNear(const vorl::test::RenderedFrame& f, const QColor& c, int tolerance)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // Lit: compare the hue proportions, not the brightness.
            const int r = f.r(x, y), g = f.g(x, y), b = f.b(x, y);
            const int m = std::max({r, g, b});
            // Drops the black background and deep shadow, where proportions are mostly rounding
            // noise, and keeps m from being zero in the division below.
            if (m < 40)
                continue;
            const double k = 255.0 / m;
            if (std::abs(int(r * k) - c.red() * 255 / std::max({c.red(), c.green(), c.blue()})) < tolerance &&
                std::abs(int(g * k) - c.green() * 255 / std::max({c.red(), c.green(), c.blue()})) < tolerance &&
                std::abs(int(b * k) - c.blue() * 255 / std::max({c.red(), c.green(), c.blue()})) < tolerance)
                ++n;
        }
    return n;
}

// Counts pixels whose three channel differences add up to more than 24: 10 + 10 + 4 is still
// alike, 10 + 10 + 5 is not. The comparison yields 0 or 1, which is what gets added. Both frames
// must have the same size, since b is read at a's coordinates.
int differingPixels(const vorl::test::RenderedFrame& a, const vorl::test::RenderedFrame& b)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += std::abs(a.r(x, y) - b.r(x, y)) + std::abs(a.g(x, y) - b.g(x, y)) + std::abs(a.b(x, y) - b.b(x, y)) > 24;
    return n;
}

}  // namespace

TEST(TextureMappingEdgeColour, ContrastsWithTheSurfaceBrightness)
{
    // Bright surfaces expect dark edges and dark surfaces bright ones: 60 expects 195, which is
    // 255 - 60. Plain inversion would turn 128 into 127 and the edges would vanish, so the mid
    // grey expects 32.
    struct Case {
        int r, g, b;
        int value;
    } cases[] = {{128, 128, 128, 32}, {255, 255, 255, 0}, {0, 0, 0, 255}, {60, 60, 60, 195}};
    for (const Case& c : cases) {
        double edge[3];
        krv::TextureMapping::edgeColor(c.r, c.g, c.b, 0, 0, false, edge);
        // The edge colour comes back as fractions from 0 to 1. value() is the brightest channel on
        // the 0 to 255 scale, which is what the table lists.
        EXPECT_EQ(QColor::fromRgbF(edge[0], edge[1], edge[2]).value(), c.value) << c.r;
    }
}

TEST(TextureMappingEdgeColour, MeanHueOfAReddishPictureStaysRed)
{
    // Hues 350 and 10 either side of red: an arithmetic mean would be cyan.
    QImage image(64, 32, QImage::Format_RGB32);
    // The hue changes at x = 32, so sampling every 32 pixels takes one pixel of each half, at x 0
    // and x 32.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 32; ++y)
            image.setPixelColor(x, y, QColor::fromHsv(x < 32 ? 350 : 10, 200, 200));
    int mean[5];
    ASSERT_TRUE(krv::TextureMapping::averageColor(image, mean));
    // Element 3 is the hue in degrees. The mean lies on the wrap from 359 to 0, so rounding may
    // land on either side.
    EXPECT_TRUE(mean[3] <= 1 || mean[3] >= 359) << mean[3];
    // Sampled every 32 pixels: a 100 x 40 picture gives 8 samples (x 0..96, y 0, 32).
    QImage wide(100, 40, QImage::Format_RGB32);
    // Only the eight sampling points are red. Reading a pixel anywhere else would mix in black and
    // pull the mean red below 240.
    wide.fill(Qt::black);
    for (int x : {0, 32, 64, 96})
        for (int y : {0, 32})
            wide.setPixelColor(x, y, QColor(240, 0, 0));
    ASSERT_TRUE(krv::TextureMapping::averageColor(wide, mean));
    EXPECT_EQ(mean[0], 240);
    // A null picture has nothing to sample, and the call must report that instead of giving a
    // mean.
    EXPECT_FALSE(krv::TextureMapping::averageColor(QImage(), mean));
}

// Shows one mesh at a time and removes it before the next, since they all fill the same place. The
// plain and triplanar frames are kept as references for the later steps, so the camera and the
// plain mesh must not change in between.
TEST(TextureMappingRender, EachModeShowsItsColours)
{
    if (skipWithoutDisplay())
        return;
    MeshScene scene;
    auto plainMesh = sphere(false);
    const auto plain = scene.show(plainMesh, properties(0), "plain");
    EXPECT_EQ(scene.lastMapper->effectiveColorMode(), 0);
    // The sphere covers roughly 30000 pixels, so 3000 leaves ample room for shadow and highlights.
    EXPECT_GT(countNear(plain, QColor(0, 200, 0), 30), 3000);
    EXPECT_EQ(countNear(plain, checkerA, 30), 0);

    auto colouredMesh = sphere(false, true);
    scene.host.viewport->removeMesh(plainMesh);
    const auto vertex = scene.show(colouredMesh, properties(1), "vertex-colours");
    // The properties still carry the default green, so finding this yellow shows that the colours
    // came from the mesh's points.
    EXPECT_GT(countNear(vertex, QColor(230, 200, 0), 30), 3000);
    scene.host.viewport->removeMesh(colouredMesh);

    krv::MeshProperties p = properties(2);
    p.colorTextureId = scene.checker;
    const auto triplanar = scene.show(plainMesh, p, "triplanar");
    EXPECT_EQ(scene.lastMapper->effectiveColorMode(), 2);
    EXPECT_GT(countNear(triplanar, checkerA, 40), 500);
    EXPECT_GT(countNear(triplanar, checkerB, 40), 500);
    EXPECT_EQ(scene.lastMapper->textureScale(), 2.0f);

    // Texture coordinates asked for but absent: the projection stands in.
    p.colorTextureMode = 3;
    const auto fallback = scene.show(plainMesh, p, "");
    EXPECT_EQ(scene.lastMapper->effectiveColorMode(), 2);
    // The same mesh must look the same as in mode 2; a handful of differing pixels is allowed.
    EXPECT_LT(differingPixels(fallback, triplanar), 10);
    scene.host.viewport->removeMesh(plainMesh);

    auto uvMesh = sphere(true);
    // p still asks for mode 3, which now takes effect because this mesh has texture coordinates.
    const auto uv = scene.show(uvMesh, p, "uv");
    EXPECT_EQ(scene.lastMapper->effectiveColorMode(), 3);
    EXPECT_GT(countNear(uv, checkerA, 40), 500);
    EXPECT_GT(countNear(uv, checkerB, 40), 500);
    EXPECT_GT(differingPixels(uv, triplanar), 500);
    scene.host.viewport->removeMesh(uvMesh);

    // Back to the settings of the triplanar frame, so that the normal map is the only difference
    // between the two pictures.
    p.colorTextureMode = 2;
    p.normalMapping = 1;
    p.normalTextureId = scene.normals;
    const auto bumped = scene.show(plainMesh, p, "normal-map");
    EXPECT_TRUE(scene.lastMapper->effectiveNormalMapping());
    EXPECT_GT(differingPixels(bumped, triplanar), 500);  // the shading changed

    krv::MeshProperties edged = properties(0);
    edged.showEdges = true;
    const auto edges = scene.show(plainMesh, edged, "edges");
    EXPECT_GT(differingPixels(edges, plain), 500);
    double e[3];
    scene.host.viewport->meshActor(plainMesh)->GetProperty()->GetEdgeColor(e);
    EXPECT_EQ(QColor::fromRgbF(e[0], e[1], e[2]).value(), 32);  // mid-bright green -> dark edges
}

// Gives each bad id to both the colour and the normal texture of one mesh. Both must be turned off
// and the plain green drawn, whatever the previous id left behind.
TEST(TextureMappingRender, UnusablePicturesTurnTheTextureOff)
{
    if (skipWithoutDisplay())
        return;
    MeshScene scene;
    auto mesh = sphere(false);
    // Three pictures that do exist as resources but cannot be used: a null one, one of size zero,
    // and one 70000 pixels wide, beyond the texture widths graphics hardware commonly takes. The
    // loop adds two ids that this scene was never given, -1 and 12345.
    const int empty = scene.resources.addPictureResource(QImage())->id();
    const int zero = scene.resources.addPictureResource(QImage(0, 0, QImage::Format_RGB32))->id();
    const int huge = scene.resources.addPictureResource(QImage(70000, 2, QImage::Format_RGB32))->id();
    for (int id : {-1, 12345, empty, zero, huge}) {
        krv::MeshProperties p = properties(2);
        p.colorTextureId = id;
        p.normalMapping = 1;
        p.normalTextureId = id;
        const auto f = scene.show(mesh, p, "");
        EXPECT_EQ(scene.lastMapper->effectiveColorMode(), 0) << id;
        EXPECT_FALSE(scene.lastMapper->effectiveNormalMapping()) << id;
        EXPECT_GT(countNear(f, QColor(0, 200, 0), 30), 3000) << id;
    }
}

namespace {

// Mean x of the pixels near a colour, -1 without any.
double meanXNear(const vorl::test::RenderedFrame& f, const QColor& c)
{
    // Matches by the same brightness-free proportions as countNear, with a fixed tolerance of 30.
    // The m >= 40 test comes first in the condition, so the divisions by m are not reached for a
    // black pixel.
    double sum = 0;
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int r = f.r(x, y), g = f.g(x, y), b = f.b(x, y);
            const int m = std::max({r, g, b});
            if (m >= 40 && std::abs(r * 255 / m - c.red() * 255 / std::max({c.red(), c.green(), c.blue()})) < 30 &&
                std::abs(g * 255 / m - c.green() * 255 / std::max({c.red(), c.green(), c.blue()})) < 30 &&
                std::abs(b * 255 / m - c.blue() * 255 / std::max({c.red(), c.green(), c.blue()})) < 30) {
                sum += x;
                ++n;
            }
        }
    // No pixel has a negative x, so -1 cannot be mistaken for a position, and a caller can reject
    // it with a plain comparison.
    return n ? sum / n : -1;
}

}  // namespace

// An animation tick sets every mesh's properties, mostly only a new place:
// the frame must follow each change, while what did not change (shaders,
// buffers, the pipeline, the actor's matrix) is kept.
TEST(TextureMappingRender, AnimationTicksRebuildOnlyWhatChanged)
{
    if (skipWithoutDisplay())
        return;
    MeshScene scene;
    auto mesh = sphere(false);
    // The ticks below all change this one object, so their effects add up: by the picture tick the
    // mesh is already moved, rescaled and red.
    krv::MeshProperties p = properties(0);
    const auto first = scene.show(mesh, p, "");
    // Held across all the following frames. The checks on times and counters only mean something
    // while the viewport keeps this same mapper and actor for the mesh.
    krv::TextureMapping* mapper = scene.lastMapper;
    vtkActor* actor = scene.host.viewport->meshActor(mesh);
    ASSERT_TRUE(actor);
    const double firstX = meanXNear(first, QColor(0, 200, 0));
    ASSERT_GT(firstX, 0);

    struct Tick {
        const char* what;
        std::function<void(krv::MeshProperties&)> change;
        // What a tick is expected to touch. Too many changes fail as well as too few, because the
        // results are compared for equality with these flags.
        bool mapperModified, pipelineUpdated, actorModified;
        QColor shown;
    };
    // Only the picture may modify the mapper and run the pipeline again. The place and the colour
    // reach the actor alone, and a new texture scale moves none of the three.
    const Tick ticks[] = {
        {"the same properties", [](krv::MeshProperties&) {}, false, false, false, QColor(0, 200, 0)},
        {"a new place", [](krv::MeshProperties& q) { q.transform[3] = 2.5; }, false, false, true, QColor(0, 200, 0)},
        {"a new texture scale", [](krv::MeshProperties& q) { q.textureScale = 5; }, false, false, false,
         QColor(0, 200, 0)},
        // The actor's time includes its property's.
        {"a new colour", [](krv::MeshProperties& q) { q.color = QColor(220, 0, 0, 255); }, false, false, true,
         QColor(220, 0, 0)},
        {"a picture", [&](krv::MeshProperties& q) { q.colorTextureMode = 2, q.colorTextureId = scene.checker; },
         true, true, true, checkerA},
    };
    for (const Tick& tick : ticks) {
        // VTK modification times come from one rising counter, so a time that differs afterwards
        // means that the object was marked in between, and an equal one that it was left alone.
        const vtkMTimeType mapperTime = mapper->GetMTime(), actorTime = actor->GetMTime();
        const int updates = mapper->pipelineUpdates();
        tick.change(p);
        const auto f = scene.show(mesh, p, "");
        EXPECT_EQ(mapper->GetMTime() != mapperTime, tick.mapperModified) << tick.what;
        EXPECT_EQ(mapper->pipelineUpdates() != updates, tick.pipelineUpdated) << tick.what;
        EXPECT_EQ(actor->GetMTime() != actorTime, tick.actorModified) << tick.what;
        EXPECT_GT(countNear(f, tick.shown, 40), 500) << tick.what;
        // Element (0, 3) of the matrix is the x translation. It must hold the value 2.5 through
        // the later ticks too, though they set other properties.
        ASSERT_EQ(actor->GetUserMatrix()->GetElement(0, 3), p.transform[3]) << tick.what;
    }
    // The place reached the frame: the sphere moved right on screen.
    const auto moved = scene.show(mesh, properties(0), "");
    EXPECT_LT(meanXNear(moved, QColor(0, 200, 0)), firstX + 2) << "back in place";
    krv::MeshProperties shifted = properties(0);
    shifted.transform[3] = 2.5;
    // Seen from this camera, 2.5 units along x move the sphere's centre by roughly 50 pixels to
    // the right. Part of it then leaves the frame, which holds the mean back, so the check asks
    // for 10.
    EXPECT_GT(meanXNear(scene.show(mesh, shifted, ""), QColor(0, 200, 0)), firstX + 10);

    // A changed mesh goes through the pipeline again and shows.
    const int updates = mapper->pipelineUpdates();
    const int before = countNear(scene.show(mesh, shifted, ""), QColor(0, 200, 0), 30);
    vtkPoints* points = mesh->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
        double x[3];
        points->GetPoint(i, x);
        points->SetPoint(i, 1.5 * x[0], 1.5 * x[1], 1.5 * x[2]);
    }
    // SetPoint writes the coordinates without marking the points. Without this call nothing tells
    // the mapper that the mesh changed.
    points->Modified();
    const int after = countNear(scene.show(mesh, shifted, ""), QColor(0, 200, 0), 30);
    EXPECT_GT(mapper->pipelineUpdates(), updates);
    // The radius grows from 4 to 6, which would multiply the area by 2.25, but the frame cuts the
    // shifted sphere off, so only a factor of 1.5 is asked for.
    EXPECT_GT(after, before * 3 / 2) << "the larger sphere covers more of the frame";

    // A picture replaced under the same resource id is uploaded again.
    krv::MeshProperties textured = shifted;
    textured.colorTextureMode = 2;
    textured.colorTextureId = scene.checker;
    EXPECT_GT(countNear(scene.show(mesh, textured, ""), checkerA, 40), 500);
    auto* picture = dynamic_cast<KRV_ResourceThumbnail*>(scene.resources.getResource(scene.checker).get());
    ASSERT_TRUE(picture);
    QImage yellow(64, 64, QImage::Format_RGB32);
    yellow.fill(QColor(230, 200, 0));
    // The id and the mesh's properties stay the same, so the change can be noticed only through
    // the resource itself.
    picture->setImage(yellow);
    const auto replaced = scene.show(mesh, textured, "");
    // Exactly zero is fair: scaled to full brightness the yellow has green 221 against 34 for
    // checkerA, far outside the tolerance.
    EXPECT_EQ(countNear(replaced, checkerA, 40), 0);
    EXPECT_GT(countNear(replaced, QColor(230, 200, 0), 30), 1000);
}

namespace {

// Scales the points about the origin, marking only their array.
void scale(vtkPoints* points, double factor)
{
    vtkDataArray* data = points->GetData();
    for (vtkIdType k = 0; k < data->GetNumberOfTuples(); ++k)
        for (int c = 0; c < 3; ++c)
            data->SetComponent(k, c, factor * data->GetComponent(k, c));
    // SetComponent does not mark the array. The vtkPoints object gets no Modified() of its own
    // here; a caller that wants that adds it.
    data->Modified();
}

// A mesh's pipeline as the 3D view builds it: the mesh through a watched
// producer, a closed-surface clip and a normals filter into the mapper.
struct MeshChain {
    vtkSmartPointer<vtkPolyData> mesh = sphere(false);
    vtkNew<krv::WatchedProducer> producer;
    vtkNew<vtkPlaneCollection> planes;
    vtkNew<vtkClipClosedSurface> clip;
    vtkNew<vtkPolyDataNormals> normals;
    vtkNew<krv::WatchedPolyData> withNormals;
    vtkNew<krv::TextureMapping> mapper;

    MeshChain()
    {
        producer->SetOutput(mesh);
        vtkNew<vtkPlane> plane;
        // The clip keeps the side the normal points to. Here (-4, 0, 0) is kept, as (-4 - 0.3) *
        // -1 = 4.3 is positive, and (4, 0, 0) is cut away.
        plane->SetOrigin(0.3, 0, 0);
        plane->SetNormal(-1, 0.1, 0);
        planes->AddItem(plane);
        clip->SetClippingPlanes(planes);
        // Lets the mesh's point arrays through the clip. The rows that add and rewrite an array
        // need this to show at the output.
        clip->PassPointDataOn();
        clip->SetInputConnection(producer->GetOutputPort());
        normals->SetInputConnection(clip->GetOutputPort());
        // Finding the outward side only works on a closed surface, which the clip provides by
        // capping the cut.
        normals->AutoOrientNormalsOn();
        normals->SplittingOff();
        // Makes the normals filter write into the watched mesh instead of an output object of its
        // own. Set before the mapper is connected.
        normals->GetExecutive()->SetOutputData(0, withNormals);
        mapper->SetInputConnection(normals->GetOutputPort());
    }
};

// What the mapper's chain gives when built anew from copies of its parts
// as they are now.
vtkSmartPointer<vtkPolyData> freshOutput(krv::TextureMapping* mapper)
{
    // Walks back from whatever feeds the mapper now, so a replaced input is followed too. The
    // chain must be a normals filter, a clip and a trivial producer in that order; another type
    // would make the cast null and the next step fail.
    auto* normals = vtkPolyDataNormals::SafeDownCast(mapper->GetInputAlgorithm(0, 0));
    auto* clip = vtkClipClosedSurface::SafeDownCast(normals->GetInputAlgorithm(0, 0));
    auto* producer = vtkTrivialProducer::SafeDownCast(clip->GetInputAlgorithm(0, 0));
    vtkNew<vtkPolyData> mesh;
    // A deep copy shares no arrays or modification times with the live chain, so nothing kept
    // there can leak into the reference.
    mesh->DeepCopy(producer->GetOutputDataObject(0));
    vtkNew<vtkPlaneCollection> planes;
    for (int i = 0; i < clip->GetClippingPlanes()->GetNumberOfItems(); ++i) {
        vtkNew<vtkPlane> copy;
        copy->SetOrigin(clip->GetClippingPlanes()->GetItem(i)->GetOrigin());
        copy->SetNormal(clip->GetClippingPlanes()->GetItem(i)->GetNormal());
        planes->AddItem(copy);
    }
    vtkNew<vtkClipClosedSurface> freshClip;
    freshClip->SetClippingPlanes(planes);
    // A setting that a row changes has to be copied here or below, otherwise the reference would
    // differ from a correct chain.
    freshClip->SetPassPointData(clip->GetPassPointData());
    freshClip->SetInputData(mesh);
    vtkNew<vtkPolyDataNormals> freshNormals;
    freshNormals->SetInputConnection(freshClip->GetOutputPort());
    freshNormals->SetAutoOrientNormals(normals->GetAutoOrientNormals());
    freshNormals->SetSplitting(normals->GetSplitting());
    freshNormals->SetFlipNormals(normals->GetFlipNormals());
    freshNormals->SetFeatureAngle(normals->GetFeatureAngle());
    freshNormals->Update();
    // The smart pointer returned takes its reference before the local filter is released, so the
    // mesh outlives it.
    return freshNormals->GetOutput();
}

// How the two meshes differ (bounds, counts, any point array's values); empty when alike.
std::string difference(vtkPolyData* seen, vtkPolyData* fresh)
{
    if (!seen)
        return "no input";
    double a[6], b[6];
    // Bounds of the points that cells use, the same measure that the test compares with the
    // mapper's bounds. The comparison is exact, since the same filters on equal input should give
    // equal numbers.
    seen->GetCellsBounds(a);
    fresh->GetCellsBounds(b);
    if (!std::equal(a, a + 6, b))
        return "bounds";
    if (seen->GetNumberOfPoints() != fresh->GetNumberOfPoints() || seen->GetNumberOfCells() != fresh->GetNumberOfCells())
        return "counts";
    if (seen->GetPointData()->GetNumberOfArrays() != fresh->GetPointData()->GetNumberOfArrays())
        return "number of point arrays";
    // The coordinates go first, so the index in the message is shifted by one: "point array 2" is
    // GetArray(1).
    std::vector<vtkDataArray*> arrays = {seen->GetPoints()->GetData()}, freshArrays = {fresh->GetPoints()->GetData()};
    for (int i = 0; i < fresh->GetPointData()->GetNumberOfArrays(); ++i) {
        arrays.push_back(seen->GetPointData()->GetArray(i));
        freshArrays.push_back(fresh->GetPointData()->GetArray(i));
    }
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const std::string which = "point array " + std::to_string(i) + " (0: the points)";
        // GetArray gives null for an array that is not numeric, and the value loop needs equal
        // component counts. The tuple counts rest on the point counts compared above.
        if (!arrays[i] || !freshArrays[i] || arrays[i]->GetNumberOfComponents() != freshArrays[i]->GetNumberOfComponents())
            return which + " missing or of another shape";
        for (vtkIdType t = 0; t < freshArrays[i]->GetNumberOfTuples(); ++t)
            for (int c = 0; c < freshArrays[i]->GetNumberOfComponents(); ++c)
                if (arrays[i]->GetComponent(t, c) != freshArrays[i]->GetComponent(t, c))
                    return which + " values";
    }
    return std::string();
}

}  // namespace

// Bounds and input are kept while nothing up the chain changed; each part
// of the chain changed in place (no new connection) must show in the next
// bounds query and input look-up, exactly as a fresh pipeline gives them.
TEST(TextureMappingPipeline, EveryChangeUpTheChainShowsInBoundsAndInput)
{
    MeshChain chain;
    // Hangs on the same clip but reaches the mapper only when a later row connects it. Splitting
    // off sets its output apart from the first filter, which has splitting on by then.
    vtkNew<vtkPolyDataNormals> replacement;
    replacement->SetInputConnection(chain.clip->GetOutputPort());
    replacement->SplittingOff();
    replacement->FlipNormalsOn();
    // The sphere squeezed to half in x and stretched to double in y, so handing it to the producer
    // must move the bounds.
    auto otherMesh = sphere(false);
    for (vtkIdType k = 0; k < otherMesh->GetNumberOfPoints(); ++k) {
        double x[3];
        otherMesh->GetPoint(k, x);
        otherMesh->GetPoints()->SetPoint(k, x[0] * 0.5, x[1] * 2, x[2]);
    }
    struct Row {
        const char* what;
        std::function<void()> change;
        // False marks a change that must leave the output alone; the loop checks that as strictly
        // as it checks the others.
        bool changesOutput = true;  // the chain's output differs afterwards
    };
    // The rows run in order on one chain and build on each other: the array written in place, or
    // plane item 1, exists only because an earlier row added it. In x the mesh goes from radius 4
    // to 6, 6.6, 5.28 and 4.75 over the first four rows.
    const std::vector<Row> rows = {
        {"the mesh's points moved in place",
         [&] {
             vtkPoints* points = chain.mesh->GetPoints();
             for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) {
                 double x[3];
                 points->GetPoint(k, x);
                 points->SetPoint(k, x[0] * 1.5, x[1], x[2] + 0.25);
             }
             points->Modified();
         }},
        {"one point written, only the points' array marked",
         [&] { scale(chain.mesh->GetPoints(), 1.1); }},
        {"new points given to the mesh",
         [&] {
             vtkNew<vtkPoints> points;
             points->DeepCopy(chain.mesh->GetPoints());
             // Scaled before the mesh receives them, so what has to be noticed is the SetPoints
             // call and not a write to points already in use.
             scale(points, 0.8);
             chain.mesh->SetPoints(points);
         }},
        {"the new points' array written in place",
         [&] {
             scale(chain.mesh->GetPoints(), 0.9);
             chain.mesh->GetPoints()->GetData()->Modified();
         }},
        {"a point array added to the mesh",
         [&] {
             vtkNew<vtkFloatArray> added;
             added->SetName("added");
             added->SetNumberOfTuples(chain.mesh->GetNumberOfPoints());
             added->Fill(0.25);
             chain.mesh->GetPointData()->AddArray(added);
         }},
        {"the added array written in place",
         [&] {
             vtkDataArray* added = chain.mesh->GetPointData()->GetArray("added");
             // The array held 0.25 throughout; the ramp 0, 0.01, 0.02 and so on differs from that
             // in nearly all values.
             for (vtkIdType k = 0; k < added->GetNumberOfTuples(); ++k)
                 added->SetComponent(k, 0, 0.01 * double(k));
             added->Modified();
         }},
        {"the normals flipped", [&] { chain.normals->FlipNormalsOn(); }},
        {"the normals split at a feature angle",
         [&] {
             // Splitting duplicates points along edges sharper than 20 degrees, such as the rim of
             // the cut, so the point count can change and not only the normals.
             chain.normals->SplittingOn();
             chain.normals->SetFeatureAngle(20);
         }},
        {"the clip plane moved in place", [&] { chain.planes->GetItem(0)->SetOrigin(-0.2, 0, 0); }},
        {"the clip plane turned in place", [&] { chain.planes->GetItem(0)->SetNormal(-1, 0.5, 0.2); }},
        {"a clip plane added",
         [&] {
             vtkNew<vtkPlane> plane;
             plane->SetOrigin(0, 0, 0.4);
             plane->SetNormal(0, 0, -1);
             chain.planes->AddItem(plane);
         }},
        {"the added clip plane moved in place", [&] { chain.planes->GetItem(1)->SetOrigin(0, 0, 0.1); }},
        {"the clip planes replaced",
         [&] {
             // One plane takes the place of two, so their cuts must disappear as well as the new
             // one appear. The collection and plane outlive this block through the clip's
             // reference.
             vtkNew<vtkPlaneCollection> others;
             vtkNew<vtkPlane> plane;
             plane->SetOrigin(0, 0.2, 0);
             plane->SetNormal(0, -1, 0);
             others->AddItem(plane);
             chain.clip->SetClippingPlanes(others);
         }},
        {"the replaced clip plane moved in place",
         [&] { chain.clip->GetClippingPlanes()->GetItem(0)->SetOrigin(0, -0.3, 0); }},
        {"the mapper's input replaced", [&] { chain.mapper->SetInputConnection(replacement->GetOutputPort()); }},
        {"the new input's filter changed", [&] { replacement->FlipNormalsOff(); }},
        {"the producer given another mesh", [&] { chain.producer->SetOutput(otherMesh); }},
        {"the other mesh's points moved in place",
         [&] {
             scale(otherMesh->GetPoints(), 1.2);
             otherMesh->GetPoints()->Modified();
         }},
        {"the first mesh changed after it left",
         [&] {
             // The producer now holds the other mesh, so this write must not show in the output.
             chain.mesh->GetPoints()->SetPoint(0, 5, 5, 5);
             chain.mesh->GetPoints()->Modified();
         },
         false},
    };
    for (const Row& row : rows) {
        // Asked twice while nothing changes: the kept answers.
        for (int warm = 0; warm < 2; ++warm) {
            // Fills whatever the mapper keeps, so that the change below meets kept answers and not
            // a first computation.
            chain.mapper->GetBounds();
            chain.mapper->upToDateInput();
        }
        const int updates = chain.mapper->pipelineUpdates();
        chain.mapper->GetBounds();
        chain.mapper->upToDateInput();
        EXPECT_EQ(chain.mapper->pipelineUpdates(), updates) << row.what << ": nothing changed yet";

        // Built from copies, so the change cannot reach it, and it shows afterwards whether the
        // row altered the output at all.
        const vtkSmartPointer<vtkPolyData> before = freshOutput(chain.mapper);
        row.change();
        const vtkSmartPointer<vtkPolyData> fresh = freshOutput(chain.mapper);
        // A row that changes nothing seen would show no missed change.
        EXPECT_EQ(difference(before, fresh).empty(), !row.changesOutput) << row.what;
        double expected[6];
        fresh->GetCellsBounds(expected);
        // The first round must notice the change, and the second must get the same result from
        // what is kept. Bounds are asked for first, so they cannot lean on the input look-up
        // having refreshed the chain.
        for (int query = 0; query < 2; ++query) {
            double seen[6];
            chain.mapper->GetBounds(seen);
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(seen[k], expected[k]) << row.what << ": query " << query << " bound " << k;
            EXPECT_EQ(difference(chain.mapper->upToDateInput(), fresh), "") << row.what << ": query " << query;
        }
    }
}
