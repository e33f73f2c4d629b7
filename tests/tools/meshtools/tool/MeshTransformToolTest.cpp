/*
 * Checks that the transform tool carries a structure's world matrix unrounded from the case record
 * through its table and back out in the result. The tool holds the exact matrix while the panel
 * shows it with three decimals, and edits, reset buttons and messages from the view pass between
 * the two. The panel has to exist before the structure is set, as it is filled by the signals sent
 * then. Matrices that cannot place a mesh must stop at each of these ways in.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <cmath>
#include <limits>
#include <memory>

#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "MeshToolsTestApp.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolResult.h"
#include "tools/meshtools/ui/MeshToolsRegistration.h"
#include "tools/meshtools/ui/MeshTransformTool.h"
#include "tools/meshtools/ui/MeshTransformToolWidget.h"

namespace {

// A mesh structure with a stored world matrix, and the transform tool with
// its panel opened on it (the panel exists before the input, as in the
// program).
struct TransformFixture {
    // Stores the matrix and connects the panel but leaves the opening to the test, which can then
    // attach its counters first.
    explicit TransformFixture(const std::array<double, 16>& world)
    {
        meshToolsApp();
        vtkNew<vtkSphereSource> source;
        source->Update();
        resource = new KRV_ResourceMesh("/d/mesh.vtp", source->GetOutput());
        manager.addResource(resource);
        kernel::getOriginalDataType(&structure)->getValue() = "Mesh";
        kernel::InformationTreeNode* entry = structure.getMesh(0);
        kernel::getDbId(entry)->getValue() = resource->id();
        kernel::getWorldMatrix(entry)->getValue() = world;
        tool.setResourceManager(&manager);
        widget = std::make_unique<krv::MeshTransformToolWidget>(&tool);
    }
    // The matrix the tool holds, read row by row: element 7 is row 1, column 3, the shift along y.
    std::array<double, 16> current() const
    {
        std::array<double, 16> m;
        for (int i = 0; i < 16; ++i)
            m[size_t(i)] = tool.currentMatrix()->GetElement(i / 4, i % 4);
        return m;
    }
    // What Apply would store. The mesh must be the resource's own, because this tool changes the
    // placement and not the points. The checks here do not abort, as gtest's aborting ones need a
    // function returning nothing; a failed one gives back zeros, which match none of the matrices
    // used.
    std::array<double, 16> applied()
    {
        const QList<ToolResult> r = tool.results();
        EXPECT_EQ(r.size(), 1);
        std::array<double, 16> m{};
        if (r.size() != 1)
            return m;
        EXPECT_NE(r[0].as<MeshResult>(), nullptr);
        if (!r[0].as<MeshResult>())
            return m;
        const MeshResult data = *r[0].as<MeshResult>();
        EXPECT_EQ(data.mesh.Get(), resource->polyData());
        EXPECT_TRUE(data.transformation);
        for (int i = 0; i < 16; ++i)
            m[size_t(i)] = data.transformation->GetElement(i / 4, i % 4);
        return m;
    }

    KRV_ResourceManager manager{nullptr, nullptr};
    KRV_ResourceMesh* resource;
    kernel::CRSegmentedStructure structure{"s"};
    krv::MeshTransformTool tool;
    // Declared after the tool, so the panel is destroyed first and does not outlive the tool it
    // points to.
    std::unique_ptr<krv::MeshTransformToolWidget> widget;
};

constexpr std::array<double, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A turn about z by 30 degrees with a translation, both beyond 3 decimals.
const std::array<double, 16> turned = {std::cos(M_PI / 6), -std::sin(M_PI / 6), 0, 12.34567, std::sin(M_PI / 6),
                                       std::cos(M_PI / 6), 0, -0.00049, 0, 0, 1, 7.0001, 0, 0, 0, 1};

}  // namespace

TEST(MeshTransformTool, OpensOnTheStoredMatrixAndAppliesItExactly)
{
    for (const auto& world : {identity, turned}) {
        TransformFixture f(world);
        int ready = 0;
        QObject::connect(&f.tool, &krv::MeshTransformTool::inputDataReady, [&ready] { ++ready; });
        QSignalSpy loaded(&f.tool, &Tool::finishedLoading);
        f.tool.setInputStructure(&f.structure);
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(loaded.size(), 1);
        EXPECT_EQ(f.tool.mesh(), f.resource->polyData());
        // 12.34567 appears as 12.346, which is 0.00033 off and within half of the last decimal.
        // The bottom row cannot be edited, as it stays 0 0 0 1 in a matrix that places a mesh.
        for (int i = 0; i < 16; ++i) {
            // The table shows 3 decimals ...
            EXPECT_NEAR(f.widget->cell(i / 4, i % 4)->value(), world[size_t(i)], 0.0005) << i;
            EXPECT_EQ(f.widget->cell(i / 4, i % 4)->isEnabled(), i < 12);
        }
        // ... while Apply without an edit hands back the matrix unrounded.
        EXPECT_EQ(f.applied(), world);
    }
}

TEST(MeshTransformTool, ATypedCellChangesOnlyThatElement)
{
    TransformFixture f(turned);
    f.tool.setInputStructure(&f.structure);
    int toView = 0;
    QObject::connect(&f.tool, &krv::MeshTransformTool::tellCallbackMatrixChanged, [&toView] { ++toView; });
    // An edit of one cell must not read the others back from the table. The cosine of 30 degrees
    // would then shrink from 0.8660254... to 0.866, and the exact comparison below would fail.
    f.widget->cell(0, 3)->setValue(-20.5);
    EXPECT_EQ(toView, 1);
    std::array<double, 16> expected = turned;
    expected[3] = -20.5;
    EXPECT_EQ(f.current(), expected);
    EXPECT_EQ(f.applied(), expected);
}

// The identity and the stored matrix differ in seven elements, yet a reset has to arrive as one
// change and not as one for each cell.
TEST(MeshTransformTool, ResetButtonsSendOneMatrixAndNothingWhenUnchanged)
{
    TransformFixture f(turned);
    f.tool.setInputStructure(&f.structure);
    int sent = 0;
    QObject::connect(f.widget.get(), &krv::MeshTransformToolWidget::matrixChanged, [&sent] { ++sent; });
    f.widget->initialButton()->click();
    EXPECT_EQ(sent, 0);
    f.widget->identityButton()->click();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(f.current(), identity);
    f.widget->identityButton()->click();
    EXPECT_EQ(sent, 1);
    f.widget->cell(1, 3)->setValue(5);
    f.widget->initialButton()->click();
    // One more for the typed 5 and one for going back, after the single change counted before. The
    // exact comparison that follows shows that the button restores the stored matrix and not its
    // rounded display.
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(f.current(), turned);
}

TEST(MeshTransformTool, SingularOrBrokenMatricesAreRefused)
{
    TransformFixture f(identity);
    f.tool.setInputStructure(&f.structure);
    int toView = 0;
    QObject::connect(&f.tool, &krv::MeshTransformTool::tellCallbackMatrixChanged, [&toView] { ++toView; });
    QSignalSpy written(&f.tool, &Tool::rewriteMaskToCaseRecordClicked);
    QSignalSpy error(&f.tool, &Tool::showErrorMessage);
    // A scale typed to 0 while editing: the view keeps the last good matrix
    // and Apply says why it stores nothing.
    f.widget->cell(1, 1)->setValue(0);
    EXPECT_EQ(toView, 0);
    EXPECT_EQ(f.current(), identity);
    EXPECT_TRUE(f.tool.results().isEmpty());
    // Apply is refused with a message instead of sending an empty result to the case record.
    f.tool.rewriteMaskToCaseRecord();
    EXPECT_EQ(written.size(), 0);
    EXPECT_EQ(error.size(), 1);
    // With a scale of 2 the matrix can be inverted again, so this is the first edit that reaches
    // the view.
    f.widget->cell(1, 1)->setValue(2);
    EXPECT_EQ(toView, 1);
    f.tool.rewriteMaskToCaseRecord();
    EXPECT_EQ(written.size(), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int row, column;
        double value;
    } cases[] = {{"NaN", 0, 0, nan}, {"infinite", 2, 3, INFINITY}, {"projective row", 3, 0, 1.0},
                 {"flat", 2, 2, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtkNew<vtkMatrix4x4> m;
        // A new vtkMatrix4x4 is the identity, so each case has exactly one bad element. The
        // projective case breaks the bottom row, and the flat one squeezes z to nothing and makes
        // the determinant 0.
        m->SetElement(c.row, c.column, c.value);
        EXPECT_FALSE(krv::MeshTransformTool::usable(m));
        // Neither direction takes it.
        f.tool.forwardTransformationMatrixToWidget(m);
        // The table still holds the 2 typed above. The refused matrices have a 1 in this cell, so
        // one that slipped through would show.
        EXPECT_DOUBLE_EQ(f.widget->cell(1, 1)->value(), 2.0);
    }
    // A matrix stored broken in the project opens as the identity.
    std::array<double, 16> broken = identity;
    // Element 5 is row 1, column 1, the scale along y.
    broken[5] = nan;
    TransformFixture g(broken);
    g.tool.setInputStructure(&g.structure);
    EXPECT_EQ(g.applied(), identity);
}

TEST(MeshTransformTool, NoMeshNoResultAndOpacityIsAFraction)
{
    meshToolsApp();
    krv::MeshTransformTool tool;
    kernel::CRSegmentedStructure mask("m");
    kernel::getOriginalDataType(&mask)->getValue() = "Mask";
    QSignalSpy loaded(&tool, &Tool::finishedLoading);
    tool.setInputStructure(&mask);
    // Unlike the deform tool, this one does not report the end of loading when the structure
    // brings no mesh.
    EXPECT_EQ(loaded.size(), 0);
    EXPECT_TRUE(tool.results().isEmpty());
    // A null matrix is accepted in both directions and ignored.
    tool.forwardTransformationMatrixToCallback(nullptr);
    tool.forwardTransformationMatrixToWidget(nullptr);

    krv::MeshTransformToolWidget w(&tool);
    QSignalSpy opacity(&tool, &krv::MeshTransformTool::opacityChanged);
    EXPECT_EQ(w.opacitySlider()->value(), 255);
    // The slider counts to 255 while the signal carries a fraction: 51 / 255 = 0.2.
    w.opacitySlider()->setValue(51);
    ASSERT_EQ(opacity.size(), 1);
    EXPECT_DOUBLE_EQ(opacity[0][0].toDouble(), 0.2);
    EXPECT_EQ(tool.helpLineItems(), (QList<int>{22, 10, 23, 5, 11}));

    ToolRegistry& registry = ToolRegistry::instance();
    registerMeshTools(registry);
    std::shared_ptr<ToolInfo> info = registry.createToolInfo(37);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier(), "mesh_skalieren");
    EXPECT_EQ(info->group(), 4);
    ToolInputInfo::AvailableInput one;
    one.meshes = 1;
    EXPECT_TRUE(info->inputInfo().accepts(one));
    // The shared pointer returned here lives until the end of the statement, long enough for the
    // cast to look at the tool.
    EXPECT_TRUE(dynamic_cast<krv::MeshTransformTool*>(registry.createTool(37).get()));
}
