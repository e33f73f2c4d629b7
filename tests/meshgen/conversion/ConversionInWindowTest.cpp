// Mask to mesh in the main window on the X display: the dialog's preview
// and the finished mesh appear in the 3D view as the ball's silhouette;
// while the conversion runs the status bar offers to cancel it, and a
// cancelled one leaves no structure behind.
#include "../../mainwindow/ShownBlocks.h"
#include "../../mainwindow/StructureFiles.h"

#include "../MeshgenFixtures.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "meshgen/MeshServices.h"
#include "meshgen/conversion/ConversionControl.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "support/DisplayRequirement.h"
#include "tools/framework/ToolInputValidator.h"
#include "mainwindow/RightControlPanel.h"
#include "tools/framework/ToolInputValidator.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <vtkCamera.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataReader.h>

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

// The dialog as the window opens it: its estimate, the size slider coupled
// to the target, a preview in the 3D view; Generate gives a mesh of the
// preview's triangle count, and so does the saved file read back.
TEST(ConversionInWindow, PreviewAndFinishedMeshShowInTheThreeDView)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    structurefiles::prepareImports();
    BallInWindow shown;
    ASSERT_TRUE(shown.open());
    ASSERT_TRUE(shown.addBall());
    shown.bareScene();
    // The volume is what the preview takes the place of.
    krv::VolumeRendererState volume;
    volume.volumeOn = volume.windowLevelFunctionOn = true;
    shown.window.getViewport3D()->refreshVolumeRenderer(volume);

    struct Seen {
        int estimate = -1;
        QString estimateText, targetText, percentText;
        int target = -1;
        qint64 previewTriangles = -1;
        QImage previewFrame, dialogPicture;
        bool previewCovered = false;
        bool volumeHidden = false;
    } seen;
    int stage = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<MeshGenerationDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        Ui::MeshGenerationDialog& form = dialog->form();
        if (stage == 0) {
            // The estimate first, shown as it is while the size is not set.
            if (dialog->estimateWithoutCorrectionValue() <= 0)
                return;
            seen.estimate = dialog->estimateWithoutCorrectionValue();
            seen.estimateText = form.triangleEstimate->text();
            // Half the estimate through the slider: position 300 is 50.5 %.
            form.checkBoxMeshDecimation->click();
            form.meshSizeSlider->setValue(300);
            seen.target = form.meshSizeSpinBox->value();
            seen.targetText = form.triangleEstimate->text();
            seen.percentText = form.MeshSizeLabel->text();
            form.checkBoxPreview->click();
            stage = 1;
            return;
        }
        if (!dialog->isPreviewValid() || !shown.window.getViewport3D()->previewMeshActor())
            return;
        driver.stop();
        seen.volumeHidden = !shown.view->volumeRendering()->isVolumeVisible();
        seen.previewTriangles = form.triangleEstimate->text().toLongLong();
        // The dialog opens over the views' middle: moved aside, as a user
        // does to look at the preview, before the display is read.
        const QRect view = mainwindowtest::screenRectOf(shown.window.viewContainer(), shown.renderer3D);
        const QRect screen = dialog->screen()->availableGeometry();
        dialog->move(screen.right() + 1 - dialog->frameGeometry().width(), dialog->frameGeometry().top());
        seen.previewCovered = dialog->frameGeometry().intersects(view);
        seen.previewFrame = shown.frame();
        seen.dialogPicture = dialog->grab().toImage();
        dialog->generate();
    });
    driver.start(50);
    shown.convert();
    driver.stop();
    ASSERT_EQ(stage, 1) << "the dialog never showed its estimate";
    ASSERT_FALSE(seen.previewFrame.isNull()) << "no preview reached the 3D view";
    ASSERT_FALSE(seen.previewCovered) << "the dialog covers the 3D view on the screen";
    saveShot(seen.previewFrame, "conversion_preview.png");
    saveShot(seen.dialogPicture, "conversion_dialog.png");

    EXPECT_EQ(seen.estimateText, QString::number(seen.estimate));
    EXPECT_EQ(seen.target, int(seen.estimate * 0.505));
    EXPECT_EQ(seen.targetText, "ca. " + QString::number(seen.target));
    EXPECT_EQ(seen.percentText, QString::number(int(100.0 * seen.target / seen.estimate + 0.5)) + " %");
    // The preview's own count, near the target the decimation aimed at.
    EXPECT_NEAR(double(seen.previewTriangles), seen.target, 0.02 * seen.target);
    // The estimate's label carries drawn text in the dialog's picture.
    {
        int dark = 0;
        for (int y = 0; y < seen.dialogPicture.height(); ++y)
            for (int x = 0; x < seen.dialogPicture.width(); ++x)
                dark += qGray(seen.dialogPicture.pixel(x, y)) < 100;
        EXPECT_GT(dark, 200) << "the dialog's picture holds no text";
    }
    EXPECT_TRUE(seen.volumeHidden);
    expectBallSilhouette(shown, seen.previewFrame);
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
    ASSERT_EQ(shown.meshStructures(), 1);

    shown.bareScene();
    const QImage meshFrame = shown.frame();
    saveShot(meshFrame, "conversion_mesh.png");
    expectBallSilhouette(shown, meshFrame);

    // The finished mesh, in memory and as saved, has the preview's count.
    kernel::CRSegmentedStructure* mesh =
        shown.window.treeWrapper()->structuresInTreeOrder(TreeWidgetItem::Mesh).first();
    auto resource = std::dynamic_pointer_cast<KRV_ResourceMesh>(shown.window.resourceManager()->getResource(
        int(kernel::getDbId(mesh->getMesh(0))->getValue())));
    ASSERT_TRUE(resource && resource->polyData());
    EXPECT_EQ(resource->polyData()->GetNumberOfPolys(), seen.previewTriangles);
    const QDir dir(shown.tmp.path());
    ASSERT_TRUE(structurefiles::saveProjectAs(shown.window, dir.filePath("ball.qvnm")));
    // The saved record names each file by its resource's bare name.
    const QString file = dir.filePath("ball.data/" + QFileInfo(resource->fileName()).fileName());
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    vtkNew<vtkXMLPolyDataReader> reader;
    reader->SetFileName(file.toUtf8().constData());
    reader->Update();
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), seen.previewTriangles) << file.toStdString();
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
