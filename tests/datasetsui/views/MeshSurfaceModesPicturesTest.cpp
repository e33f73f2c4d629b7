// A mesh drawn in a 3D view from what the mesh properties dialog stored, in
// each of its surface modes: the modes must look different on screen, each
// in its own colours.

#include "../MeshDialogFixture.h"
#include "../../viewport/ViewportHost.h"

#include "datasetsui/MeshSurfaceModes.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/KRVStandardStructurePropertiesDialog.h"
#include "viewport/TextureMapping.h"
#include "widgets/SurfaceColorModes.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QSpinBox>
#include <QTabWidget>

#include <vtkCamera.h>
#include <vtkPointData.h>
#include <vtkSphereSource.h>
#include <vtkTextureMapToSphere.h>
#include <vtkUnsignedCharArray.h>

#include <cstdlib>

using meshdialogtest::MeshDialogTest;

namespace {

using D = KRVStandardStructurePropertiesDialog;
using vorl::test::RenderedFrame;

// The dialog of the fixture needs the application before the test starts.
struct GlApplication : ::testing::Environment {
    void SetUp() override { viewporttest::app(); }
};
// The pointer exists so that its initialiser runs before main and registers the environment.
// GoogleTest owns the object from then on and deletes it, so nothing here may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlApplication);

// The hues lie about 120, 39, 0 and 240 degrees round the colour circle. The closest pair is 39
// apart, so the tolerance of 12 in pixelsOfHue cannot count one pixel for two of them.
const QColor surface(0, 200, 0), vertexColour(230, 150, 0), squareA(220, 30, 30), squareB(30, 30, 220);

// A sphere with texture coordinates and orange vertex colours, so that every
// mode has what it draws.
vtkSmartPointer<vtkPolyData> paintedSphere()
{
    vtkNew<vtkSphereSource> source;
    source->SetRadius(4);
    source->SetThetaResolution(48);
    source->SetPhiResolution(48);
    vtkNew<vtkTextureMapToSphere> map;
    map->SetInputConnection(source->GetOutputPort());
    // The s coordinate runs from 0 to 1 and back to 0 round the sphere. Otherwise the last strip
    // of triangles would jump from nearly 1 to 0 and squeeze the whole picture into itself.
    map->PreventSeamOn();
    map->Update();
    // The smart pointer holds its own reference, so the mesh outlives the filters, which go away
    // on return.
    vtkSmartPointer<vtkPolyData> mesh = map->GetPolyDataOutput();
    vtkNew<vtkUnsignedCharArray> colours;
    colours->SetName("RGB");
    colours->SetNumberOfComponents(3);
    // Point scalars need one tuple per point, and the count is taken after the texture filter has
    // run.
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        colours->InsertNextTuple3(vertexColour.red(), vertexColour.green(), vertexColour.blue());
    mesh->GetPointData()->SetScalars(colours);
    return mesh;
}

QImage squares()
{
    QImage image(64, 64, QImage::Format_RGB32);
    // Squares of 16 pixels make a board of four by four. Pixel (0, 0) gives 0 and takes squareB,
    // (16, 0) gives 1 and takes squareA.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelColor(x, y, (x / 16 + y / 16) % 2 ? squareA : squareB);
    return image;
}

// The view's mesh properties from the stored record, as the window reads them.
krv::MeshProperties storedProperties(kernel::CRSegmentedStructure* structure, kernel::InformationTreeNode* mesh,
                                     const TextureImageDatabase& textures)
{
    krv::MeshProperties p;
    const auto c = kernel::getColor(structure)->getValue();
    p.color = QColor(c[0], c[1], c[2]);
    p.colorTextureMode = toViewportColorTextureMode(int(kernel::getTextureMethod(mesh)->getValue()));
    p.normalMapping = toViewportNormalMappingMode(int(kernel::getNormalMapMethod(mesh)->getValue()));
    // If no texture has the stored hash, colorTextureId keeps its default and the other properties
    // are still filled in.
    if (kernel::InformationTreeNode* texture = textures.findTexture(kernel::getTextureFileHash(mesh)->getValue()))
        p.colorTextureId = int(kernel::getDbId(texture)->getValue());
    p.textureScale = kernel::getTextureScale(mesh)->getValue();
    p.showEdges = kernel::getWireframe(structure)->getValue();
    return p;
}

// Lit pixels of the colour's hue (brightness aside: the sphere is shaded).
int pixelsOfHue(const RenderedFrame& f, const QColor& wanted)
{
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const QColor c(f.r(x, y), f.g(x, y), f.b(x, y));
            // Hue is a circle: a red pixel at 355 is 355 away from squareA's 0 by subtraction, but
            // min(355, 5) gives 5 and it counts. The value limit drops the black background and
            // deep shadow, the saturation limit drops greys, whose hue means nothing.
            const int d = std::abs(c.hue() - wanted.hue());
            n += c.value() >= 60 && c.saturation() >= 100 && std::min(d, 360 - d) <= 12;
        }
    return n;
}

// Counts pixels whose red, green and blue differences add up to more than 30; alpha is ignored.
// The loop is bounded by the first frame alone, so both frames must have the same size.
int pixelsApart(const RenderedFrame& a, const RenderedFrame& b)
{
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                 std::abs(a.rgba[i + 2] - b.rgba[i + 2]) >
             30;
    return n;
}

}  // namespace

TEST_F(MeshDialogTest, EachSurfaceModeDrawsTheMeshInItsOwnWay)
{
    if (viewporttest::skipWithoutDisplay())
        return;
    viewporttest::ViewportHost host{3, 240, 240};
    // The mappers get the fixture's resource manager, the same one that receives the mesh below.
    // The factory is set before the view is given a mesh to draw.
    host.viewport->setMeshMapperFactory([this] {
        auto mapper = vtkSmartPointer<krv::TextureMapping>::New();
        mapper->setResourceManager(&resources);
        return vtkSmartPointer<vtkPolyDataMapper>(mapper);
    });
    // A plain black background fails the brightness limit in pixelsOfHue, so the counts below come
    // from the sphere and not from what lies behind it.
    host.viewport->setBackground3D(krv::Background3D::Black);
    host.viewport->view()->renderer()->GradientBackgroundOff();
    host.viewport->view()->renderer()->SetBackground(0, 0, 0);

    // The mesh with its resource, so that the dialog offers vertex colours.
    KRV_ResourceMesh* model = resources.addMeshResource(paintedSphere());
    ASSERT_TRUE(model && model->hasColors());
    // Ties the mesh's tree record to the resource just added, whose polydata is what the view
    // draws.
    kernel::getDbId(mesh)->setValue(model->id());
    kernel::getColor(bone())->setValue({{surface.red(), surface.green(), surface.blue(), 255}});
    chosen = dir.filePath(QStringLiteral("squares.png"));
    ASSERT_TRUE(squares().save(chosen));

    struct Mode {
        const char* name;
        krv::ColorTextureMode colours;
        bool wireframe;
        QColor main;  // the hue most of the sphere shows
        // Equal to main in the modes that use no picture. The loop relies on this: main != second
        // is its test for a textured mode.
        QColor second;
    } modes[] = {
        {"uniform", krv::ColorTextureMode::UniformColor, false, surface, surface},
        {"vertex-colours", krv::ColorTextureMode::VertexColors, false, vertexColour, vertexColour},
        {"triplanar", krv::ColorTextureMode::TextureTriplanar, false, squareA, squareB},
        {"uv", krv::ColorTextureMode::TextureUV, false, squareA, squareB},
        {"wireframe", krv::ColorTextureMode::UniformColor, true, surface, surface},
    };
    const char* shots = std::getenv("QV_SCREENSHOT_DIR");
    std::vector<RenderedFrame> frames;
    for (const Mode& m : modes) {
        show();
        chooseMode(colorBox(), int(m.colours));
        if (m.main != m.second) {
            dialog.choosePicture(0);
            dialog.scaleBox()->setValue(4);
        }
        // Set on every pass, to false as well as true, so that no mode inherits the state of the
        // one before.
        dialog.wireframeBox()->setChecked(m.wireframe);
        // Unchanged counts as success too, since a mode may ask for just what is already stored.
        const auto result = dialog.applyProperties(D::ChangeAll);
        EXPECT_TRUE(result == D::NoError || result == D::Unchanged) << m.name << ": " << int(result);
        if (shots && m.main != m.second) {
            if (auto* pages = dialog.findChild<QTabWidget*>())
                pages->setCurrentIndex(1);  // the Textures page
            dialog.grab().save(QString("%1/mesh-dialog-%2.png").arg(shots, m.name));
        }

        // Read back from the stored record and not from the dialog's widgets, so a choice that was
        // shown but not stored fails here.
        const krv::MeshProperties p = storedProperties(bone(), mesh, textures);
        EXPECT_EQ(p.colorTextureMode, int(m.colours)) << m.name;
        EXPECT_EQ(p.showEdges, m.wireframe) << m.name;
        host.viewport->setMeshProperties(model->polyData(), p);
        vtkCamera* camera = host.viewport->view()->renderer()->GetActiveCamera();
        // The camera is the same for every mode, so frames differ by surface and not by viewpoint.
        // It stands about 18 units from a sphere of radius 4; with a 30 degree angle the sphere is
        // roughly 200 of the 240 pixels high, far more area than the limits below ask for.
        camera->SetParallelProjection(0);
        camera->SetPosition(9, 7, 14);
        camera->SetFocalPoint(0, 0, 0);
        camera->SetViewUp(0, 1, 0);
        camera->SetViewAngle(30);
        // The clipping planes have to follow the moved camera, or they could cut into the sphere.
        host.viewport->view()->renderer()->ResetCameraClippingRange();
        frames.push_back(host.frame(std::string("mesh-mode-") + m.name + ".png"));
        const RenderedFrame& f = frames.back();
        EXPECT_GT(pixelsOfHue(f, m.main), 2000) << m.name;
        // In a textured mode the second square colour may cover less of the visible side, so 500
        // pixels are enough for it.
        EXPECT_GT(pixelsOfHue(f, m.second), m.main == m.second ? 2000 : 500) << m.name;
        // A few stray pixels are allowed, as shading and blending at the borders of squares can
        // produce in-between hues.
        for (const QColor& other : {surface, vertexColour, squareA, squareB})
            if (other != m.main && other != m.second)
                EXPECT_LT(pixelsOfHue(f, other), 100) << m.name << ": no " << other.name().toStdString();
    }
    // Every mode looks different from every other.
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_GT(pixelsApart(frames[i], frames[j]), 500) << modes[i].name << " vs " << modes[j].name;
    // The wireframe's dark edges take over part of the plain surface.
    EXPECT_LT(pixelsOfHue(frames[4], surface), pixelsOfHue(frames[0], surface) * 9 / 10);
}
