#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include <vtkSmartPointer.h>

#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "tasks/BackgroundRun.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/separation/ComponentSetup.h"
#include "tools/separation/SeparationPipeline.h"

class VolumeTransferFunction;
namespace vorl {
class Progress;
}

namespace krv {

// Splits one connected component of a mask into two parts from two seeds A
// and B placed with Shift-clicks, with an undo/redo history of every change
// and the contact surfaces of each split shown and handed over as areas.
// All slots run on the GUI thread; the labelling and the split run in the
// background on copies of the current step, whose datasets are never
// changed once made (new steps get new datasets).
class SegmentationSeparationTool : public SegmentationTool {
    Q_OBJECT
public:
    // How separation areas are shown and exported.
    enum class AreaType : int { NoArea = 0, Ellipse = 1, Rectangle = 2, Polygon = 3 };
    struct AreaTypeStruct {
        using EnumClass = AreaType;
    };

    using Labels = vorl::TImageDataset<int, 3>;
    using LabelsPtr = vorl::DatasetPtr<Labels>;
    using MaskPtr = vorl::DatasetPtr<MaskDataset>;

    // One connected component of a label image; copies share the mask.
    struct Component {
        std::int64_t label = -1;
        std::int32_t voxelCount = 0;
        // Voxels of the label image; the lower corner is always (0, 0, 0).
        vorl::DatasetBoundingBox box;
        // The box's size, true on the label; origin at the box's lower corner.
        MaskPtr mask;
        QColor color;
    };

    // One state of the history.
    struct UndoStep {
        LabelsPtr labels;
        QList<Component> components;
        // The contact surfaces of the split that made the step; a deletion
        // step shares those of the step it was made from.
        SeparationPlanesPtr planes;
        std::int32_t planeCount = 0;
        std::int64_t maxLabel = 0;
    };

    struct SeparationInput {
        UndoStep step;
        vorl::DatasetCoordinates seedA{0, 0, 0, 0, 0};
        vorl::DatasetCoordinates seedB{0, 0, 0, 0, 0};
        Component component;
    };

    struct SeparationResult {
        UndoStep step;
        // separation::SeparationResult: 0 done, 1 cancelled, 2 to 9 failures.
        std::int32_t error = 0;
    };

    static constexpr int maxComponents = 20;

    explicit SegmentationSeparationTool(QObject* parent = nullptr);
    ~SegmentationSeparationTool() override;

    QList<ToolResult> results() override;
    QList<int> helpLineItems() override { return {45, 46}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    // The background work, free of the GUI. The components of a label image
    // with their masks and the indexed colours from colorBase on; maxLabel
    // receives the largest label. Empty after a cancel.
    static QList<Component> collectComponents(const Labels* labels, std::int64_t& maxLabel, int colorBase,
                                              vorl::Progress* progress);
    // Labels the mask's regions (6-neighbourhood); bool and int8 masks are
    // read as uint8. More than maxComponents: no labels, maxLabel the count.
    static UndoStep computeInitialStep(const vorl::ImageDataset* mask, int colorBase, vorl::Progress* progress);
    static SeparationResult computeSeparation(const SeparationInput& input, int colorBase, vorl::Progress* progress,
                                              const separation::SeparationOptions& options = {});

    // State, read by the panel, the views and tests.
    const vorl::ImageDataset* inputMaskDataset() const { return inputMask.get(); }
    const QList<UndoStep>& history() const { return steps; }
    int currentIndex() const { return index; }
    const UndoStep* currentStep() const { return index >= 0 && index < steps.size() ? &steps[index] : nullptr; }
    bool isASet() const { return aSet; }
    bool isBSet() const { return bSet; }
    const vorl::DatasetCoordinates& seedA() const { return seedAVoxel; }
    const vorl::DatasetCoordinates& seedB() const { return seedBVoxel; }
    const Component& selectedComponent() const { return selected; }
    AreaType areaType() const { return outputAreaType; }
    bool isComputing() const { return analysisRun.isRunning() || separationRun.isRunning(); }
    VolumeTransferFunction* previewFunction() const;
    // Test seam: options of every later run (partitions, stage hook).
    void setSeparationOptions(const separation::SeparationOptions& o) { options = o; }
    // Waits for the running labelling or split and delivers its result.
    void waitForComputation();

    // "Error description: " joined to a title, as the tool reports failures.
    static QString errorText(const QString& title, const QString& description);
    // The description of a run's result code; empty for codes without one.
    static QString separationErrorDescription(int code);
    static QString translatedAreaTypeName(AreaType type);

signals:
    void closeRequest();
    void controlsVisibilityChanged(bool visible);
    void voxelAset(bool set);
    void voxelBset(bool set);
    void voxelAandBset(bool set);
    void changeVoxelColor(int index, QString text, const double* pos, QColor color);
    void progressBarChanged(int progress);
    void numberOfComponentsChanged(int count);
    void currentNumberOfPlanesChanged(int count);
    void totalNumberOfPlanesChanged(int count);
    void computationStarted();
    void computationFinished();
    void separationPlanesChanged(SeparationPlanesPtr planes);
    void areaTypeChanged(krv::SegmentationSeparationTool::AreaType type);
    void undoRedoAvailableChanged();

public slots:
    void setInputDataset(const vorl::ImageDataset* ds) override;
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void computeCCAPreview();
    void setABClick(const double* coord, Qt::MouseButton button);
    void voxelABset();
    void separate();
    void finishComputation();
    void undo();
    void redo();
    bool isUndoPossible() const { return index > 0; }
    bool isRedoPossible() const { return index < steps.size() - 1; }
    void setOutputAreaType(krv::SegmentationSeparationTool::AreaType type);
    void updateTotalNumberOfPlanes(int planeCount);
    void updateTransferfunction() override;
    void reset() override;

private:
    void startAnalysis();
    void show(const UndoStep& step);
    void push(const UndoStep& step);
    void restore();
    void clearOverlays();
    void showOverlay(const MaskPtr& mask, const QColor& color);
    void select(const vorl::DatasetCoordinates& v);
    void deleteComponent(const vorl::DatasetCoordinates& v);
    void report(const QString& title, const QString& description);
    bool voxelOf(const double* coord, vorl::DatasetCoordinates& v) const;
    int labelAt(const vorl::DatasetCoordinates& v) const;
    vorl::DatasetCoordinates maskVoxelOf(const vorl::DatasetCoordinates& v) const;

    vorl::ImageDatasetPtr inputMask;
    QList<UndoStep> steps;
    int index = -1;
    bool aSet = false, bSet = false;
    vorl::DatasetCoordinates seedAVoxel{0, 0, 0, 0, 0};
    vorl::DatasetCoordinates seedBVoxel{0, 0, 0, 0, 0};
    Component selected;
    AreaType outputAreaType = AreaType::NoArea;
    separation::SeparationOptions options;
    // Written by the background work, read on the GUI thread once its run
    // has finished (the run joins its thread first).
    BackgroundRun analysisRun;
    BackgroundRun separationRun;
    UndoStep analysisResult;
    SeparationResult separationResult;
    bool analysisPending = false;
    bool separationPending = false;
    vtkSmartPointer<VolumeTransferFunction> previewTransferFunction;
    // The masks shown as overlays now: a step's components or the selection.
    QList<MaskPtr> shownMasks;
};

class SegmentationSeparationToolInfo : public SegmentationEnhancedToolInfo {
public:
    SegmentationSeparationToolInfo();
    QString displayName() const override;
    QString identifier() const override { return QStringLiteral("divide"); }
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::SegmentationSeparationTool::AreaType)
Q_DECLARE_METATYPE(SeparationPlanesPtr)

template <typename E>
struct EnumClassTraits;
template <>
struct EnumClassTraits<krv::SegmentationSeparationTool::AreaType> {
    static constexpr int count = 4;
    static const char* context() { return "SegmentationSeparationTool"; }
    static const char* sourceText(int value);
};
