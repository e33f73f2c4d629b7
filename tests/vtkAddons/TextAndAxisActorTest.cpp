/*
 * Checks that the text actor and the axis actor report a new modification time when a setting
 * really changes and keep the old one when the same value is set again, and that label sizes
 * follow from the viewport measure within their limits.
 */
#include <gtest/gtest.h>

#include <vtkSmartPointer.h>

#include "vtkAddons/vtkKrvAxisActor2D.h"
#include "vtkAddons/vtkKrvTextActor.h"

TEST(vtkKrvTextActor, NullIsEmptyAndTheSameTextChangesNothing)
{
    auto actor = vtkSmartPointer<vtkKrvTextActor>::New();
    EXPECT_STREQ(actor->GetInput(), "");
    actor->SetInput("12 mm");
    EXPECT_STREQ(actor->GetInput(), "12 mm");
    const vtkMTimeType before = actor->GetMTime();
    actor->SetInput("12 mm");
    EXPECT_EQ(actor->GetMTime(), before);
    actor->SetInput(nullptr);
    EXPECT_STREQ(actor->GetInput(), "");
    EXPECT_TRUE(actor->IsA("vtkActor2D"));
    EXPECT_NE(actor->GetTextProperty(), nullptr);
}

TEST(vtkKrvAxisActor2D, FontMeasureFollowsTheScalingMode)
{
    struct Case {
        int mode;
        double measure;
    } cases[] = {{0, 500}, {1, 300}, {2, 400}, {3, 400}, {4, 300}, {7, 0}};
    // For 400 x 300, mode 0 gives the diagonal, sqrt(400 * 400 + 300 * 300) = 500, and mode 4 the
    // height; the unknown mode 7 gives 0.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vtkKrvAxisActor2D::viewportMeasure(c.mode, 400, 300), c.measure) << c.mode;

    auto axis = vtkSmartPointer<vtkKrvAxisActor2D>::New();
    axis->SetLabelFactor(1.0);
    // Height 400, font factor 1: e = 20, the label height clamped to 16.
    EXPECT_EQ(axis->labelHeightTarget(vtkKrvAxisActor2D::viewportMeasure(4, 300, 400) * 1.0 * 0.05), 16);
    // An unknown mode sizes labels to the minimum font size.
    EXPECT_EQ(axis->labelHeightTarget(0.0), 10);
    const vtkMTimeType before = axis->GetMTime();
    axis->SetMinimumFontSize(10);
    EXPECT_EQ(axis->GetMTime(), before);
    axis->SetFontScalingMode(4);
    EXPECT_GT(axis->GetMTime(), before);
}
