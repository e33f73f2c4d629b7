// The material tool base: the edited material at full opacity until Apply,
// a result the receiver owns, the controller it forwards to, and its panel.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>

#include "BasesTestFixtures.h"
#include "support/HeldDataset.h"
#include "tools/bases/MaterialTool.h"
#include "tools/bases/MaterialToolView.h"
#include "tools/bases/MaterialToolWidget.h"

using namespace basestest;

namespace {

class SketchTestTool : public MaterialTool {
public:
    ToolWidget* createWidget(QWidget* parent) override
    {
        // With a null parent the caller owns the panel. The button panel is set up in a separate
        // call after construction and is given the tool.
        auto* w = new MaterialToolWidget(this, parent);
        w->setupButtonPanel(this);
        return w;
    }
    ToolView* createView(int) override { return new MaterialToolView(this); }
};

// Installs the fake controller factory for one tool's construction.
struct WithFakeController {
    // The factory is shared by the whole program, so this object must exist before the tool that
    // is to get a fake controller.
    WithFakeController()
    {
        ToolTransferFunctionController::factory() = [](Material* m) { return new FakeController(m); };
    }
    // Emptied again so that tools in other tests are built without a controller, which the next
    // test depends on.
    ~WithFakeController() { ToolTransferFunctionController::factory() = nullptr; }
};

}  // namespace

TEST(MaterialTool, NewMaterialAndControllerForwarding)
{
    WithFakeController fake;
    SketchTestTool tool;
    EXPECT_EQ(tool.material()->color(), QColor(60, 200, 60, 255));
    EXPECT_EQ(tool.material()->shape(), 1);
    // The unchecked cast holds because the factory installed above makes nothing but
    // FakeController objects.
    auto* controller = static_cast<FakeController*>(tool.controller());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->material, tool.material());

    vorl::test::HeldDataset data(vorl::test::volume<short>(2, 2, 2));
    QSignalSpy mode(&tool, &Tool::changeVolumeRendererType);
    // One call does two things: it hands the dataset to the controller and asks for a change of
    // the volume renderer type.
    tool.setInputDataset(data.get());
    EXPECT_EQ(controller->dataset, data.get());
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode[0][0].toInt(), 5);
    tool.beginOpacityAdjustment();
    tool.adjustOpacity(0.25);
    EXPECT_EQ(controller->begins, 1);
    EXPECT_EQ(controller->lastDelta, 0.25);

    QSignalSpy preview(&tool, &MaterialTool::materialPreviewChanged);
    QSignalSpy available(&tool, &MaterialTool::materialAvailable);
    tool.publishMaterial();
    ASSERT_EQ(preview.count(), 1);
    // The preview carries the very transfer function of the tool's material, not a copy, so it is
    // tied to that material's life.
    EXPECT_EQ(preview[0][0].value<VolumeTransferFunction*>(), tool.material()->transferFunction());
    EXPECT_EQ(available.count(), 1);
}

// There is nothing to check after the calls: reaching the end shows that each of them copes with a
// null controller.
TEST(MaterialTool, WorksWithoutAController)
{
    SketchTestTool tool;
    EXPECT_FALSE(tool.controller());
    vorl::test::HeldDataset data(vorl::test::volume<short>(2, 2, 2));
    tool.setInputDataset(data.get());
    tool.beginOpacityAdjustment();
    tool.adjustOpacity(0.5);
}

TEST(MaterialTool, OpacityIsRestoredInTheResultWhichOutlivesTheTool)
{
    // On the heap, because the test deletes the tool before it looks at the result.
    auto* tool = new SketchTestTool;
    QSignalSpy changed(tool, &MaterialTool::materialChanged);
    // Null stands for a new material: the tool falls back to its default color and still signals
    // the change.
    tool->setMaterial(nullptr);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tool->material()->color(), QColor(60, 200, 60, 255));

    Material chosen("Soft tissue", -100, 200, nullptr);
    chosen.node()->setName("soft");
    chosen.setOpacity(0.3);
    tool->setMaterial(&chosen);
    EXPECT_EQ(changed.count(), 2);
    // While being edited the material is shown at full opacity. The chosen 0.3 must be kept aside,
    // because the saved result has to carry it again.
    EXPECT_EQ(tool->material()->opacity(), 1.0);
    // The origin is the node's key "soft", not the display name "Soft tissue".
    EXPECT_EQ(tool->material()->originMaterial(), "soft");

    QSignalSpy applied(tool, &Tool::ownerResultClicked);
    QSignalSpy toCase(tool, &Tool::rewriteMaskToCaseRecordClicked);
    tool->saveMaterial();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(toCase.count(), 0) << "a material is no result of the case layer's";
    // Copied out of the signal's arguments, so that the result does not depend on the tool.
    const auto result = applied[0][0].value<OwnerResult>();
    ASSERT_NE(result.as<MaterialResult>(), nullptr);
    // This shared pointer keeps the material alive past the delete below. It is also a different
    // object from the one the tool goes on editing.
    const std::shared_ptr<Material> handed = result.as<MaterialResult>()->material;
    ASSERT_TRUE(handed);
    EXPECT_NE(handed.get(), tool->material());
    // The main window closes the tool after processing the result: the
    // material it received must stay valid.
    delete tool;
    EXPECT_EQ(handed->name(), "Soft tissue");
    EXPECT_DOUBLE_EQ(handed->opacity(), 0.3);
    EXPECT_EQ(handed->upperThreshold(), 200);
}

TEST(MaterialToolWidget, ApplyCancelAndNoProgressBar)
{
    SketchTestTool tool;
    // Declared after the tool and so destroyed before it; the panel never outlives the tool it was
    // given.
    std::unique_ptr<ToolWidget> panel(tool.createWidget(nullptr));
    auto* w = static_cast<MaterialToolWidget*>(panel.get());
    EXPECT_FALSE(w->progressBar());
    // Searches the children as well, since an empty accessor alone would not rule out a bar in the
    // layout.
    EXPECT_FALSE(w->findChild<QProgressBar*>());
    ASSERT_TRUE(w->materialApplyButton());
    EXPECT_EQ(w->materialApplyButton()->text(), "Apply");
    EXPECT_EQ(w->materialCancelButton()->text(), "Cancel");
    EXPECT_EQ(w->property("LayoutType").toString(), "ControlsButtonPanel");
    // Apply must end in the tool's signal that carries the result, while Cancel only asks for the
    // panel to be closed and sends no result, so each count stays at 1.
    QSignalSpy applied(&tool, &Tool::ownerResultClicked);
    QSignalSpy closing(w, &ToolWidget::closeRequest);
    w->materialApplyButton()->click();
    w->materialCancelButton()->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(closing.count(), 1);
}
