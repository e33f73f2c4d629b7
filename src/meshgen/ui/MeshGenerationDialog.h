#pragma once


#include <memory>

#include "resources/MeshCreatorParameters.h"
#include "tasks/BackgroundRun.h"
#include "tasks/ThreadProgress.h"
#include "widgets/KRV_Dialog.h"

class HistogramWidget;
class KRV_Resource;
class Material;
class MeshCreator;
class QKeyEvent;
class vtkPolyData;
Q_DECLARE_OPAQUE_POINTER(vtkPolyData*)

namespace Ui {
class MeshGenerationDialog;
}

// Lets the user choose how one mask becomes a surface: estimates the
// triangle count in the background (with and without slice-thickness
// correction), couples the target count with a slider relative to the
// estimate, computes an optional preview and, on Generate, emits its
// settings as the new defaults. At most one preview and one estimate run at
// a time, each on Qt's global pool; the dialog waits for a run before it
// touches that run's creator again.
class MeshGenerationDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit MeshGenerationDialog(QWidget* parent = nullptr);
    ~MeshGenerationDialog() override;

    void setupConnections();
    // image and mask are image resources; source (may be null) gives the
    // value range and bars, material (may be null) the iso range.
    void setInput(KRV_Resource* image, KRV_Resource* mask, HistogramWidget* source, const Material* material);
    // Fills p (initialised by the caller) with the current settings.
    void parameters(MeshCreatorParameters& p);

    void setVisible(bool visible) override;
    void retranslate() override;

    Ui::MeshGenerationDialog& form() { return *ui; }
    int estimateWithCorrectionValue() const { return estimateWithCorrection; }
    int estimateWithoutCorrectionValue() const { return estimateWithoutCorrection; }
    bool isPreviewValid() const { return previewValid; }

    // The slider's relative scale: 1 % at the minimum, 100 % in the middle,
    // 300 % at the maximum.
    static double sliderPositionToFactor(int pos, int min, int max);
    static int factorToSliderPosition(double f, int min, int max);
    // Kilobytes of a mesh of n triangles, rounded to hundreds.
    static qint64 kilobytes(qint64 n);

signals:
    void previewMeshChanged(vtkPolyData* mesh);
    void newDefaultParameters(MeshCreatorParameters p);

public slots:
    void removeResource(KRV_Resource* res);
    void setParameters(MeshCreatorParameters p);
    void generate();
    void cancel();
    void store();
    void previewFinished();
    void triangleCountFinished();
    void previewRequestRestart();
    void previewDoRestart();
    void previewInfo();
    void triangleCountDoRestart();
    void previewCancel();
    void triangleCountCancel();
    void previewResetUi();
    void triangleCountResetUi();
    void setActivationPreview(bool on);
    void updateMeshSizeSpinBox();
    void updateMeshSizeSlider();
    void updateNonIsoPercentLabel(int position);
    void updatePercentLabel(int position);
    void updateMeshSizePanel();
    void updateMeshSmootingSpinBox();
    void updateMeshSmootingSlider();
    void updateMeshSmootingNonIsoSpinBox();
    void updateMeshSmootingNonIsoSlider();
    // Escape and the window's close go through here: they clean up like
    // Cancel, so no run is left going and no stale preview stays shown.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int currentEstimate() const;
    void closeCleanup();
    void waitForRuns();

    std::unique_ptr<Ui::MeshGenerationDialog> ui;
    QPushButton* generateButton = nullptr;
    QPushButton* cancelButton = nullptr;
    KRV_Resource* imageResource = nullptr;
    KRV_Resource* maskResource = nullptr;
    HistogramWidget* materialHistogram = nullptr;
    std::unique_ptr<MeshCreator> previewCreator;
    ThreadProgress previewProgress;
    BackgroundRun previewWatcher;
    std::unique_ptr<MeshCreator> countCreator;
    ThreadProgress countProgress;
    BackgroundRun countWatcher;
    // The estimate of the last count; read once countWatcher has finished.
    int countResult = -1;
    bool restartRequested = false;
    bool syncEnabled = true;
    // Whether the size target was fitted to this input's first estimate.
    bool proposedForEstimate = false;
    bool previewValid = false;
    bool noMaterial = true;
    int estimateWithCorrection = -1;
    int estimateWithoutCorrection = -1;
    MeshCreatorParameters lastPreviewParameters;
};
