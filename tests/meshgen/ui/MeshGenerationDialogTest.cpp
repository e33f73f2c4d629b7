/*
 * Exercises the mesh generation dialog at three levels: the form that moves parameters into and
 * out of its controls, the dialog that couples those controls to a triangle estimate and a
 * preview, and the modal query that returns the chosen parameters. A small ball mask serves as
 * real input, so estimates and previews are computed rather than faked. Both arrive while events
 * are processed, which is why the tests poll with waitFor before reading labels or counts. The
 * dialog tests connect the signals first, then give parameters where they need them, then the
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

#include <vtkPolyData.h>

#include <functional>
#include <memory>

#include "dataset/TImageDataset.h"
#include "meshgen/ui/MeshGenerationDialog.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "meshgen/ui/MeshParameterQuery.h"
#include "resources/KRV_ResourceImage.h"
#include "support/HeldDataset.h"
#include "support/ModalAnswer.h"

namespace {

using Mask8 = vorl::TImageDataset<unsigned char, 3>;

// Fills an n-cubed mask with 1 inside or on the sphere and 0 elsewhere. The centre lies at (n - 1)
// / 2, between voxels for an even n: n = 24 gives 11.5, so the ball is symmetric and a radius of 8
// stays clear of the border.
Mask8* ball(std::size_t n, double r)
{
    Mask8* m = vorl::test::volume<unsigned char>(n, n, n);
    unsigned char* v = m->blocks.front().voxels.data();
    const double c = (n - 1) / 2.0;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x) {
                const double dx = x - c, dy = y - c, dz = z - c;
                // x runs fastest, then y, then z.
                v[x + n * (y + n * z)] = dx * dx + dy * dy + dz * dz <= r * r ? 1 : 0;
            }
    return m;
}

// Processes events until done holds or ms has passed, and tells which by asking done a last time.
// A condition that is never true turns it into a plain pause with a running event loop.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A form alone in a content widget, as the dialog builds it.
struct Form {
    QWidget content;
    Ui::MeshGenerationDialog ui;
    Form() { ui.setupUi(&content); }
};

// A ball mask whose image is the mask itself: enough for real estimates and
// previews in a fraction of a second.
struct Input {
    // Must stay the first member: the two resources below are initialised from mask.get(), and
    // members are initialised in the order of their declaration.
    vorl::test::HeldDataset mask{ball(24, 8.0)};
    KRV_ResourceImage image{QStringLiteral("image"), mask.get()};
    KRV_ResourceImage maskResource{QStringLiteral("mask"), mask.get()};
};

} // namespace

TEST(MeshGenerationDialogForm, ParametersRoundTripThroughTheControls)
{
    // change edits the parameters written to the form. The two estimates are set on the record
    // that is read back, because the relative target is worked out from them, and check looks at
    // that record and at the controls.
    struct Case {
        const char* what;
        std::function<void(MeshCreatorParameters&)> change;
        int estimate, estimateCubified;
        std::function<void(const MeshCreatorParameters&, Ui::MeshGenerationDialog&)> check;
    };
    const Case cases[] = {
        {"non-threshold smoothing always reads at full strength",
         [](MeshCreatorParameters& p) { p.nonIsoSmoothingLevel = 7; }, 0, 0,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog& ui) {
             // The spin box keeps the 7 that was written, but reading ignores it and reports level
             // 20 with its iterations and factor.
             EXPECT_EQ(ui.meshSmoothingNonIsoSpinBox->value(), 7);
             EXPECT_EQ(p.nonIsoSmoothingLevel, 20);
             EXPECT_EQ(p.nonIsoSmoothingIterations, 500);
             EXPECT_DOUBLE_EQ(p.nonIsoSmoothingFactor, 0.008);
             EXPECT_DOUBLE_EQ(ui.spinBoxMaskSmoothingFactorPerIteration->value(), 0.008);
         }},
        {"target below the spin box minimum",
         [](MeshCreatorParameters& p) { p.decimateSmooth.targetTriangles = 1; }, 0, 0,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog&) {
             // The spin box raises the 1 to its minimum, so the value read back differs from the
             // one written.
             EXPECT_EQ(p.decimateSmooth.targetTriangles, 4);
         }},
        {"model smoothing level above the slider",
         [](MeshCreatorParameters& p) { p.decimateSmooth.smoothingLevel = 150; }, 0, 0,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog& ui) {
             // The spin box holds 150 although the slider ends at 100, and the iterations and the
             // factor are derived from the 150, not from the clamped slider.
             EXPECT_EQ(ui.meshSmoothingSpinBox->value(), 150);
             EXPECT_EQ(p.decimateSmooth.smoothingLevel, 150);
             EXPECT_EQ(p.decimateSmooth.smoothingIterations, 750);
             EXPECT_DOUBLE_EQ(p.decimateSmooth.smoothingFactor, 0.0024);
         }},
        {"both estimates empty give a neutral ratio",
         [](MeshCreatorParameters& p) { p.decimateSmooth.targetTriangles = 5000; }, 0, 0,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog&) {
             // With no estimate to divide by, the ratio falls back to 1.0.
             EXPECT_EQ(p.decimateSmooth.relativeTarget, 1.0);
         }},
        {"unknown estimates give a neutral ratio, never a negative one",
         [](MeshCreatorParameters& p) { p.decimateSmooth.targetTriangles = 5000; }, -1, -1,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog&) {
             // Dividing by the -1 that marks an unknown estimate would give -5000.
             EXPECT_EQ(p.decimateSmooth.relativeTarget, 1.0);
         }},
        {"an empty estimate of the chosen setting gives no infinity",
         [](MeshCreatorParameters& p) { p.decimateSmooth.targetTriangles = 5000; }, 0, 1000,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog&) {
             // Only the estimate of the setting not chosen is known. 5000 / 0 would be infinite,
             // and borrowing the other estimate would give 5; neither may happen.
             EXPECT_EQ(p.decimateSmooth.relativeTarget, 1.0);
         }},
        {"known estimate of the chosen setting",
         [](MeshCreatorParameters& p) {
             p.cubify = true;
             p.decimateSmooth.targetTriangles = 500;
         },
         4000, 1000,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog&) {
             // With cubify on, the second estimate counts: 500 / 1000 = 0.5, where the first would
             // give 500 / 4000 = 0.125.
             EXPECT_DOUBLE_EQ(p.decimateSmooth.relativeTarget, 0.5);
         }},
        {"the record clears threshold optimisation",
         [](MeshCreatorParameters& p) { p.useIsoValues = false; }, 0, 0,
         [](const MeshCreatorParameters& p, Ui::MeshGenerationDialog& ui) {
             EXPECT_FALSE(ui.checkBoxuse_iso_values->isChecked());
             EXPECT_FALSE(p.useIsoValues);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form;
        // Checked up front so that the last case proves that writing the record clears the box,
        // rather than finding it clear already.
        form.ui.checkBoxuse_iso_values->setChecked(true);
        MeshCreatorParameters in;
        c.change(in);
        form.ui.writeMeshCreatorParameters(in);
        // A fresh record, so that what was written cannot leak into the checks: apart from the
        // estimates set here, changes come from reading the form.
        MeshCreatorParameters out;
        out.triangleEstimate = c.estimate;
        out.triangleEstimateCubified = c.estimateCubified;
        form.ui.readMeshCreatorParameters(out);
        // The form by itself never asks for the iso range to be estimated; queryMeshParameters
        // sets that flag for a mask without a material.
        EXPECT_FALSE(out.estimateIsoRange);
        c.check(out, form.ui);
    }
}

TEST(MeshGenerationDialogForm, ThresholdBoxStaysCheckedAndSizePanelFollowsItsBox)
{
    Form form;
    // isVisible is true only when the parents are shown as well, so the panel checks below need
    // the content widget on show.
    form.content.show();
    form.ui.checkBoxuse_iso_values->click();
    EXPECT_TRUE(form.ui.checkBoxuse_iso_values->isChecked());
    // The box is checked by now, so this click would clear an ordinary check box.
    form.ui.checkBoxuse_iso_values->click();
    EXPECT_TRUE(form.ui.checkBoxuse_iso_values->isChecked());

    form.ui.checkBoxMeshDecimation->setChecked(true);
    EXPECT_TRUE(form.ui.meshSizePanel->isVisible());
    EXPECT_TRUE(form.ui.frameLine->isVisible());
    form.ui.checkBoxMeshDecimation->setChecked(false);
    EXPECT_FALSE(form.ui.meshSizePanel->isVisible());
    EXPECT_FALSE(form.ui.frameLine->isVisible());
}

TEST(MeshGenerationDialog, RelativeScaleAndKilobytes)
{
    struct Pos {
        int pos;
        double factor;
    };
    // The scale has two straight halves. Positions 0 to 600 cover 1 % to 100 %, so 300 gives 0.01
    // + 0.99 * 300 / 600 = 0.505; positions 600 to 1200 cover 100 % to 300 %, so 900 gives 2.0.
    for (const Pos& c : {Pos{0, 0.01}, Pos{300, 0.505}, Pos{600, 1.0}, Pos{900, 2.0}, Pos{1200, 3.0}}) {
        SCOPED_TRACE(c.pos);
        EXPECT_DOUBLE_EQ(MeshGenerationDialog::sliderPositionToFactor(c.pos, 0, 1200), c.factor);
    }
    struct Factor {
        double factor;
        int pos;
    };
    // The inverse rounds to the nearest position and clamps to the ends: 0.5 gives (0.5 - 0.01) /
    // 0.99 * 600 = 296.97, hence 297, while 50.0 and -4.0 end at 1200 and 0.
    for (const Factor& c : {Factor{1.0, 600}, Factor{0.0, 0}, Factor{0.5, 297}, Factor{2.0, 900}, Factor{3.0, 1200},
                            Factor{50.0, 1200}, Factor{-4.0, 0}}) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(MeshGenerationDialog::factorToSliderPosition(c.factor, 0, 1200), c.pos);
    }
    EXPECT_EQ(MeshGenerationDialog::kilobytes(100000), 2900);
    EXPECT_EQ(MeshGenerationDialog::kilobytes(0), 0);
    // The spin box allows two billion: no overflow.
    EXPECT_EQ(MeshGenerationDialog::kilobytes(2000000000), 58400000);
}

TEST(MeshGenerationDialog, WithoutInputTheSizeIsBeingComputed)
{
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    dialog.retranslate();
    dialog.show();
    Ui::MeshGenerationDialog& ui = dialog.form();
    // Position 600 is 100 %. Setting an input, even an empty one, moves the slider to 0 until an
    // estimate gives the scale a meaning.
    EXPECT_EQ(ui.meshSizeSlider->value(), 600);
    dialog.setInput(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(ui.meshSizeSlider->value(), 0);
    EXPECT_FALSE(ui.meshSizePanel->isEnabled());
    EXPECT_EQ(ui.MeshSizeLabel->text(), QStringLiteral("-"));
    EXPECT_TRUE(ui.computingLabel->isVisible());
    EXPECT_FALSE(ui.sizeEstimatePanel->isVisible());
    EXPECT_EQ(ui.minimalRelativeTriangleNumberLabel->text(), QStringLiteral("1 %"));
    EXPECT_EQ(ui.maximalRelativeTriangleNumberLabel->text(), QStringLiteral("300 %"));
    EXPECT_EQ(dialog.title(), QStringLiteral("Mesh Generation"));
    EXPECT_EQ(ui.buttonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Generate"));
}

TEST(MeshGenerationDialog, AStoredTargetAboveTheEstimateBecomesAReductionOnTheSlider)
{
    struct Case {
        int stored;  // -1: half the estimate is expected
        int expected;
    };
    // A stored target larger than the estimate is replaced by half the estimate; one below it,
    // here 10, is kept as it is.
    for (const Case c : {Case{100000, -1}, Case{10, 10}}) {
        SCOPED_TRACE(c.stored);
        Input in;
        MeshGenerationDialog dialog;
        dialog.setupConnections();
        dialog.retranslate();
        MeshCreatorParameters p;
        p.decimateSmooth.targetTriangles = c.stored;
        dialog.setParameters(p);
        dialog.setInput(&in.image, &in.maskResource, nullptr, nullptr);
        dialog.show();
        ASSERT_TRUE(waitFor([&] { return dialog.estimateWithCorrectionValue() > 0; }));
        const int e = dialog.estimateWithCorrectionValue();
        // The first case only means something while its stored 100000 lies above the estimate.
        ASSERT_LT(e, 100000);
        Ui::MeshGenerationDialog& ui = dialog.form();
        // Halves round away from zero: an estimate of 1001 gives 500.5 and so 501.
        const int expected = c.expected < 0 ? int(std::lround(e * 0.5)) : c.expected;
        EXPECT_EQ(ui.meshSizeSpinBox->value(), expected);
        EXPECT_LT(ui.meshSizeSlider->value(), ui.meshSizeSlider->maximum());
        const int percent = int(double(expected) / e * 100.0 + 0.5);
        EXPECT_EQ(ui.MeshSizeLabel->text(), QStringLiteral("%1 %").arg(percent));
        EXPECT_LE(percent, 100);
    }
}

TEST(MeshGenerationDialog, EstimateDrivesTheCoupledSizeControls)
{
    Input in;
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    dialog.retranslate();
    dialog.setInput(&in.image, &in.maskResource, nullptr, nullptr);
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.estimateWithCorrectionValue() > 0; }));
    // Isotropic voxels: one run fills both settings.
    EXPECT_EQ(dialog.estimateWithCorrectionValue(), dialog.estimateWithoutCorrectionValue());
    const int e = dialog.estimateWithCorrectionValue();
    Ui::MeshGenerationDialog& ui = dialog.form();
    EXPECT_TRUE(ui.meshSizePanel->isEnabled());
    EXPECT_EQ(ui.triangleEstimate->text(), QString::number(e));
    EXPECT_EQ(ui.kbEstimate->text(), QStringLiteral("(%1 KB)").arg(MeshGenerationDialog::kilobytes(e)));

    ui.checkBoxMeshDecimation->click();
    ui.meshSizeSlider->setValue(300);
    // The target is cut down to a whole triangle, and the percentage is then computed from that
    // target and rounded. With an estimate of 2001, 1010.505 becomes 1010, which reads as 50 %.
    EXPECT_EQ(ui.meshSizeSpinBox->value(), int(e * 0.505));
    EXPECT_EQ(ui.MeshSizeLabel->text(), QStringLiteral("%1 %").arg(int(double(int(e * 0.505)) / e * 100 + 0.5)));
    EXPECT_EQ(ui.triangleEstimate->text(), QStringLiteral("ca. %1").arg(int(e * 0.505)));

    ui.meshSizeSlider->setValue(600);
    EXPECT_EQ(ui.meshSizeSpinBox->value(), e);
    EXPECT_EQ(ui.MeshSizeLabel->text(), QStringLiteral("100 %"));

    struct Snap {
        int dragged, shown;
    };
    // Near the middle the slider snaps to exactly 100 %: 595 is pulled to 600, while 588 and 612,
    // twelve steps away, stay where they were put.
    for (const Snap& s : {Snap{595, 600}, Snap{588, 588}, Snap{612, 612}}) {
        SCOPED_TRACE(s.dragged);
        ui.meshSizeSlider->setValue(s.dragged);
        EXPECT_EQ(ui.meshSizeSlider->value(), s.shown);
    }

    // A target far above the estimate pins the slider and keeps the target.
    ui.meshSizeSpinBox->setValue(e * 4 + 2);
    // The target is more than four times the estimate, beyond the scale's end at 300 %. The
    // slider's clamped position must not be written back to the spin box, or the target would
    // shrink to three times the estimate.
    EXPECT_EQ(ui.meshSizeSlider->value(), 1200);
    EXPECT_EQ(ui.meshSizeSpinBox->value(), e * 4 + 2);
    // The percentage follows the target, not the slider, so it may read above 300 %.
    EXPECT_EQ(ui.MeshSizeLabel->text(), QStringLiteral("%1 %").arg(int(double(e * 4 + 2) / e * 100 + 0.5)));

    // Smoothing spin box and slider follow each other, clamped.
    ui.meshSmoothingSpinBox->setValue(150);
    EXPECT_EQ(ui.meshSmoothingSlider->value(), 100);
    // The slider stopping at 100 must not push its own value back into the spin box.
    EXPECT_EQ(ui.meshSmoothingSpinBox->value(), 150);
    ui.meshSmothingNonIsoSlider->setValue(5);
    // A one-digit level is followed by two spaces, which are part of the label's text.
    EXPECT_EQ(ui.nonIsoSmoothingPercentageLabel->text(), QStringLiteral("Level 5  "));
    ui.meshSmothingNonIsoSlider->setValue(12);
    EXPECT_EQ(ui.nonIsoSmoothingPercentageLabel->text(), QStringLiteral("Level 12"));
    EXPECT_EQ(ui.meshSmoothingNonIsoSpinBox->value(), 12);
}

TEST(MeshGenerationDialog, PreviewIsAnnouncedAndClearedOnCancel)
{
    Input in;
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    dialog.retranslate();
    dialog.setInput(&in.image, &in.maskResource, nullptr, nullptr);
    dialog.show();
    // -1 stands for a null mesh. The check for a positive count in between ensures that the -1 at
    // the end comes from an announcement and is not this initial value.
    vtkIdType shownTriangles = -1;
    int announcements = 0;
    QObject::connect(&dialog, &MeshGenerationDialog::previewMeshChanged, [&](vtkPolyData* mesh) {
        ++announcements;
        shownTriangles = mesh ? mesh->GetNumberOfPolys() : -1;
    });
    dialog.form().checkBoxPreview->click();
    ASSERT_TRUE(waitFor([&] { return dialog.isPreviewValid(); }));
    EXPECT_GT(shownTriangles, 0);
    // Once a preview exists, the label shows its real triangle count instead of the estimate.
    EXPECT_EQ(dialog.form().triangleEstimate->text(), QString::number(shownTriangles));

    // Equal settings start no second run.
    const int before = announcements;
    // No events are processed between this call and the checks, so a preview dropped at once by a
    // needless restart would show here.
    dialog.previewRequestRestart();
    EXPECT_TRUE(dialog.isPreviewValid());
    EXPECT_EQ(announcements, before);

    // Escape closes like Cancel: the preview disappears from the views.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the checks can follow without waiting.
    QApplication::sendEvent(&dialog, &esc);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(shownTriangles, -1);
    EXPECT_FALSE(dialog.isPreviewValid());
}

TEST(MeshGenerationDialog, ReturnNeverCloses)
{
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    dialog.show();
    // In a plain QDialog the Return key presses the default button, which could accept the dialog
    // while a value is being typed.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &ret);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(MeshGenerationDialog, ParameterQueryIsAnsweredByGenerateOrEscape)
{
    Input in;
    MeshCreatorParameters start;
    start.decimateSmooth.smoothingOn = true;
    start.decimateSmooth.smoothingLevel = 30;
    // A recognisable value that must not reach the stored defaults, which are checked against a
    // default-constructed record below.
    start.isoLower = 7;

    int stored = 0;
    MeshCreatorParameters defaults;
    MeshParameterQuery query;
    query.image = &in.image;
    query.mask = &in.maskResource;
    query.storeDefaults = [&](const MeshCreatorParameters& p) {
        ++stored;
        defaults = p;
    };

    int estimate = -1;
    {
        vorl::test::ModalAnswer answers(30000);
        // The answer has to be registered before the query, because queryMeshParameters does not
        // return until its dialog is closed.
        answers.then([&](QWidget* modal) {
            auto* dialog = qobject_cast<MeshGenerationDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(waitFor([&] { return dialog->estimateWithCorrectionValue() >= 0; }));
            estimate = dialog->estimateWithCorrectionValue();
            dialog->form().checkBoxMeshDecimation->click();
            // Integer division: an odd estimate such as 1001 gives a target of 500, and the
            // relative target is then 500 / 1001 rather than 0.5. The check below repeats the same
            // division for that reason.
            dialog->form().meshSizeSpinBox->setValue(estimate / 2);
            dialog->form().buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        MeshCreatorParameters p = start;
        EXPECT_TRUE(queryMeshParameters(p, query));
        EXPECT_TRUE(p.decimateSmooth.smoothingOn);
        EXPECT_EQ(p.decimateSmooth.smoothingLevel, 30);
        EXPECT_TRUE(p.decimateSmooth.decimationOn);
        EXPECT_EQ(p.decimateSmooth.targetTriangles, estimate / 2);
        EXPECT_DOUBLE_EQ(p.decimateSmooth.relativeTarget, double(estimate / 2) / estimate);
        // Without a material the creator estimates the iso range.
        EXPECT_TRUE(p.estimateIsoRange);
    }
    ASSERT_EQ(stored, 1);
    // The defaults are not a plain copy of the answer: the iso values and the request to estimate
    // them belong to this one mask and are left out, while the smoothing level is kept.
    EXPECT_FALSE(defaults.estimateIsoRange);
    EXPECT_EQ(defaults.isoLower, MeshCreatorParameters().isoLower);
    EXPECT_EQ(defaults.decimateSmooth.smoothingLevel, 30);

    {
        vorl::test::ModalAnswer answers;
        answers.then([](QWidget* modal) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &esc);
        });
        MeshCreatorParameters p = start;
        EXPECT_FALSE(queryMeshParameters(p, query));
    }
    // Still the one call from Generate: a rejected dialog stores no defaults.
    EXPECT_EQ(stored, 1);
}

// The dialog with its estimate, the size controls and the preview switched
// on draws the estimate's and the size's texts; QV_SCREENSHOT_DIR, when
// set, receives the picture.
TEST(MeshGenerationDialog, Screenshot)
{
    const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
    Input in;
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    MeshCreatorParameters p;
    p.cubify = true;
    p.decimateSmooth.decimationOn = true;
    p.decimateSmooth.smoothingOn = true;
    dialog.setParameters(p);
    dialog.setInput(&in.image, &in.maskResource, nullptr, nullptr);
    dialog.retranslate();
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.estimateWithCorrectionValue() > 0; }));
    // Position 450 is 0.01 + 0.99 * 450 / 600, about 75 % of the estimate, so the label shows a
    // reduced target.
    dialog.form().meshSizeSlider->setValue(450);
    dialog.form().checkBoxPreview->click();
    ASSERT_TRUE(waitFor([&] { return dialog.isPreviewValid(); }));
    dialog.previewInfo();
    // Gives pending layout and paint events 200 ms before the picture is taken.
    waitFor([] { return false; }, 200);
    const QImage picture = dialog.grab().toImage();
    // The estimate label and the relative size label carry drawn text.
    for (QLabel* label : {dialog.form().triangleEstimate, dialog.form().MeshSizeLabel}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // The label's rectangle in the dialog's coordinates, used to index the grabbed picture.
        // QRect's right and bottom are the last pixels inside, hence the inclusive loops.
        const QRect r(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 100;
        EXPECT_GT(dark, 10);
    }
    if (!dir.isEmpty()) {
        EXPECT_TRUE(
            picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("mesh-generation-dialog.png"))));
    }
}

TEST(MeshGenerationDialog, RemovingTheMaskStopsBothRunsBeforeItGoes)
{
    // Held by pointer so that the mask and its resources can be destroyed while the dialog lives
    // on.
    auto in = std::make_unique<Input>();
    MeshGenerationDialog dialog;
    dialog.setupConnections();
    dialog.retranslate();
    dialog.setInput(&in->image, &in->maskResource, nullptr, nullptr);
    dialog.show();
    // A non-null marker that is never dereferenced: finding nullptr later proves that the dialog
    // announced an empty preview, which a null start could not show.
    vtkPolyData* shown = reinterpret_cast<vtkPolyData*>(1);
    QObject::connect(&dialog, &MeshGenerationDialog::previewMeshChanged, [&](vtkPolyData* mesh) { shown = mesh; });
    dialog.form().checkBoxPreview->click();
    // Both runs are under way (or queued) when the mask goes.
    dialog.removeResource(&in->maskResource);
    // Checked before any events are processed: removing the resource has to clear the preview and
    // the size controls by the time it returns.
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(dialog.isPreviewValid());
    EXPECT_FALSE(dialog.form().meshSizePanel->isEnabled());
    EXPECT_EQ(dialog.form().MeshSizeLabel->text(), QStringLiteral("-"));
    in.reset();
    // Nothing runs on the removed data afterwards, and nothing is announced.
    dialog.previewRequestRestart();
    // Both restarts are requested after the input is gone and must find nothing to work on. The
    // pause that follows gives a run started by mistake time to deliver a mesh, which would make
    // shown non-null.
    dialog.triangleCountDoRestart();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(dialog.isPreviewValid());
}
