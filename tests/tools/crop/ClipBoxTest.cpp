// The clip box in voxel space: built from a real box widget representation,
// its inside test against an independent cube-reaches-box formula, the slice
// and line spans, and the stamp-out, on axis-aligned and rotated boxes.
#include <gtest/gtest.h>

#include <cmath>

#include <vtkBoxRepresentation.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlanes.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include "../TypedVolumes.h"
#include "core/Vector3D.h"
#include "tools/crop/ClipBox.h"

using krv::crop::ClipBox;

namespace {

struct Widget {
    vtkNew<vtkBoxRepresentation> rep;
    Widget(double x0, double x1, double y0, double y1, double z0, double z1, double angleZ = 0, double angleX = 0)
    {
        rep->SetPlaceFactor(1.0);
        double b[6] = {x0, x1, y0, y1, z0, z1};
        rep->PlaceWidget(b);
        if (angleZ != 0 || angleX != 0) {
            vtkNew<vtkTransform> t;
            const double c[3] = {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
            t->Translate(c);
            t->RotateZ(angleZ);
            t->RotateX(angleX);
            t->Translate(-c[0], -c[1], -c[2]);
            rep->SetTransform(t);
        }
    }
};

// Independent reference for an identity embedding: a unit cube around the
// voxel centre reaches the inner side of a face plane when the centre's
// distance to it is at least minus the cube's half extent along the normal.
bool cubeReachesBox(vtkBoxRepresentation* rep, double x, double y, double z)
{
    vtkNew<vtkPlanes> planes;
    rep->GetPlanes(planes);
    double centre[3] = {0, 0, 0};
    vtkNew<vtkPolyData> poly;
    rep->GetPolyData(poly);
    poly->GetPoint(14, centre);
    for (int i = 0; i < 6; ++i) {
        double n[3], o[3];
        planes->GetPlane(i)->GetNormal(n);
        planes->GetPlane(i)->GetOrigin(o);
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& v : n)
            v /= len;
        double s = (centre[0] - o[0]) * n[0] + (centre[1] - o[1]) * n[1] + (centre[2] - o[2]) * n[2];
        if (s < 0)
            for (double& v : n)
                v = -v;
        const double d = (x - o[0]) * n[0] + (y - o[1]) * n[1] + (z - o[2]) * n[2];
        if (d < -0.5 * (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2])) - 1e-9)
            return false;
    }
    return true;
}

vorl::DatasetBoundingBox wholeBox(int X, int Y, int Z)
{
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(X - 1, Y - 1, Z - 1, 0, 0));
}

// Every voxel: the line span of its row, the slice rectangle and the
// stamp-out in both modes agree with the inside test.
void expectSpansAgree(const ClipBox& box, int X, int Y, int Z)
{
    const vorl::DatasetBoundingBox whole = wholeBox(X, Y, Z);
    auto keepInside = datasetops_test::makeVolume<std::int16_t>(X, Y, Z);
    auto keepOutside = datasetops_test::makeVolume<bool>(X, Y, Z);
    for (std::size_t i = 0; i < std::size_t(X * Y * Z); ++i) {
        keepInside->blocks[0].voxels[i] = 7;
        keepOutside->blocks[0].voxels[i] = true;
    }
    krv::crop::stampOutVoxels(keepInside.get(), box, false, nullptr);
    krv::crop::stampOutVoxels(keepOutside.get(), box, true, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        const int c = krv::crop::clipColumnAxis(axis), r = krv::crop::clipRowAxis(axis);
        const int dims[3] = {X, Y, Z};
        for (int s = 0; s < dims[axis]; ++s) {
            const vorl::DatasetBoundingBox slice = box.sliceBoundingBox(whole, axis, s);
            for (int row = 0; row < dims[r]; ++row) {
                const vorl::DatasetBoundingBox line = box.lineBoundingBox(whole, axis, s, row);
                for (int col = 0; col < dims[c]; ++col) {
                    int p[3];
                    p[axis] = s, p[r] = row, p[c] = col;
                    const bool in = box.isInside(p[0], p[1], p[2]);
                    ASSERT_EQ(in, col >= line.lower[c] && col <= line.upper[c])
                        << "axis " << axis << " at " << p[0] << "," << p[1] << "," << p[2];
                    if (in) {
                        ASSERT_TRUE(col >= slice.lower[c] && col <= slice.upper[c] && row >= slice.lower[r] &&
                                    row <= slice.upper[r]);
                    }
                    if (axis == 0) {
                        ASSERT_EQ(datasetops_test::at(keepInside.get(), p[0], p[1], p[2]) != 0, in);
                        ASSERT_EQ(datasetops_test::bitAt(keepOutside.get(), p[0], p[1], p[2]), !in);
                    }
                }
            }
        }
    }
}

}  // namespace

TEST(ClipBox, AxisAlignedBoxAcceptsVoxelsWithinHalfAVoxel)
{
    Widget w(1.2, 5.6, 0.6, 3.4, -0.2, 2.5);
    const vorl::DatasetWorldEmbedding identity;
    const ClipBox box(w.rep, identity);
    ASSERT_TRUE(box.isValid());
    for (int z = -1; z < 6; ++z)
        for (int y = -1; y < 6; ++y)
            for (int x = -1; x < 9; ++x) {
                const bool want = x >= 1 && x <= 6 && y >= 1 && y <= 3 && z >= 0 && z <= 3;
                ASSERT_EQ(box.isInside(x, y, z), want) << x << "," << y << "," << z;
            }
    expectSpansAgree(box, 9, 6, 5);
    // A slice the box does not reach is empty in both in-plane axes.
    const vorl::DatasetBoundingBox none = box.sliceBoundingBox(wholeBox(9, 6, 8), 2, 7);
    EXPECT_EQ(none.lower[0], 0);
    EXPECT_EQ(none.upper[0], -1);
    EXPECT_EQ(none.upper[1], -1);
}

TEST(ClipBox, LineSpansRoundInward)
{
    struct Case {
        double x0, x1;  // box faces; the moved planes lie half a voxel outside
        int lower, upper;
    };
    // Moved planes 3.7..6.3 hold the centres 4..6 (voxel 3 does not reach
    // the face at 4.2); 3.2..7.0 hold 4..7; a thin box still takes the voxel
    // it lies in.
    for (const Case c : {Case{4.2, 5.8, 4, 6}, Case{3.7, 6.5, 4, 7}, Case{4.6, 4.9, 5, 5}, Case{-3, 30, 0, 9}}) {
        Widget w(c.x0, c.x1, -0.2, 0.2, -0.2, 0.2);
        const ClipBox box(w.rep, vorl::DatasetWorldEmbedding());
        const vorl::DatasetBoundingBox line = box.lineBoundingBox(wholeBox(10, 1, 1), 2, 0, 0);
        EXPECT_EQ(line.lower[0], c.lower) << c.x0;
        EXPECT_EQ(line.upper[0], c.upper) << c.x0;
    }
    // A row the box misses entirely is empty.
    Widget w(1, 3, 5, 6, -1, 1);
    const ClipBox box(w.rep, vorl::DatasetWorldEmbedding());
    const vorl::DatasetBoundingBox line = box.lineBoundingBox(wholeBox(10, 10, 1), 2, 0, 0);
    EXPECT_EQ(line.lower[0], 1);
    EXPECT_EQ(line.upper[0], 0);
}

TEST(ClipBox, RotatedBoxMatchesCubeReachFormulaAndSpans)
{
    for (const double angle : {30.0, 45.0, 90.0}) {
        Widget w(2.3, 9.1, 1.7, 7.4, 1.1, 5.2, angle, angle / 3);
        const ClipBox box(w.rep, vorl::DatasetWorldEmbedding());
        ASSERT_TRUE(box.isValid());
        for (int z = 0; z < 8; ++z)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(box.isInside(x, y, z), cubeReachesBox(w.rep, x, y, z))
                        << angle << ": " << x << "," << y << "," << z;
        expectSpansAgree(box, 12, 10, 8);
    }
}

TEST(ClipBox, RotatedAndScaledDatasetKeepsSpansConsistent)
{
    // The dataset itself is rotated and anisotropic: the voxel-space planes
    // are no longer axis-aligned, and spans must still follow the test.
    vorl::DatasetWorldEmbedding embedding(vorl::WorldCoordinates(-3, 2, 1, 0), vorl::WorldCoordinates(0.7, 1.3, 2.0, 0));
    const double a = 0.4;
    embedding.setDirectionCosines(vorl::Vector3D(std::cos(a), std::sin(a), 0), vorl::Vector3D(-std::sin(a), std::cos(a), 0));
    Widget w(-2, 5, 1, 10, 0, 9);
    const ClipBox box(w.rep, embedding);
    ASSERT_TRUE(box.isValid());
    expectSpansAgree(box, 10, 9, 6);
    int inside = 0;
    for (int z = 0; z < 6; ++z)
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x)
                inside += box.isInside(x, y, z);
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, 540);
}

TEST(ClipBox, FlatOrMissingWidgetGivesInvalidBox)
{
    Widget flat(1, 5, 1, 5, 2, 2);
    const ClipBox box(flat.rep, vorl::DatasetWorldEmbedding());
    EXPECT_FALSE(box.isValid());
    for (int i = 0; i < 6; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_FALSE(std::isnan(box.planeNormals[i][a]));
    EXPECT_FALSE(ClipBox(nullptr, vorl::DatasetWorldEmbedding()).isValid());
    // Nothing is inside: "Cut Out" changes nothing, "Crop" clears everything,
    // spans are empty.
    auto mask = datasetops_test::makeVolume<bool>(5, 4, 3);
    for (std::size_t i = 0; i < 60; ++i)
        mask->blocks[0].voxels[i] = true;
    krv::crop::stampOutVoxels(mask.get(), box, true, nullptr);
    EXPECT_TRUE(datasetops_test::bitAt(mask.get(), 2, 2, 2));
    krv::crop::stampOutVoxels(mask.get(), box, false, nullptr);
    for (std::size_t i = 0; i < 60; ++i)
        ASSERT_FALSE(mask->blocks[0].voxels[i]);
    EXPECT_GT(box.lineBoundingBox(wholeBox(5, 4, 3), 2, 0, 0).lower[0], box.lineBoundingBox(wholeBox(5, 4, 3), 2, 0, 0).upper[0]);
    EXPECT_EQ(box.sliceBoundingBox(wholeBox(5, 4, 3), 2, 1).upper[0], -1);
}

TEST(ClipBox, WholeDatasetBoxAndCancel)
{
    Widget w(-1, 10, -1, 10, -1, 10);
    const ClipBox box(w.rep, vorl::DatasetWorldEmbedding());
    auto mask = datasetops_test::makeVolume<bool>(4, 4, 4);
    for (std::size_t i = 0; i < 64; ++i)
        mask->blocks[0].voxels[i] = true;
    krv::crop::stampOutVoxels(mask.get(), box, false, nullptr);  // Crop
    for (std::size_t i = 0; i < 64; ++i)
        ASSERT_TRUE(mask->blocks[0].voxels[i]);
    datasetops_test::RecordingProgress progress(2);
    krv::crop::stampOutVoxels(mask.get(), box, true, &progress);  // Cut Out, cancelled after two slices
    EXPECT_FALSE(datasetops_test::bitAt(mask.get(), 3, 3, 1));
    EXPECT_TRUE(datasetops_test::bitAt(mask.get(), 0, 0, 2));
}
