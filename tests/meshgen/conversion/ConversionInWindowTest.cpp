// Mask to mesh in the main window on the X display: the dialog's preview
// and the finished mesh appear in the 3D view as the ball's silhouette;
// while the conversion runs the status bar offers to cancel it, and a
// cancelled one leaves no structure behind.
#include "../../mainwindow/ShownBlocks.h"

#include "../MeshgenFixtures.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "meshgen/MeshServices.h"
#include "meshgen/conversion/ConversionControl.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DisplayRequirement.h"
#include "tools/framework/ToolInputValidator.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/framework/ToolInputValidator.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"

#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QTimer>
#include <QToolButton>
#include <vtkCamera.h>

#include <gtest/gtest.h>

using namespace view3dtest;

namespace {

constexpr double Radius = 10;

struct BallInWindow : ShownBlocks {
    TreeWidgetItem* ball = nullptr;

    bool addBall()
    {
        krv::installMeshServices();
        TreeWidgetWrapper* trees = window.treeWrapper();
        ball = trees->createStructure(TreeWidgetItem::Mask, "ball", Qt::red, nullptr);
        if (!ball || !ball->structure())
            return false;
        auto* mask = qobject_cast<KRV_ResourceMask*>(
            window.resourceManager()
                ->getResource(int(kernel::getDbId(ball->structure()->getMask())->getValue()))
                .get());
        if (!mask)
            return false;
        meshgenfixture::Held sphere(meshgenfixture::sphereMask(N, Radius));
        mask->setDataset(sphere.get());
        trees->selectionModel(TreeWidgetItem::Mask)
            ->select(trees->indexOfItemInCategory(ball, TreeWidgetItem::Mask),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    // Geometry alone on black: no planes, outline, box or volume.
    void bareScene()
    {
        view->reset(true, true);
        view->setBackground3D(krv::Background3D::Black);
        for (int axis = 0; axis < 3; ++axis)
            view->setAlignedPlaneVisible(axis, false);
        view->setDisplayBoundingBox(false);
        view->clippingBox()->SetEnabled(0);
        window.getViewport3D()->refreshVolumeRenderer(krv::VolumeRendererState());
    }
    // The parameters are taken as they are, without the dialog.
    void acceptWithoutDialog()
    {
        krv::ConversionControl* control = window.conversionControl();
        QObject::disconnect(control, &krv::ConversionControl::queryMeshConversionParams, nullptr, nullptr);
        QObject::connect(control, &krv::ConversionControl::queryMeshConversionParams,
                         [](MeshCreatorParameters*, kernel::CRSegmentedStructure*, KRV_ResourceMask*, bool* ok) {
                             *ok = true;
                         });
    }
    void convert() { window.conversionControl()->convertStructures(const_cast<vorl::ImageDataset*>(window.currentDataset()), 1); }
    QToolButton* cancelButton() const { return window.findChild<QToolButton*>("cancelAllTasksButton"); }
    int meshStructures() const { return window.treeWrapper()->structuresInTreeOrder(TreeWidgetItem::Mesh).size(); }
};

// Pixels half a radius from the ball's centre across the view are lit, those
// one and a half radii away are black: the frame shows the ball's outline.
void expectBallSilhouette(const BallInWindow& shown, const QImage& frame)
{
    vtkCamera* camera = shown.renderer3D->GetActiveCamera();
    double up[3], normal[3], right[3];
    camera->GetViewUp(up);
    camera->GetViewPlaneNormal(normal);
    vtkMath::Cross(up, normal, right);
    vtkMath::Normalize(right);
    double centre[3];
    shown.worldOf((N - 1) / 2.0, (N - 1) / 2.0, (N - 1) / 2.0, centre);
    for (const double* axis : {static_cast<const double*>(up), static_cast<const double*>(right)})
        for (double sign : {-1.0, 1.0})
            for (double factor : {0.5, 1.5}) {
                double p[3];
                for (int k = 0; k < 3; ++k)
                    p[k] = centre[k] + sign * factor * Radius * axis[k];
                const QPoint pixel = pixelOf(shown.renderer3D, p);
                const int grey = qGray(frame.pixel(pixel));
                if (factor < 1)
                    EXPECT_GT(grey, 40) << "inside at " << pixel.x() << "," << pixel.y();
                else
                    EXPECT_EQ(grey, 0) << "outside at " << pixel.x() << "," << pixel.y();
            }
}

}  // namespace

TEST(ConversionInWindow, PreviewAndFinishedMeshShowInTheThreeDView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    BallInWindow shown;
    ASSERT_TRUE(shown.open());
    ASSERT_TRUE(shown.addBall());
    shown.bareScene();
    // The volume is what the preview takes the place of.
    krv::VolumeRendererState volume;
    volume.volumeOn = volume.windowLevelFunctionOn = true;
    shown.window.getViewport3D()->refreshVolumeRenderer(volume);

    QImage previewFrame;
    bool volumeHiddenForPreview = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<MeshGenerationDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!dialog->form().checkBoxPreview->isChecked())
            dialog->form().checkBoxPreview->click();
        if (!dialog->isPreviewValid() || !shown.window.getViewport3D()->previewMeshActor())
            return;
        driver.stop();
        volumeHiddenForPreview = !shown.view->volumeRendering()->isVolumeVisible();
        previewFrame = shown.frame();
        dialog->generate();
    });
    driver.start(50);
    shown.convert();
    driver.stop();
    ASSERT_FALSE(previewFrame.isNull()) << "no preview reached the 3D view";
    saveShot(previewFrame, "conversion_preview.png");
    EXPECT_TRUE(volumeHiddenForPreview);
    expectBallSilhouette(shown, previewFrame);
    // The dialog closed: its preview left and the volume came back.
    EXPECT_EQ(shown.window.getViewport3D()->previewMeshActor(), nullptr);
    EXPECT_TRUE(shown.view->volumeRendering()->isVolumeVisible());

    // Queued: the tools wait and the cancel button shows until it ends.
    krv::ToolInputValidator* validator = shown.window.toolSideBar()->validator();
    EXPECT_EQ(validator->runningConversions(), 1);
    EXPECT_TRUE(shown.cancelButton()->isVisible());
    ASSERT_TRUE(mainwindowtest::waitFor([&] { return shown.window.taskManager()->isIdle(); }));
    EXPECT_EQ(validator->runningConversions(), 0);
    EXPECT_FALSE(shown.cancelButton()->isVisible());
    EXPECT_EQ(shown.meshStructures(), 1);

    shown.bareScene();
    const QImage meshFrame = shown.frame();
    saveShot(meshFrame, "conversion_mesh.png");
    expectBallSilhouette(shown, meshFrame);
}

// Started by the control and by the Convert button, which the window
// follows too: its handler of the cancel came after the control had deleted
// the new structure's row and read the freed row.
TEST(ConversionInWindow, TheStatusBarCancelsAConversionWithoutLeavingAStructure)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    for (bool fromButton : {false, true}) {
        SCOPED_TRACE(fromButton ? "the Convert button" : "the control");
        BallInWindow shown;
        ASSERT_TRUE(shown.open());
        ASSERT_TRUE(shown.addBall());
        shown.acceptWithoutDialog();
        const int meshes = shown.window.resourceManager()->getResources(KrvResourceType::Mesh).size();
        if (fromButton) {
            auto* convert = shown.window.findChild<QToolButton*>("structureControlsConvertStructures");
            ASSERT_TRUE(convert);
            convert->click();
        } else {
            shown.convert();
        }
        ASSERT_TRUE(shown.cancelButton()->isVisible());
        shown.cancelButton()->click();
        ASSERT_TRUE(mainwindowtest::waitFor([&] { return shown.window.taskManager()->isIdle(); }));
        EXPECT_EQ(shown.meshStructures(), 0);
        EXPECT_EQ(shown.window.resourceManager()->getResources(KrvResourceType::Mesh).size(), meshes);
        EXPECT_FALSE(shown.cancelButton()->isVisible());
        EXPECT_EQ(shown.window.toolSideBar()->validator()->runningConversions(), 0);
    }
}
