// Billboards: the turned frames in each alignment mode, and under X a label
// that faces the camera and stays upright when the camera turns.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkCellData.h>

#include "ActorScene.h"
#include "actors/BillboardActor.h"
#include "actors/BillboardAssembly.h"
#include "actors/CollisionTest.h"

using actorstest::ActorScene;
using krv::BillboardAssembly;

namespace {

// Column c of the rotation part.
void column(vtkMatrix4x4* m, int c, double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m->GetElement(i, c);
}

vtkSmartPointer<vtkCamera> parallelCamera(const double direction[3], const double up[3])
{
    auto c = vtkSmartPointer<vtkCamera>::New();
    c->ParallelProjectionOn();
    c->SetFocalPoint(0, 0, 0);
    c->SetPosition(-10 * direction[0], -10 * direction[1], -10 * direction[2]);
    c->SetViewUp(up[0], up[1], up[2]);
    return c;
}

// A label stand-in: a 20 x 10 quad in the xy plane, red in its upper half
// and blue in its lower half, so upside down and edge-on both show.
vtkSmartPointer<vtkPolyData> twoColourLabel()
{
    vtkNew<vtkPoints> p;
    const double pts[6][3] = {{-10, -5, 0}, {10, -5, 0}, {10, 0, 0}, {-10, 0, 0}, {10, 5, 0}, {-10, 5, 0}};
    for (auto& q : pts)
        p->InsertNextPoint(q);
    vtkNew<vtkCellArray> quads;
    const vtkIdType lower[4] = {0, 1, 2, 3}, upper[4] = {3, 2, 4, 5};
    quads->InsertNextCell(4, lower);
    quads->InsertNextCell(4, upper);
    vtkNew<vtkUnsignedCharArray> colours;
    colours->SetNumberOfComponents(3);
    colours->InsertNextTuple3(0, 0, 255);
    colours->InsertNextTuple3(255, 0, 0);
    auto d = vtkSmartPointer<vtkPolyData>::New();
    d->SetPoints(p);
    d->SetPolys(quads);
    d->GetCellData()->SetScalars(colours);
    return d;
}

}  // namespace

TEST(BillboardAssembly, AxesInEachAlignmentMode)
{
    struct Case {
        const char* name;
        int mode;
        double direction[3];
        double y[3];  // expected second column (normalised)
        double z[3];  // expected third column: the parts' normal
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"0: face the viewer looking down", 0, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}},
        {"0: viewer along local y", 0, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},
        {"1: fixed on the first axis", 1, {0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
        {"2: closer to the second axis", 2, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}},
        {"2: closer to the first axis", 2, {0, -1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"2: from the other side", 2, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}},
        {"3: equal parts", 3, {0, -h, -h}, {0, h, -h}, {0, h, h}},
        {"3: along the second axis", 3, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}},
        {"7: unknown mode", 7, {0, 0, -1}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto a = vtkSmartPointer<BillboardAssembly>::New();
        a->SetAlignmentMode(c.mode);
        const double up[3] = {1, 0, 0};
        vtkNew<vtkMatrix4x4> m;
        a->ComputeMatrix(m, parallelCamera(c.direction, up));
        double x[3], y[3], z[3];
        column(m, 0, x);
        column(m, 1, y);
        column(m, 2, z);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(x[i], i == 0 ? 1 : 0, 1e-12) << c.name;
            if (c.mode == 7)
                continue;  // a zero vector does not normalise: only x is defined
            EXPECT_NEAR(y[i], c.y[i], 1e-12) << c.name << " y" << i;
            EXPECT_NEAR(z[i], c.z[i], 1e-12) << c.name << " z" << i;
        }
    }
}

TEST(BillboardAssembly, FlipsWhenTheCameraUpOpposesItsUpAndKeepsTheLastViewWithoutCamera)
{
    auto a = vtkSmartPointer<BillboardAssembly>::New();
    const double down[3] = {0, 0, -1};
    const double up[3] = {0, 1, 0}, upsideDown[3] = {0, -1, 0};
    vtkNew<vtkMatrix4x4> m;
    a->ComputeMatrix(m, parallelCamera(down, up));
    EXPECT_FALSE(a->isFlipped());
    a->ComputeMatrix(m, parallelCamera(down, upsideDown));
    EXPECT_TRUE(a->isFlipped());

    // Bounds without a renderer use the last view seen: the flat part stands
    // along x and y, facing z.
    vtkNew<vtkActor> part;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(twoColourLabel());
    part->SetMapper(mapper);
    a->AddFlipPart(part);
    const double* b = a->GetBounds();
    EXPECT_NEAR(b[0], -10, 1e-9);
    EXPECT_NEAR(b[1], 10, 1e-9);
    EXPECT_NEAR(b[4], 0, 1e-9);
    EXPECT_NEAR(b[5], 0, 1e-9);
}

TEST(CollisionTest, KeepsTheNearPlaneCornerAndNeverCollides)
{
    krv::CollisionTest& t = krv::CollisionTest::instance();
    const double tangent = 0.1 * std::tan(30 * M_PI / 720);
    EXPECT_NEAR(t.cornerDistanceSquared(), 2 * tangent * tangent + 0.01, 1e-15);
    const double angle = 60, aspect = 2, nearDistance = 1;
    krv::CollisionTest own;
    EXPECT_EQ(own.update(3, 4, &angle, &aspect, &nearDistance), 0);
    const double t2 = std::tan(60 * M_PI / 720);
    EXPECT_NEAR(own.cornerDistanceSquared(), 4 * t2 * t2 + t2 * t2 + 1, 1e-12);
}

// Under X: the label seen from the side, after the camera rolls or turns 90
// degrees and from behind still shows its red half above its blue half.
TEST(Billboards, FaceTheCameraAndStayUprightAfterACameraTurn)
{
    VORL_NEEDS_DISPLAY(actorstest::haveDisplay(), "no X display");
    for (int kind = 0; kind < 2; ++kind) {
        ActorScene s;
        vtkNew<vtkPolyDataMapper> mapper;
        mapper->SetInputData(twoColourLabel());
        vtkNew<vtkActor> part;
        part->SetMapper(mapper);
        part->GetProperty()->LightingOff();
        vtkSmartPointer<krv::BillboardActor> actor;
        vtkSmartPointer<BillboardAssembly> assembly;
        if (kind == 0) {
            actor = vtkSmartPointer<krv::BillboardActor>::New();
            actor->SetMapper(mapper);
            actor->GetProperty()->LightingOff();
            s.renderer->AddActor(actor);
        } else {
            assembly = vtkSmartPointer<BillboardAssembly>::New();
            assembly->SetAlignmentMode(0);
            assembly->AddFlipPart(part);
            s.renderer->AddViewProp(assembly);
        }
        vtkCamera* c = s.camera();
        c->SetClippingRange(1, 1000);
        const char* names[2][3] = {{"billboard-actor-front.png", "billboard-actor-side.png", "billboard-actor-rolled.png"},
                                   {"billboard-assembly-front.png", "billboard-assembly-turned.png",
                                    "billboard-assembly-behind.png"}};
        for (int view = 0; view < 3; ++view) {
            if (kind == 0 && view == 1) {
                // From the side: looking along -x.
                c->SetPosition(100, 0, 0);
                c->SetViewUp(0, 1, 0);
            } else if (kind == 0 && view == 2) {
                c->Roll(90);
            } else if (kind == 1 && view == 1) {
                // Turned 90 degrees about x: looking along +y, up +z.
                c->SetPosition(0, -100, 0);
                c->SetViewUp(0, 0, 1);
            } else if (kind == 1 && view == 2) {
                // From behind: the parts would be upside down without the flip.
                c->SetPosition(0, 0, -100);
                c->SetViewUp(0, 1, 0);
            }
            c->SetClippingRange(1, 1000);
            const auto f = s.frame(names[kind][view]);
            // 2 px per mm: the red half spans 0 to 10 px above the centre.
            const auto above = actorstest::peakAround(f, 100, 106, 1);
            const auto below = actorstest::peakAround(f, 100, 94, 1);
            EXPECT_GT(above.r, 200) << kind << " view " << view;
            EXPECT_LT(above.b, 50) << kind << " view " << view;
            EXPECT_GT(below.b, 200) << kind << " view " << view;
            EXPECT_LT(below.r, 50) << kind << " view " << view;
        }
        if (actor) {
            EXPECT_EQ(actor->GetCamera(), nullptr);
        }
    }
}
