/*
 * Lets the user set the mesh parameters, with a preview mesh and a triangle estimate computed in
 * the background. Preview and estimate each have their own MeshCreator, progress object and
 * watcher, and the watcher's finished signal brings a result back to the widgets. A creator gets
 * new data only when its run is over, hence the cancel and wait steps. setupConnections() has to
 * be called once after construction; setInput() then supplies image and mask. The estimates for
 * both cubify settings are kept until the input changes, with -1 for unknown, and the size slider
 * works relative to them.
 */
#include "meshgen/ui/MeshGenerationDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdio>

#include "materials/HistogramWidget.h"
#include "materials/MaterialsComboBox.h"
#include "meshgen/MeshCreator.h"
#include "meshgen/ui/MeshGenerationDialogForm.h"
#include "resources/KRV_Resource.h"
#include "resources/KRV_ResourceImage.h"

namespace {

// Null for a null resource as well as for one that is not an image, since qobject_cast passes null
// through.
vorl::ImageDataset* datasetOf(KRV_Resource* res)
{
    auto* image = qobject_cast<KRV_ResourceImage*>(res);
    return image ? image->dataset() : nullptr;
}

} // namespace

MeshGenerationDialog::MeshGenerationDialog(QWidget* parent)
    : KRV_Dialog(parent, Qt::WindowStaysOnTopHint), ui(new Ui::MeshGenerationDialog),
      previewCreator(new MeshCreator), countCreator(new MeshCreator)
{
    ui->setupUi(contentWidget);
    setTitle(tr("Mesh Generation"));
    generateButton = ui->buttonBox->button(QDialogButtonBox::Ok);
    cancelButton = ui->buttonBox->button(QDialogButtonBox::Cancel);

    // Panels the dialog never shows, and those its slots switch on later.
    const std::initializer_list<QWidget*> hidden = {
        ui->meshSubdivisionSubPanel, ui->meshModificationSubPanel, ui->meshSizePanel,
        ui->meshSmoothingSubPanel,   ui->meshSmoothingSliderPanel, ui->histogramSubPanel,
        ui->previewSubPanel,         ui->meshSizeProgress,         ui->maskSmoothingSubPanel,
        ui->use_iso_valuesSubPanel,  ui->use_iso_valuesSliderSubPanel, ui->computingLabel,
        ui->frameLine,               ui->frameLine_2};
    for (QWidget* w : hidden)
        w->hide();

    // Created without a parent, so the destructor has to delete it.
    materialHistogram = new HistogramWidget(nullptr);
    // Each creator reports to its own progress object, so preview and estimate can be cancelled
    // separately.
    previewCreator->setProgress(&previewProgress);
    countCreator->setProgress(&countProgress);
    alwaysAdjustSize = true;
    setSizeGripEnabled(false);
}

// The runs use the creators and progress objects owned by the dialog, so both must have ended
// before the members go.
MeshGenerationDialog::~MeshGenerationDialog()
{
    waitForRuns();
    delete materialHistogram;
}

void MeshGenerationDialog::waitForRuns()
{
    previewWatcher.waitForFinished();
    countWatcher.waitForFinished();
}

// Call it once: a second call would connect the slots twice. Qt runs slots in connection order, so
// a click on Generate first closes the dialog in generate() and then announces the parameters in
// store(). One edit can reach previewRequestRestart by several of these routes, for example a
// slider through its spin box; previewDoRestart ignores a request whose parameters the valid
// preview already has.
void MeshGenerationDialog::setupConnections()
{
    materialHistogram->setupConnections();
    connect(generateButton, &QPushButton::clicked, this, &MeshGenerationDialog::generate);
    connect(cancelButton, &QPushButton::clicked, this, &MeshGenerationDialog::cancel);
    connect(generateButton, &QPushButton::clicked, this, &MeshGenerationDialog::store);
    // toggled also follows a change made by code, while clicked, used for the restart at the end,
    // follows only the user. Switching the preview off in setVisible therefore clears it without
    // asking for a new run.
    connect(ui->checkBoxPreview, &QCheckBox::toggled, this, &MeshGenerationDialog::setActivationPreview);
    connect(&previewWatcher, &BackgroundRun::finished, this, &MeshGenerationDialog::previewFinished);
    connect(&countWatcher, &BackgroundRun::finished, this, &MeshGenerationDialog::triangleCountFinished);
    connect(ui->checkBoxcubify, &QCheckBox::clicked, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->checkBoxcubify, &QCheckBox::clicked, this, &MeshGenerationDialog::updateMeshSizeSlider);
    connect(ui->checkBoxcubify, &QCheckBox::clicked, this, &MeshGenerationDialog::previewInfo);
    connect(ui->checkBoxuse_iso_values, &QCheckBox::clicked, this, &MeshGenerationDialog::previewRequestRestart);
    connect(materialHistogram, &HistogramWidget::editingFinished, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSmothingNonIsoSlider, &QSlider::sliderReleased, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSmothingNonIsoSlider, &QSlider::valueChanged, this, &MeshGenerationDialog::updateNonIsoPercentLabel);
    connect(ui->meshSmothingNonIsoSlider, &QSlider::valueChanged, this,
            &MeshGenerationDialog::updateMeshSmootingNonIsoSpinBox);
    connect(ui->meshSmoothingNonIsoSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::updateMeshSmootingNonIsoSlider);
    connect(ui->meshSmoothingNonIsoSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::previewRequestRestart);
    connect(ui->checkBoxMeshDecimation, &QCheckBox::clicked, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->checkBoxMeshDecimation, &QCheckBox::clicked, this, &MeshGenerationDialog::previewInfo);
    connect(ui->meshSizeSlider, &QSlider::sliderReleased, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSizeSlider, &QSlider::valueChanged, this, &MeshGenerationDialog::updateMeshSizeSpinBox);
    connect(ui->meshSizeSpinBox, &QSpinBox::editingFinished, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::updateMeshSizeSlider);
    for (QRadioButton* b : {ui->radioButtonMeshDecimation, ui->radioButtonDeciAbsTarget, ui->radioButtonDeciRelTarget,
                            ui->radioButtonMeshSubdivision, ui->radioButtonSubdiAbsTarget, ui->radioButtonSubdiRelTarget})
        connect(b, &QRadioButton::clicked, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->spinBoxDeciAbsTarget, &QSpinBox::editingFinished, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->spinBoxDeciRelTarget, &QDoubleSpinBox::editingFinished, this,
            &MeshGenerationDialog::previewRequestRestart);
    connect(ui->spinBoxSubdiAbsTarget, &QSpinBox::editingFinished, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->spinBoxSubdiRelTarget, &QDoubleSpinBox::editingFinished, this,
            &MeshGenerationDialog::previewRequestRestart);
    connect(ui->checkBoxMeshSmoothing, &QCheckBox::clicked, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSmoothingSlider, &QSlider::sliderReleased, this, &MeshGenerationDialog::previewRequestRestart);
    connect(ui->meshSmoothingSlider, &QSlider::valueChanged, this, &MeshGenerationDialog::updatePercentLabel);
    connect(ui->meshSmoothingSlider, &QSlider::valueChanged, this, &MeshGenerationDialog::updateMeshSmootingSpinBox);
    connect(ui->meshSmoothingSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::updateMeshSmootingSlider);
    connect(ui->meshSmoothingSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &MeshGenerationDialog::previewRequestRestart);
    connect(ui->checkBoxPreview, &QCheckBox::clicked, this, &MeshGenerationDialog::previewRequestRestart);
}

// The estimate for the current cubify setting, or -1 while it is unknown; the callers have to test
// for that.
int MeshGenerationDialog::currentEstimate() const
{
    return ui->checkBoxcubify->isChecked() ? estimateWithCorrection : estimateWithoutCorrection;
}

// Collects the complete input of a run. The histogram's limits count only when a material was
// given to setInput; otherwise estimateIsoRange is set and the limits are left alone.
void MeshGenerationDialog::parameters(MeshCreatorParameters& p)
{
    p.triangleEstimateCubified = estimateWithCorrection;
    p.triangleEstimate = estimateWithoutCorrection;
    ui->readMeshCreatorParameters(p);
    p.estimateIsoRange = noMaterial;
    if (!noMaterial) {
        p.isoLower = materialHistogram->getLowValue();
        p.isoUpper = materialHistogram->getHighValue();
    }
}

// Counts 0.0292 KB per triangle and rounds to whole hundreds: 100000 triangles make 2920, shown as
// 2900, and 1000 triangles make 29.2, shown as 0.
qint64 MeshGenerationDialog::kilobytes(qint64 n)
{
    return qint64(double(n) * 4.0 * 7.3 / 100000.0 + 0.5) * 100;
}

// Maps the slider to a factor on the estimate in two linear halves: 0.01 to 1 below the middle, 1
// to 3 above it. On a slider from 0 to 100, position 0 gives 0.01, 25 gives 0.505, 50 gives 1, 75
// gives 2 and 100 gives 3. An empty range gives 1, which also avoids the division by zero.
double MeshGenerationDialog::sliderPositionToFactor(int pos, int min, int max)
{
    const double mid = (min + max) * 0.5;
    if (max == min || 1.0 / (max - min) > std::fabs(pos - mid))
        return 1.0;
    if (pos < mid)
        return (pos - min) / (mid - min) * 0.99 + 0.01;
    return 3.0 - 2.0 * (max - pos) / (max - mid);
}

// The inverse of sliderPositionToFactor, rounded to the nearest position. Factors are held between
// 0.01 and 3, so 0 lands on min and 5 on max; on a slider from 0 to 100, a factor of 2 gives 100 -
// 0.5 * 50 = 75.
int MeshGenerationDialog::factorToSliderPosition(double f, int min, int max)
{
    const double mid = (min + max) * 0.5;
    if (f == 1.0)
        return int(std::floor(mid + 0.5));
    if (f > 1.0)
        return int(std::floor(max - (3.0 - std::min(f, 3.0)) * 0.5 * (max - mid) + 0.5));
    return int(std::floor((std::max(f, 0.01) - 0.01) / 0.99 * (mid - min) + min + 0.5));
}

// Preview ------------------------------------------------------------------

void MeshGenerationDialog::previewCancel()
{
    // Only asks the run to stop and does not wait for it. The progress bar is disconnected so that
    // late reports from the old run no longer move it.
    previewProgress.cancel();
    disconnect(&previewProgress, qOverload<int>(&ThreadProgress::progressUpdated), ui->progressBar,
               &QProgressBar::setValue);
}

// Never starts a second run beside a running one. While the cancelled run is still ending, only
// the flag is kept and previewFinished starts the next run, so many quick edits end in one run
// with the latest values.
void MeshGenerationDialog::previewRequestRestart()
{
    previewCancel();
    restartRequested = ui->checkBoxPreview->isChecked();
    if (!previewWatcher.isRunning())
        previewDoRestart();
}

// Starts the requested run, or does nothing without a request, without both datasets, or when the
// valid preview already has these parameters. The widgets are read here and not at the request, so
// the newest values count.
void MeshGenerationDialog::previewDoRestart()
{
    if (!restartRequested || !maskResource || !imageResource)
        return;
    vorl::ImageDataset* image = datasetOf(imageResource);
    vorl::ImageDataset* mask = datasetOf(maskResource);
    if (!image || !mask)
        return;
    MeshCreatorParameters p;
    parameters(p);
    if (previewValid && p == lastPreviewParameters)
        return;
    lastPreviewParameters = p;
    restartRequested = false;
    // The creator's parameters and datasets are replaced below, which must not happen under a run.
    previewWatcher.waitForFinished();

    ui->previewSubPanel->show();
    // Has to follow the wait and precede the start: a cancel flag left from the last run would
    // make previewFinished discard the new one.
    previewProgress.resetCancel();
    ui->progressBar->setValue(0);
    // A run that ended without a cancel leaves this connection in place, so it is made unique to
    // avoid a second one.
    connect(&previewProgress, qOverload<int>(&ThreadProgress::progressUpdated), ui->progressBar,
            &QProgressBar::setValue, Qt::UniqueConnection);
    previewCreator->setParameters(p);
    previewCreator->setMask(mask);
    previewCreator->setImage(image);
    MeshCreator* creator = previewCreator.get();
    ThreadProgress* progress = &previewProgress;
    // The worker gets the two plain pointers and touches no widget; both objects outlive the run
    // because the destructor waits.
    previewWatcher.start([creator, progress] {
        try {
            creator->run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Error: MeshGenerationDialog::preview : %s\n", e.what());
            progress->cancel();
        } catch (...) {
            std::fprintf(stderr, "Error: MeshGenerationDialog::preview : Unknown exception occurred.\n");
            // A failed run is shown like a cancelled one: no stale mesh.
            progress->cancel();
        }
    });
}

// Shows the new mesh or, after a cancel or failure, none. The last call picks up a request made
// during the run; a failed run alone leaves restartRequested false and so is not repeated.
void MeshGenerationDialog::previewFinished()
{
    if (previewProgress.canceled()) {
        previewResetUi();
    } else {
        ui->previewSubPanel->hide();
        // Clears the previous mesh before the new one is sent. It also sets previewValid to false,
        // so the flag can be set only after it.
        previewResetUi();
        emit previewMeshChanged(previewCreator->polyData());
        ui->triangleEstimate->setText(QString::number(previewCreator->previewTriangleCount()));
        ui->kbEstimate->setText(tr("(%1 KB)").arg(previewCreator->previewMemorySize()));
        previewValid = true;
    }
    previewDoRestart();
}

// Shows or clears the preview area only. Starting or stopping the run is left to
// previewRequestRestart, or to previewCancel in setVisible.
void MeshGenerationDialog::setActivationPreview(bool on)
{
    ui->previewSubPanel->setVisible(on);
    if (!on)
        previewResetUi();
}

// The null mesh tells receivers to drop the one on show, and the cleared flag lets the next
// request run even with unchanged parameters.
void MeshGenerationDialog::previewResetUi()
{
    ui->progressBar->setValue(0);
    emit previewMeshChanged(nullptr);
    previewValid = false;
}

// Triangle estimate ----------------------------------------------------------

void MeshGenerationDialog::triangleCountDoRestart()
{
    // Counts one cubify setting per call, and triangleCountFinished calls again until both
    // estimates are known. With the box checked, the first run counts the cubified mesh; the
    // second finds that estimate present, turns cubify off and counts the other.
    if (!maskResource || !imageResource)
        return;
    if (estimateWithCorrection != -1 && estimateWithoutCorrection != -1)
        return;
    vorl::ImageDataset* image = datasetOf(imageResource);
    vorl::ImageDataset* mask = datasetOf(maskResource);
    if (!image || !mask)
        return;
    // The creator and the cancel flag are about to be reused, so an earlier count has to be over.
    countWatcher.waitForFinished();
    countProgress.resetCancel();
    MeshCreatorParameters p;
    parameters(p);
    if (p.cubify && estimateWithCorrection != -1)
        p.cubify = false;
    else if (!p.cubify && estimateWithoutCorrection != -1)
        p.cubify = true;
    countCreator->setParameters(p);
    countCreator->setImage(image);
    countCreator->setMask(mask);
    MeshCreator* creator = countCreator.get();
    // countResult is written by the worker and read on the GUI side only in the finished handler,
    // after the run.
    countWatcher.start([this, creator] {
        try {
            countResult = creator->estimateTriangleCount();
        } catch (...) {
            // The estimate stays unknown; the size panel stays disabled.
            std::fprintf(stderr, "Error: MeshGenerationDialog::estimate : Unknown exception occurred.\n");
            countResult = -1;
        }
    });
}

// Stores the count under the setting it was made for, adapts the size controls and starts the
// count still missing. A cancelled run stores nothing, as its number may be partial.
void MeshGenerationDialog::triangleCountFinished()
{
    if (countProgress.canceled()) {
        triangleCountResetUi();
        return;
    }
    const int r = countResult;
    // Calling triangleCountDoRestart here would find the estimate still at -1 and repeat the
    // failing run without end.
    if (r < 0) {
        // A failed run: leave the estimates unknown and start nothing more.
        triangleCountResetUi();
        previewInfo();
        return;
    }
    int f[3] = {1, 1, 1};
    if (vorl::ImageDataset* image = datasetOf(imageResource))
        MeshCreator::sliceThicknessFactors(image, f);
    // With factors of 1 on all axes the correction changes nothing, so one count serves both
    // settings.
    if (f[0] == 1 && f[1] == 1 && f[2] == 1) {
        estimateWithCorrection = estimateWithoutCorrection = r;
    } else if (countCreator->getParameters().cubify) {
        // The setting is read from the creator and not from the check box, which the user may have
        // changed during the run and which the second count deliberately inverts.
        estimateWithCorrection = r;
    } else {
        estimateWithoutCorrection = r;
    }
    // The stored target is a triangle count made for another mesh: where it
    // would not reduce this one, half the estimate is proposed instead, once
    // per input (a target the user types stays as typed).
    const int e = currentEstimate();
    // With a target of 100000 and an estimate of 40000, 20000 is proposed; a target of 40000 or
    // less stays. Sync is off meanwhile, so the spin box does not move the slider yet;
    // updateMeshSizeSlider does so below.
    if (e > 0 && !proposedForEstimate && ui->meshSizeSpinBox->value() > e) {
        proposedForEstimate = true;
        const bool wasSyncing = syncEnabled;
        syncEnabled = false;
        ui->meshSizeSpinBox->setValue(std::max(ui->meshSizeSpinBox->minimum(), int(std::lround(e * 0.5))));
        syncEnabled = wasSyncing;
    }
    previewInfo();
    updateMeshSizeSlider();
    triangleCountDoRestart();
}

void MeshGenerationDialog::triangleCountCancel()
{
    countProgress.cancel();
}

void MeshGenerationDialog::triangleCountResetUi()
{
    ui->MeshSizeLabel->setText(tr("-"));
    ui->meshSizePanel->setEnabled(false);
}

// Size display and couplings -------------------------------------------------

void MeshGenerationDialog::previewInfo()
{
    // With decimation the wanted size is shown, since it is known without any count. Otherwise the
    // estimate is shown, or the computing label while it is unknown.
    if (ui->checkBoxMeshDecimation->isChecked()) {
        const int v = ui->meshSizeSpinBox->value();
        ui->triangleEstimate->setText(tr("ca. ") + QString::number(v));
        ui->kbEstimate->setText(tr("(%1 KB)").arg(kilobytes(v), 0, 10, QLatin1Char(' ')));
        ui->computingLabel->hide();
        ui->sizeEstimatePanel->show();
        return;
    }
    const int e = currentEstimate();
    ui->computingLabel->setVisible(e < 0);
    ui->sizeEstimatePanel->setVisible(e >= 0);
    ui->triangleEstimate->setText(QString::number(e));
    ui->kbEstimate->setText(tr("(%1 KB)").arg(kilobytes(e), 0, 10, QLatin1Char(' ')));
}

// Carries a slider move over to the spin box. Close to the middle, the position for 100 %, the
// slider snaps: on a range of 0 to 1000, positions 491 to 509 jump to 500. The setValue call then
// enters this method again with the exact middle and does the rest there.
void MeshGenerationDialog::updateMeshSizeSpinBox()
{
    QSlider* s = ui->meshSizeSlider;
    const int c = factorToSliderPosition(1.0, s->minimum(), s->maximum());
    const int pos = s->value();
    if (pos != c && c - 0.02 * c < pos && pos < c + 0.02 * c) {
        s->setValue(c);
        return;
    }
    // Slider and spin box set each other through valueChanged. The flag breaks the circle:
    // whichever moved first clears it, and the other's handler returns here. The smoothing pairs
    // below share the same flag.
    if (!syncEnabled)
        return;
    syncEnabled = false;
    const int e = currentEstimate();
    // Only a known estimate gives the slider a meaning in triangles.
    if (e > 0) {
        // An estimate of 40000 at a factor of 0.505 gives 20200. The limit is applied in double,
        // before the cast, because three times a large estimate may not fit an int.
        const double target = double(e) * sliderPositionToFactor(pos, s->minimum(), s->maximum());
        ui->meshSizeSpinBox->setValue(int(std::min(target, double(ui->meshSizeSpinBox->maximum()))));
    }
    updateMeshSizePanel();
    syncEnabled = true;
}

// Carries the spin box value over to the slider. With an estimate of 40000, a target of 20000 is
// the factor 0.5, position 25 on a slider from 0 to 100; targets above 120000 stay at the top.
// Without an estimate the slider goes to its minimum and the spin box keeps its value.
void MeshGenerationDialog::updateMeshSizeSlider()
{
    if (!syncEnabled)
        return;
    syncEnabled = false;
    QSlider* s = ui->meshSizeSlider;
    const double top = sliderPositionToFactor(s->maximum(), s->minimum(), s->maximum());
    const int e = currentEstimate();
    const int target = ui->meshSizeSpinBox->value();
    double f = 0.0;
    if (e >= 0)
        f = target > double(e) * top ? top : double(target) / double(e);
    s->setValue(factorToSliderPosition(f, s->minimum(), s->maximum()));
    updateMeshSizePanel();
    syncEnabled = true;
}

// Shows the target as a share of the estimate, 10000 of 40000 as 25 %. An estimate of 0 is known
// but gives no quotient, so the share stays 0; with -1 the panel is disabled.
void MeshGenerationDialog::updateMeshSizePanel()
{
    const int e = currentEstimate();
    const bool known = e != -1;
    int percent = 0;
    if (known && e != 0)
        percent = int(double(ui->meshSizeSpinBox->value()) / e * 100.0 + 0.5);
    ui->meshSizePanel->setEnabled(known);
    previewInfo();
    // Without an estimate there is no percentage to show.
    ui->MeshSizeLabel->setText(known ? QString::number(percent) + QStringLiteral(" %") : tr("-"));
}

void MeshGenerationDialog::updateMeshSmootingSpinBox()
{
    if (!syncEnabled)
        return;
    syncEnabled = false;
    // With sync off, the spin box's own handler does not write back to the slider, but its
    // valueChanged still asks for a new preview.
    ui->meshSmoothingSpinBox->setValue(ui->meshSmoothingSlider->value());
    syncEnabled = true;
}

void MeshGenerationDialog::updateMeshSmootingSlider()
{
    if (!syncEnabled)
        return;
    syncEnabled = false;
    ui->meshSmoothingSlider->setValue(ui->meshSmoothingSpinBox->value());
    syncEnabled = true;
}

void MeshGenerationDialog::updateMeshSmootingNonIsoSpinBox()
{
    if (!syncEnabled)
        return;
    syncEnabled = false;
    ui->meshSmoothingNonIsoSpinBox->setValue(ui->meshSmothingNonIsoSlider->value());
    syncEnabled = true;
}

void MeshGenerationDialog::updateMeshSmootingNonIsoSlider()
{
    if (!syncEnabled)
        return;
    syncEnabled = false;
    ui->meshSmothingNonIsoSlider->setValue(ui->meshSmoothingNonIsoSpinBox->value());
    syncEnabled = true;
}

void MeshGenerationDialog::updatePercentLabel(int position)
{
    ui->smoothingPercentageLabel->setText(tr("Level") + QLatin1Char(' ') + QString::number(position));
}

// Scales the position to levels from 0 to 20, cutting off the fraction: with a maximum of 100,
// position 47 is 9.4 and shows level 9, position 50 shows level 10. One-digit levels are padded,
// so the label's width changes less.
void MeshGenerationDialog::updateNonIsoPercentLabel(int position)
{
    const int n = int(double(position) / ui->meshSmothingNonIsoSlider->maximum() * 20);
    QString text = tr("Level") + QLatin1Char(' ') + QString::number(n);
    if (n < 10)
        text += QStringLiteral("  ");
    ui->nonIsoSmoothingPercentageLabel->setText(text);
}

// Input and removal ----------------------------------------------------------

void MeshGenerationDialog::setInput(KRV_Resource* image, KRV_Resource* mask, HistogramWidget* source,
                                    const Material* material)
{
    // The same pair of resources keeps its estimates, and only a count still missing, for example
    // after the dialog was closed early, is started again.
    if (image == imageResource && mask == maskResource) {
        if (estimateWithCorrection == -1 || estimateWithoutCorrection == -1) {
            triangleCountResetUi();
            triangleCountDoRestart();
        }
    } else {
        // The order matters: cancel, wait, take the old datasets from the creator, and only then
        // switch the resources. A run must not lose its data while it works, and a creator must
        // not keep datasets of the former input.
        previewCancel();
        previewWatcher.waitForFinished();
        previewCreator->setMask(nullptr);
        previewCreator->setImage(nullptr);
        triangleCountCancel();
        countWatcher.waitForFinished();
        countCreator->setImage(nullptr);
        countCreator->setMask(nullptr);
        imageResource = image;
        maskResource = mask;
        // Both counts belong to the old input; -1 makes triangleCountDoRestart count again, and
        // the cleared flag allows one new proposal for the target.
        estimateWithCorrection = estimateWithoutCorrection = -1;
        proposedForEstimate = false;
        triangleCountResetUi();
        triangleCountDoRestart();
    }
    updateMeshSizeSlider();
    if (source)
        materialHistogram->copyFrom(*source);
    if (material) {
        // noMaterial decides in parameters() whether the histogram's limits are used or the range
        // is left to be estimated.
        materialHistogram->presetComboBox()->setSelectedMaterialFromMaskMaterial(material);
        noMaterial = false;
    } else {
        noMaterial = true;
    }
}

// To be called while the resource still exists. Losing either one ends preview and estimate alike,
// since both need image and mask. The cancels come before the wait to keep it short. With both
// pointers null, the next setInput with resources takes its full path and resets the estimates.
void MeshGenerationDialog::removeResource(KRV_Resource* res)
{
    if (!res || (res != imageResource && res != maskResource))
        return;
    previewCancel();
    previewResetUi();
    triangleCountCancel();
    triangleCountResetUi();
    waitForRuns();
    previewCreator->setImage(nullptr);
    previewCreator->setMask(nullptr);
    countCreator->setImage(nullptr);
    countCreator->setMask(nullptr);
    imageResource = maskResource = nullptr;
}

// Closing --------------------------------------------------------------------

void MeshGenerationDialog::closeCleanup()
{
    // Cancels without waiting, so closing does not block; the finished handlers see the cancel and
    // discard the results. Estimates already found stay for the next opening with the same input.
    previewCancel();
    previewResetUi();
    triangleCountCancel();
}

void MeshGenerationDialog::generate()
{
    accept();
    closeCleanup();
}

void MeshGenerationDialog::cancel()
{
    reject();
}

// Cancel ends up here as well, so every way through reject() stops the runs and clears the
// preview.
void MeshGenerationDialog::reject()
{
    KRV_Dialog::reject();
    closeCleanup();
}

// Reads the widgets as parameters() does but leaves out the histogram's limits, which belong to
// the present image and material and not to the defaults.
void MeshGenerationDialog::store()
{
    MeshCreatorParameters p;
    p.triangleEstimateCubified = estimateWithCorrection;
    p.triangleEstimate = estimateWithoutCorrection;
    ui->readMeshCreatorParameters(p);
    emit newDefaultParameters(p);
}

// The decimation and cubify boxes are connected through clicked, which a change by code does not
// emit, so the size display is refreshed explicitly.
void MeshGenerationDialog::setParameters(MeshCreatorParameters p)
{
    ui->writeMeshCreatorParameters(p);
    previewInfo();
}

void MeshGenerationDialog::retranslate()
{
    // Rewrites the form's own texts, so the labels with computed text have to be filled in again
    // afterwards. The ends of the size slider read 1 % and 300 %, from the factors 0.01 and 3.
    ui->retranslateUi(contentWidget);
    generateButton->setText(tr("Generate"));
    cancelButton->setText(tr("Cancel"));
    setTitle(tr("Mesh Generation"));
    QSlider* s = ui->meshSizeSlider;
    ui->minimalRelativeTriangleNumberLabel->setText(
        QString::number(int(sliderPositionToFactor(s->minimum(), s->minimum(), s->maximum()) * 100))
        + QStringLiteral(" %"));
    ui->maximalRelativeTriangleNumberLabel->setText(
        QString::number(int(sliderPositionToFactor(s->maximum(), s->minimum(), s->maximum()) * 100))
        + QStringLiteral(" %"));
    updateNonIsoPercentLabel(ui->meshSmothingNonIsoSlider->value());
    ui->smoothingPercentageLabel->setText(tr("Level") + QLatin1Char(' ')
                                          + QString::number(ui->meshSmoothingSlider->value()));
}

void MeshGenerationDialog::setVisible(bool visible)
{
    KRV_Dialog::setVisible(visible);
    if (!visible)
        return;
    // Each opening starts with the preview off. Unchecking the box clears the mesh but does not
    // stop a run, hence the cancel; the cleared request keeps the end of that run from starting
    // another.
    ui->checkBoxPreview->setChecked(false);
    previewCancel();
    restartRequested = false;
    previewInfo();
}

void MeshGenerationDialog::keyPressEvent(QKeyEvent* e)
{
    // Return confirms a field's edit but never triggers Generate.
    if (e->key() == Qt::Key_Return || e->key() == 10) {
        // Taking the focus from the field makes a spin box emit editingFinished, which is what
        // passes the typed value on to the preview.
        setFocus(Qt::OtherFocusReason);
        e->accept();
        return;
    }
    KRV_Dialog::keyPressEvent(e);
}

#include "moc_MeshGenerationDialog.cpp"
