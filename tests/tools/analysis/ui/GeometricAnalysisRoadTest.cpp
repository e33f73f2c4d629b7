// The distance and cross-section tools in the real window under X: a bone
// mask from the threshold tool, then tool 14 from its button with a
// Shift+click in the axial view (its distance against brute force over the
// mask's voxels, the arrow drawn in the axial and the 3D view, Apply kept as
// "<name> - Distance"), then tool 13 (the current slice's area against the
// mask, its diameter arrow and area text drawn). Pictures go to
// QV_SCREENSHOT_DIR.

#include "AnalysisRoadOracles.h"
#include "RoadFixture.h"

#include <limits>

#include <QCheckBox>
#include <QTranslator>

#include <vtkCamera.h>
#include <vtkRenderWindow.h>

#include "tools/analysis/ui/CrossSectionTool.h"
#include "tools/analysis/ui/DistanceAnalysisTool.h"
#include "tools/analysis/ui/GeometricAnalysisRegistration.h"

using namespace road;

namespace {

void shiftClick(Road& r, QPoint at)
{
    QWidget* widget = r.window->viewContainer()->renderWidget();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
        QApplication::sendEvent(widget, &event);
        QTest::qWait(10);
    }
}

QPoint pixelOf(vtkRenderer* renderer, const double* a, const double* b)
{
    const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    return mainwindowtest::framePixelOf(renderer, mid);
}

QRect around(QPoint p, int half)
{
    return QRect(p, QSize(1, 1)).adjusted(-half, -half, half, half);
}

}  // namespace

TEST(GeometricAnalysisRoad, DistanceAndCrossSectionFromTheToolPanel)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    Road r;
    ToolRegistry::instance().registerTools({&registerGeometricAnalysisTools});
    // The English catalogue, as the program loads it.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("KRV-Quorvane_en"), QStringLiteral(":/lang")));
    QCoreApplication::installTranslator(&english);
    MainWindow& w = *r.window;
    ASSERT_TRUE(r.open(writeVolume(r.dir)));
    ASSERT_TRUE(r.axial());
    r.axial()->getCrosshair()->setPosition(2, slice);
    r.settle();

    // Above the single bright voxels of the tissue: the blobs alone.
    r.thresholdMask(600, boneUpper);
    ASSERT_EQ(structures(w, 1).size(), 1);
    kernel::CRSegmentedStructure* bone = structures(w, 1).first();
    const QString boneName = QString::fromStdString(kernel::getName(bone)->getValue());
    const Voxels mask = onGrid(maskOf(w, bone));
    r.select(1, bone);
    r.settle();

    // Distance: the input converted, then a Shift+click in the tissue 12
    // voxels off the first blob.
    ToolWidget* panel = r.startTool(14);
    auto* distance = r.activeTool<DistanceAnalysisTool>();
    ASSERT_TRUE(distance && panel);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !distance->isRunning() && distance->isInputValid(); }, 60000));
    // The 3D arrow's proportions follow its length: the 3D view is brought
    // close to where it will lie, as a user would zoom in.
    {
        vtkCamera* camera = r.renderer3D()->GetActiveCamera();
        const std::array<double, 3> near = world(seed[0] - 36, seed[1], slice);
        double focal[3], position[3];
        camera->GetFocalPoint(focal);
        camera->GetPosition(position);
        for (int k = 0; k < 3; ++k)
            position[k] += near[k] - focal[k];
        camera->SetFocalPoint(near.data());
        camera->SetPosition(position);
        camera->Zoom(6);
        w.getView3D()->requestRenderTargetUpdate();
    }
    r.settle();
    const QImage axialBefore = r.axialFrame();
    const QImage before3D = r.frame3D();
    keep(before3D, "analysis-0-before-3d");
    // Beside it along x: across the 3D view's line of sight too.
    shiftClick(r, r.axialWidgetPoint(seed[0] - 42, seed[1], slice));
    auto* result = panel->findChild<QLabel*>(QStringLiteral("resultField"));
    ASSERT_TRUE(result);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return result->text().endsWith(QStringLiteral(" mm")); }, 60000))
        << "the click measured";
    const DistanceAnalysisThread::Result& worker = distance->shownResult();
    const vorl::WorldCoordinates& targetPoint = distance->analysisStructures().targetPoint;
    const double target[3] = {targetPoint[0], targetPoint[1], targetPoint[2]};
    const double expected = distanceToMask(mask, target);
    EXPECT_NEAR(worker.distance, expected, 1e-6) << "against every voxel of the mask";
    EXPECT_GT(worker.distance, 9.0);
    EXPECT_EQ(result->text(), QString::number(worker.distance, 'f', 3) + QStringLiteral(" mm"));
    r.settle();
    keep(&w, "analysis-1-distance");
    const double* ends = worker.endPoints.data();
    const QPoint mid = pixelOf(r.axial()->renderer(), ends, ends + 3);
    const QPoint target2D = mainwindowtest::framePixelOf(r.axial()->renderer(), target);
    // On a busy machine the views may draw the result after the settle:
    // frames are read until they show it, for a while.
    QImage axialAfter;
    mainwindowtest::waitFor(
        [&] {
            axialAfter = r.axialFrame();
            return changedPixels(axialBefore, axialAfter, around(mid, 12)) > 8 &&
                   changedPixels(axialBefore, axialAfter, around(target2D, 40)) > 20;
        },
        10000);
    keep(axialAfter, "analysis-1-distance-axial");
    EXPECT_GT(changedPixels(axialBefore, axialAfter, around(mid, 12)), 8) << "the arrow in the axial view";
    EXPECT_GT(changedPixels(axialBefore, axialAfter, around(target2D, 40)), 20) << "the arrow and its label";
    r.expect3DIsCurrent("distance", "analysis-1-distance-3d-now");
    const QPoint arrow3D = pixelOf(r.renderer3D(), ends, ends + 3);
    QImage after3D;
    mainwindowtest::waitFor(
        [&] {
            after3D = r.frame3D();
            return changedPixels(before3D, after3D, around(arrow3D, 30)) > 8;
        },
        10000);
    keep(after3D, "analysis-1-distance-3d");
    EXPECT_GT(changedPixels(before3D, after3D, around(arrow3D, 30)), 8) << "the arrow in the 3D view";

    double picked = -1.0;
    // Kept with Next Measurement; its arrow stays.
    auto* next = panel->findChild<QPushButton*>(QStringLiteral("buttonNewMeasurement"));
    ASSERT_TRUE(next);
    click(next);
    EXPECT_EQ(distance->getArrowId(), 1);
    const QString cleared = result->text();

    // A Shift+click into the empty space of the 3D view picks nothing.
    {
        vtkRenderer* view3D = r.renderer3D();
        double box[4];
        view3D->GetViewport(box);
        const int* size = view3D->GetRenderWindow()->GetSize();
        const double display[2] = {(box[0] + 0.05 * (box[2] - box[0])) * size[0],
                                   (box[3] - 0.1 * (box[3] - box[1])) * size[1]};
        QWidget* widget = w.viewContainer()->renderWidget();
        const double dpr = widget->devicePixelRatioF();
        QSignalSpy started(distance, &DistanceAnalysisTool::analysisStarted);
        shiftClick(r, QPoint(int(display[0] / dpr), int((widget->height() * dpr - 1 - display[1]) / dpr)));
        QTest::qWait(300);
        EXPECT_EQ(started.size(), 0) << "no target in empty 3D space";
        EXPECT_EQ(result->text(), cleared);
        // On the blob it does: a point on its surface, inside or on it.
        const std::array<double, 3> centre = world(seed[0] - 20, seed[1], slice);
        view3D->SetWorldPoint(centre[0], centre[1], centre[2], 1);
        view3D->WorldToDisplay();
        double onBlob[3];
        view3D->GetDisplayPoint(onBlob);
        shiftClick(r, QPoint(int(onBlob[0] / dpr), int((widget->height() * dpr - 1 - onBlob[1]) / dpr)));
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return started.size() == 1 && !distance->isRunning(); }, 60000));
        r.settle();
        EXPECT_LT(worker.distance, 1.0) << "a picked point on the blob";
        picked = std::fabs(worker.distance);
        keep(&w, "analysis-1-distance-3d-pick");
    }

    {
        // Each kept measurement asks for its name.
        vorl::test::ModalAnswer answers(20000);
        answers.click(QDialogButtonBox::Ok);
        answers.click(QDialogButtonBox::Ok);
        click(Road::applyButtonOf(panel));
        EXPECT_TRUE(mainwindowtest::waitFor([&] { return answers.answered() == 2; }));
        EXPECT_TRUE(r.idle());
    }
    r.closeTool();
    const QList<AnnotationsData> notes = annotations(w);
    ASSERT_EQ(notes.size(), 2) << "the kept measurement and the current one";
    const double lengths[2] = {expected, picked};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(notes[i].type, Distance);
        // The name dialog numbers the name it proposes.
        EXPECT_TRUE(notes[i].name.startsWith(boneName + QStringLiteral(" - Distance"))) << notes[i].name.toStdString();
        EXPECT_NEAR(std::hypot(notes[i].endPoint[0] - notes[i].startPoint[0], notes[i].endPoint[1] - notes[i].startPoint[1],
                               notes[i].endPoint[2] - notes[i].startPoint[2]),
                    lengths[i], 1e-6)
            << i;
    }

    // Cross section of the axial slice through both blobs.
    r.select(1, bone);
    r.settle();
    const QImage beforeSection = r.axialFrame();
    panel = r.startTool(13);
    auto* section = r.activeTool<CrossSectionTool>();
    ASSERT_TRUE(section && panel);
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return !section->isRunning(); }, 120000));
    r.axial()->getCrosshair()->setPosition(2, slice - 1);
    r.axial()->getCrosshair()->setPosition(2, slice);
    QTest::qWait(50);
    r.settle();
    std::size_t inSlice = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            inSlice += mask[indexOf(x, y, slice)] != 0;
    auto* area = panel->findChild<QLabel*>(QStringLiteral("labelAreaCurResult"));
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->text().startsWith(QString::number(double(inSlice) * spacing * spacing, 'f', 3)))
        << area->text().toStdString();
    keep(&w, "analysis-2-cross-section");
    const int local = section->localSlice(0);
    const LateralCutRecord* current = section->shownOutcome().record(2, local);
    ASSERT_TRUE(current && current->hasContent());
    const double* d = current->endPoints.data();
    const QPoint diameter = pixelOf(r.axial()->renderer(), d, d + 3);
    QImage sectionShown;
    mainwindowtest::waitFor(
        [&] {
            sectionShown = r.axialFrame();
            return changedPixels(beforeSection, sectionShown, around(diameter, 12)) > 8;
        },
        10000);
    keep(sectionShown, "analysis-2-cross-section-axial");
    EXPECT_GT(changedPixels(beforeSection, sectionShown, around(diameter, 12)), 8) << "the current diameter's arrow";
    // The area text at the slice's centroid: there while its box is on, gone when it is off.
    const QPoint centroid = mainwindowtest::framePixelOf(r.axial()->renderer(), current->centroid.data());
    auto* areaBox = panel->findChild<QCheckBox*>(QStringLiteral("checkBoxArea"));
    ASSERT_TRUE(areaBox && areaBox->isChecked());
    clickIndicator(areaBox);
    ASSERT_FALSE(areaBox->isChecked());
    r.settle();
    // The view redraws once the tool has taken the box's change: on a busy
    // machine that may come after the settle.
    QImage withoutText;
    const bool textGone = mainwindowtest::waitFor(
        [&] {
            withoutText = r.axialFrame();
            return changedPixels(withoutText, sectionShown, around(centroid, 40)) > 15;
        },
        10000);
    keep(withoutText, "analysis-3-cross-section-no-area-text");
    EXPECT_TRUE(textGone) << "the area text";
    r.closeTool();
    QCoreApplication::removeTranslator(&english);
}
