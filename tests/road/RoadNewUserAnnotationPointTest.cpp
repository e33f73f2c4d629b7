// A point annotation placed as a new user places it: the Point tool from
// the tool panel, a Shift click on the first blob and one on the second, in
// a slice view and in the 3D view, its text typed; Apply keeps it in the
// case with the point of interest where the click met what the view shows:
// in 3D the near side of the shown blob.

#include "RoadNewUserFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <vtkCamera.h>

using namespace road;

namespace {

// Where a world point lies on the render widget, in its own (logical)
// coordinates, for the view drawn by `renderer`.
QPoint widgetPointOf(MainWindow& w, vtkRenderer* renderer, const std::array<double, 3>& p)
{
    renderer->SetWorldPoint(p[0], p[1], p[2], 1);
    renderer->WorldToDisplay();
    double d[3];
    renderer->GetDisplayPoint(d);
    QWidget* widget = w.viewContainer()->renderWidget();
    const double dpr = widget->devicePixelRatioF();
    return QPoint(int(std::lround(d[0] / dpr)), int(std::lround((widget->height() * dpr - 1 - d[1]) / dpr)));
}

void shiftClick(Road& r, QPoint at)
{
    QWidget* widget = r.window->viewContainer()->renderWidget();
    QTest::mouseMove(widget, at);
    r.settle(200);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
        QApplication::sendEvent(widget, &event);
        QTest::qWait(10);
    }
    r.settle(200);
}

double distance(const double* a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(RoadNewUserAnnotationPoint, APointPlacedInASliceOrOnTheShownVolumeIsApplied)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    const std::array<double, 3> centre = world(seed[0], seed[1], seed[2]);
    const double radius = balls[0].r * spacing;

    for (const bool in3D : {false, true}) {
        SCOPED_TRACE(in3D ? "3D view" : "axial view");
        ToolWidget* panel = r.startTool(22);
        ASSERT_TRUE(panel);
        r.settle();
        auto* apply = panel->findChild<QPushButton*>(QStringLiteral("pushButtonApply"));
        auto* position = panel->findChild<QLabel*>(QStringLiteral("labelPosition"));
        ASSERT_TRUE(apply && position);
        const QString unplaced = position->text();
        EXPECT_FALSE(apply->isEnabled());

        // The point of interest on the first blob's middle as the view
        // shows it, the text on the second blob (in 3D a click must meet
        // something shown).
        vtkRenderer* renderer = in3D ? r.renderer3D() : r.axial()->renderer();
        ASSERT_TRUE(renderer);
        const std::array<double, 3> other = world(otherBlob[0], otherBlob[1], otherBlob[2]);
        const QPoint onBlob = in3D ? widgetPointOf(w, renderer, centre) : r.axialWidgetPoint(seed[0], seed[1], slice);
        const QPoint onOther =
            in3D ? widgetPointOf(w, renderer, other) : r.axialWidgetPoint(otherBlob[0], otherBlob[1], slice);
        shiftClick(r, onBlob);
        EXPECT_NE(position->text(), unplaced) << "the click on the blob placed no point";
        EXPECT_FALSE(apply->isEnabled()) << "the text position is not placed yet";
        shiftClick(r, onOther);

        auto* text = panel->findChild<QPlainTextEdit*>();
        ASSERT_TRUE(text);
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("Blob"));
        r.settle();
        keep(&w, in3D ? "annotation-point-3d" : "annotation-point-2d");
        ASSERT_TRUE(apply->isEnabled()) << "Apply greyed with both points placed and the text typed";

        const int before = annotations(w).size();
        r.apply(panel, true);  // asks for the group it goes to
        r.settle();
        const QList<AnnotationsData> kept = annotations(w);
        ASSERT_EQ(kept.size(), before + 1) << "Apply kept no point";
        const AnnotationsData& a = kept.last();
        EXPECT_EQ(a.type, Point);
        EXPECT_EQ(a.text, QStringLiteral("Blob"));
        if (in3D) {
            // On the blob's surface, on the side the camera looks at.
            EXPECT_NEAR(distance(a.endPoint.data(), centre), radius, 3 * spacing)
                << a.endPoint[0] << ", " << a.endPoint[1] << ", " << a.endPoint[2];
            const double* eye = renderer->GetActiveCamera()->GetPosition();
            EXPECT_LT(distance(eye, a.endPoint), distance(eye, centre));
        } else {
            EXPECT_NEAR(distance(a.endPoint.data(), centre), 0.0, spacing);
        }
        r.closeTool();
    }
}
