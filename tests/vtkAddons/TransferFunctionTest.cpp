/*
 * Checks how volume transfer functions are composed, mapped and copied. Small functions are built
 * from opacity and colour nodes, sent through the compositor or a copy, and the resulting nodes
 * are read back and compared by position and value. Reusing one compositor must leave no trace of
 * its earlier inputs. The last test builds functions with up to 40000 nodes and puts a time limit
 * on copying the evenly spaced ones.
 */
#include <chrono>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeProperty.h>

#include "dataset/ModalityLUT.h"
#include "vtkAddons/TFCompositor.h"
#include "vtkAddons/VolumeTransferFunction.h"
#include "vtkAddons/vtkKrvTransferFunctions.h"

namespace {

struct Node {
    double x, y;
};

// Gives every position in colorAt the same colour; an empty list leaves the function without
// colour nodes. The kind stays as the constructor set it.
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
    // GetNodeValue fills four numbers for an opacity node: position, value, midpoint and
    // sharpness. Only the first two are kept.
    double v[4];
    for (int i = 0; i < tf->scalarOpacity()->GetSize(); ++i) {
        tf->scalarOpacity()->GetNodeValue(i, v);
        out.push_back({v[0], v[1]});
    }
    return out;
}

// Drops the inputs of an earlier call first, so one compositor can be used again and again. The
// inputs are connected in the order given. The result comes back as a raw pointer without a
// reference of its own, so the compositor has to outlive its use.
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
    // A new function has kind 2, so a 0 on the output shows that the kind came along from the
    // single input.
    in->setKind(0);
    vtkNew<krv::TFCompositor> c;
    VolumeTransferFunction* out = compose(c, {in});
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getKind(), 0);
    const auto nodes = opacityNodes(out);
    // The output has a node wherever the input has an opacity or a colour node: 0, 10 and 20
    // together with 5 and 20 make four, as 20 counts once.
    ASSERT_EQ(nodes.size(), 4u);
    const double xs[] = {0, 5, 10, 20};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(nodes[i].x, xs[i]);
        EXPECT_NEAR(nodes[i].y, in->scalarOpacity()->GetValue(xs[i]), 1e-12);
    }
    // A colour node is six numbers: position, red, green, blue, midpoint and sharpness, so the
    // colours sit at 1 to 3.
    double node[6];
    out->colorTransferFunction()->GetNodeValue(0, node);  // opacity 0 all around: black
    EXPECT_EQ(node[1] + node[2] + node[3], 0.0);
    out->colorTransferFunction()->GetNodeValue(3, node);
    EXPECT_NEAR(node[1], 0.2, 1e-6);
    EXPECT_NEAR(node[3], 0.6, 1e-6);
}

TEST(TFCompositor, DisjointMaterialsKeepTheirColours)
{
    // The closing zero at 11 and blue's opening zero at 19 matter: outside its nodes a piecewise
    // function holds its end value by default, so without them red would still be opaque at 25 and
    // blue at 5.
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
    // An extra node sits 0.001 past the zero at 1. Its opacity lies on the input's own ramp: 0.5 *
    // 0.001 = 0.0005.
    EXPECT_NEAR(nodes[2].x, 1.001, 1e-12);
    EXPECT_NEAR(nodes[2].y, gap->scalarOpacity()->GetValue(1.001), 1e-12);

    nodes = opacityNodes(compose(c, {narrow}));
    ASSERT_EQ(nodes.size(), 4u);
    // Here the next node is only 0.0004 away, and a step of 0.001 would jump over it. The step
    // becomes half the gap, 0.0002.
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
    // The opacity climbs from 0 to 1 around 0.5, halfway between the values 0 and 1 of a mask, so
    // 0 stays clear and 1 is opaque.
    EXPECT_EQ(tf->scalarOpacity()->GetValue(0.4), 0);
    EXPECT_EQ(tf->scalarOpacity()->GetValue(1), 1);
    EXPECT_NEAR(tf->scalarOpacity()->GetValue(0.5), 0.5, 1e-9);

    vtkNew<VolumeTransferFunction> copy;
    copy->DeepCopy(tf);
    EXPECT_EQ(copy->getKind(), 0);
    EXPECT_EQ(copy->scalarOpacity()->GetSize(), 4);
    // The copy has to own its opacity function; a shared one would let edits of the copy reach the
    // source.
    EXPECT_NE(copy->scalarOpacity(), tf->scalarOpacity());
}

TEST(VolumeTransferFunction, CopyMappedMovesNodesToStoredValues)
{
    struct Case {
        double slope, intercept;
        double expected;  // where a node at 0 lands
        bool mapped;
    };
    // A node moves by the inverse of the rescale, (value - intercept) / slope: (0 + 1000) / 2 =
    // 500 and (0 + 1024) / 1 = 1024. A slope of 0 or NaN has no inverse, so the nodes keep their
    // positions.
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
        // False means that the positions were not mapped, yet the target is still filled, as the
        // checks below expect.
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

// A colour and an opacity per label, as the components preview gives them:
// VTK's copy added a node at a time and sorted the whole function after
// each, and every copy on the way to the 3D view held the window for
// minutes. Copies stay exact node for node, also for functions the table
// cannot hold (uneven steps, midpoints and sharpness of their own).
TEST(VolumeTransferFunction, CopiesOfManyNodesAreExactAndQuick)
{
    struct Case {
        const char* what;
        int nodes;
        double step;        // of the positions; uneven when `uneven`
        bool uneven;
        bool ownMidpoints;  // every seventh node
    };
    const Case cases[] = {
        {"one node per label", 40000, 1.0, false, false},
        {"labels with midpoints of their own", 40000, 1.0, false, true},
        {"uneven steps, copied node by node", 3000, 0.5, true, false},
        {"few nodes", 12, 2.5, false, true},
    };
    // Compares with no tolerance, because a copy has to carry over the very same numbers. Sizes
    // are compared first, so the loops stay within both functions. Colour nodes have six values
    // and opacity nodes four.
    auto sameFunctions = [](vtkColorTransferFunction* a, vtkColorTransferFunction* b, vtkPiecewiseFunction* p,
                            vtkPiecewiseFunction* q) {
        if (a->GetSize() != b->GetSize() || p->GetSize() != q->GetSize() || a->GetColorSpace() != b->GetColorSpace() ||
            a->GetClamping() != b->GetClamping() || p->GetClamping() != q->GetClamping())
            return false;
        double u[6], v[6];
        for (int i = 0; i < a->GetSize(); ++i) {
            a->GetNodeValue(i, u);
            b->GetNodeValue(i, v);
            for (int k = 0; k < 6; ++k)
                if (u[k] != v[k])
                    return false;
        }
        for (int i = 0; i < p->GetSize(); ++i) {
            p->GetNodeValue(i, u);
            q->GetNodeValue(i, v);
            for (int k = 0; k < 4; ++k)
                if (u[k] != v[k])
                    return false;
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vtkNew<VolumeTransferFunction> tf;
        vtkColorTransferFunction* colour = tf->colorTransferFunction();
        vtkPiecewiseFunction* opacity = tf->scalarOpacity();
        std::vector<double> rgb(3 * std::size_t(c.nodes)), alpha(std::size_t(c.nodes));
        // The channels repeat after 7, 5, 3 and 11 nodes, so the four values together recur only
        // after 1155 nodes and a copy shifted by a few nodes would not pass.
        for (int i = 0; i < c.nodes; ++i) {
            rgb[3 * std::size_t(i)] = (i % 7) / 7.0;
            rgb[3 * std::size_t(i) + 1] = (i % 5) / 5.0;
            rgb[3 * std::size_t(i) + 2] = (i % 3) / 3.0;
            alpha[std::size_t(i)] = (i % 11) / 11.0;
        }
        // Puts neighbouring nodes exactly one step apart: 12 nodes at 2.5 run from 3 to 3 + 2.5 *
        // 11 = 30.5.
        const double last = 3 + c.step * (c.nodes - 1);
        colour->BuildFunctionFromTable(3, last, c.nodes, rgb.data());
        opacity->BuildFunctionFromTable(3, last, c.nodes, alpha.data());
        // Clamping is on by default, so switching it off shows whether the copy takes the flag
        // along.
        colour->SetClamping(false);
        // Moves node 1 from 3.5 to 3.625. It stays between its neighbours at 3 and 4, so the order
        // holds, but the steps around it are now 0.625 and 0.375.
        if (c.uneven) {
            double v[6];
            colour->GetNodeValue(1, v);
            v[0] += 0.125;
            colour->SetNodeValue(1, v);
        }
        // The table gives midpoint 0.5 and sharpness 0. Colour and opacity get different values
        // here, so a mix-up between the two would show.
        if (c.ownMidpoints)
            for (int i = 0; i < c.nodes; i += 7) {
                double v[6];
                colour->GetNodeValue(i, v);
                v[4] = 0.25;
                v[5] = 0.5;
                colour->SetNodeValue(i, v);
                opacity->GetNodeValue(i, v);
                v[2] = 0.75;
                v[3] = 0.25;
                opacity->SetNodeValue(i, v);
            }
        tf->setSpecularPower(23);

        const auto t0 = std::chrono::steady_clock::now();
        vtkNew<VolumeTransferFunction> copy;
        copy->DeepCopy(tf);
        vtkNew<vtkVolumeProperty> property;
        // Copies from the first copy, not from the source, so the second comparison below covers
        // both copies in a row.
        krv::copyVolumeProperty(property, copy->volumeProperty());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        EXPECT_TRUE(sameFunctions(colour, copy->colorTransferFunction(), opacity, copy->scalarOpacity()));
        EXPECT_TRUE(sameFunctions(colour, property->GetRGBTransferFunction(0), opacity, property->GetScalarOpacity(0)));
        EXPECT_EQ(property->GetSpecularPower(0), 23);
        // A plain vtkVolumeProperty has shading off, and this test never sets it, so the 1 must
        // come from the transfer function's own property.
        EXPECT_EQ(property->GetShade(0), 1);
        if (!c.uneven)
            EXPECT_LT(seconds, 3.0) << c.nodes << " nodes";
    }
}
