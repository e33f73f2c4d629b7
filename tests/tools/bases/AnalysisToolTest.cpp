// The analysis tool base and its view: the input mask on the dataset's grid
// (clipped where a mask reaches out of it), mesh inputs shown in 3D only,
// and the actor signals creating, moving and removing actors per view and
// perspective.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "BasesTestFixtures.h"
#include "actors/AnnotationActor.h"
#include "dataset/TImageDataset.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "support/HeldDataset.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/SceneEvents.h"
#include "views/ToolViewListener.h"
#include "views/vtkQtEventListener.h"

using namespace basestest;
using vorl::test::HeldDataset;

namespace {

class TestAnalysisTool : public AnalysisTool {
public:
    ToolWidget* createWidget(QWidget*) override { return nullptr; }
    ToolView* createView(int) override { return nullptr; }
};

// A viewport of a given kind without a real view behind it.
class FakeViewport : public krv::ToolViewport {
public:
    explicit FakeViewport(int kind) : kind(kind) {}
    int viewType() const override { return kind; }
    krv::ViewWidgetBase* view() const override { return nullptr; }
    QRect rect() const override { return QRect(0, 0, 10, 10); }
    bool worldPositionAt(const double*, double*) override { return false; }
    void toggleToolDisplays(bool) override {}
    int kind;
};

// Built before the view and destroyed after it, as a viewport outlives the
// views attached to it.
struct PortHolder {
    explicit PortHolder(int kind) : fakePort(kind) {}
    FakeViewport fakePort;
};

// A view whose viewport looks in a chosen perspective.
class PerspectiveView : private PortHolder, public AnalysisToolView {
public:
    PerspectiveView(Tool* tool, int kind, int perspective)
        : PortHolder(kind), AnalysisToolView(tool), perspective(perspective)
    {
        attachToView(&fakePort);
    }
    int perspective;
    float listenerPriority() const { return viewListener()->listener()->GetPriority(); }

protected:
    int viewPerspective() const override { return perspective; }
};

// An 8 x 6 x 4 dataset at the origin with unit spacing, and a mask resource
// of 3 x 2 x 2 set voxels placed with its origin at `origin`.
struct MaskCase {
    HeldDataset dataset{vorl::test::volume<short>(8, 6, 4)};
    KRV_ResourceManager resources{nullptr, nullptr};
    int maskId = -1;
    explicit MaskCase(vorl::WorldCoordinates origin = vorl::WorldCoordinates(2, 1, 1, 0))
    {
        auto* mask = vorl::test::volume<unsigned char>(3, 2, 2);
        mask->blocks[0].voxels.assign(12, 1);
        mask->worldEmbedding.setDatasetOrigin(origin);
        auto* resource = new KRV_ResourceMask("/d/mask1.mhd", mask);
        mask->UnRegister();
        resources.addResource(resource);
        maskId = resource->id();
    }
    std::size_t setVoxels(const AnalysisTool::MaskDataset* m) const
    {
        std::size_t n = 0;
        for (bool v : m->blocks[0].voxels)
            n += v ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(AnalysisTool, MaskStructureBecomesAnInputMaskOnTheDatasetGrid)
{
    MaskCase c;
    TestAnalysisTool tool;
    tool.setResourceManager(&c.resources);
    tool.setInputDataset(c.dataset.get());
    QSignalSpy masks(&tool, &AnalysisTool::inputMaskChanged);
    QSignalSpy preview(&tool, &Tool::previewVolumeChanged);
    QSignalSpy tf(&tool, &Tool::previewTransferFunctionChanged);
    auto s = structure("Mask", c.maskId);
    tool.setInputStructure(s.get());
    AnalysisTool::MaskDataset* first = tool.getInputMask();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dimensions()[0], 8u);
    EXPECT_EQ(first->dimensions()[2], 4u);
    EXPECT_EQ(c.setVoxels(first), 12u);
    EXPECT_TRUE(first->blocks[0].voxels[(1 * 6 + 1) * 8 + 2]);   // (2, 1, 1)
    EXPECT_TRUE(first->blocks[0].voxels[(2 * 6 + 2) * 8 + 4]);   // (4, 2, 2)
    EXPECT_FALSE(first->blocks[0].voxels[(1 * 6 + 1) * 8 + 5]);  // (5, 1, 1)
    // Green first, then the annotation colour; a preview volume and its
    // transfer function.
    ASSERT_EQ(masks.count(), 2);
    EXPECT_EQ(masks[0][2].toDouble(), 1.0);
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(tf.count(), 1);

    // The same structure again builds a new mask and lets the old one go
    // (the sanitiser sees a reference kept or dropped twice).
    first->Register();
    tool.setInputStructure(s.get());
    EXPECT_NE(tool.getInputMask(), first);
    first->UnRegister();
}

TEST(AnalysisTool, MasksOutsideTheGridAndIdsThatNameNoMask)
{
    // Half of the mask lies beyond the dataset's x and z ends: clipped, no
    // write outside the input mask.
    MaskCase outside(vorl::WorldCoordinates(6, 4, 3, 0));
    TestAnalysisTool tool;
    tool.setResourceManager(&outside.resources);
    tool.setInputDataset(outside.dataset.get());
    auto s = structure("Mask", outside.maskId);
    tool.setInputStructure(s.get());
    ASSERT_TRUE(tool.getInputMask());
    EXPECT_EQ(outside.setVoxels(tool.getInputMask()), 2u * 2u * 1u);

    // Ids naming nothing, a mesh or a thumbnail give an empty mask.
    vtkNew<vtkPolyData> poly;
    auto* mesh = new KRV_ResourceMesh("/d/mesh1.vtk", poly);
    outside.resources.addResource(mesh);
    KRV_Resource* thumbnail = outside.resources.addThumbnailResource(QImage(4, 4, QImage::Format_RGB32));
    for (int id : {-1, 9999, mesh->id(), thumbnail ? thumbnail->id() : -1}) {
        auto bad = structure("Mask", id);
        tool.setInputStructure(bad.get());
        ASSERT_TRUE(tool.getInputMask()) << id;
        EXPECT_EQ(outside.setVoxels(tool.getInputMask()), 0u) << id;
    }

    // The dataset removed while the tool is open: nothing is built.
    tool.setInputDataset(nullptr);
    QSignalSpy masks(&tool, &AnalysisTool::inputMaskChanged);
    tool.setInputStructure(s.get());
    EXPECT_EQ(masks.count(), 0);
    EXPECT_FALSE(isMaskStructure(nullptr));
    EXPECT_EQ(structureMaskId(nullptr), -1);
}

TEST(AnalysisTool, MeshStructureShowsItsSurfaceIn3DOnly)
{
    KRV_ResourceManager resources(nullptr, nullptr);
    vtkNew<vtkPolyData> poly;
    auto* mesh = new KRV_ResourceMesh("/d/mesh1.vtk", poly);
    resources.addResource(mesh);
    HeldDataset dataset(vorl::test::volume<short>(2, 2, 2));
    TestAnalysisTool tool;
    tool.setResourceManager(&resources);
    tool.setInputDataset(dataset.get());
    PerspectiveView flat(&tool, 1, 0), spatial(&tool, 2, 5);
    QSignalSpy flatAdded(&flat, &ToolView::actorAdded), spatialAdded(&spatial, &ToolView::actorAdded);
    QSignalSpy meshes(&tool, &AnalysisTool::inputPolyDataChanged);
    auto s = structure("Mesh", mesh->id(), true);
    kernel::getColor(s.get())->getValue() = {{10, 20, 30, 40}};
    tool.setInputStructure(s.get());
    ASSERT_EQ(meshes.count(), 1);
    EXPECT_EQ(tool.getInputPolyData(), mesh->polyData());
    EXPECT_TRUE(tool.getInputPolyData());
    EXPECT_EQ(meshes[0][1].value<QColor>(), QColor(10, 20, 30, 255));
    EXPECT_EQ(flatAdded.count(), 0);
    ASSERT_EQ(spatialAdded.count(), 1);
    EXPECT_EQ(spatialAdded[0][1].toInt(), 0);  // render layer 0
    EXPECT_EQ(tool.getInputMask(), nullptr);
}

TEST(AnalysisToolView, ActorsPerViewAndPerspective)
{
    TestAnalysisTool tool;
    // Two 2D views looking in perspectives 0 and 1, and the 3D view.
    PerspectiveView axial(&tool, 1, 0), coronal(&tool, 1, 1), spatial(&tool, 2, 5);
    PerspectiveView* views[3] = {&axial, &coronal, &spatial};
    EXPECT_FLOAT_EQ(axial.listenerPriority(), 0.91f);

    emit tool.actorCreated(1, Distance);
    emit tool.actorCreated(1, Distance);  // the same id once per view
    emit tool.actorCreated(2, Text);
    emit tool.actorCreated(3, Angle);     // not a kind these views make
    for (PerspectiveView* v : views)
        EXPECT_EQ(v->actorCount(), 2);
    EXPECT_TRUE(axial.findActor(1, Distance));
    EXPECT_TRUE(axial.findActor(1, NoAnnotation));
    EXPECT_FALSE(axial.findActor(1, Text));
    EXPECT_STREQ(axial.findActor(1, Distance)->GetClassName(), "View2DDistanceMeasurementActor");
    EXPECT_STREQ(spatial.findActor(1, Distance)->GetClassName(), "DistanceActor");
    EXPECT_STREQ(spatial.findActor(2, Text)->GetClassName(), "View3DTextActor");

    emit tool.actorCreatedInView(4, Text, 1);
    EXPECT_EQ(axial.actorCount(), 2);
    EXPECT_EQ(coronal.actorCount(), 3);
    EXPECT_EQ(spatial.actorCount(), 2);  // a 3D view never matches a slice perspective

    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    emit tool.actorPositionChanged(1, a, b);
    emit tool.actorCenterChanged(2, a);
    emit tool.actorTextChanged(2, std::string("label"));
    emit tool.actorPositionChanged(77, a, b);  // never created: nothing
    emit tool.actorDistanceInverted(2, true);  // a text actor: left alone
    emit tool.actorDistanceInverted(1, true);
    tool.setAnnotationLineWidth(3);

    QSignalSpy removed(&coronal, &ToolView::actorRemoved);
    emit tool.actorWithIdRemoved(4);
    emit tool.actorWithIdRemoved(4);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(coronal.actorCount(), 2);
    EXPECT_EQ(coronal.actors().size(), 2);
}

TEST(AnalysisToolView, InputMaskOverlayIsReplacedAndRemovedWithTheView)
{
    TestAnalysisTool tool;
    HeldDataset first(vorl::test::volume<unsigned char>(2, 2, 2)), second(vorl::test::volume<unsigned char>(2, 2, 2));
    auto* view = new PerspectiveView(&tool, 1, 0);
    QSignalSpy added(view, &ToolView::overlayAdded), removed(view, &ToolView::overlayRemoved);
    QColor shown;
    QObject::connect(view, &ToolView::overlayAdded, view,
                     [&](const vorl::ImageDataset*, QMap<int, QColor> colours, double) { shown = colours.value(1); });
    emit tool.inputMaskChanged(first.get());
    emit tool.inputMaskChanged(second.get(), 0.5, 0.25, 1);
    ASSERT_EQ(added.count(), 2);
    EXPECT_DOUBLE_EQ(added[1][2].toDouble(), 0.6);
    EXPECT_EQ(shown, QColor::fromRgbF(0.5, 0.25, 1));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].value<const vorl::ImageDataset*>(), first.get());
    const QList<const vorl::ImageDataset*> onlySecond{second.get()};
    EXPECT_EQ(view->overlays(), onlySecond);
    EXPECT_EQ(view->inputMaskOverlayDataset(), second.get());
    emit tool.actorCreated(1, Text);
    QSignalSpy gone(view, &ToolView::actorRemoved);
    delete view;
    EXPECT_GE(gone.count(), 1);
}
