/*
 * Checks how a curve's samples become VTK points and lines, first in the source alone and then
 * through the actor that exposes one. A curve fills its samples in setMode, and the source chains
 * them when its pipeline runs. Later edits show up only after the curve is handed over again, and
 * the plain pointer has to be cleared before the curve is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "actors/Curve.h"
#include "actors/View2DCurveActor.h"
#include "actors/vtkCurveSource.h"

namespace {

vtkPolyData* run(vtkCurveSource* s)
{
    s->Update();
    return s->GetOutput();
}

TEST(CurveSource, EmptyWithoutCurveOrSamples)
{
    auto source = vtkSmartPointer<vtkCurveSource>::New();
    EXPECT_EQ(run(source)->GetNumberOfPoints(), 0);

    orv::Curve c;
    c.addPoint(vorl::WorldCoordinates(0, 0, 0, 0));
    c.addPoint(vorl::WorldCoordinates(1, 0, 0, 0));  // segment without samples
    source->setCurve(&c);
    EXPECT_EQ(run(source)->GetNumberOfPoints(), 0);
    EXPECT_EQ(run(source)->GetNumberOfLines(), 0);
}

TEST(CurveSource, ChainsAllSamplesStartingWithARepeatedPoint)
{
    orv::Curve c;
    c.addPoint(vorl::WorldCoordinates(0, 0, 0, 0));
    c.addPoint(vorl::WorldCoordinates(4, 0, 0, 0));
    c.setMode(2);
    auto source = vtkSmartPointer<vtkCurveSource>::New();
    source->setCurve(&c);
    vtkPolyData* out = run(source);
    EXPECT_EQ(out->GetNumberOfPoints(), 3);  // k + 1 for k = 2 samples
    EXPECT_EQ(out->GetNumberOfLines(), 2);

    c.addPoint(vorl::WorldCoordinates(4, 4, 0, 0));
    c.close();
    c.setMode(3);
    // Unchanged until the source hears of the change.
    EXPECT_EQ(run(source)->GetNumberOfPoints(), 3);
    source->setCurve(&c);
    // Closing three points gives three segments of 11 spline samples each, and the repeated first
    // point makes 34 points joined by 33 lines.
    EXPECT_EQ(run(source)->GetNumberOfPoints(), 1 + 3 * 11);
    EXPECT_EQ(run(source)->GetNumberOfLines(), 3 * 11);
}

// The actor can outlive the curve in a renderer: once the owner cleared it,
// a later pipeline run reads nothing.
TEST(CurveActor, ClearedCurveIsNeverReadAgain)
{
    auto actor = vtkSmartPointer<View2DCurveActor>::New();
    {
        auto c = std::make_unique<orv::Curve>();
        c->addPoint(vorl::WorldCoordinates(0, 0, 0, 0));
        c->addPoint(vorl::WorldCoordinates(2, 3, 0, 0));
        c->setMode(2);
        actor->setCurvePoints(c.get());
        // The output is read without an Update, so setCurvePoints itself must have run the source.
        EXPECT_EQ(actor->curveSource()->GetOutput()->GetNumberOfPoints(), 3);
        actor->setCurvePoints(nullptr);
    }
    // Marks the source as changed, so that Update really executes again now that the curve is
    // destroyed.
    actor->curveSource()->Modified();
    EXPECT_EQ(run(actor->curveSource())->GetNumberOfPoints(), 0);
    EXPECT_TRUE(actor->IsA("View2DCurveActor"));
    EXPECT_TRUE(actor->IsA("vtkProp"));
    EXPECT_FALSE(actor->IsA("vtkActor"));
}

}  // namespace
