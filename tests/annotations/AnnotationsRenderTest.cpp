// Annotations drawn for real: the panel's actors in two slice views and the
// 3D view, each a render window of its own. Unticking an annotation or the
// panel's 2D toggle takes its pixels out of the slice views only (the
// toggle) or out of every view (the tick). Set QV_SCREENSHOT_DIR to a
// folder to keep the frames as PNG files.
#include "annotations/AnnotationControlsPanel.h"
#include "annotations/AnnotationViewport.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"

#include "caselayer/CaseLayer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "support/DisplayRequirement.h"
#include "support/RecordStoreOf.h"
#include "support/RenderedFrame.h"

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include "AnnotationCaseRecord.h"

namespace {

using namespace annotationstest;

struct RenderedViewport : AnnotationViewport {
    explicit RenderedViewport(int kind) : kind(kind)
    {
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(200, 200);
        window->AddRenderer(renderer);
        renderer->SetBackground(0, 0, 0);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetFocalPoint(5, 5, 0);
        camera->SetPosition(kind == 1 ? 5 : 25, kind == 1 ? 5 : -15, 40);
        camera->SetViewUp(0, 1, 0);
        camera->SetParallelProjection(kind == 1);
        camera->SetParallelScale(10);
        renderer->ResetCameraClippingRange(-50, 50, -50, 50, -50, 50);
    }
    int viewType() const override { return kind; }
    int lineWidth() const override { return 3; }
    void addActor(vtkProp* a) override { renderer->AddViewProp(a); }
    void removeActor(vtkProp* a) override { renderer->RemoveViewProp(a); }
    void update() override {}

    // Pixels in the annotations' red.
    int redPixels(const std::string& shot)
    {
        const char* folder = std::getenv("QV_SCREENSHOT_DIR");
        const vorl::test::RenderedFrame frame =
            vorl::test::renderAndCapture(window, folder ? std::string(folder) + "/" + shot + ".png" : std::string());
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                n += frame.r(x, y) > 90 && frame.r(x, y) > 2 * frame.g(x, y) + 20 && frame.r(x, y) > 2 * frame.b(x, y) + 20;
        return n;
    }

    int kind;
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
};

TEST(AnnotationsDrawn, UntickingOrThe2DToggleRemovesTheirPixelsFromTheRightViews)
{
    VORL_NEEDS_DISPLAY(std::getenv("DISPLAY") != nullptr, "no X display");
    kernel::MedicalCaseRecord record;
    RecordStoreOf store{[&record] { return &record; }};
    KRV_ResourceManager resources{nullptr, nullptr};
    krv::CaseLayer layer{&resources};
    layer.setRecordStore(&store);
    AnnotationControlsPanel panel;
    panel.setCaseLayer(&layer);
    RenderedViewport views[4] = {RenderedViewport(1), RenderedViewport(1), RenderedViewport(1), RenderedViewport(2)};
    for (int i = 0; i < 4; ++i)
        panel.setViewportTarget(i, &views[i]);
    panel.createConnections();
    CRAnnotation* root = kernel::getAnnotationRoot(&record);
    // Red on black: a distance in slice view 0 and the 3D view, a path in
    // slice view 1.
    addLeaf(root, "distance", "Distance", {{1, 0, 0, 1}});
    CRAnnotationLeaf* path = addLeaf(root, "path", "Path", {{0, 1, 0, 0}});
    auto* points = path->getChild<kernel::ITList<kernel::ITVec3dAttribute>>("AnnotationAreaPoints");
    int n = 0;
    for (auto p : {std::array<double, 3>{{0, 10, 0}}, {{5, 0, 0}}, {{10, 10, 0}}}) {
        auto* point = new kernel::ITVec3dAttribute("Point" + std::to_string(n++));
        point->setValue(p);
        points->getEntries()->setChild(point);
    }
    panel.setCaseRecord(&record);
    if (const char* folder = std::getenv("QV_SCREENSHOT_DIR")) {
        panel.resize(300, 200);
        panel.grab().save(QString::fromLocal8Bit(folder) + "/panel.png");
    }

    auto pixels = [&](const std::string& step) {
        return std::array<int, 4>{{views[0].redPixels(step + "_axial"), views[1].redPixels(step + "_sagittal"),
                                   views[2].redPixels(step + "_coronal"), views[3].redPixels(step + "_3d")}};
    };
    const auto shown = pixels("shown");
    EXPECT_GT(shown[0], 50);
    EXPECT_GT(shown[1], 50);
    EXPECT_EQ(shown[2], 0);
    EXPECT_GT(shown[3], 50);

    panel.set2DVisible(false);
    const auto no2D = pixels("no2d");
    EXPECT_EQ(no2D[0], 0);
    EXPECT_EQ(no2D[1], 0);
    EXPECT_EQ(no2D[3], shown[3]);
    panel.set2DVisible(true);
    EXPECT_EQ(pixels("again"), shown);

    // Unticking the distance hides it in every view; the path stays.
    auto* distanceItem = dynamic_cast<AnnotationsTreeItem*>(panel.treeWidget()->topLevelItem(0));
    ASSERT_NE(distanceItem, nullptr);
    distanceItem->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    const auto unticked = pixels("unticked");
    EXPECT_EQ(unticked[0], 0);
    EXPECT_EQ(unticked[1], shown[1]);
    EXPECT_EQ(unticked[3], 0);
    panel.setCaseRecord(nullptr);
}

}  // namespace
