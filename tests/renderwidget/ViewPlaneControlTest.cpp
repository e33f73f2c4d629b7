#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewPlaneControl.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "views/Crosshair.h"
#include "support/HeldDataset.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkType.h>

#include "RenderWidgetTestApp.h"

namespace {

double valueOf(int x, int y, int c)
{
    return x + 10 * y + 50 * c;
}

TEST(ViewPlaneControl, CrosshairMovesGiveSlicesInTheirOrder)
{
    renderwidgettest::app();
    krv::ViewPlaneControl control({}, {});
    QSignalSpy planes(&control, &krv::ViewPlaneControl::crosshairPlaneChanged);
    QSignalSpy positions(&control, &krv::ViewPlaneControl::crosshairPositionChanged);
    control.crosshair()->setDataset(vorl::DatasetWorldEmbedding(),
                                    vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                             vorl::DatasetCoordinates(20, 40, 60, 0, 0)),
                                    true);
    ASSERT_GE(planes.count(), 3);
    const int first = planes.count() - 3;
    const std::pair<int, int> expected[] = {{0, 30}, {2, 20}, {1, 10}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(planes.at(first + k).at(0).toInt(), expected[k].first);
        EXPECT_EQ(planes.at(first + k).at(1).toInt(), expected[k].second);
    }
    ASSERT_GE(positions.count(), 1);
    const auto p = positions.last().at(0).value<vorl::DatasetCoordinates>();
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[2], 30);
    // Without viewports, perspectives of viewport 3 and free planes change nothing.
    control.onViewPerspectiveChanged(1, 3);
    const vorl::DatasetWorldEmbedding* embedding = nullptr;
    EXPECT_EQ(control.freePlaneImage(0, embedding), nullptr);
    EXPECT_EQ(embedding, nullptr);
}

// The reslice output as it reaches the views (VTK's reslice itself takes
// no 64-bit input: the 3D view hands it other types).
TEST(ViewPlaneControl, SecondFreePlaneTurnsEveryTypeAndComponent)
{
    renderwidgettest::app();
    const int types[] = {VTK_UNSIGNED_CHAR, VTK_SIGNED_CHAR, VTK_SHORT, VTK_UNSIGNED_SHORT, VTK_INT, VTK_UNSIGNED_INT,
                         VTK_LONG_LONG, VTK_UNSIGNED_LONG_LONG, VTK_FLOAT, VTK_DOUBLE};
    const int W = 5, H = 3;
    // The reslice output may start anywhere: turned from its own start.
    const int starts[][3] = {{0, 0, 0}, {7, -2, 4}};
    for (const auto& at : starts) {
        for (int type : types)
            for (int comps : {1, 3}) {
                vtkNew<vtkImageData> source;
                source->SetExtent(at[0], at[0] + W - 1, at[1], at[1] + H - 1, at[2], at[2]);
                source->SetSpacing(0.5, 2.0, 1.0);
                source->AllocateScalars(type, comps);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x)
                        for (int c = 0; c < comps; ++c)
                            source->SetScalarComponentFromDouble(at[0] + x, at[1] + y, at[2], c, valueOf(x, y, c));
                for (int index : {0, 1}) {
                    auto image = krv::ViewPlaneControl::freePlaneImageOf(source, index);
                    ASSERT_NE(image, nullptr) << type << "/" << comps;
                    const bool eightBit = type == VTK_UNSIGNED_CHAR || type == VTK_SIGNED_CHAR;
                    EXPECT_EQ(image->GetScalarType(), eightBit ? VTK_SHORT : type) << type;
                    EXPECT_EQ(image->GetNumberOfScalarComponents(), comps);
                    int dims[3];
                    image->GetDimensions(dims);
                    double spacing[3];
                    image->GetSpacing(spacing);
                    if (index == 0) {
                        EXPECT_EQ(dims[0], W);
                        EXPECT_EQ(image->GetScalarComponentAsDouble(at[0] + 3, at[1] + 2, at[2], comps - 1),
                                  valueOf(3, 2, comps - 1));
                        continue;
                    }
                    ASSERT_EQ(dims[0], H) << type;
                    ASSERT_EQ(dims[1], W) << type;
                    EXPECT_EQ(spacing[0], 2.0);
                    EXPECT_EQ(spacing[1], 0.5);
                    int wrong = 0;
                    for (int j = 0; j < W; ++j)
                        for (int i = 0; i < H; ++i)
                            for (int c = 0; c < comps; ++c)
                                wrong += image->GetScalarComponentAsDouble(i, j, 0, c) != valueOf(W - 1 - j, i, c);
                    EXPECT_EQ(wrong, 0) << "type " << type << ", components " << comps << ", start " << at[0];
                }
            }
    }
}

// A shown render widget with its four viewports, which it owns, tied
// together by a control.
struct ControlledViewports {
    krv::RenderWidget widget;
    std::array<krv::KRVViewport*, 4> viewports{};
    std::unique_ptr<krv::ViewPlaneControl> control;
    ControlledViewports()
    {
        widget.resize(400, 300);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
        for (int i = 0; i < 4; ++i) {
            viewports[std::size_t(i)] = new krv::KRVViewport(i);
            widget.setViewport(i, viewports[std::size_t(i)]);
        }
        control = std::make_unique<krv::ViewPlaneControl>(krv::ViewPlaneSwitches{}, viewports);
    }
};

TEST(ViewPlaneControl, ViewsShareTheCrosshairAndLetGoOfItWithTheControl)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the views need an X display");
    ControlledViewports views;
    const auto& viewports = views.viewports;
    std::unique_ptr<krv::ViewPlaneControl>& control = views.control;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(viewports[std::size_t(i)]->view2D()->getCrosshair(), control->crosshair()) << i;
    QSignalSpy perspectives(viewports[1], &krv::KRVViewport::viewPerspectiveChanged);
    control->onViewPerspectiveChanged(2, 1);
    control->onViewPerspectiveChanged(2, 3);  // the 3D viewport has none
    EXPECT_EQ(perspectives.count(), 1);
    // The control goes first: the views must not keep its crosshair (the
    // widget's destruction below then touches no freed crosshair).
    control.reset();
    EXPECT_EQ(viewports[0]->view2D()->getCrosshair(), nullptr);
}

// The 3D view's input and camera move the free planes again and again: a
// plane no slice view shows is not resliced for it. A view turning to the
// plane gets it where it was last moved to, and while shown every move
// reaches the views at once.
TEST(ViewPlaneControl, FreePlanesAreReslicedForTheViewsShowingThem)
{
    renderwidgettest::app();
    VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the views need an X display");
    ControlledViewports views;
    vorl::test::HeldDataset data(vorl::test::volume<std::int16_t>(20, 20, 20));
    for (krv::KRVViewport* vp : views.viewports)
        vp->setInput(data.get(), true);
    views.viewports[3]->view3D()->setInput(data.get());
    views.control->setDataset(data.get());
    QSignalSpy told(views.control.get(), &krv::ViewPlaneControl::updateFreePlaneActor);
    const auto moveTo = [&](double z) {
        double origin[3] = {0, 0, z}, p1[3] = {19, 0, z}, p2[3] = {0, 19, z};
        for (krv::KRVViewport* vp : views.viewports)
            vp->setFreePlaneGeometry(0, p1, p2, origin);
        emit views.viewports[0]->freePlaneMoved(0, p1, p2, origin);
    };
    const auto heightOfPlane = [&] {
        const vorl::DatasetWorldEmbedding* embedding = nullptr;
        const vtkSmartPointer<vtkImageData> image = views.control->freePlaneImage(0, embedding);
        return image && embedding ? embedding->getDatasetOrigin()[2] : -1.0;
    };
    struct Step {
        const char* what;
        int perspective;  // of viewport 1 before the move (3: free plane 0)
        double z;
        int told;  // reslices the views heard of in the move
    };
    const Step steps[] = {
        {"not shown", 1, 5, 0},
        {"shown", 3, 12, 1},
        {"shown again after a move unseen", 1, 8, 0},
    };
    for (const Step& step : steps) {
        views.control->onViewPerspectiveChanged(step.perspective, 1);
        told.clear();
        moveTo(step.z);
        EXPECT_EQ(told.count(), step.told) << step.what;
        // The view turning to the plane asks for it and gets it here.
        views.control->onViewPerspectiveChanged(3, 1);
        EXPECT_DOUBLE_EQ(heightOfPlane(), step.z) << step.what;
    }
    views.viewports[3]->view3D()->setInput(nullptr);
    for (krv::KRVViewport* vp : views.viewports)
        vp->setInput(nullptr, false);
    views.control.reset();
}

}  // namespace
