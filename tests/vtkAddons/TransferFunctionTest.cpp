#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "dataset/ModalityLUT.h"
#include "vtkAddons/TFCompositor.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

struct Node {
    double x, y;
};

vtkSmartPointer<VolumeTransferFunction> makeFunction(std::vector<Node> opacity, double r, double g, double b,
                                                     std::vector<double> colorAt)
{
    auto tf = vtkSmartPointer<VolumeTransferFunction>::New();
    for (const Node& n : opacity) {
        tf->scalarOpacity()->AddPoint(n.x, n.y);
    }
    for (double x : colorAt) {
        tf->colorTransferFunction()->AddRGBPoint(x, r, g, b);
    }
    return tf;
}

std::vector<Node> opacityNodes(VolumeTransferFunction* tf)
{
    std::vector<Node> out;
    double v[4];
    for (int i = 0; i < tf->scalarOpacity()->GetSize(); ++i) {
        tf->scalarOpacity()->GetNodeValue(i, v);
        out.push_back({v[0], v[1]});
    }
    return out;
}

VolumeTransferFunction* compose(krv::TFCompositor* c, std::vector<VolumeTransferFunction*> inputs)
{
    c->RemoveAllInputs();
    for (auto* tf : inputs) {
        c->AddInputDataObject(0, tf);
    }
    c->Update();
    return c->getOutputTransferFunction(0);
}

TEST(TFCompositor, OneInputKeepsItsNodesOpacitiesAndColours)
{
    auto in = makeFunction({{0, 0}, {10, 0}, {20, 0.8}}, 0.2, 0.4, 0.6, {5, 20});
    in->setKind(0);
    vtkNew<krv::TFCompositor> c;
    VolumeTransferFunction* out = compose(c, {in});
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getKind(), 0);
    const auto nodes = opacityNodes(out);
    ASSERT_EQ(nodes.size(), 4u);
    const double xs[] = {0, 5, 10, 20};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(nodes[i].x, xs[i]);
        EXPECT_NEAR(nodes[i].y, in->scalarOpacity()->GetValue(xs[i]), 1e-12);
    }
    double node[6];
    out->colorTransferFunction()->GetNodeValue(0, node);  // opacity 0 all around: black
    EXPECT_EQ(node[1] + node[2] + node[3], 0.0);
    out->colorTransferFunction()->GetNodeValue(3, node);
    EXPECT_NEAR(node[1], 0.2, 1e-6);
    EXPECT_NEAR(node[3], 0.6, 1e-6);
}

TEST(TFCompositor, DisjointMaterialsKeepTheirColours)
{
    auto red = makeFunction({{0, 1}, {10, 1}, {11, 0}}, 1, 0, 0, {0, 10});
    auto blue = makeFunction({{19, 0}, {20, 1}, {30, 1}}, 0, 0, 1, {20, 30});
    vtkNew<krv::TFCompositor> c;
    VolumeTransferFunction* out = compose(c, {red, blue});
    double rgb[3];
    out->colorTransferFunction()->GetColor(5, rgb);
    EXPECT_NEAR(rgb[0], 1, 1e-6);
    EXPECT_NEAR(rgb[2], 0, 1e-6);
    out->colorTransferFunction()->GetColor(25, rgb);
    EXPECT_NEAR(rgb[0], 0, 1e-6);
    EXPECT_NEAR(rgb[2], 1, 1e-6);
    EXPECT_EQ(out->getKind(), 2);
}

TEST(TFCompositor, EdgeNodesAndAResultIndependentOfEarlierRuns)
{
    auto gap = makeFunction({{0, 0.5}, {1, 0}, {2, 0.5}}, 1, 1, 1, {});
    auto narrow = makeFunction({{0, 0.5}, {1, 0}, {1.0004, 0.5}}, 1, 1, 1, {});

    vtkNew<krv::TFCompositor> c;
    auto nodes = opacityNodes(compose(c, {gap}));
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(nodes[2].x, 1.001, 1e-12);
    EXPECT_NEAR(nodes[2].y, gap->scalarOpacity()->GetValue(1.001), 1e-12);

    nodes = opacityNodes(compose(c, {narrow}));
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_NEAR(nodes[2].x, 1.0002, 1e-12);
    EXPECT_NEAR(c->getEpsilon(), 0.0002, 1e-12);

    // The same compositor composes the wide gap as a fresh one does.
    nodes = opacityNodes(compose(c, {gap}));
    vtkNew<krv::TFCompositor> fresh;
    const auto expected = opacityNodes(compose(fresh, {gap}));
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_DOUBLE_EQ(nodes[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(nodes[i].y, expected[i].y);
    }
}

TEST(TFCompositor, NoInputsGiveAnEmptyFunctionOfKindOne)
{
    vtkNew<krv::TFCompositor> c;
    VolumeTransferFunction* out = compose(c, {});
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->scalarOpacity()->GetSize(), 0);
    EXPECT_EQ(out->getKind(), 1);
}

TEST(VolumeTransferFunction, MaskColourAndDeepCopy)
{
    vtkNew<VolumeTransferFunction> tf;
    EXPECT_EQ(tf->getKind(), 2);
    EXPECT_TRUE(tf->isInterpolationLinear());
    tf->setMaskColor(1, 0.5, 0);
    EXPECT_EQ(tf->getKind(), 0);
    EXPECT_EQ(tf->scalarOpacity()->GetValue(0.4), 0);
    EXPECT_EQ(tf->scalarOpacity()->GetValue(1), 1);
    EXPECT_NEAR(tf->scalarOpacity()->GetValue(0.5), 0.5, 1e-9);

    vtkNew<VolumeTransferFunction> copy;
    copy->DeepCopy(tf);
    EXPECT_EQ(copy->getKind(), 0);
    EXPECT_EQ(copy->scalarOpacity()->GetSize(), 4);
    EXPECT_NE(copy->scalarOpacity(), tf->scalarOpacity());
}

TEST(VolumeTransferFunction, CopyMappedMovesNodesToStoredValues)
{
    struct Case {
        double slope, intercept;
        double expected;  // where a node at 0 lands
        bool mapped;
    };
    const Case cases[] = {
        {2, -1000, 500, true},
        {1, -1024, 1024, true},
        {0, -1000, 0, false},
        {NAN, 0, 0, false},
    };
    for (const Case& c : cases) {
        vorl::ModalityLUT lut;
        lut.set(c.slope, c.intercept);
        auto source = makeFunction({{0, 0.25}}, 1, 0, 0, {0});
        vtkNew<VolumeTransferFunction> target;
        EXPECT_EQ(source->copyMapped(target, lut), c.mapped);
        double node[6];
        ASSERT_EQ(target->scalarOpacity()->GetSize(), 1);
        target->scalarOpacity()->GetNodeValue(0, node);
        EXPECT_DOUBLE_EQ(node[0], c.expected) << c.slope;
        EXPECT_DOUBLE_EQ(node[1], 0.25);
        target->colorTransferFunction()->GetNodeValue(0, node);
        EXPECT_DOUBLE_EQ(node[0], c.expected);
        EXPECT_EQ(target->getKind(), 0);
    }
}

}  // namespace
